#pragma once

#include "platform/ui/View.h"

#include <QString>

class QPlainTextEdit;
class QPagedPaintDevice;

// A text file in a control filling the view: the text tab of a batch output
// window. The file goes with the view unless m_bDeleteFile is cleared.
class CRichCtrlView : public View
{
    Q_OBJECT

public:
    explicit CRichCtrlView(QWidget* parent = nullptr);
    ~CRichCtrlView() override;

    // Adds the file's text after the text already shown; a file that cannot
    // be read adds nothing.
    void LoadTextFile(const QString& path);
    // Print dialog, then the text as the import log prints.
    void PrintText();
    // The printing itself; returns the pages printed.
    int PrintTextTo(QPagedPaintDevice& printer);

    QPlainTextEdit* GetEditCtrl() const { return m_pEdit; }

    QString m_strText;
    QString m_strFile;
    bool m_bDeleteFile = true;

private:
    QPlainTextEdit* m_pEdit;
};
