// A specific cause typed into the DOI cause code grid is the number stored,
// read as the user's locale writes it, or refused in words after the edit
// with the stored number kept.
#include "climatology/clim_fixture.h"

#include "database/CDOICauseSet.h"
#include "fireanalysis/ui/CauseCodeDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using climtest::Project;

constexpr int kSpecific = 1;

// The dialog over a project whose one user code is 10/1, its specific
// cause's editor open.
class SpecificEdit
{
public:
    explicit SpecificEdit(Project& p) : m_p(p)
    {
        p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [refDOICause] WHERE [GeneralCause] >= 10"));
        p.Insert("refDOICause", {{"GeneralCause", 10}, {"SpecificCause", 1}, {"Abbr", QStringLiteral("USER")}});
        m_set = std::make_unique<CDOICauseSet>(p.db());
        m_set->m_strSort = QStringLiteral("[GeneralCause],[SpecificCause]");
        m_set->Open();
        m_dialog = std::make_unique<CDOICauseDialog>(nullptr, m_set.get());
        m_dialog->show();
        GridCtrl& grid = *m_dialog->m_grid;
        EXPECT_TRUE(grid.StartEdit(kSpecific, m_dialog->m_dataSource.m_nRows - 1));
        editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
        EXPECT_NE(editor, nullptr);
    }

    // Ends the edit with Enter; the words said once it is over.
    QString Enter()
    {
        m_p.prompt.m_shown.clear();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents();
        QStringList said;
        for (const auto& shown : m_p.prompt.m_shown)
            said << shown.text;
        return said.join(QLatin1Char('|'));
    }

    long Stored() const
    {
        return m_p.db()->QueryValue(QStringLiteral("SELECT [SpecificCause] FROM [refDOICause] WHERE [GeneralCause] = 10"), {}).toInt();
    }

    QLineEdit* editor = nullptr;

private:
    Project& m_p;
    std::unique_ptr<CDOICauseSet> m_set;
    std::unique_ptr<CDOICauseDialog> m_dialog;
};

} // namespace

TEST(DoiSpecificCause, ATypedNumberIsStoredOrRefusedInWords)
{
    const struct
    {
        const char* locale;
        const char* typed;
        long stored;
        const char* said; // empty: taken
    } cases[] = {
        {"C", "7", 7, ""},
        {"en_US", "12", 12, ""},
        {"de_DE", "3", 3, ""},
        {"en_US", "1,024", 1, "ERROR: Specific: \"1,024\" may be 1024 or 1.024: type one of them."},
        {"de_DE", "1.024", 1, "ERROR: Specific: \"1.024\" may be 1024 or 1,024: type one of them."},
        {"C", "7.5", 1, "ERROR: Specific: \"7.5\" is not a whole number."},
        {"de_DE", "7,5", 1, "ERROR: Specific: \"7,5\" is not a whole number."},
        {"en_US", "2,5,1", 1, "ERROR: Specific: \"2,5,1\" is not a number."},
        {"C", "1234567890", 1, "ERROR: Specific: \"1234567890\" has more than 9 digits before the decimal mark."},
    };
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        Project p;
        SpecificEdit edit(p);
        ASSERT_NE(edit.editor, nullptr);
        edit.editor->setText(QLatin1String(c.typed));
        EXPECT_EQ(edit.Enter().toStdString(), c.said);
        EXPECT_EQ(edit.Stored(), c.stored);
    }
    QLocale::setDefault(before);
}

// Keys no number has never reach the cell: its number stays.
TEST(DoiSpecificCause, LettersAreNotTyped)
{
    Project p;
    SpecificEdit edit(p);
    ASSERT_NE(edit.editor, nullptr);
    edit.editor->selectAll();
    QTest::keyClicks(edit.editor, QStringLiteral("a8b"));
    EXPECT_EQ(edit.editor->text().toStdString(), "8");
    EXPECT_EQ(edit.Enter(), QString());
    EXPECT_EQ(edit.Stored(), 8);
}
