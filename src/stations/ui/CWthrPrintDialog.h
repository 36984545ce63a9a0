#pragma once

#include <QDialog>

class CFiresSet;
class CWxSet;
class FieldPicker;
class QCheckBox;
class QPagedPaintDevice;

// "Select Fields to Print": a plain-text listing of the weather or fire
// rows of the caller's recordset (one of the two is given), one record per
// line. The listing walks its own recordset with the caller's filter and
// sort, so the caller's grid keeps its place.
class CWthrPrintDialog : public QDialog
{
    Q_OBJECT

public:
    CWthrPrintDialog(QWidget* parent, CWxSet* wx, CFiresSet* fires);

    // OK: asks for a printer and prints; ends accepted only when the job
    // was printed.
    void accept() override;
    // Prints the listing on printer (or a PDF writer); the number of pages,
    // or -1 when the printer failed (the error is shown) or the job was
    // cancelled.
    int PrintListing(QPagedPaintDevice& printer);

    FieldPicker* m_pPicker;
    QCheckBox* m_headers;
    QCheckBox* m_pageNumbers;
    QCheckBox* m_recordNumbers;

private:
    CWxSet* m_pWx;
    CFiresSet* m_pFires;
};
