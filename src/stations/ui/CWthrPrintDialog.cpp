/*
 * Lets the user choose fields and prints one text line per record in a fixed-pitch font. The
 * constructor fills the picker, accept checks the choice and hands PrintListing to the print job
 * as a callback, and PrintListing opens a recordset, sets up the painter and draws page after
 * page. A fire set that is not null decides for fires at each step, even if a weather set is given
 * as well.
 */
#include "stations/ui/CWthrPrintDialog.h"

#include "database/CFiresSet.h"
#include "database/CWxSet.h"
#include "platform/db/DbException.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/FieldPicker.h"
#include "platform/ui/PrintDialog.h"
#include "shell/CVantrelApp.h"
#include "stations/ListingLines.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressDialog>
#include <QCoreApplication>
#include <QVBoxLayout>

#include <memory>

CWthrPrintDialog::CWthrPrintDialog(QWidget* parent, CWxSet* wx, CFiresSet* fires)
    : QDialog(parent), m_pPicker(new FieldPicker(this)),
      m_headers(new QCheckBox(tr("Column Headers"), this)),
      m_pageNumbers(new QCheckBox(tr("Page Numbers"), this)),
      m_recordNumbers(new QCheckBox(tr("Record Numbers"), this)), m_pWx(wx), m_pFires(fires)
{
    setProperty("helpPage", QStringLiteral("records.html#print")); // the page F1 opens
    setWindowTitle(tr("Select Fields to Print"));
    QStringList labels;
    const int n = fires ? kFireListingFields : kWxListingFields;
    for (int i = 0; i < n; ++i)
        labels << (fires ? FireListingLabel(i) : WxListingLabel(i));
    m_pPicker->SetFields(labels);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWthrPrintDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CWthrPrintDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPicker);
    layout->addWidget(m_headers);
    layout->addWidget(m_pageNumbers);
    layout->addWidget(m_recordNumbers);
    layout->addWidget(buttons);
}

void CWthrPrintDialog::accept()
{
    // Returns without closing, so the user can still pick a field.
    if (m_pPicker->Selected().empty()) {
        GetPrompt().Message(QStringLiteral("Error: At least one field must be selected."));
        return;
    }
    QPrinter printer;
    // Cancelled, failed or refused: nothing printed.
    if (RunPrintJob(printer, this, theApp.m_strDataDir,
                    [this](QPagedPaintDevice& device) { return PrintListing(device); }) <= 0) {
        // Closes the dialog too, so another try means opening it again.
        reject();
        return;
    }
    QDialog::accept();
}

