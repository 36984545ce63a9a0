#include "calc_fixture.h"

#include "calculator/CKetrion2Dlg.h"
#include "calculator/ControlIds.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

class NumberFields : public CalculatorTest
{
protected:
    QLineEdit* Edit(CKetrion2Dlg& dlg, int id)
    {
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
        m_messages.clear();
        dlg.OnCalculate();
    }
};

TEST_F(NumberFields, TextThatIsNoNumberIsRefusedByNameAndClearsTheResults)
{
    const struct
    {
        int edit;
        const char* text;
        const char* message;
    } cases[] = {
        {MainDlgId::Temperature, "abc", "ERROR: Temperature: Please enter a number."},
        {MainDlgId::Wind, "5 mph", "ERROR: 20' Wind: Please enter a number."},
        {MainDlgId::HerbFM, "85,5", "ERROR: Herb FM: Please enter a number."},
        {MainDlgId::FM1, "", "ERROR: 1 - Hr FM: Please enter a number."},
        {MainDlgId::KBDI, "1,000", "ERROR: KBDI: Please enter a number."},
        {MainDlgId::GSI, "nan", "ERROR: GSI: Please enter a number."},
        {MainDlgId::FuelTemp, "inf", "ERROR: Fuel Temperature: Please enter a number."},
    };
    CKetrion2Dlg dlg;
    dlg.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Calculate(dlg);
        ASSERT_TRUE(m_messages.isEmpty()) << m_messages.join("|").toStdString();
        ASSERT_FALSE(AllEmpty(Results(dlg)));
        const QString good = Edit(dlg, c.edit)->text();

        Edit(dlg, c.edit)->setText(QString::fromUtf8(c.text));
        Calculate(dlg);
        EXPECT_EQ(m_messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(AllEmpty(Results(dlg))) << Results(dlg).join("|").toStdString();
        if (Edit(dlg, c.edit)->isEnabled()) {
            EXPECT_EQ(dlg.focusWidget(), Edit(dlg, c.edit));
        }
        Edit(dlg, c.edit)->setText(good);
    }
}

TEST_F(NumberFields, BlanksAroundANumberAndADecimalPointAreAccepted)
{
    CKetrion2Dlg dlg;
    Calculate(dlg);
    const QStringList before = Results(dlg);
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
    emit list->activated(index);
    EXPECT_TRUE(AllEmpty(Results(dlg)));
}

} // namespace
