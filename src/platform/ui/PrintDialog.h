#pragma once

#include "platform/ui/PdfPrinting.h"

#include <functional>

class QPrinter;
class QString;
class QWidget;

// A whole print job: the print dialog, then paint on the printer chosen.
// With no printer installed the job goes to a PDF file chosen in the
// save-file dialog, which opens in folder. The printer never writes a file
// itself: a job that goes to a file (a PDF file when no printer is installed) is made
// in memory and written whole, so the file is the new one or stays as it
// was; a refused file is said as a refused save is. A job the printer
// refused (it did not start, or ended in error) is said whatever the
// painter returned. Returns the pages printed; 0 when the dialog was
// cancelled, nothing was painted or the file or the job was refused.
int RunPrintJob(QPrinter& printer, QWidget* parent, const QString& folder, const PagePainter& paint);

// A test's stand-in for the print dialog: true to print, and a file name
// given to the printer asks for a PDF file of that name.
using PrintDialogHook = std::function<bool(QPrinter& printer)>;
// Installs a hook (an empty one restores the real dialog); returns the old one.
PrintDialogHook SetPrintDialogHook(PrintDialogHook hook);
