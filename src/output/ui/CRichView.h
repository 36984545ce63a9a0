#pragma once

#include "platform/ui/View.h"

class QPlainTextEdit;
class QPagedPaintDevice;

// The text of a report: editable, never wrapped, in a small typewriter face.
// Save As writes it through the document; Print puts it on paper half an
// inch inside the left, top and bottom edges, each line cut at the page's
// right edge. Other frames use it as a pane.
class CRichView : public View
{
    Q_OBJECT

public:
    explicit CRichView(QWidget* parent = nullptr);

    // Takes the text the document read.
    void OnInitialUpdate() override;

    QString GetText() const;
    void SetText(const QString& text);
    QPlainTextEdit* GetEditCtrl() const { return m_pEdit; }
    // Room for 80 columns and 24 lines of the report, so that a window
    // opened or cascaded at its hint is readable.
    QSize sizeHint() const override;

    // Save As... (57604).
    void OnFileSaveAs();
    // Print... (57607).
    virtual void OnFilePrint();
    // Prints the text on printer; returns the pages printed.
    int PrintTo(QPagedPaintDevice& printer);

    // "courier new", 8 points, or the nearest typewriter face.
    static QFont ReportFont();

protected:
    // Keys held with Alt belong to the menus: they never type into the text.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QPlainTextEdit* m_pEdit;
};
