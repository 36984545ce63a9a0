#include "platform/ui/PdfPrinting.h"

#include "platform/file/WholeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QPdfWriter>

bool PrintToPdfFile(const QString& path, const PdfPageSetup& setup, const PagePainter& paint,
                    QString* reason, int* pages)
{
    if (reason)
        reason->clear();
    if (pages)
        *pages = 0;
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
    if (painted <= 0 || bytes.isEmpty())
        return false;
    if (!WriteWholeFile(path, bytes, reason))
        return false;
    if (pages)
        *pages = painted;
    return true;
}
