/*
 * Shows a wind rose in a window and sends the same data to image files and the printer.
 * OpenWindRoseWindow fills a document before its frame and view start up; the view then reads the
 * rose from the document each time it measures, paints, saves or prints. Without a document of the
 * right class the view has no data, and each of these paths handles that case itself.
 */
#include "hourly/ui/WindRoseWindows.h"

#include "hourly/WindRose.h"
#include "output/ImageSaving.h"
#include "output/ui/CGraphSaveDialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/WinApp.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/AppPrinting.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CommandIds.h"
#include "shell/ui/StdMenus.h"

#include <QDir>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPrinter>

#include <algorithm>

using Menu::Item;
using Menu::Popup;

namespace {

void InstallRoseMenu()
{
    CMainFrame* frame = CMainFrame::Get();
    // Every rose frame calls this from its constructor; the check on 333 makes the calls after the
    // first do nothing.
    if (!frame || frame->HasMenu(333))
        return;
    const MenuItem sep = MenuItem::Separator();
    frame->SetMenu(333, {
        Popup("&File", {Item(StdCmd::FileClose, "&Close"), Menu::SaveAsItem(StdCmd::FileSaveAs, "Save &As..."),
                        Menu::PrintItem(StdCmd::FilePrint, "&Print..."),
                        Item(StdCmd::FilePrintSetup, "P&rint Setup..."), sep, Item(StdCmd::AppExit, "E&xit")}),
        StdWindowMenu(),
        Popup("&Options", {Item(Cmd::WindRoseGraphOptions, "&Graph Options")}),
        StdHelpMenu(),
    });
}

} // namespace

CWindRoseView::CWindRoseView()
{
    OnCommand(57604, [this] { OnFileSaveAs(); });
    OnCommand(57607, [this] { OnFilePrint(); });
    // The main window's Graph Options sheet.
    OnCommand(Cmd::WindRoseGraphOptions, [] {
        if (CMainFrame* main = CMainFrame::Get())
            main->OpenGraphOptions();
    });
    // Asked again at each update, so the command follows whether the main window can open the
    // sheet at that moment.
    CmdTarget::OnUpdate(Cmd::WindRoseGraphOptions, [](CmdUI& ui) {
        const CMainFrame* main = CMainFrame::Get();
        ui.Enable(main && main->CanOpenGraphOptions());
    });
    // The saved image's proportions (800 x 600), large enough for the rose,
    // its legend to the right and the texts below.
    SetDrawingSize(QSize(640, 480));
}

void CWindRoseView::OnInitialUpdate()
{
    ScrolledView::OnInitialUpdate();
}

QSize CWindRoseView::MeasureLeastSize(QSize shown, const LeastSizeGuess& guess)
{
    const WindRoseData* data = Data();
    // With no rose there is no layout to keep whole, so no least size is imposed.
    if (!data)
        return QSize(0, 0);
    return WindRoseLeastSize(shown, *data, guess);
}

QSize CWindRoseView::sizeHint() const
{
    const QSize hint = ScrolledView::sizeHint();
    // Widens the hint to 4 : 3, rounding up: a height of 500 gives (2000 + 2) / 3 = 667. A hint
    // already wider than that keeps its width, and an invalid one is passed on unchanged.
    return hint.isValid() ? QSize(std::max(hint.width(), (hint.height() * 4 + 2) / 3), hint.height()) : hint;
}

const WindRoseData* CWindRoseView::Data() const
{
    auto* doc = qobject_cast<CWindRoseDoc*>(GetDocument());
    return doc ? &doc->m_data : nullptr;
}

void CWindRoseView::OnDraw(QPainter& dc)
{
    const QRect r = rect().normalized();
    const WindRoseData* data = Data();
    if (!data || r.isEmpty())
        return;
    // A window too narrow for a rose its height draws a shorter one.
    dc.fillRect(r, Qt::white);
    PaintWindRose(dc, LayOutRoseInWindow(r.width(), r.height(), *data));
}

QImage CWindRoseView::RoseImage(int width, int height) const
{
    QImage image(width, height, QImage::Format_RGB32);
    // QImage is null when the size is invalid or the memory can't be had; painting on it would
    // fail, so the caller gets the null image.
    if (image.isNull())
        return image;
    // A new QImage holds uninitialised pixels, so the fill must come before the drawing. Without
    // data the result is a plain white image.
    image.fill(Qt::white);
    if (const WindRoseData* data = Data()) {
        // The painter lives in this block so that it has finished with the image before the
        // return.
        QPainter dc(&image);
        DrawWindRose(dc, width, height, *data);
    }
    return image;
}

void CWindRoseView::OnFileSaveAs()
{
    SaveGraphImageOfSize(this, 800, 600, [this](int width, int height) { return RoseImage(width, height); });
}

void CWindRoseView::OnFilePrint()
{
    RunPrintJob(GetAppPrinter(), this, theApp.m_strLastDir, [this](QPagedPaintDevice& device) {
        const WindRoseData* data = Data();
        QPainter dc;
        // Without data, or when the painter can't start on the device, nothing is drawn and the
        // job gets 0 instead of 1.
        if (!data || !dc.begin(&device))
            return 0;
        // Laid out for the device's own pixel size, not the window's, so the print doesn't depend
        // on how the window is sized.
        DrawWindRose(dc, device.width(), device.height(), *data);
        dc.end();
        return 1;
    });
}

CWindRoseFrame::CWindRoseFrame()
{
    InstallRoseMenu();
}

std::unique_ptr<DocTemplate> MakeWindRoseTemplate()
{
    return std::make_unique<DocTemplate>(
        333, QStringLiteral("\nWindRose\n\n\n"), [] { return std::unique_ptr<Document>(new CWindRoseDoc); },
        [] { return new CWindRoseFrame; }, [] { return new CWindRoseView; });
}

bool OpenWindRoseWindow(const WindRoseData& data)
{
    DocTemplate* tmpl = WinApp::Get() ? WinApp::Get()->FindTemplate(QStringLiteral("WindRose")) : nullptr;
    auto* doc = tmpl ? qobject_cast<CWindRoseDoc*>(tmpl->CreateNewDocument()) : nullptr;
    if (!doc)
        return false;
    // The data must be in the document before the frame is made and initialised, because the view
    // measures and draws from it.
    doc->m_data = data;
    doc->SetTitle(data.title);
    ChildFrame* frame = tmpl->CreateNewFrame(doc);
    if (!frame)
        return false;
    tmpl->InitialUpdateFrame(frame, doc);
    frame->setWindowTitle(data.title);
    return true;
}
