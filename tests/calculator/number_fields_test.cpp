/*
 * Drives the calculator dialog through its number fields and checks what a calculation makes of
 * the text: either it is read as a number, or one message refuses it and the results are emptied.
 * The fixture reaches the edits by control id, runs OnCalculate with an emptied message list and
 * reads the four result boxes as strings, so two runs can be compared without knowing the computed
 * numbers. The default QLocale belongs to the whole process, so the fixture puts it back after
 * each test.
 */
#include "calc_fixture.h"

#include "calculator/CKetrion2Dlg.h"
#include "calculator/ControlIds.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>

#include <string>

namespace {

class NumberFields : public CalculatorTest
{
protected:
    void TearDown() override
    {
        // The table test leaves early when an ASSERT fails, possibly with the German locale set;
        // restoring here covers that exit as well as the normal one.
        QLocale::setDefault(m_locale);
        CalculatorTest::TearDown();
    }
    QLineEdit* Edit(CKetrion2Dlg& dlg, int id)
    {
        // The cast is unchecked, so id must name a line edit of the dialog.
        return static_cast<QLineEdit*>(dlg.GetDlgItem(id));
    }
    QStringList Results(CKetrion2Dlg& dlg)
    {
        QStringList texts;
        for (int id :
             {MainDlgId::ResultSC, MainDlgId::ResultERC, MainDlgId::ResultBI, MainDlgId::ResultIC})
            texts << Edit(dlg, id)->text();
        return texts;
    }
    static bool AllEmpty(const QStringList& texts)
    {
        for (const QString& t : texts)
            if (!t.isEmpty())
                return false;
        return true;
    }
    void Calculate(CKetrion2Dlg& dlg)
    {
        // Cleared first so that the list afterwards holds the messages of this run alone and can
        // be compared as a whole.
        m_messages.clear();
        dlg.OnCalculate();
    }

    const QLocale m_locale;
};

// A number field reads its text as every box of the program does: either
// the number the user typed or a refusal in words that names the field.
TEST_F(NumberFields, TextIsReadExactlyOrRefusedInWordsByName)
{
    // A mark followed by three digits, as in "1,000", could group thousands or start decimals and
    // is refused. In "4,5" a single digit follows, which no grouping gives, so it is read as 4.5
    // even under en_US.
    const struct
    {
        const char* locale;
        int edit;
        const char* text;
        const char* message; // null: read as the text sameAs
        const char* sameAs;
    } cases[] = {
        {"en_US", MainDlgId::Temperature, "abc", "ERROR: Temperature: \"abc\" is not a number.", nullptr},
        {"en_US", MainDlgId::Wind, "5 mph", "ERROR: 20' Wind: \"5 mph\" is not a number.", nullptr},
        {"en_US", MainDlgId::FM1, "", "ERROR: 1 - Hr FM: Please enter a number.", nullptr},
        {"en_US", MainDlgId::GSI, "nan", "ERROR: GSI: \"nan\" is not a number.", nullptr},
        {"en_US", MainDlgId::FuelTemp, "inf", "ERROR: Fuel Temperature: \"inf\" is not a number.", nullptr},
        {"en_US", MainDlgId::KBDI, "1,000",
         "ERROR: KBDI: \"1,000\" may be 1000 or 1.000: type one of them.", nullptr},
        {"de_DE", MainDlgId::KBDI2016, "1.000",
         "ERROR: KBDI: \"1.000\" may be 1000 or 1,000: type one of them.", nullptr},
        {"en_US", MainDlgId::Temperature, "75.5",
         "ERROR: Temperature: \"75.5\" is not a whole number.", nullptr},
        {"de_DE", MainDlgId::WoodyGreen, "7,5",
         "ERROR: Woody Greenness: \"7,5\" is not a whole number.", nullptr},
        {"en_US", MainDlgId::FM1, "4,5", nullptr, "4.5"},
        {"en_US", MainDlgId::HerbFM, "85,5", nullptr, "85.5"},
        {"de_DE", MainDlgId::FM1, "4.5", nullptr, "4,5"},
        {"en_US", MainDlgId::Wind, "7.0", nullptr, "7"},
    };
    CKetrion2Dlg dlg;
    dlg.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        Calculate(dlg);
        // The unchanged fields must calculate first; otherwise empty results after the bad text
        // would prove nothing.
        ASSERT_TRUE(m_messages.isEmpty()) << m_messages.join("|").toStdString();
        ASSERT_FALSE(AllEmpty(Results(dlg)));
        const QString good = Edit(dlg, c.edit)->text();

        Edit(dlg, c.edit)->setText(QString::fromUtf8(c.text));
        Calculate(dlg);
        if (c.message) {
            EXPECT_EQ(m_messages, QStringList{QString::fromUtf8(c.message)});
            EXPECT_TRUE(AllEmpty(Results(dlg))) << Results(dlg).join("|").toStdString();
            // A disabled edit cannot take the focus, yet its text is expected to be refused all
            // the same.
            if (Edit(dlg, c.edit)->isEnabled()) {
                EXPECT_EQ(dlg.focusWidget(), Edit(dlg, c.edit));
            }
        } else {
            EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("|").toStdString();
            const QStringList read = Results(dlg);
            Edit(dlg, c.edit)->setText(QString::fromUtf8(c.sameAs));
            Calculate(dlg);
            EXPECT_EQ(read, Results(dlg));
        }
        // The dialog is shared by the cases, so the good text goes back and each case differs from
        // the baseline in one field.
        Edit(dlg, c.edit)->setText(good);
    }
}

TEST_F(NumberFields, BlanksAroundANumberAndADecimalPointAreAccepted)
{
    CKetrion2Dlg dlg;
    Calculate(dlg);
    const QStringList before = Results(dlg);
    // Both texts restate the values the fields start with, so equal results show that blanks and
    // ".0" change nothing.
    Edit(dlg, MainDlgId::Temperature)->setText(" 80 ");
    Edit(dlg, MainDlgId::HerbFM)->setText("30.0");
    Calculate(dlg);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("|").toStdString();
    EXPECT_EQ(Results(dlg), before);
}

TEST_F(NumberFields, AFuelModelChangeClearsTheResults)
{
    CKetrion2Dlg dlg;
    Calculate(dlg);
    ASSERT_FALSE(AllEmpty(Results(dlg)));
    auto* list = static_cast<QComboBox*>(dlg.GetDlgItem(MainDlgId::FuelModel));
    const int index = list->findText(QStringLiteral("V"), Qt::MatchStartsWith);
    list->setCurrentIndex(index);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // sends it itself.
    emit list->activated(index);
    EXPECT_TRUE(AllEmpty(Results(dlg)));
}

} // namespace
