/*
 * Drives the report options sheet the way a user would, through a main window command, and
 * compares the outcome with the row in vtlReportOptions. The fixture opens a fresh project for
 * each test, OpenSheet brings the sheet up and Row reads the table back as one string. A new
 * project starts at "1111,0", so each expected string shows exactly which fields an OK or a Close
 * changed. Flush must follow each click before a test can check that the sheet is gone.
 */
#include "shell/ShellFixture.h"

#include "database/CReportOptionsSet.h"
#include "output/ui/CReportDelimiterProp.h"
#include "output/ui/CReportHeaderProp.h"
#include "output/ui/CReportPropSheet.h"
#include "platform/ui/ChildFrame.h"
#include "shell/ui/CProjectDoc.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>

namespace {

class ReportSheetTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        m_project = MakeProject(QStringLiteral("p.vtdb"));
        m_doc = qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(m_project));
        ASSERT_TRUE(m_doc);
    }

    // Options > Report Options.
    CReportPropSheet* OpenSheet()
    {
        // The project's frame is activated first so that the command goes out with that project's
        // window in front, also when a sheet is already open.
        Main()->MDIActivate(m_doc->GetFrames().value(0));
        EXPECT_TRUE(Main()->SendCommand(32892));
        Flush();
        return qobject_cast<CReportPropSheet*>(Main()->m_pReportSheet.data());
    }

    // The project's own connection: another one would wait on its lock.
    void Exec(const QString& sql) { m_doc->GetDatabase()->ExecuteSQL(sql); }

    // The options row as "WorkingSet AnnualFilter SIGStation Addtl,Delimiter";
    // every row, separated by ";".
    QString Row()
    {
        CReportOptionsSet rs(m_doc->GetDatabase());
        rs.Open();
        QStringList rows;
        // Joining all rows makes a surplus row visible: a second one would give something like
        // "1111,0;0010,3" and fail the comparison. An empty table gives an empty string.
        for (; !rs.IsEOF(); rs.MoveNext())
            rows << QStringLiteral("%1%2%3%4,%5")
                        .arg(rs.m_WorkingSet)
                        .arg(rs.m_AnnualFilter)
                        .arg(rs.m_SIGStation)
                        .arg(rs.m_Addtl)
                        .arg(rs.m_Delimiter);
        return rows.join(QLatin1Char(';'));
    }

    QString m_project;
    CProjectDoc* m_doc = nullptr;
};

TEST_F(ReportSheetTest, OkStoresOnlyThePagesThatWereShown)
{
    // Both values differ from those of a new project. A page that wrote its defaults would
    // therefore change the 2, and a page that failed to load would show AnnualFilter checked.
    Exec(QStringLiteral("UPDATE [vtlReportOptions] SET [AnnualFilter] = 0, "
                                      "[Delimiter] = 2"));
    // The QPointer turns null when the sheet is destroyed, which is how the checks after Flush can
    // tell closing from mere hiding.
    QPointer<CReportPropSheet> sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Report Detail Options"));
    CReportHeaderProp* header = sheet->m_pHeaderPage;
    EXPECT_TRUE(header->m_pWorkingSet->isChecked());
    EXPECT_FALSE(header->m_pAnnualFilter->isChecked());
    EXPECT_TRUE(header->m_pSIGStation->isChecked());
    header->m_pWorkingSet->setChecked(false);
    header->m_pAnnualFilter->setChecked(true);
    // The delimiter page was never shown: its unloaded buttons must not count.
    EXPECT_FALSE(sheet->m_pDelimiterPage->IsCreated());
    sheet->m_pOK->click();
    Flush();
    EXPECT_FALSE(sheet);
    EXPECT_FALSE(Main()->m_pReportSheet);
    // WorkingSet went from 1 to 0 and AnnualFilter from 0 to 1; the other two boxes and the
    // delimiter 2 keep their stored values.
    EXPECT_EQ(Row(), QStringLiteral("0111,2"));
}

