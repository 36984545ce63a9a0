#pragma once

#include <QImage>
#include <QString>

// The last step of every image the program writes: the format comes from
// the path's extension. A failure says "Save image failed." and returns
// false, leaving no partial file.
bool SaveBitmapAsImage(const QImage& image, const QString& path);
