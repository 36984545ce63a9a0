#pragma once

#include "platform/ui/ChildFrame.h"
#include "platform/ui/Document.h"
#include "platform/ui/ScrolledView.h"
#include "season/PocketCard.h"

#include <QImage>

#include <memory>

class CClimAnalysis;
class DocTemplate;

// The card of one compile; owns its engine.
class CPocketCardDoc : public Document
{
    Q_OBJECT

public:
    CPocketCardDoc();
    ~CPocketCardDoc() override;

    std::unique_ptr<CClimAnalysis> m_pAnalysis;
};

// Draws the card at 850 x 600 on a white page of 900 x 650, which scrolls
// in a smaller window.
class CPocketCardView : public ScrolledView
{
    Q_OBJECT

public:
    static constexpr int kCardWidth = 850, kCardHeight = 600;
    static constexpr int kPageWidth = 900, kPageHeight = 650;
    static constexpr int kImageWidth = 800, kImageHeight = 600;

    CPocketCardView();

    void OnInitialUpdate() override;
    void OnDraw(QPainter& dc) override;
    // Takes the card's values from the document's engine.
    void PrepareCard();
    void OnFileSaveAs();
    void OnFilePrint();
    // The card in a white image of the size; null when it cannot be made.
    QImage RenderToBitmap(int width, int height) const;

    const CClimAnalysis* Analysis() const;
    const PocketCardValues& Values() const { return m_values; }

    // An engine kept by another window's document; the view then leaves its frame's size alone.
    const CClimAnalysis* m_pEngine = nullptr;

private:
    PocketCardValues m_values;
};

class CPocketCardFrame : public ChildFrame
{
    Q_OBJECT

public:
    CPocketCardFrame();

};

// The "PocketCard" template (184).
std::unique_ptr<DocTemplate> MakePocketCardTemplate();
// Opens a card window on the engine (prepared with PreparePocketCard); the
// window's document owns it. Null when there is no template.
CPocketCardDoc* OpenPocketCardWindow(std::unique_ptr<CClimAnalysis> engine, const QString& areaName);

struct BatchReportContext;
// The pocket card of a saved run (report 7 of a batch): a window, or in
// auto-save mode "PocketCard.<type>" in the engine's auto-save folder.
int ProduceSavedPocketCard(BatchReportContext& context);

// Fills the main view's pocket card hooks and the batch output of report 7.
void InstallPocketCardWindows();
