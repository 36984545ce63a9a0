/*
 * Asks for image dimensions, has the caller draw the graph at that size and writes the result to a
 * chosen file. SaveGraphImage adds the size dialog in front of SaveGraphImageOfSize, which does
 * the drawing, the size notice and the saving. The caller's render function may return an image of
 * another size than it was asked for. The folder and format in theApp preset the file dialog and
 * are updated after a successful save.
 */
#include "output/ui/CGraphSaveDialog.h"

#include "output/ImageSaving.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TypedNumberValidator.h"
#include "shell/CVantrelApp.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFontMetrics>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSize>
#include <QSpinBox>
#include <QVBoxLayout>

CGraphSaveDialog::CGraphSaveDialog(QWidget* parent) : QDialog(parent)
{
    setProperty("helpPage", QStringLiteral("result-windows.html#save-image")); // the page F1 opens
    setWindowTitle("Image Dimensions");
    setObjectName("353");
    auto* group = new QGroupBox("Dimensions (pixels)");
    auto* form = new QFormLayout(group);
    auto makeSpin = [](int value, const char* id) {
        auto* spin = new QSpinBox;
        // Set before the value, since a new QSpinBox ends at 99 and would clamp 640 to that.
        spin->setRange(10, 10000);
        spin->setValue(value);
        spin->setGroupSeparatorShown(false);
        spin->setObjectName(id);
        return spin;
    };
    m_pWidthSpin = makeSpin(640, "1430");
    m_pHeightSpin = makeSpin(480, "1433");
    form->addRow("Width:", m_pWidthSpin);
    form->addRow("Height:", m_pHeightSpin);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton("Save", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    // Wide enough that the window manager shows the whole title beside its
    // buttons.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 160);
    // Comes last, when the layouts have made both spin boxes children of the dialog.
    KeepTypedNumbers(this);
}

void CGraphSaveDialog::accept()
{
    // Returning here leaves the dialog open, with m_nWidth and m_nHeight as they were.
    if (!TakeTypedNumbers(this))
        return;
    m_nWidth = m_pWidthSpin->value();
    m_nHeight = m_pHeightSpin->value();
    QDialog::accept();
}

void SaveGraphImage(QWidget* parent, const std::function<QImage(int width, int height)>& render)
{
    CGraphSaveDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    SaveGraphImageOfSize(parent, dialog.m_nWidth, dialog.m_nHeight, render);
}

void SaveGraphImageOfSize(QWidget* parent, int width, int height,
                          const std::function<QImage(int width, int height)>& render)
{
    FileDialogRequest request;
    request.strFolder = theApp.m_strLastDir;
    request.bSave = true;
    request.strDefExt = theApp.GetImageExt();
    request.strFilter = theApp.GetImageFilter();
    request.bOverwritePrompt = true;
    request.pParent = parent;
    request.strHelpPage = QStringLiteral("result-windows.html#save-image"); // the page F1 opens
    // Drawn first: a graph that needs more room than asked for is drawn
    // larger, and the user hears the size before anything is written.
    const QImage image = render(width, height);
    // If 640 x 480 was asked for and the drawing came out at 800 x 480, the message names both
    // sizes, and any answer but OK ends the save before a file is chosen. Each arg call fills
    // every place of the lowest number left, so the image's size appears twice in the text.
    if (!image.isNull() && image.size() != QSize(width, height) &&
        AppMessageBox(QStringLiteral("The graph needs %1 x %2 pixels to show every text whole: the image is "
                                     "saved at %1 x %2 pixels, not %3 x %4.")
                          .arg(image.width())
                          .arg(image.height())
                          .arg(width)
                          .arg(height),
                      MsgButtons::OkCancel, MsgIcon::Information, parent) != IDOK)
        return;
    const QString path = GetFileName(request);
    // An empty path means no file was chosen. The folder and format are remembered only once the
    // image is written, so a failed save does not change the next presets.
    if (!path.isEmpty() && SaveBitmapAsImage(image, path)) {
        theApp.SetLastFolder(path);
        // The suffix is the part after the last dot, so "graph.png" makes png the next preset.
        theApp.SetImageFormat(QFileInfo(path).suffix());
    }
}
