/*
 * Shows text files in an edit control, prints what the control holds and removes the file when the
 * view is destroyed. LoadTextFile keeps the joined text in m_strText and the latest path in
 * m_strFile, which the destructor uses.
 */
#include "output/ui/CRichCtrlView.h"

#include "output/ui/CRichView.h"
#include "platform/ui/Document.h"
#include "platform/ui/PrintDialog.h"
#include "platform/draw/WaitCursor.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/AppPrinting.h"
#include "shell/ui/CRichDialog.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QVBoxLayout>

CRichCtrlView::CRichCtrlView(QWidget* parent) : View(parent), m_pEdit(new QPlainTextEdit(this))
{
    m_pEdit->setObjectName(QStringLiteral("1491"));
    m_pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pEdit);
    setFocusProxy(m_pEdit);

    // The control's own copy, cut and paste, reached through the view's command ids.
    OnCommand(57634, [this] { m_pEdit->copy(); });
    OnCommand(57635, [this] { m_pEdit->cut(); });
    OnCommand(57637, [this] { m_pEdit->paste(); });
}

CRichCtrlView::~CRichCtrlView()
{
    if (m_bDeleteFile && !m_strFile.isEmpty())
        QFile::remove(m_strFile);
}

void CRichCtrlView::LoadTextFile(const QString& path)
{
    // Recorded before the open, so the destructor removes this file even when it could not be
    // read.
    m_strFile = path;
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            WaitCursor wait;
            // setPlainText replaces the whole content, hence the joined copy: loading "A" and then
            // "B" shows "AB".
            m_strText += QString::fromUtf8(file.readAll());
            m_pEdit->setPlainText(m_strText);
        }
    }
    m_pEdit->setFont(CRichView::ReportFont());
    m_pEdit->moveCursor(QTextCursor::Start);
}

void CRichCtrlView::PrintText()
{
    RunPrintJob(GetAppPrinter(), this, theApp.m_strLastDir, [this](QPagedPaintDevice& device) {
        WaitCursor wait;
        return PrintTextTo(device);
    });
}

int CRichCtrlView::PrintTextTo(QPagedPaintDevice& printer)
{
    // Taken from the control, not from m_strText, so the user's edits are printed too.
    return PrintLogText(printer, m_pEdit->toPlainText(), m_pEdit->font());
}
