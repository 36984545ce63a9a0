#include "platform/ui/PrintDialog.h"

#include "platform/text/CFormat.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <utility>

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

int RunPrintJob(QPrinter& printer, QWidget* parent, const QString& folder, const PagePainter& paint)
{
    if (!ExecPrintDialog(printer, parent, folder))
        return 0;
    const QString path = printer.outputFileName();
    if (path.isEmpty()) {
        const int pages = paint(printer);
        // Painters differ in what they return when the printer refused
        // them; the printer itself tells. A job the painter stopped (a
        // cancel) ends Aborted and has been dealt with.
        const QPrinter::PrinterState state = printer.printerState();
        if (state == QPrinter::Error || state == QPrinter::Active) {
            QString text = QStringLiteral("Couldn't print document.");
            if (!printer.printerName().isEmpty())
                text += QLatin1Char('\n') + printer.printerName();
            text += state == QPrinter::Error ? QStringLiteral("\n\nThe printer reported an error.")
                                             : QStringLiteral("\n\nThe printer did not take the job.");
            AppMessageBox(text, MsgButtons::Ok, MsgIcon::Exclamation, parent);
            return 0;
        }
        return std::max(pages, 0);
    }

    PdfPageSetup setup;
    setup.strTitle = printer.docName();
    setup.layout = printer.pageLayout();
    if (printer.fullPage())
        setup.layout.setMargins(QMarginsF());
    setup.nResolution = printer.resolution();
    // The printer never writes the file itself, in this job or a later one
    // on the same printer: the PDF is made in memory.
    printer.setOutputFileName(QString());
    QString error;
    int pages = 0;
    if (PrintToPdfFile(path, setup, paint, &error, &pages))
        return pages;
    // Nothing painted: the painter said why, if anything.
    if (error.isEmpty())
        return 0;
    AppMessageBox(CFormat("Error: The PDF file could not be saved as\n%s\n\n%s",
                          QDir::toNativeSeparators(path).toUtf8().constData(), error.toUtf8().constData()),
                  MsgButtons::Ok, MsgIcon::Exclamation, parent);
    return 0;
}

PrintDialogHook SetPrintDialogHook(PrintDialogHook hook)
{
    std::swap(g_hook, hook);
    return hook;
}
