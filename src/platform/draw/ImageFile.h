#pragma once

#include "platform/file/WholeFile.h"

#include <QImage>
#include <QString>

// Writes an image in the format its file extension names: .bmp, .png,
// .jpg/.jpeg, .tif/.tiff, .gif. False for an unknown extension, a null
// image or a file that cannot be written, with the reason in *reason when
// given (the system's words for a refused file); a failed write leaves no
// partial file and keeps an existing file of that name. False too for a
// file in place but not made durable: *outcome, when given, tells it apart
// (as WriteWholeFile's does).
bool WriteImageFile(const QImage& image, const QString& path, QString* reason = nullptr,
                    WholeFileOutcome* outcome = nullptr);

// The image as GIF bytes: an exact palette when it has at most 256 colours,
// else its 256 most frequent colours with every pixel at the nearest one.
// Empty on failure.
QByteArray EncodeGif(const QImage& image);
