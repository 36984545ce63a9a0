// Every export and image writer on a disk that refuses part of the file, on
// a link and on a pipe at the target.

#include "export_fixture.h"
#include "support/file_size_limit.h"

#include "database/CSIGStationSet.h"
#include "exchange/FireExport.h"
#include "exchange/Fw21File.h"
#include "exchange/StationExport.h"
#include "exchange/WeatherStream.h"
#include "output/ImageSaving.h"
#include "platform/db/Database.h"
#include "platform/feedback/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <functional>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using exporttest::Values;

struct Writer
{
    const char* name;
    const char* file;
    // What the failure says; the target's path follows it where given.
    const char* message;
    bool pathInMessage;
    std::function<bool(const QString& path, QString* message)> write;
};

class FileWriters : public exporttest::ExportDb
{
protected:
    void SetUp() override
    {
        ExportDb::SetUp();
        Transaction trans(m_db);
        for (int i = 0; i < 120; ++i) {
            AddObs(qPrintable(QStringLiteral("2023-%1-%2 13:00:00")
                                  .arg(5 + i / 28, 2, 10, QLatin1Char('0'))
                                  .arg(1 + i % 28, 2, 10, QLatin1Char('0'))),
                   {{"Temp", 60 + i % 30}, {"RH", 20 + i % 50}, {"WS", i % 15}, {"CORCT2", 180},
                    {"HourlyPrecip", 0.01 * (i % 7)}},
                   qPrintable(QString::number(100002 + i)));
            Insert("Fires", {{"FireNumber", QStringLiteral("F-%1").arg(i)}, {"FireName", QStringLiteral("Fire %1").arg(i)},
                             {"Latitude", 45.0 + i * 0.01}, {"Longitude", -110.0}, {"TotalAcres", 1.5 * i}});
            Values station{{"StationID", QString::number(100002 + i)}, {"Name", QStringLiteral("Station %1").arg(i)}};
            for (const char* m : {"MX_Humid_V", "MX_Humid_W", "MX_Humid_X", "MX_Humid_Y", "MX_Humid_Z"})
                station[QString::fromLatin1(m)] = 0;
            Insert("WxStation", station);
        }
        Insert("vtlFireAssociations", {{"SIG/Station", "######"}, {"AgencyID", 21}});
        trans.Commit();
        m_image = NoisyImage();
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("out")));
    }

    static QImage NoisyImage()
    {
        QImage image(160, 120, QImage::Format_RGB32);
        std::mt19937 rng(7);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(int(rng() % 256), x, y));
        return image;
    }

    std::vector<Writer> Writers()
    {
        const auto image = [this](const QString& path, QString* message) {
            ScriptedPrompt prompt;
            ScopedPrompt scoped(&prompt);
            const bool ok = SaveBitmapAsImage(m_image, path);
            if (!prompt.m_shown.empty())
                *message = prompt.m_shown.front().text;
            return ok;
        };
        return {
            {"fire text", "fires.txt", "ERROR: Unable to write output file:\n", true,
             [this](const QString& path, QString* message) {
                 const auto fires = OpenFires();
                 FireExportChoices choices;
                 choices.fields = {2, 8, 5, 6, 4};
                 return WriteFireText(*fires, path, choices, QStringLiteral(","), QStringLiteral("######"), nullptr,
                                      nullptr, message);
             }},
            {"weather", "weather.wxs", "ERROR: Unable to write output file:\n", true,
             [this](const QString& path, QString* message) {
                 return ExportWxsFile(*OpenWx(), path, false, nullptr, message);
             }},
            {"station", "stations.txt", "ERROR: Unable to write output file:\n", true,
             [this](const QString& path, QString* message) {
                 CSIGStationSet stations(&m_db);
                 return OpenStationsForExport(stations, nullptr) &&
                        WriteStationMetadata(stations, path, {0, 1, 2, 3, 4, 5}, QStringLiteral(","), 0, nullptr, nullptr,
                                             message);
             }},
            {"FW21", "weather.fw21", "Error writing ", true,
             [this](const QString& path, QString* message) {
                 return WriteFw21File(*OpenWx(), path, kBasicUtc, false, nullptr, message);
             }},
            {"PNG", "graph.png", "Save image failed.", false, image},
            {"GIF", "graph.gif", "Save image failed.", false, image},
            {"BMP", "graph.bmp", "Save image failed.", false, image},
            {"JPEG", "graph.jpg", "Save image failed.", false, image},
        };
    }

    QString Out(const char* name) const { return QDir(m_dir.path()).filePath(QStringLiteral("out/")) + name; }
    QStringList OutEntries() const
    {
        return QDir(m_dir.filePath(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                                                     QDir::NoDotAndDotDot);
    }
    void Clear()
    {
        for (const QString& name : OutEntries())
            QFile::remove(m_dir.filePath(QStringLiteral("out/") + name));
    }

    QImage m_image;
};

} // namespace

// With no room, a little room or all but the last byte, each writer says it
// failed, keeps the older file byte for byte and leaves nothing beside it.
TEST_F(FileWriters, ARefusedWriteIsSaidAndKeepsTheOldFile)
{
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        const QString path = Out(w.file);
        QString message;
        ASSERT_TRUE(w.write(path, &message)) << message.toStdString();
        const qint64 size = QFileInfo(path).size();
        ASSERT_GT(size, 1024);
        const QByteArray old = "an older file of this name\r\n";
        for (const rlim_t room : {rlim_t(0), rlim_t(std::min<qint64>(4096, size / 2)), rlim_t(size - 1)}) {
            Clear();
            WriteFile(qPrintable(QStringLiteral("out/") + w.file), old);
            message.clear();
            bool written = true;
            {
                FileSizeLimit limit(room);
                written = w.write(path, &message);
            }
            EXPECT_FALSE(written) << room;
            const QString expected = QString::fromLatin1(w.message) + (w.pathInMessage ? path : QString());
            EXPECT_TRUE(message.startsWith(expected)) << room << ": " << message.toStdString();
            EXPECT_EQ(ReadAll(path), old) << room;
            EXPECT_EQ(OutEntries(), QStringList{QString::fromLatin1(w.file)}) << room;
        }
        Clear();
    }
}

// A link at the target is replaced by the new file; what it pointed to stays.
// A pipe stays a pipe: with nobody reading it the write fails and nothing is
// left beside it.
TEST_F(FileWriters, ALinkIsReplacedAndAPipeStaysAPipe)
{
    const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere.txt"));
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        const QString path = Out(w.file);
        WriteFile("elsewhere.txt", "keep me");
        ASSERT_TRUE(QFile::link(elsewhere, path));
        QString message;
        ASSERT_TRUE(w.write(path, &message)) << message.toStdString();
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_GT(QFileInfo(path).size(), 1024);
        EXPECT_EQ(ReadAll(elsewhere), QByteArray("keep me"));
        Clear();

        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        message.clear();
        EXPECT_FALSE(w.write(path, &message));
        EXPECT_FALSE(message.isEmpty());
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(OutEntries(), QStringList{QString::fromLatin1(w.file)});
        Clear();
    }
}
