#pragma once

#include <QDialog>
#include <QImage>

#include <functional>

class QSpinBox;

// "Image Dimensions": the width and height of an image to save, 10 to
// 10000 pixels, 640 x 480 each time it opens.
class CGraphSaveDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CGraphSaveDialog(QWidget* parent = nullptr);

    int m_nWidth = 640;
    int m_nHeight = 480;

    void accept() override;

    QSpinBox* m_pWidthSpin;
    QSpinBox* m_pHeightSpin;
};

// Asks for a size and a file and writes the image of a graph there; the
// remembered folder and image format follow the chosen file.
void SaveGraphImage(QWidget* parent, const std::function<QImage(int width, int height)>& render);
// The same without asking for the size.
void SaveGraphImageOfSize(QWidget* parent, int width, int height,
                          const std::function<QImage(int width, int height)>& render);
