/*
 * Tests the printed weather listing and the field list it takes its columns from. The fixture
 * fills the table, opens a recordset and moves it to a known row; the dialog then works on that
 * same recordset, so printing has to put the row back. PrintListing returns the number of pages or
 * -1 on failure. The picker is also tested alone.
 */
#include "climatology/clim_fixture.h"

#include "database/CWxSet.h"
#include "platform/ui/FieldPicker.h"
#include "platform/ui/PrintDialog.h"
#include "stations/ui/CWthrPrintDialog.h"

#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QListWidget>
#include <QPrinter>

using climtest::Project;

namespace {

class WthrPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [WXObs]"));
        // One transaction spares a separate commit for each of the 300 inserts.
        p.db()->BeginTrans();
        // The time in the date format is literal text, since QDate replaces only day, month and
        // year letters.
        for (int i = 0; i < 300; ++i)
            p.Insert("WXObs", {{"StationID", QStringLiteral("123456")},
                               {"ObsDate", QDate(2001, 1, 1).addDays(i).toString(QStringLiteral(
                                              "yyyy-MM-dd 13:00:00"))},
                               {"Temp", i % 90}});
        p.db()->CommitTrans();
        rs = std::make_unique<CWxSet>(p.db());
        rs->Open();
        rs->SetAbsolutePosition(5);
    }
    Project p;
    // Declared after the project so that it is destroyed first, while its database still exists.
    std::unique_ptr<CWxSet> rs;
};

TEST_F(WthrPrint, PdfListingRunsToSeveralPagesAndLeavesTheCallersRow)
{
    CWthrPrintDialog dlg(nullptr, rs.get(), nullptr);
    dlg.m_pPicker->AddAll();
    dlg.m_headers->setChecked(true);
    dlg.m_pageNumbers->setChecked(true);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = p.Folder() + QStringLiteral("/list.pdf");
    printer.setOutputFileName(pdf);
    const int pages = dlg.PrintListing(printer);
    EXPECT_GT(pages, 2);
    EXPECT_GT(QFile(pdf).size(), 0);
    EXPECT_EQ(rs->GetAbsolutePosition(), 5);
}

TEST_F(WthrPrint, FailingPrinterAndCancelledDialogAreNotDone)
{
    CWthrPrintDialog dlg(nullptr, rs.get(), nullptr);
    dlg.m_pPicker->m_available->setCurrentRow(5);
    dlg.m_pPicker->Add();
    // Selected gives indexes into the full field list, not rows of the right-hand list.
    ASSERT_EQ(dlg.m_pPicker->Selected(), std::vector<int>({5}));

    QPrinter bad;
    bad.setOutputFormat(QPrinter::PdfFormat);
    bad.setOutputFileName(QStringLiteral("/nonexistent-dir/x/list.pdf"));
    EXPECT_EQ(dlg.PrintListing(bad), -1);

    // The hook stands in for the system print dialog, and returning false acts as Cancel. It is
    // global, so the old one is put back at the end.
    const PrintDialogHook old = SetPrintDialogHook([](QPrinter&) { return false; });
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    SetPrintDialogHook(old);
}

TEST(FieldPicker, MovesAndReorders)
{
    FieldPicker picker;
    picker.SetFields({"A", "B", "C", "D"});
    picker.AddAll();
    EXPECT_EQ(picker.Selected(), std::vector<int>({0, 1, 2, 3}));
    picker.m_selected->setCurrentRow(2);
    picker.MoveSelected(FieldPicker::Top);
    EXPECT_EQ(picker.Selected(), std::vector<int>({2, 0, 1, 3}));
    picker.MoveSelected(FieldPicker::Up); // already first
    // The selection follows the moved field: Top made it row 0, Up had no effect, and Down swaps
    // field 2 with field 0.
    picker.MoveSelected(FieldPicker::Down);
    EXPECT_EQ(picker.Selected(), std::vector<int>({0, 2, 1, 3}));
    picker.m_selected->setCurrentRow(3);
    picker.Remove();
    EXPECT_EQ(picker.Selected(), std::vector<int>({0, 2, 1}));
    // The removed field 3 goes back to the available list, which AddAll had emptied.
    EXPECT_EQ(picker.m_available->count(), 1);
}

} // namespace
