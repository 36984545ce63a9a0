#pragma once

#include "climatology/FireRiskExport.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/Document.h"
#include "platform/ui/ScrolledView.h"

#include <QImage>

#include <memory>

class DocTemplate;

// One wind rose: the frequency table of one period and its texts.
class CWindRoseDoc : public Document
{
    Q_OBJECT

public:
    WindRoseData m_data;
};

class CWindRoseView : public ScrolledView
{
    Q_OBJECT

public:
    CWindRoseView();

    // Measured and drawn once the document is filled.
    void OnInitialUpdate() override;
    void OnDraw(QPainter& dc) override;
    void OnFileSaveAs();
    void OnFilePrint();
    // The rose drawn into a white image of the size.
    QImage RoseImage(int width, int height) const;
    // At least the least size, in the saved image's proportions (4 : 3) or
    // wider.
    QSize sizeHint() const override;

protected:
    // The least size at which the rose's layout is whole.
    QSize MeasureLeastSize(QSize shown, const LeastSizeGuess& guess) override;

private:
    const WindRoseData* Data() const;
};

// The rose scrolls where the window is smaller than the least rose.
class CWindRoseFrame : public ChildFrame
{
    Q_OBJECT

public:
    CWindRoseFrame();

};

// The "WindRose" template (333).
std::unique_ptr<DocTemplate> MakeWindRoseTemplate();
// Opens a rose window for the data; false without the template.
bool OpenWindRoseWindow(const WindRoseData& data);
