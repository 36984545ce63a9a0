#pragma once

#include <QDialog>
#include <QString>

class QFont;
class QPagedPaintDevice;
class QTextEdit;

// "Import Error Log": shows a log file, prints it and saves a copy of it.
class CRichDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CRichDialog(QWidget* parent = nullptr);

    // Reads m_strFile into the control (empty when it cannot be read) and
    // widens the dialog to its longest line; exec does it first.
    void OnInitDialog();
    // Wide enough to show every line whole, within the screen; never
    // narrower than it opened.
    void FitWidthToText();
    // Room kept for the window's border while it is not known yet.
    static constexpr int kFrameAllowance = 16;
    int exec() override;

    // Print... (1326) and Save As... (1327).
    void OnPrint();
    void OnSaveAs();
    // Prints the text as PrintLogText does; returns the pages printed.
    int PrintTo(QPagedPaintDevice& printer);

    QString m_strFile; // the log file, set by the creator
    QString m_strText;
    QTextEdit* m_wndRichEdit;
};

// Prints a log or output text one inch inside every edge, long lines
// wrapped, as the job "VTL Import Error Log"; returns the pages printed.
int PrintLogText(QPagedPaintDevice& printer, const QString& text, const QFont& font);
