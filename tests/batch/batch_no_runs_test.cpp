// "Create new batch" without a saved run says its own sentence and, where run
// saving is off, why the reports run were not saved.
#include "batch_fixture.h"

#include "batch/ui/CBatchManageDialog.h"
#include "database/CBatchSet.h"
#include "database/CRunsSet.h"
#include "platform/ui/MessageBox.h"
#include "shell/MainViewReports.h"
#include "shell/ReportCommand.h"

#include <QStringList>

#include <gtest/gtest.h>

using batchtest::BatchProject;

namespace {

const QString kManageSentence = QStringLiteral(
    "No runs found. You must run and save at least one report before creating a new batch.");
const QString kWhy =
    QStringLiteral("\n\nRun saving is off: reports run while it is off are not saved. Switch it on "
                   "with Batch > Enable Run Saving, then run a report.");

int SavedRuns(Database* db)
{
    CRunsSet runs(db);
    runs.Open();
    int n = 0;
    for (; !runs.IsEOF(); runs.MoveNext())
        ++n;
    return n;
}

TEST(BatchNoRuns, CreateNewSaysWhyNoRunWasSaved)
{
    const struct
    {
        const char* name;
        const char* options; // the statement that sets run saving
        bool off;
    } cases[] = {
        {"run saving on", "UPDATE [vtlOpts] SET [RunSaveOn] = 1", false},
        {"run saving off", "UPDATE [vtlOpts] SET [RunSaveOn] = 0", true},
        {"no options row", "DELETE FROM [vtlOpts]", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BatchProject p;
        p.db()->ExecuteSQL(QString::fromLatin1(c.options), {});
        // A dozen reports run: saved only with run saving on, and then
        // removed, so that no saved run is left either way.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(SaveReportRun(QStringLiteral("Climatology"), p.ws.get()), !c.off);
        EXPECT_EQ(SavedRuns(p.db()), c.off ? 0 : 12);
        p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [vtlRuns]"), {});
        p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [vtlRunDescription]"), {});

        const QString why = c.off ? kWhy : QString();
        EXPECT_EQ(NoRunsText(kNoRunsForBatch, p.db()).toStdString(),
                  (kNoRunsForBatch + why).toStdString());

        QStringList said;
        const MessageBoxHook previous =
            SetMessageBoxHook([&](const QString& text, MsgButtons b, MsgIcon) {
                said << text;
                return FirstButton(b);
            });
        p.Batch(1, {});
        CBatchSet batches(p.db());
        batches.Open();
        CBatchManageDialog dialog(nullptr, &batches, p.ws.get());
        dialog.OnCreateNew();
        SetMessageBoxHook(previous);
        EXPECT_EQ(said.join('|').toStdString(), (kManageSentence + why).toStdString());
    }
}

} // namespace
