/*
 * Shows a text log in a read-only box and lets the user print it or save a copy. The creator sets
 * m_strFile and calls exec, which loads the file, widens the dialog and then runs it modally.
 * Printing takes the text from the box, while saving reads the file from disk again, so the file
 * must stay in place while the dialog is open.
 */
#include "shell/ui/CRichDialog.h"

#include "platform/file/ShownFile.h"
#include "platform/text/CFormat.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/TextPrinting.h"
#include "platform/draw/WaitCursor.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/AppPrinting.h"
#include "shell/ui/ReportTextFile.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

CRichDialog::CRichDialog(QWidget* parent) : QDialog(parent), m_wndRichEdit(new QTextEdit(this))
{
    setProperty("helpPage", QStringLiteral("import.html#complete")); // the page F1 opens
    setWindowTitle(QStringLiteral("Import Error Log"));
    m_wndRichEdit->setObjectName(QStringLiteral("1325"));
    m_wndRichEdit->setReadOnly(true);
    m_wndRichEdit->setAcceptRichText(false);
    m_wndRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without wrapping, a log line stays one line on screen, which lets FitWidthToText take the
    // document's ideal width as that of the longest line.
    m_wndRichEdit->setLineWrapMode(QTextEdit::NoWrap);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    auto* print = new QPushButton(QStringLiteral("Print..."), this);
    print->setObjectName(QStringLiteral("1326"));
    auto* saveAs = new QPushButton(QStringLiteral("Save As..."), this);
    saveAs->setObjectName(QStringLiteral("1327"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(print, &QPushButton::clicked, this, &CRichDialog::OnPrint);
    connect(saveAs, &QPushButton::clicked, this, &CRichDialog::OnSaveAs);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(close);
    buttons->addWidget(print);
    buttons->addWidget(saveAs);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_wndRichEdit);
    layout->addLayout(buttons);
    resize(560, 420);
}

void CRichDialog::OnInitDialog()
{
    if (m_strFile.isEmpty())
        return;
    QFile file(m_strFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // Appends, so text the creator put in m_strText beforehand stands above the log. Text mode has
    // already turned CR LF into single line feeds.
    m_strText += QString::fromUtf8(file.readAll());
    m_wndRichEdit->setPlainText(m_strText);
    // Must follow setPlainText, as the width is measured from the document's content.
    FitWidthToText();
}

void CRichDialog::FitWidthToText()
{
    // The widest line as the control lays it out (tabs, the font it got),
    // with the control's frame, its scroll bar and the dialog's margins.
    const int text = static_cast<int>(std::ceil(m_wndRichEdit->document()->idealWidth()));
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int wanted = text + 2 * m_wndRichEdit->frameWidth() +
                       m_wndRichEdit->verticalScrollBar()->sizeHint().width() + margins.left() +
                       margins.right();
    // Never past the screen's work area, window frame included; before the
    // window manager has framed the dialog its border is a guess.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : this;
    // A dialog not shown yet is judged by the screen of its parent's window. With no screen, room
    // stays equal to wanted and nothing limits the width.
    const QScreen* screen = owner->screen();
    int room = wanted;
    if (screen) {
        const int frame = frameGeometry().width() - geometry().width();
        // Before framing, both geometries are equal, so frame is 0 and 16 pixels are kept. On a
        // work area 1920 wide that leaves 1904: a wanted width of 2500 becomes 1904, 900 stays
        // 900, and 400 leaves the dialog at its 560.
        room = screen->availableGeometry().width() - (frame > 0 ? frame : kFrameAllowance);
    }
    const int fitted = std::min(wanted, room);
    if (fitted > width())
        resize(fitted, height());
}

int CRichDialog::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CRichDialog::OnPrint()
{
    RunPrintJob(GetAppPrinter(), this, theApp.m_strDataDir, [this](QPagedPaintDevice& device) {
        // Made inside the callback, so this wait cursor lasts only while the pages are produced.
        WaitCursor wait;
        return PrintTo(device);
    });
}

int CRichDialog::PrintTo(QPagedPaintDevice& printer)
{
    return PrintLogText(printer, m_wndRichEdit->toPlainText(), m_wndRichEdit->font());
}

int PrintLogText(QPagedPaintDevice& printer, const QString& text, const QFont& font)
{
    TextPageFormat format;
    format.dLeft = format.dTop = format.dRight = format.dBottom = 1.0;
    format.bWrap = true;
    return PrintTextPages(printer, QStringLiteral("VTL Import Error Log"), text, font, format);
}

void CRichDialog::OnSaveAs()
{
    if (m_strFile.isEmpty())
        return;
    const QString path = AskReportTextPath(this);
    if (path.isEmpty())
        return;
    QString error;
    bool written = false;
    {
        // The inner block ends the wait cursor before the message box can open. The file is opened
        // without text mode, so its line ends are passed on as they are on disk.
        WaitCursor wait;
        QFile in(m_strFile);
        if (!in.open(QIODevice::ReadOnly))
            error = in.errorString();
        else
            written = WriteShownFile(path, in.readAll(), &error);
    }
    if (!written) {
        AppMessageBox(CFormat("Error: The log could not be saved as\n%s\n\n%s",
                              QDir::toNativeSeparators(path).toUtf8().constData(), error.toUtf8().constData()),
                      MsgButtons::Ok, MsgIcon::Exclamation, this);
        return;
    }
    // Reached only after a successful write, so a failed save leaves the last folder alone.
    theApp.SetLastFolder(path);
}
