#include "platform/ui/PrintDialog.h"

#include "platform/file/WholeFile.h"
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
// The help page of printing, whatever window prints.
const QString kPrintHelpPage = QStringLiteral("result-windows.html#print");

// The print dialog for printer. True when the user chose to print; printer
// then holds the choice, and *pdfPath the PDF file the job goes to instead
// (empty for a printer). The printer itself is left naming no file.
bool ExecPrintDialog(QPrinter& printer, QWidget* parent, const QString& folder, QString* pdfPath)
{
    pdfPath->clear();
    if (QPrinterInfo::availablePrinterNames().isEmpty() && !g_hook) {
        FileDialogRequest request;
        request.bSave = true;
        request.strTitle = QStringLiteral("Print to PDF File");
        request.strFilter = QStringLiteral("PDF Files (*.pdf)|*.pdf||");
        request.strDefExt = QStringLiteral("pdf");
        request.bOverwritePrompt = true;
        request.pParent = parent;
        request.strFolder = folder;
        request.strHelpPage = kPrintHelpPage;
        *pdfPath = GetFileName(request);
        if (pdfPath->isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        return true;
    }
    bool chosen = false;
    if (g_hook) {
        chosen = g_hook(printer);
    } else {
        QPrintDialog dialog(&printer, parent);
        dialog.setProperty("helpPage", kPrintHelpPage); // the page F1 opens
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        chosen = dialog.exec() == QDialog::Accepted;
    }
    *pdfPath = printer.outputFileName();
    printer.setOutputFileName(QString());
    return chosen;
}

} // namespace

int RunPrintJob(QPrinter& printer, QWidget* parent, const QString& folder, const PagePainter& paint)
{
    QString path;
    if (!ExecPrintDialog(printer, parent, folder, &path))
        return 0;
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
    // The PDF is made in memory and written whole.
    QString error;
    int pages = 0;
    WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
    if (PrintToPdfFile(path, setup, paint, &error, &pages, &outcome))
        return pages;
    // In place but not made durable: printed, and said.
    if (outcome == WholeFileOutcome::NotDurable) {
        AppMessageBox(NotDurableMessage(path, error), MsgButtons::Ok, MsgIcon::Exclamation, parent);
        return pages;
    }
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
