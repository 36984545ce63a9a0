#pragma once

#include <functional>

class QPrinter;
class QString;
class QWidget;

// The print dialog for printer. True when the user chose to print; printer
// then holds the choice. With no printer installed the job goes to a PDF
// file chosen in the save-file dialog, which opens in folder. Tests replace
// the dialog.
bool ExecPrintDialog(QPrinter& printer, QWidget* parent, const QString& folder);

using PrintDialogHook = std::function<bool(QPrinter& printer)>;
// Installs a hook (an empty one restores the real dialog); returns the old one.
PrintDialogHook SetPrintDialogHook(PrintDialogHook hook);
