#include "output/ImageSaving.h"

#include "platform/draw/ImageFile.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"

bool SaveBitmapAsImage(const QImage& image, const QString& path)
{
    bool ok = false;
    {
        WaitCursor wait;
        ok = WriteImageFile(image, path);
    }
    if (!ok) {
        GetPrompt().Message("Save image failed.");
    }
    return ok;
}
