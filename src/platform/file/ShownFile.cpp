/*
 * Turns the outcome of a whole-file write or stream commit into a plain yes or no. Both entry
 * points go through one helper, which hands the reason to the caller before a prompt can open.
 */
#include "platform/file/ShownFile.h"

#include "platform/feedback/Prompt.h"
#include "platform/file/WholeFileStream.h"

bool ShownFileStands(const QString& path, WholeFileOutcome outcome, const QString& reason)
{
    if (outcome == WholeFileOutcome::NotDurable)
        GetPrompt().Message(NotDurableMessage(path, reason), MsgIcon::Exclamation);
    return outcome != WholeFileOutcome::NotInPlace;
}

namespace {

bool ShownStands(const QString& path, WholeFileOutcome outcome, const QString& why, QString* reason)
{
    if (reason)
        *reason = why;
    return ShownFileStands(path, outcome, why);
}

} // namespace

bool WriteShownFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    QString why;
    // Starts as the failure, so a call that leaves outcome untouched counts as a file that does
    // not stand.
    WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
    WriteWholeFile(path, bytes, &why, &outcome);
    return ShownStands(path, outcome, why, reason);
}

bool CommitShownStream(WholeFileStream& stream, const QString& path, QString* reason)
{
    QString why;
    WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
    stream.Commit(path, &why, &outcome);
    return ShownStands(path, outcome, why, reason);
}
