/*
 * Holds a report's text in a plain text control and is the text's home once the document has
 * handed it over. Saving runs from the view to the document, which calls back through GetText for
 * the words to write. Printing reads the same GetText, so both include the user's edits.
 */
#include "output/ui/CRichView.h"

#include "output/ui/CRichEditDoc.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/TextPrinting.h"
#include "platform/draw/WaitCursor.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/AppPrinting.h"
#include "shell/ui/ReportTextFile.h"

#include <QDir>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QTextDocument>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

QFont CRichView::ReportFont()
{
    QFont font(QStringLiteral("courier new"));
    font.setPointSize(8);
    // Hint and fixed pitch steer the font match where the named face is absent; columns padded
    // with spaces line up only in a fixed pitch.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

CRichView::CRichView(QWidget* parent) : View(parent), m_pEdit(new QPlainTextEdit(this))
{
    m_pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pEdit->setFont(ReportFont());
    m_pEdit->installEventFilter(this);
    // A tab stop every eight characters, measured in the report font, so it must follow setFont.
    m_pEdit->setTabStopDistance(8 * QFontMetricsF(m_pEdit->font()).horizontalAdvance(QLatin1Char(' ')));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pEdit);
    setFocusProxy(m_pEdit);

    OnCommand(57604, [this] { OnFileSaveAs(); });
    OnCommand(57607, [this] { OnFilePrint(); });
}

bool CRichView::eventFilter(QObject* object, QEvent* event)
{
    if (object == m_pEdit && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto mods = static_cast<QKeyEvent*>(event)->modifiers();
        // Ctrl with Alt is let through, since AltGr can arrive as that pair and types characters
        // on many keyboards.
        if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier)) {
            // Not taken here: a shortcut of the menus may still have it.
            event->ignore();
            // True stops the key press before the control can type it; a ShortcutOverride is
            // passed on to the control.
            return event->type() == QEvent::KeyPress;
        }
    }
    return View::eventFilter(object, event);
}

void CRichView::OnInitialUpdate()
{
    if (auto* doc = qobject_cast<CRichEditDoc*>(GetDocument())) {
        WaitCursor wait;
        // Taking empties the document's copy. Under another kind of document the view keeps the
        // text its owner set.
        SetText(doc->TakeLoadedText());
    }
}

QSize CRichView::sizeHint() const
{
    const QFontMetrics metrics(m_pEdit->font());
    const int margins = 2 * (m_pEdit->frameWidth() + int(m_pEdit->document()->documentMargin()));
    const int bar = m_pEdit->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pEdit);
    const QSize text(metrics.horizontalAdvance(QString(80, QLatin1Char('0'))), 24 * metrics.lineSpacing());
    return (text + QSize(margins + bar, margins + bar)).expandedTo(View::sizeHint());
}

QString CRichView::GetText() const
{
    return m_pEdit->toPlainText();
}

void CRichView::SetText(const QString& text)
{
    m_pEdit->setPlainText(text);
    // Text set by code does not count as an edit by the user.
    m_pEdit->document()->setModified(false);
}

void CRichView::OnFileSaveAs()
{
    const QString path = AskReportTextPath(this);
    if (!path.isEmpty()) {
        // A refused folder is not where the next dialog opens.
        auto* doc = qobject_cast<CRichEditDoc*>(GetDocument());
        // The call is virtual: the document's class decides what a save does to its temporary
        // file.
        if (doc && doc->OnSaveDocument(path))
            theApp.SetLastFolder(path);
    }
}

void CRichView::OnFilePrint()
{
    // A PDF file is chosen where file dialogs open.
    RunPrintJob(GetAppPrinter(), this, theApp.m_strLastDir, [this](QPagedPaintDevice& device) {
        WaitCursor wait;
        return PrintTo(device);
    });
}

int CRichView::PrintTo(QPagedPaintDevice& printer)
{
    TextPageFormat format;
    // Only three margins are set, in inches; on the right the text runs to the page edge.
    format.dLeft = format.dTop = format.dBottom = 0.5;
    format.bToPageEdge = true;
    const Document* doc = GetDocument();
    return PrintTextPages(printer, doc ? doc->GetTitle() : QString(), GetText(), ReportFont(),
                          format);
}
