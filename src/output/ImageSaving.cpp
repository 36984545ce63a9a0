#include "output/ImageSaving.h"

#include "platform/draw/ImageFile.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"
#include "platform/file/ShownFile.h"

#include <QDir>

#include <atomic>

namespace {

std::atomic<int> g_quietImageFailures{0};

} // namespace

QuietImageFailures::QuietImageFailures()
{
    ++g_quietImageFailures;
}

QuietImageFailures::~QuietImageFailures()
{
    --g_quietImageFailures;
}

bool SaveBitmapAsImage(const QImage& image, const QString& path, QString* reason)
{
    bool ok = false;
    QString why;
    WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
    {
        WaitCursor wait;
        ok = WriteImageFile(image, path, &why, &outcome);
    }
    // In place but not made durable: it stands. Unattended, the move into
    // the run folder syncs that folder; else the warning says so.
    if (!ok && outcome == WholeFileOutcome::NotDurable)
        return g_quietImageFailures.load() > 0 || ShownFileStands(path, outcome, why);
    if (!ok && g_quietImageFailures.load() == 0) {
        GetPrompt().Message(QStringLiteral("Save image failed.\n%1\n\n%2").arg(QDir::toNativeSeparators(path), why));
    }
    if (!ok && reason)
        *reason = why;
    return ok;
}
