/*
 * Checks what a row fresh from Add Row holds and what the dialogs do with it. One test completes
 * the row in the hourly dialog and expects accept() to run at once, open a window and store the
 * row. The other leaves the daily dialog's second row untouched and expects a single refusal with
 * nothing stored. The fixture gives each test a project with one station day and an open working
 * set.
 */
#include "shell/ShellFixture.h"
#include "support/one_day_station.h"

#include "database/CVantrelSet.h"
#include "hourly/EventLocatorCriteria.h"
#include "hourly/ui/CEventLocatorDialog.h"
#include "hourly/ui/EventLocatorCUG.h"
#include "hourly/ui/EventLocatorWindows.h"
#include "platform/db/Database.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>
#include <vector>

namespace eventnewrow {

// The station day, with the event locator's windows installed.
class EventNewRowDialog : public onedaystation::OneDayStationTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        InstallEventLocatorWindows();
        m_db.Open(MakeProject(QStringLiteral("newrow.vtdb")));
        onedaystation::AddStationDay(m_db);
        OpenWorkingSet();
    }
};

} // namespace eventnewrow

using eventnewrow::EventNewRowDialog;

// Add Row gives a row that runs once its variable, operator and value are
// chosen, on a window of several hours, with no message first.
TEST_F(EventNewRowDialog, AddedRowRunsAtTheFirstOk)
{
    CHourlyEventLocatorDlg dlg(Main(), m_ws.get());
    dlg.OnAddRow();
    ASSERT_EQ(dlg.m_grid->GetNumberRows(), 1);
    // This is a local copy: the changes made to it below reach the grid only through SetRow.
    EventGridRow row = dlg.m_grid->GetRow(0);
    EXPECT_EQ(row.category, QStringLiteral("Avg"));
    EXPECT_EQ(row.valType, QStringLiteral("Value"));
    EXPECT_TRUE(row.op.isEmpty());
    EXPECT_TRUE(row.variable.isEmpty());

    row.variable = QStringLiteral("Temperature");
    row.valOp = QStringLiteral(">=");
    row.value = QStringLiteral("70");
    dlg.m_grid->SetRow(0, row);
    dlg.m_editPeriod->setText(QStringLiteral("2"));
    m_boxes.clear();
    dlg.accept();
    for (const auto& box : m_boxes)
        ADD_FAILURE() << box.text.toStdString();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Main()->GetMdiArea()->subWindowList().size(), 1);
    const std::vector<StoredEventRow> stored = ReadEventRows(&m_db, EventKind::Hourly, QStringLiteral("ST1"));
    ASSERT_EQ(stored.size(), 1u);
    // Avg and Value, the two entries the new row brought with it, are both stored as code 0.
    EXPECT_EQ(stored[0].category, 0);
    EXPECT_EQ(stored[0].valType, 0);
}

// A second added row left as it came: one box names all it lacks.
TEST_F(EventNewRowDialog, OneBoxNamesEveryMissingField)
{
    CEventLocatorDialog dlg(Main(), m_ws.get());
    dlg.OnAddRow();
    dlg.OnAddRow();
    EventGridRow first = dlg.m_grid->GetRow(0);
    first.variable = QStringLiteral("Temperature");
    first.valOp = QStringLiteral(">=");
    first.value = QStringLiteral("70");
    dlg.m_grid->SetRow(0, first);
    // The second row already has a category, which is why the box below names its operators and
    // variable but no category.
    EXPECT_EQ(dlg.m_grid->GetRow(1).category, QStringLiteral("Avg"));
    dlg.m_editPeriod->setText(QStringLiteral("3"));
    m_boxes.clear();
    dlg.accept();
    // The three complaints share one box, a line for each, and count rows from 1, so grid row 1
    // appears as 2.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text.toStdString(),
              "ERROR: Row 2 requires an AND or OR operator.\n"
              "Error: Line 2, no variable selected.\n"
              "Error: Line 2, no variable operator selected.");
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(ReadEventRows(&m_db, EventKind::Daily, QStringLiteral("ST1")).empty());
}
