#pragma once

#include "platform/file/WholeFile.h"

#include <QPageLayout>
#include <QString>

#include <functional>

class QPagedPaintDevice;

// Paints a print job's pages on device; returns the pages painted, 0 or less
// when nothing was (the job is dropped then).
using PagePainter = std::function<int(QPagedPaintDevice& device)>;

// How the pages of a PDF are laid out: as the printer the job was set up on.
struct PdfPageSetup
{
    QString strTitle;
    QPageLayout layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
    int nResolution = 300; // dots per inch of the painting
};

// Makes the PDF with paint in memory, then writes it whole to path with
// WriteWholeFile: path ends up the new file or as it was. True when written;
// *pages gets the pages painted. False when nothing was painted (*reason
// empty) or the file was refused (*reason: the system's words). False too
// for a file in place but not made durable: *outcome, when given, tells it
// apart (NotDurable), and *pages is set as for a written one.
bool PrintToPdfFile(const QString& path, const PdfPageSetup& setup, const PagePainter& paint,
                    QString* reason = nullptr, int* pages = nullptr, WholeFileOutcome* outcome = nullptr);
