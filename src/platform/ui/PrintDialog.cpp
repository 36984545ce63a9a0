#include "platform/ui/PrintDialog.h"

#include "platform/ui/FileDialog.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

PrintDialogHook g_hook;

} // namespace

bool ExecPrintDialog(QPrinter& printer, QWidget* parent, const QString& folder)
{
    if (g_hook)
        return g_hook(printer);
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        FileDialogRequest request;
        request.bSave = true;
        request.strTitle = QStringLiteral("Print to PDF File");
        request.strFilter = QStringLiteral("PDF Files (*.pdf)|*.pdf||");
        request.strDefExt = QStringLiteral("pdf");
        request.bOverwritePrompt = true;
        request.pParent = parent;
        request.strFolder = folder;
        const QString path = GetFileName(request);
        if (path.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    }
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    return dialog.exec() == QDialog::Accepted;
}

PrintDialogHook SetPrintDialogHook(PrintDialogHook hook)
{
    std::swap(g_hook, hook);
    return hook;
}
