/*
 * Builds the window that shows a term's report beside its graph and passes menu commands to the
 * view concerned. OnCreateClient makes the two views, the splitter and the status bar, and fills
 * the pointers that the other methods use. The graph view calls back into the frame: pointer moves
 * end in SetReadOut, a double click in MaximizeGraph. Printing starts in OnPrintGraph, which hands
 * PrintGraph to the print job as its drawing step.
 */
#include "season/ui/CTermFrame.h"

#include "output/ui/CRichTermDoc.h"
#include "output/ui/CRichView.h"
#include "output/ui/GraphReadOut.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/DrawingScroller.h"
#include "platform/ui/PrintDialog.h"
#include "season/ui/CTermGraph.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/AppPrinting.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>

CTermFrame::CTermFrame()
{
    // The views are still null here and are made in OnCreateClient, so the handlers that use a
    // view test its pointer when they run.
    OnCommand(32827, [this] {
        if (m_pGraphView)
            m_pGraphView->SaveAsImage();
    });
    OnCommand(32825, [this] { OnPrintGraph(); });
    OnCommand(32869, [this] {
        if (m_pReportView)
            m_pReportView->OnFilePrint();
    });
    OnCommand(57604, [this] {
        if (m_pReportView)
            m_pReportView->OnFileSaveAs();
    });
}

bool CTermFrame::OnCreateClient(Document* doc, DocTemplate*)
{
    m_pReportView = new CRichView;
    m_pGraphView = new CTermGraph;
    m_pGraphView->SetDrawingSize(QSize(640, 480));
    // The order fixes the splitter indexes: 0 is the report, 1 the graph. MaximizeGraph relies on
    // it.
    m_pSplitter = SetSplitterViews({m_pReportView, m_pGraphView}, doc, Qt::Horizontal);
    DrawingScroller::InSplitter(m_pSplitter, m_pGraphView);
    m_pSplitter->setChildrenCollapsible(true);
    setWidget(MakeReadOutClient(m_pSplitter, m_panes, &m_pStatusBar));
    const char* texts[5] = {"Move pointer to retrieve values", "Term Date:", "", "Term Probability:", ""};
    // Panes 0, 1 and 3 keep these texts; SetReadOut overwrites 2 and 4.
    for (int i = 0; i < 5; ++i)
        m_panes[i]->setText(QString::fromLatin1(texts[i]));
    // Room for twice a sample text, so ordinary values fit without the pane growing.
    m_panes[2]->setMinimumWidth(2 * m_panes[2]->fontMetrics().horizontalAdvance(QStringLiteral("Full Width Date")));
    m_panes[4]->setMinimumWidth(2 * m_panes[4]->fontMetrics().horizontalAdvance(QStringLiteral("Probab")));
    m_pSplitter->setStretchFactor(0, 1);
    m_pSplitter->setStretchFactor(1, 1);
    SplitByHints(m_pSplitter);
    resize(980, 560);
    return true;
}

Database* CTermFrame::GetProjectDatabase() const
{
    auto* doc = qobject_cast<CRichTermDoc*>(GetActiveDocument());
    return doc ? doc->m_pDatabase : nullptr;
}

void CTermFrame::SetReadOut(const QString& date, const QString& probability)
{
    m_panes[2]->setText(date);
    m_panes[4]->setText(probability);
}

QString CTermFrame::PaneText(int pane) const
{
    return pane >= 0 && pane < 5 ? m_panes[pane]->text() : QString();
}

void CTermFrame::MaximizeGraph()
{
    const QList<int> sizes = m_pSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // Sizes of 500 and 460 become 4 and 956. The lower bound of 0 covers a splitter narrower than
    // 4 pixels.
    m_pSplitter->setSizes({4, std::max(total - 4, 0)});
}

void CTermFrame::PrintGraph(QPagedPaintDevice& printer)
{
    // Set before the painter begins, so the first page is already landscape when its width and
    // height are read below.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter dc;
    if (!dc.begin(&printer))
        return;
    if (m_pGraphView)
        m_pGraphView->DrawGraph(dc, 0, 0, printer.width(), printer.height());
    dc.end();
}

void CTermFrame::OnPrintGraph()
{
    QPrinter& printer = GetAppPrinter();
    printer.setPageOrientation(QPageLayout::Landscape);
    RunPrintJob(printer, this, theApp.m_strDataDir, [this](QPagedPaintDevice& device) {
        PrintGraph(device);
        return 1;
    });
}
