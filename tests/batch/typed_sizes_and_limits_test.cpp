// The auto-save size and the saved-run limit typed into the batch dialogs
// are read as the user's locale writes them: a whole number in the box's
// range is stored, anything else is refused in words at OK and nothing is
// stored.
#include "batch_fixture.h"

#include "batch/BatchEdit.h"
#include "batch/ui/CBatchPropSheet.h"
#include "batch/ui/CBatchSavedRunMaintDialog.h"
#include "platform/ui/MessageBox.h"

#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <string>

using batchtest::BatchProject;

namespace {

struct TypedCase
{
    const char* locale;
    const char* typed;
    long stored; // 0: refused, the stored value kept
    // The full text expected from the message boxes, compared exactly; empty means that no box may
    // appear.
    const char* said;
};

// Message boxes noted, each answered with its first button.
class Boxes
{
public:
    Boxes()
    {
        // The hook captures this, so the object has to stay in place while the hook is set. The
        // previous hook is kept for the destructor to put back.
        m_previous = SetMessageBoxHook([this](const QString& text, MsgButtons b, MsgIcon) {
            said << text;
            return FirstButton(b);
        });
    }
    ~Boxes() { SetMessageBoxHook(m_previous); }
    // Joined with a bar, so a second, unexpected box changes the string and fails the comparison
    // with a single message.
    std::string Said() const { return said.join(QLatin1Char('|')).toStdString(); }

    QStringList said;

private:
    MessageBoxHook m_previous;
};

// Runs each case in its locale.
template <typename Run>
void ForEachCase(std::initializer_list<TypedCase> cases, Run run)
{
    // A default-constructed QLocale takes the current default, which is put back after the last
    // case.
    const QLocale before;
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        // Set before run is called, so the dialogs that run builds and the texts it types are
        // handled under this locale.
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        run(c);
    }
    QLocale::setDefault(before);
}

} // namespace

TEST(TypedAutoSaveSize, TheWidthIsAWholeNumberInRangeOrRefused)
{
    // The same digits can differ by locale: "1,024" is refused as ambiguous in en_US, and "1.024"
    // is in de_DE. An empty width is accepted and stores 640, not the 800 that was there before.
    ForEachCase(
        {
            {"C", "1024", 1024, ""},
            {"de_DE", "1024", 1024, ""},
            {"en_US", "", 640, ""},
            {"en_US", "1,024", 0, "Width: \"1,024\" may be 1024 or 1.024: type one of them."},
            {"de_DE", "1.024", 0, "Width: \"1.024\" may be 1024 or 1,024: type one of them."},
            {"C", "7.5", 0, "Width: \"7.5\" is not a whole number."},
            {"de_DE", "7.5", 0, "Width: \"7.5\" is not a whole number."},
            {"en_US", "abc", 0, "Width: \"abc\" is not a number."},
            {"C", "10000", 0, "Width: Please enter an integer between 0 and 9999."},
            {"de_DE", "-5", 0, "Width: Please enter an integer between 0 and 9999."},
        },
        [](const TypedCase& c) {
            BatchProject p;
            // The starting 800 x 600 matches no typed value, so a kept size can be told from a
            // newly stored one.
            p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlGraphOptions] SET [AutoSaveWidth] = 800, [AutoSaveHeight] = 600"), {});
            Boxes boxes;
            CBatchPropSheet sheet(nullptr, p.db(), 1);
            sheet.show();
            sheet.m_pWidth->setText(QLatin1String(c.typed));
            // A valid new height shows that a refused width blocks both fields: the result must be
            // 800x600, not 800x700.
            sheet.m_pHeight->setText(QStringLiteral("700"));
            sheet.OnOK();
            EXPECT_EQ(boxes.Said(), c.said);
            // A refusal leaves the sheet open for correction; storing closes it.
            EXPECT_EQ(sheet.isVisible(), c.stored == 0);
            const QString stored =
                p.db()->QueryValue(QStringLiteral("SELECT [AutoSaveWidth] || 'x' || [AutoSaveHeight] FROM [vtlGraphOptions]"), {})
                    .toString();
            // Typing 1024 must give "1024x700", while "7.5" must leave "800x600".
            EXPECT_EQ(stored.toStdString(), c.stored ? std::to_string(c.stored) + "x700" : std::string("800x600"));
        });
}