int CWthrPrintDialog::PrintListing(QPagedPaintDevice& printer)
{
    // The choices are read once, before the page loop lets events run, so each page is laid out
    // alike.
    const std::vector<int> fields = m_pPicker->Selected();
    const bool headers = m_headers->isChecked();
    const bool pageNumbers = m_pageNumbers->isChecked();
    const bool recordNumbers = m_recordNumbers->isChecked();

    // The listing's own walk over the caller's rows.
    std::unique_ptr<Recordset> own;
    // Hides which of the two recordset types is walked. The function stored here holds a raw
    // pointer to the object that own keeps, so own must stay alive while line is called. Moving
    // the unique_ptr into own leaves the object where it is, and the pointer stays good.
    std::function<QString(long)> line;
    try {
        if (m_pFires) {
            auto rs = std::make_unique<CFiresSet>(m_pFires->m_pDatabase);
            // Filter and sort are set before Open, since they shape the rows it fetches.
            rs->m_strFilter = m_pFires->m_strFilter;
            rs->m_strSort = m_pFires->m_strSort;
            rs->Open(Recordset::useDefaultType, QString(), Recordset::readOnly);
            CFiresSet* p = rs.get();
            line = [p, fields](long counter) { return FireListingLine(*p, fields, counter); };
            own = std::move(rs);
        } else if (m_pWx) {
            auto rs = std::make_unique<CWxSet>(m_pWx->m_pDatabase);
            rs->m_strFilter = m_pWx->m_strFilter;
            rs->m_strSort = m_pWx->m_strSort;
            rs->Open(Recordset::useDefaultType, QString(), Recordset::readOnly);
            CWxSet* p = rs.get();
            line = [p, fields](long counter) { return WxListingLine(*p, fields, counter); };
            own = std::move(rs);
        } else {
            // Neither set was given: there is nothing to list, and no message is shown.
            return -1;
        }
    } catch (const DbException& e) {
        ReportDBException(e);
        return -1;
    }

    // Stays null for a PDF writer. It is needed again at the end, because only a QPrinter has a
    // job to abort.
    auto* realPrinter = dynamic_cast<QPrinter*>(&printer);
    if (realPrinter)
        realPrinter->setDocName(QStringLiteral("Weather Data"));
    else if (auto* pdf = dynamic_cast<QPdfWriter*>(&printer))
        pdf->setTitle(QStringLiteral("Weather Data"));
    // A job the printer does not start is said by the print job.
    QPainter painter;
    if (!painter.begin(&printer))
        return -1;
    QFont font(QStringLiteral("courier new"));
    // Qt substitutes another family when this one is not installed, and a proportional one would
    // push the columns out of line.
    if (!QFontInfo(font).fixedPitch())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(8);
    painter.setFont(font);
    // Measured for the output device, because its resolution differs from the screen's and the
    // line positions are in its pixels.
    const QFontMetrics fm(font, &printer);
    const int lineHeight = fm.height() + 4;
    QRect page = printer.pageLayout().paintRectPixels(printer.logicalDpiY());
    // The painter's origin is already the corner of the printable area. Keeping the rectangle's
    // own offset would add the margins twice.
    page.moveTo(0, 0);
    page.adjust(fm.horizontalAdvance(QLatin1Char('M')), 0, -fm.horizontalAdvance(QLatin1Char('M')),
                pageNumbers ? -2 * lineHeight : 0);

    const QString heading = ListingHeading(fields, m_pFires != nullptr, recordNumbers);
    long counter = 1;
    int pages = 0;
    bool ok = true;
    // A long listing shows its pages; Cancel stops the job. Windows behind
    // repaint meanwhile.
    QProgressDialog progress(tr("Printing..."), tr("Cancel"), 0, 0, this);
    progress.setWindowTitle(tr("Weather Data"));
    progress.setMinimumDuration(500);
    try {
        own->MoveFirst();
        // The end is tested only after a page is drawn, so a walk that starts at its end still
        // makes one page.
        while (true) {
            ++pages;
            int y = 4;
            if (headers) {
                painter.drawText(page.left(), y + fm.ascent(), heading);
                painter.drawText(page.left(), y + lineHeight + fm.ascent(),
                                 QString(heading.size(), QLatin1Char('-')));
                y += 2 * lineHeight;
            }
            while (!own->IsEOF() && y + lineHeight < page.bottom()) {
                // The counter runs on across pages. -1 stands for a listing without record
                // numbers.
                painter.drawText(page.left(), y + fm.ascent(), line(recordNumbers ? counter : -1));
                y += lineHeight;
                own->MoveNext();
                ++counter;
            }
            if (pageNumbers)
                painter.drawText(QRect(page.left(), page.bottom(), page.width(), lineHeight),
                                 Qt::AlignHCenter | Qt::AlignTop, QString::number(pages));
            // Tested before newPage, so rows that exactly fill a page are not followed by a blank
            // one.
            if (own->IsEOF())
                break;
            progress.setLabelText(tr("Page %1").arg(pages + 1));
            progress.setValue(0);
            QCoreApplication::processEvents();
            // Cancel is noticed only here, between pages, so the page in hand is always drawn to
            // its end.
            if (progress.wasCanceled()) {
                ok = false;
                break;
            }
            if (!printer.newPage()) {
                ok = false;
                GetPrompt().Message(tr("The printer refused a new page; the job was stopped."),
                                    MsgIcon::Exclamation);
                break;
            }
        }
    } catch (const DbException& e) {
        ok = false;
        ReportDBException(e);
    }
    // Must come before painter.end(), which would otherwise complete the job and let it print.
    if (!ok && realPrinter)
        realPrinter->abort();
    painter.end();
    return ok ? pages : -1;
}
