/*
 * Encodes an image in memory in the format its file name's ending asks for, then hands the
 * finished bytes to WriteWholeFile. Qt's image writer makes every format but GIF, which EncodeGif
 * makes with giflib: ToIndexed reduces the image to a palette and one index per pixel, and these
 * are written line by line into a byte array. Failures before the writing step leave any existing
 * file untouched and give a reason when the caller asked for one.
 */
#include "platform/draw/ImageFile.h"

#include "platform/file/WholeFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImageWriter>

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// The giflib output callback; UserData is the byte array given to EGifOpen, and returning the full
// length reports success.
int WriteToBuffer(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// A palette of at most 256 colours and each pixel's index into it.
struct Indexed
{
    std::vector<QRgb> palette;
    std::vector<GifByteType> pixels;
};

// Up to 256 colours are kept exactly. Beyond that the 256 most frequent form the palette and each
// other colour takes its nearest entry. Expects 32-bit pixels, as the rows are read as QRgb.
Indexed ToIndexed(const QImage& rgb)
{
    Indexed out;
    const int width = rgb.width();
    const int height = rgb.height();
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // The top byte is masked off so that it cannot split one colour into several.
            ++counts[row[x] & 0xffffff];
        }
    }
    std::vector<std::pair<qint64, QRgb>> byCount;
    byCount.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        byCount.emplace_back(it.value(), it.key());
    }
    // Most frequent first; equal counts by colour, so the palette is stable.
    std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
        // The hash gives its entries in no fixed order, so without the second key equal counts
        // could change the palette from run to run.
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    if (byCount.size() > 256) {
        byCount.resize(256);
    }
    QHash<QRgb, int> index;
    for (const auto& entry : byCount) {
        index.insert(entry.second, int(out.palette.size()));
        out.palette.push_back(entry.second);
    }
    auto nearest = [&](QRgb c) {
        int best = 0;
        int bestDistance = INT_MAX;
        for (int i = 0; i < int(out.palette.size()); ++i) {
            const int dr = qRed(c) - qRed(out.palette[i]);
            const int dg = qGreen(c) - qGreen(out.palette[i]);
            const int db = qBlue(c) - qBlue(out.palette[i]);
            const int distance = dr * dr + dg * dg + db * db;
            // Strictly less, so among equally near entries the earlier one wins, which is the more
            // frequent colour.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        return best;
    };
    out.pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb c = row[x] & 0xffffff;
            auto it = index.constFind(c);
            int i = 0;
            if (it != index.cend()) {
                i = it.value();
            } else {
                i = nearest(c);
                index.insert(c, i); // later pixels of this colour find it at once
            }
            // Fits one byte, as the palette ends at index 255.
            out.pixels[size_t(y) * size_t(width) + size_t(x)] = GifByteType(i);
        }
    }
    return out;
}

} // namespace

QByteArray EncodeGif(const QImage& image)
{
    if (image.isNull()) {
        return {};
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const Indexed indexed = ToIndexed(rgb);

    // GIF colour tables hold a power of two entries, 2 at least.
    int bits = 1;
    // 5 colours need 3 bits, a table of 8; a single colour still gets 1 bit and 2 entries.
    while ((1 << bits) < int(indexed.palette.size())) {
        ++bits;
    }
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    if (!map) {
        return {};
    }
    for (int i = 0; i < map->ColorCount; ++i) {
        // Entries past the palette are filled with black; no pixel refers to them.
        const QRgb c = i < int(indexed.palette.size()) ? indexed.palette[size_t(i)] : 0;
        map->Colors[i] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }

    QByteArray bytes;
    int error = 0;
    // The array must outlive the GIF handle, since the callback appends to it until the file is
    // closed.
    GifFileType* gif = EGifOpen(&bytes, WriteToBuffer, &error);
    bool ok = gif != nullptr;
    const int width = rgb.width();
    const int height = rgb.height();
    if (ok) {
        ok = EGifPutScreenDesc(gif, width, height, bits, 0, map) == GIF_OK
             && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < height; ++y) {
            // giflib takes a pointer to non-const pixels, hence the cast.
            auto* line = const_cast<GifByteType*>(indexed.pixels.data() + size_t(y) * size_t(width));
            ok = EGifPutLine(gif, line, width) == GIF_OK;
        }
        // Closing comes first in the expression so that it runs after an earlier failure too: it
        // releases the handle, and its own failure also spoils the result.
        ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    }
    GifFreeMapObject(map);
    return ok ? bytes : QByteArray();
}

bool WriteImageFile(const QImage& image, const QString& path, QString* reason, WholeFileOutcome* outcome)
{
    // Set at the start, so each early return below already reports that no new file is in place.
    if (outcome)
        *outcome = WholeFileOutcome::NotInPlace;
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("No file name was given."));
    // Only the part after the last dot counts, in either case: "Plan.v2.PNG" is a png. For gif the
    // format stays empty, as Qt's writer is not used.
    const QString ext = QFileInfo(path).suffix().toLower();
    QByteArray format;
    if (ext == "bmp") {
        format = "bmp";
    } else if (ext == "png") {
        format = "png";
    } else if (ext == "jpg" || ext == "jpeg" || ext == "jpe") {
        format = "jpeg";
    } else if (ext == "tif" || ext == "tiff") {
        format = "tiff";
    } else if (ext != "gif") {
        return fail(QStringLiteral("The file name does not end in an image type: .bmp, .png, .jpg, .tif or .gif."));
    }
    // A drawing too large for memory comes as a null image.
    if (image.isNull())
        return fail(QStringLiteral("The image could not be made in memory."));

    // Encoded in memory, then written whole: a failed write keeps the old file.
    QByteArray bytes;
    if (ext == "gif") {
        bytes = EncodeGif(image);
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        // canWrite fails when Qt has no writer for the format, which can happen with types
        // supplied by plugins, such as tiff.
        if (!writer.canWrite() || !writer.write(image))
            return fail(writer.errorString());
    }
    // EncodeGif reports each of its failures as an empty array, so this is where they are caught.
    if (bytes.isEmpty())
        return fail(QStringLiteral("The image could not be encoded."));
    return WriteWholeFile(path, bytes, reason, outcome);
}
