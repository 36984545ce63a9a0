// Cancel in the fire analysis options takes back what a refused run stored.
#include "shell/ShellFixture.h"

#include "fireanalysis/ui/CFireAnalysisDialog.h"
#include "fireanalysis/ui/FireAnalysisWindows.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CVantrelView.h"

#include <QRadioButton>
#include <QSpinBox>

namespace {

// Drives the fire analysis options dialog against a project database and reads the stored option
// row back between steps. SetUp writes the ST1 description and one option row; the test opens the
// project, lets a changed run be refused, then cancels. Row() flattens the stored row into one
// string, so equality with the string taken at the start shows the restore, and a second dialog
// shows it in the controls.
class FireOptionsCancel : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        InstallFireAnalysisWindows();
        m_path = MakeProject(QStringLiteral("cancel.vtdb"));
        Execute(m_path, QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = 'ST1', StartYear = 2001, "
                                       "EndYear = 2001, StartMonth = 'June', StartDay = 1, EndMonth = 'June', "
                                       "EndDay = 30"));
        // Human with Campfire only, 20 acres, both analyses; an older row
        // without a multiple-fire count.
        Execute(m_path, QStringLiteral("INSERT INTO vtlFireOptions ([SIG/Station], Lightning, Human, [All], "
                                       "Cumulative, Probability, Both, LFAcres, MFDFires, CauseFlag, VarID, "
                                       "Conditional) VALUES ('ST1', 0, 1, 0, 0, 0, 1, 20, NULL, 8, 1, 1)"));
    }

    void TearDown() override
    {
        Flush();
        ShellTest::TearDown();
    }

    QString Row() const
    {
        // SQLite's printf writes a NULL as 0 under %d, so MFDFires goes through IFNULL and %s: a
        // row put back with 0 in place of NULL then fails the comparison.
        return Query(m_path, "SELECT printf('%d %d %d %d %d %d %d %s %d %d', Lightning, Human, [All], Cumulative, "
                             "Probability, Both, LFAcres, IFNULL(MFDFires, 'null'), CauseFlag, Conditional) "
                             "FROM vtlFireOptions WHERE [SIG/Station] = 'ST1'")
            .toString();
    }

    QString m_path;
};

TEST_F(FireOptionsCancel, CancelAfterARefusedRunPutsBackTheOptionsItFound)
{
    auto* doc = qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(m_path));
    ASSERT_NE(doc, nullptr);
    Flush();
    auto* view = qobject_cast<CVantrelView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    CVantrelSet* ws = view->OnGetRecordset();
    const QString found = Row();
    ASSERT_EQ(found, "0 1 0 0 0 1 20 null 8 1");
    // Emptied so that the count after OnOK covers the dialog's own boxes and none raised while the
    // project opened.
    m_boxes.clear();
    {
        CFireAnalysisDialog dlg(nullptr, ws, 0, 0);
        EXPECT_EQ(dlg.m_nCauseMask, 8);
        // Every cause cleared under More, other acres, one analysis: refused,
        // as the working set has no fires.
        dlg.m_nCauseMask = 0;
        dlg.m_pLFAcres->setValue(50);
        dlg.m_pProbability->click();
        dlg.OnOK();
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_TRUE(m_boxes[0].text.startsWith("No fires found."));
        // The refused run has stored its choices: Probability went 0 to 1, Both 1 to 0, LFAcres 20
        // to 50, MFDFires NULL to 1, CauseFlag 8 to 0. Without this check a dialog that wrote
        // nothing would pass the restore below.
        EXPECT_EQ(Row(), "0 1 0 0 1 0 50 1 0 1");
        dlg.reject();
        EXPECT_EQ(Row(), found);
    }
    // Opened again, the dialog shows the choice it had before.
    CFireAnalysisDialog again(nullptr, ws, 0, 0);
    EXPECT_TRUE(again.m_pHuman->isChecked());
    EXPECT_TRUE(again.m_pBoth->isChecked());
    EXPECT_EQ(again.m_nCauseMask, 8);
    EXPECT_EQ(again.m_pLFAcres->value(), 20);
    again.reject();
    EXPECT_EQ(Row(), found);
}

} // namespace
