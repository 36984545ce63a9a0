/*
 * Paints a job into a memory buffer through a PDF writer, then hands the finished bytes to
 * WriteWholeFile; the caller's results start out as failure and change only as the steps succeed.
 */
#include "platform/ui/PdfPrinting.h"

#include "platform/file/WholeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QPdfWriter>

bool PrintToPdfFile(const QString& path, const PdfPageSetup& setup, const PagePainter& paint,
                    QString* reason, int* pages, WholeFileOutcome* outcome)
{
    if (reason)
        reason->clear();
    if (pages)
        *pages = 0;
    WholeFileOutcome written = WholeFileOutcome::NotInPlace;
    if (outcome)
        *outcome = written;
    QByteArray bytes;
    int painted = 0;
    {
        // In memory, so no disk, file-size limit or pipe at path can cut the
        // document half way.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(setup.nResolution);
        writer.setPageLayout(setup.layout);
        writer.setTitle(setup.strTitle);
        painted = paint(writer);
    }
    // Reason is still empty here, which lets the caller tell an empty job from a refused file.
    if (painted <= 0 || bytes.isEmpty())
        return false;
    const bool done = WriteWholeFile(path, bytes, reason, &written);
    if (outcome)
        *outcome = written;
    // Goes by written, not done: 3 painted pages are reported even when done is false because the
    // file is NotDurable.
    if (pages && written != WholeFileOutcome::NotInPlace)
        *pages = painted;
    return done;
}