TEST(TypedAutoSaveSize, TheHeightIsNamedWhenRefused)
{
    BatchProject p;
    Boxes boxes;
    CBatchPropSheet sheet(nullptr, p.db(), 1);
    sheet.show();
    // Only the height is changed, so the message has to name that box and not the width.
    sheet.m_pHeight->setText(QStringLiteral("7.5"));
    sheet.OnOK();
    EXPECT_EQ(boxes.Said(), "Height: \"7.5\" is not a whole number.");
    EXPECT_TRUE(sheet.isVisible());
}

TEST(TypedRunLimit, TheEnabledLimitIsAWholeNumberInRangeOrRefused)
{
    ForEachCase(
        {
            {"C", "1024", 1024, ""},
            {"de_DE", "50", 50, ""},
            {"en_US", "1,024", 0, "Least Recently Used: \"1,024\" may be 1024 or 1.024: type one of them."},
            {"de_DE", "1.024", 0, "Least Recently Used: \"1.024\" may be 1024 or 1,024: type one of them."},
            {"C", "7.5", 0, "Least Recently Used: \"7.5\" is not a whole number."},
            {"en_US", "abc", 0, "Least Recently Used: \"abc\" is not a number."},
            {"de_DE", "100000000", 0, "Least Recently Used: Please enter an integer between 0 and 99999999."},
        },
        [](const TypedCase& c) {
            BatchProject p;
            // Starts from scheme 0 with value 300. An accepted "50" must end as scheme 1 with 50,
            // while a refused "abc" must leave both starting values.
            p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlBatchOptions] SET [maintScheme] = 0, [maintValue] = 300"), {});
            Boxes boxes;
            CBatchSavedRunMaintDialog dialog(nullptr, p.db(), 1);
            dialog.show();
            // Selecting this scheme makes its limit the one that is read at OK.
            dialog.m_pLeastUsed->click();
            dialog.m_pLeastUsedLimit->setText(QLatin1String(c.typed));
            // Were this text read, it would add a refusal of its own and fail even the accepted
            // cases.
            dialog.m_pNumberLimit->setText(QStringLiteral("abc")); // disabled: not read
            dialog.OnOK();
            EXPECT_EQ(boxes.Said(), c.said);
            EXPECT_EQ(dialog.result() == QDialog::Accepted, c.stored != 0);
            const RunMaintenanceScheme s = ReadMaintenanceScheme(*p.db());
            EXPECT_EQ(s.scheme, c.stored ? 1 : 0);
            EXPECT_EQ(s.value, c.stored ? c.stored : 300);
        });
}

// The keys of a number the reader reads all stand in the boxes as typed.
TEST(TypedSizesAndLimits, EveryKeyOfAReadNumberIsTaken)
{
    const struct
    {
        // Refused entries such as "7.5" and the width 10000, above its limit of 9999, belong here
        // too: the box must take the keys so that OK can explain the refusal.
        const char* locale;
        const char* typed;
    } cases[] = {{"en_US", "1,024"}, {"de_DE", "1.024"}, {"C", "7.5"}, {"C", "10000"}};
    // One project serves all cases because OnOK is not called here.
    BatchProject p;
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        CBatchPropSheet sheet(nullptr, p.db(), 1);
        CBatchSavedRunMaintDialog dialog(nullptr, p.db(), 1);
        // Selects the scheme whose limit box is typed into below, since a disabled box ignores
        // keys.
        dialog.m_pNumber->click();
        for (QLineEdit* edit : {sheet.m_pWidth, sheet.m_pHeight, dialog.m_pNumberLimit}) {
            // Emptied first, as the keys would otherwise be added to any text already in the box.
            edit->clear();
            // Sends real key events, which pass through a line edit's validator or input mask;
            // setText would bypass a validator and hide a dropped key.
            QTest::keyClicks(edit, QLatin1String(c.typed));
            EXPECT_EQ(edit->text().toStdString(), c.typed) << edit->objectName().toStdString();
        }
    }
    QLocale::setDefault(before);
}
