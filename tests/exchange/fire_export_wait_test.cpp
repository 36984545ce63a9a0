// The fire shapefile export waits behind the progress dialog while another
// program writes in its folder: a refusal past the wait is an error that
// names the folder's lock, and the user's own cancel of the wait is said as
// a cancel.

#include "export_fixture.h"

#include "exchange/ui/CFireShapeFileExportDialog.h"
#include "platform/feedback/Prompt.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/file/FolderWriterLock.h"
#include "platform/ui/FileDialog.h"

#include <QDialog>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace {

// Answers a cancel query with a flag set beforehand, so the outcome of the wait doesn't depend on
// timing or on a user.
struct WaitSink : NullProgressSink
{
    bool IsCancelled() const override { return cancel; }
    bool cancel = false;
};

// Installed as the folder lock's wait function. Answering false at once ends the wait, so the
// refused case takes no real time.
bool GiveUp(int)
{
    return false;
}

class FireExportWait : public exporttest::ExportDb
{
protected:
    void SetUp() override
    {
        ExportDb::SetUp();
        // The lambda captures the fixture, so TearDown has to put the previous hook back before
        // the fixture is destroyed. The wait function is handled the same way.
        m_previousHook = SetFileDialogHook([this](const FileDialogRequest&) { return Path("f.shp"); });
        m_previousWait = SetFolderLockWait(GiveUp);
    }
    void TearDown() override
    {
        SetFolderLockWait(m_previousWait);
        SetFileDialogHook(m_previousHook);
        ExportDb::TearDown();
    }

    ScriptedPrompt m_prompt;
    // Declared after m_prompt because it takes its address: members are built in this order and
    // destroyed in reverse.
    ScopedPrompt m_usePrompt{&m_prompt};
    FileDialogHook m_previousHook;
    FolderLockWait m_previousWait = nullptr;
};

TEST_F(FireExportWait, ARefusalNamesTheLockAndACancelIsSaidAsOne)
{
    Insert("Fires", {{"FireNumber", "F1"}, {"Latitude", 45.0}, {"Longitude", -110.0}, {"AgencyID", 1}});
    // The lock's name is appended directly to the folder, hence the slash at the end.
    const std::string folder = QFile::encodeName(m_dir.path()).toStdString() + '/';
    const QString lock = QFile::decodeName((folder + FolderLockFileName()).c_str());
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "refused");
        m_prompt.m_shown.clear();
        // Lives for one pass of the loop. The second pass can take the lock only because the first
        // has let go of it by then.
        FolderWriterLock other;
        ASSERT_EQ(other.Take(folder, false), FolderWriterLock::Taken::Held);
        WaitSink sink;
        sink.cancel = cancel;
        // Runs the work directly with the test's sink, without a progress dialog. It refers to
        // local variables, so the previous runner is put back right after OnOK.
        const ProgressRunner previous = SetProgressRunner([&](const QString&, const ProgressWork& work) {
            return work(sink) ? kProgressDone : kProgressFailed;
        });
        const auto fires = OpenFires();
        CFireShapeFileExportDialog dlg(nullptr, fires.get(), nullptr);
        dlg.OnOK();
        SetProgressRunner(previous);

        // Both outcomes must leave the dialog unaccepted, write no .shp and show exactly one
        // message.
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(QFile::exists(Path("f.shp")));
        ASSERT_EQ(m_prompt.m_shown.size(), 1u);
        const ScriptedPrompt::Shown& shown = m_prompt.m_shown[0];
        const QString lockWords = QStringLiteral(" lock %1 may be removed when no program writes there.").arg(lock);
        // A cancel is information, not an error. Both texts end in the same advice with the lock's
        // full path, so the user can find the file.
        if (cancel) {
            EXPECT_EQ(shown.icon, MsgIcon::Information);
            EXPECT_EQ(shown.text, QStringLiteral("Cancelled while another program is writing in %1: nothing was "
                                                 "written. Its")
                                          .arg(m_dir.path()) +
                                      lockWords);
        } else {
            EXPECT_EQ(shown.icon, MsgIcon::Stop);
            EXPECT_TRUE(shown.text.startsWith(QStringLiteral("ERROR: Unable to write output file:\n")))
                << shown.text.toStdString();
            EXPECT_TRUE(shown.text.endsWith(
                QStringLiteral("\nAnother program is writing in %1: its").arg(m_dir.path()) + lockWords))
                << shown.text.toStdString();
        }
    }
}

} // namespace
