#include "output/ImageSaving.h"

#include "platform/draw/ImageFile.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"

#include <atomic>

namespace {

std::atomic<int> g_quietImageFailures{0};

} // namespace

QuietImageFailures::QuietImageFailures()
{
    ++g_quietImageFailures;
}

QuietImageFailures::~QuietImageFailures()
{
    --g_quietImageFailures;
}

bool SaveBitmapAsImage(const QImage& image, const QString& path)
{
    bool ok = false;
    {
        WaitCursor wait;
        ok = WriteImageFile(image, path);
    }
    if (!ok && g_quietImageFailures.load() == 0) {
        GetPrompt().Message("Save image failed.");
    }
    return ok;
}