TEST_F(ReportSheetTest, DelimiterPageShowsTheStoredValue)
{
    // A stored 4 is shown on button 3 and written back as 3. A stored 9 matches no button, and an
    // OK with none checked leaves the 9 in place.
    const struct
    {
        int stored;
        int checked; // -1: none
        int stores;  // after OK with nothing changed
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}, {4, 3, 3}, {9, -1, 9}};
    for (const auto& c : cases) {
        Exec(QStringLiteral("UPDATE [vtlReportOptions] SET [Delimiter] = %1")
                               .arg(c.stored));
        QPointer<CReportPropSheet> sheet = OpenSheet();
        ASSERT_TRUE(sheet);
        sheet->m_pTabs->setCurrentIndex(1);
        // With checked at -1 the comparison is false for each i, so all four buttons must be off.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(sheet->m_pDelimiterPage->m_pButtons[i]->isChecked(), i == c.checked)
                << c.stored << " button " << i;
        sheet->m_pOK->click();
        Flush();
        EXPECT_EQ(Row(), QStringLiteral("1111,%1").arg(c.stores)) << c.stored;
    }
}

TEST_F(ReportSheetTest, CloseStoresNothing)
{
    QPointer<CReportPropSheet> sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    sheet->m_pTabs->setCurrentIndex(1);
    sheet->m_pHeaderPage->m_pWorkingSet->setChecked(false);
    sheet->m_pDelimiterPage->m_pButtons[1]->setChecked(true);
    sheet->m_pClose->click();
    Flush();
    EXPECT_FALSE(sheet);
    EXPECT_EQ(Row(), QStringLiteral("1111,0"));
}

TEST_F(ReportSheetTest, SecondCommandActivatesTheOpenSheet)
{
    QPointer<CReportPropSheet> sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(OpenSheet(), sheet.data());
    sheet->m_pClose->click();
    Flush();
}

TEST_F(ReportSheetTest, OkOnATableThatLostItsRowAddsIt)
{
    // With no row to load, the boxes start unchecked. OK has to insert a row rather than update
    // one, and it holds just what was set here: SIGStation and button 3, hence "0010,3".
    Exec(QStringLiteral("DELETE FROM [vtlReportOptions]"));
    QPointer<CReportPropSheet> sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->m_pHeaderPage->m_pWorkingSet->isChecked());
    sheet->m_pHeaderPage->m_pSIGStation->setChecked(true);
    sheet->m_pTabs->setCurrentIndex(1);
    sheet->m_pDelimiterPage->m_pButtons[3]->setChecked(true);
    sheet->m_pOK->click();
    Flush();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Row(), QStringLiteral("0010,3"));
}

TEST_F(ReportSheetTest, WithoutAProjectWindowOkStoresNothing)
{
    // A sheet made with no connection: empty pages, nothing stored.
    CReportPropSheet sheet(Main(), nullptr);
    sheet.show();
    sheet.m_pTabs->setCurrentIndex(1);
    EXPECT_FALSE(sheet.m_pHeaderPage->m_pWorkingSet->isChecked());
    for (QRadioButton* b : sheet.m_pDelimiterPage->m_pButtons)
        EXPECT_FALSE(b->isChecked());
    sheet.m_pHeaderPage->m_pWorkingSet->setChecked(true);
    // The box checked above has no connection to go to, so the open project's row must still read
    // "1111,0" and no message may appear.
    sheet.OnOK();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Row(), QStringLiteral("1111,0"));
}

TEST_F(ReportSheetTest, ClosingTheProjectClosesItsSheet)
{
    QPointer<CReportPropSheet> sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    // The sheet is left open on purpose: it works on the project's connection, so closing the
    // document has to take it down too.
    m_doc->OnCloseDocument();
    Flush();
    EXPECT_FALSE(sheet);
}

} // namespace
