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

#include <QDir>
#include <QPainter>
#include <QPrinter>

namespace {

MenuItem Item(int id, const char* text)
{
    return {id, QString::fromUtf8(text), {}};
}

MenuItem Popup(const char* text, std::vector<MenuItem> items)
{
    return {0, QString::fromUtf8(text), std::move(items)};
}

void InstallRoseMenu()
{
    CMainFrame* frame = CMainFrame::Get();
    static bool installed = false;
    if (!frame || installed)
        return;
    installed = true;
    const MenuItem sep = MenuItem::Separator();
    frame->SetMenu(333, {
        Popup("&File", {Item(57602, "&Close"), Item(57604, "Save &As..."), Item(57607, "&Print..."),
                        Item(57606, "P&rint Setup..."), sep, Item(57665, "E&xit")}),
        Popup("&Window",
              {Item(57650, "&Cascade"), Item(57651, "Tile &Horizontal"), Item(57652, "Tile &Vertical"),
               Item(57649, "&Arrange Icons"),
               Popup("C&lose All", {Item(32779, "&Reports and Graphs"), Item(32780, "&Windows")})}),
        Popup("&Options", {Item(Cmd::WindRoseGraphOptions, "&Graph Options")}),
        Popup("&Help", {Item(32804, "&Online Help"), sep, Item(57664, "&About Vantrel...")}),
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
    CmdTarget::OnUpdate(Cmd::WindRoseGraphOptions, [](CmdUI& ui) {
        const CMainFrame* main = CMainFrame::Get();
        ui.Enable(main && main->CanOpenGraphOptions());
    });
    setMinimumSize(200, 200);
    // The saved image's proportions (800 x 600), large enough for the rose,
    // its legend to the right and the texts below.
    SetDrawingSize(QSize(640, 480));
}

const WindRoseData* CWindRoseView::Data() const
{
    auto* doc = qobject_cast<CWindRoseDoc*>(GetDocument());
    return doc ? &doc->m_data : nullptr;
}

void CWindRoseView::OnDraw(QPainter& dc)
{
    const QRect r = rect().normalized();
    if (const WindRoseData* data = Data(); data && !r.isEmpty())
        DrawWindRose(dc, r.width(), r.height(), *data);
}

QImage CWindRoseView::RoseImage(int width, int height) const
{
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    if (const WindRoseData* data = Data()) {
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
    QPrinter& printer = GetAppPrinter();
    const bool ok = ExecPrintDialog(printer, this, theApp.m_strLastDir);
    const WindRoseData* data = Data();
    if (!ok || !data)
        return;
    QPainter dc;
    if (!dc.begin(&printer))
        return;
    DrawWindRose(dc, printer.width(), printer.height(), *data);
    dc.end();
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
    doc->m_data = data;
    doc->SetTitle(data.title);
    ChildFrame* frame = tmpl->CreateNewFrame(doc);
    if (!frame)
        return false;
    tmpl->InitialUpdateFrame(frame, doc);
    frame->setWindowTitle(data.title);
    return true;
}
