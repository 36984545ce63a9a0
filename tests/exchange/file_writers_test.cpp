// Every export and image writer, the rating state and Save As on a disk that
// refuses part of the file, on a link, a pipe and a device at the target, on
// a file of restricted permissions, under the longest names and in a folder
// that cannot be synced.

#include "export_fixture.h"
#include "support/file_size_limit.h"

#include "database/CSIGStationSet.h"
#include "database/ProjectFiles.h"
#include "exchange/FireExport.h"
#include "exchange/Fw21File.h"
#include "exchange/StationExport.h"
#include "exchange/WeatherStream.h"
#include "output/ImageSaving.h"
#include "platform/db/Database.h"
#include "platform/feedback/Prompt.h"
#include "platform/file/WholeFile.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/ui/PdfPrinting.h"
#include "rating/CTarvex.h"
#include "rating/RatingState.h"
#include "rating/StateFileReport.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using exporttest::Values;

// The tests loop over one table of these, so an output kind added to that table goes through the
// full-disk, link, pipe, device, mode and long-name checks without further code.
struct Writer
{
    const char* name;
    const char* file;
    // What the failure says; the target's path follows it where given.
    const char* message;
    // Where this is false only the fixed text is compared, and an empty text is the start of any
    // message, so for those writers the test asks no more than that something was said.
    bool pathInMessage;
    // Returns whether the file was written and puts what was said into message. The tests call it
    // several times on one path, so it must keep nothing from one call to the next. Most entries
    // hold the fixture's this pointer and are good only while the test runs.
    std::function<bool(const QString& path, QString* message)> write;
    // Files written beside the target, named after it with these extensions.
    std::vector<const char*> companions = {};
};

// What the rating library reported while a state was saved.
QString* g_pStateMessage = nullptr;

// A reporter is handed only the text, so the string to fill has to come through the global
// pointer. The rating state writer sets that pointer just around its save.
void NoteStateMessage(const char* message)
{
    // A report that comes while no save is being watched is dropped.
    if (g_pStateMessage)
        *g_pStateMessage = QString::fromUtf8(message);
}

// A state of wide numbers, so that the file is more than a KiB.
void FillWideState(RatingState& s)
{
    // The tests ask for more than 1024 bytes from each writer, as a smaller file would leave
    // little between no room and all but the last byte.
    for (double& v : s.m_dMC1000Hist)
        v = -123456789012.5;
    for (double& v : s.m_dBndry1000Hist)
        v = -234567890123.25;
    // The single members are reached through their addresses, so that one loop can give them all
    // the same value.
    for (double* v : {&s.m_dW1, &s.m_dW10, &s.m_dW100, &s.m_dW1000, &s.m_dWWood, &s.m_dWHerb, &s.m_dW1P,
                      &s.m_dWHerbP, &s.m_dL1, &s.m_dL10, &s.m_dL100, &s.m_dL1000, &s.m_dLWood, &s.m_dLHerb,
                      &s.m_dDepth, &s.m_dWindFC, &s.m_dWindFCSeason1, &s.m_dWindFCSeason3, &s.m_dWindFCOther,
                      &s.m_dMC1, &s.m_dMC10, &s.m_dMC100, &s.m_dMC1000, &s.m_dMCWood, &s.m_dMCHerb,
                      &s.m_dX1000, &s.m_dPrevX1000, &s.m_dPrevMC1000, &s.m_dPrevMC100, &s.m_dGreenUpPct,
                      &s.m_dMC100Start, &s.m_dMC1000Start, &s.m_dPrevPrecip, &s.m_dCumRain, &s.m_dAvgPrecip})
        *v = -345678901234.5;
}

// Fills a project with enough rows that each export passes 1024 bytes, and gives the writers a
// folder of their own, whose complete listing shows anything left behind.
class FileWriters : public exporttest::ExportDb
{
protected:
    void SetUp() override
    {
        // Has to come first: it empties the fire and association tables, and would take the rows
        // added below with it.
        ExportDb::SetUp();
        // Some four hundred single inserts follow, so they go in under one transaction, ended by
        // the Commit below.
        Transaction trans(m_db);
        for (int i = 0; i < 120; ++i) {
            // Months are filled with 28 days each, so no date is invalid: row 0 is 2023-05-01 and
            // row 119 is 2023-09-08 (119 / 28 = 4 months on, 119 % 28 = 7 days on). Each row
            // belongs to a station of its own, 100002 to 100121.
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
        // Two days of hours of one station: what an FW21 file holds.
        for (int h = 0; h < 48; ++h)
            AddObs(qPrintable(QStringLiteral("2023-04-%1 %2:00:00")
                                  .arg(1 + h / 24, 2, 10, QLatin1Char('0'))
                                  .arg(h % 24, 2, 10, QLatin1Char('0'))),
                   {{"Temp", 50 + h % 24}, {"RH", 60 - h % 24}, {"WS", h % 9}, {"CORCT2", 200}}, "100002");
        // The same "######" is passed to WriteFireText by the fire text writer.
        Insert("vtlFireAssociations", {{"SIG/Station", "######"}, {"AgencyID", 21}});
        trans.Commit();
        m_image = NoisyImage();
        // The tests compare the whole listing of this folder, so files that are not a writer's
        // output, such as the link's target, are kept outside it.
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("out")));
    }

    // Random red values keep the compressed formats from shrinking the picture below the 1024
    // bytes the tests need. The fixed seed gives the same picture, and so the same file sizes, on
    // each run.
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
        // An image writer speaks through a prompt and not through a string, so a scripted prompt
        // stands in while it runs and the first text shown becomes the message.
        const auto image = [this](const QString& path, QString* message) {
            ScriptedPrompt prompt;
            ScopedPrompt scoped(&prompt);
            const bool ok = SaveBitmapAsImage(m_image, path);
            // Copied whether or not the save succeeded, because an image that is in place but not
            // durable returns true and still shows a warning.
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
                 // The filter leaves 49 rows: the 48 hours of April 1 and 2, and the one row this
                 // station got for 2023-05-01.
                 return WriteFw21File(*OpenWx(QStringLiteral("[StationID] = '100002'")), path, kBasicUtc, false,
                                      nullptr, message);
             }},
            {"PNG", "graph.png", "Save image failed.", false, image},
            {"GIF", "graph.gif", "Save image failed.", false, image},
            {"BMP", "graph.bmp", "Save image failed.", false, image},
            {"JPEG", "graph.jpg", "Save image failed.", false, image},
            {"shapefile", "fires.shp", "ERROR: Unable to write output file:\n", false,
             [this](const QString& path, QString* message) {
                 const auto fires = OpenFires();
                 FireExportChoices choices;
                 choices.fields = {0, 1, 3, 4, 7, 8, 9, 10};
                 return WriteFireShapefile(*fires, path, choices, nullptr, message);
             },
             {".dbf", ".prj", ".shx"}},
            {"rating state", "100002.nfd", "ERROR: The rating state could not be saved to\n", true,
             [](const QString& path, QString* message) {
                 CTarvex tarvex;
                 FillWideState(*tarvex.State());
                 g_pStateMessage = message;
                 // The reporter is shared by the whole process, so the previous one is put back
                 // after the save; otherwise later reports would still arrive here.
                 const StateFileReporter previous = SetStateFileReporter(NoteStateMessage);
                 // SaveState answers 0 for success, which is turned into the true that the table
                 // expects.
                 const bool saved = tarvex.SaveState(QFile::encodeName(path).constData()) == 0;
                 SetStateFileReporter(previous);
                 g_pStateMessage = nullptr;
                 return saved;
             }},
            {"Save As", "copy.vtdb", "", false,
             [this](const QString& path, QString* message) {
                 return CopyProjectTo(m_db.GetDatabaseName(), path, message);
             }},
            {"PDF print", "listing.pdf", "", false,
             [](const QString& path, QString* message) {
                 PdfPageSetup setup;
                 setup.strTitle = QStringLiteral("Listing");
                 const auto paint = [](QPagedPaintDevice& device) {
                     QPainter painter(&device);
                     for (int page = 0; page < 3; ++page) {
                         // A new page is begun only before the second and third, which gives three
                         // pages and matches the count returned at the end.
                         if (page > 0)
                             device.newPage();
                         for (int line = 0; line < 40; ++line)
                             painter.drawText(100, 100 + 60 * line,
                                              QStringLiteral("Page %1 line %2 of the listing").arg(page).arg(line));
                     }
                     return 3;
                 };
                 return PrintToPdfFile(path, setup, paint, message);
             }},
        };
    }

    // An empty name gives the folder itself, which the long-name test uses to ask for the name
    // limit.
    QString Out(const char* name) const { return QDir(m_dir.path()).filePath(QStringLiteral("out/")) + name; }
    // Pipes and devices are listed only with the System flag and dot files only with Hidden.
    // Without them the pipe and device tests would see an empty folder, and a hidden temporary
    // file would go unnoticed.
    QStringList OutEntries() const
    {
        QStringList names = QDir(m_dir.filePath(QStringLiteral("out")))
                                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeIf(folderentries::IsOwnMarker);
        return names;
    }
    // Removes the entries themselves: for a link the link goes and its target stays. What
    // OutEntries leaves out is not removed either.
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
        // The first write has no limit and serves to measure the file, so that the rooms below fit
        // each writer.
        ASSERT_TRUE(w.write(path, &message)) << message.toStdString();
        const qint64 size = QFileInfo(path).size();
        ASSERT_GT(size, 1024);
        const QByteArray old = "an older file of this name\r\n";
        // A file of 3000 bytes is tried with 0, 1500 and 2999 bytes of room, one of 20000 with 0,
        // 4096 and 19999. The last case catches a writer that misses an error on its final bytes.
        for (const rlim_t room : {rlim_t(0), rlim_t(std::min<qint64>(4096, size / 2)), rlim_t(size - 1)}) {
            Clear();
            // Put in place before the limit is set, since with a room of 0 this file could not be
            // written either.
            WriteFile(qPrintable(QStringLiteral("out/") + w.file), old);
            message.clear();
            // Starts as true so that only a false really returned by the writer can pass.
            bool written = true;
            {
                // The limit ends with this block, so the checks and the next round's older file
                // are not held to it.
                FileSizeLimit limit(room);
                written = w.write(path, &message);
            }
            EXPECT_FALSE(written) << room;
            EXPECT_FALSE(message.isEmpty()) << room;
            const QString expected = QString::fromLatin1(w.message) + (w.pathInMessage ? path : QString());
            EXPECT_TRUE(message.startsWith(expected)) << room << ": " << message.toStdString();
            EXPECT_EQ(ReadAll(path), old) << room;
            // The exact list also rules out temporary files and, for the shapefile, any of its
            // companions.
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
        // Written anew for each writer, so that damage done by one is not blamed on the next.
        WriteFile("elsewhere.txt", "keep me");
        ASSERT_TRUE(QFile::link(elsewhere, path));
        QString message;
        ASSERT_TRUE(w.write(path, &message)) << message.toStdString();
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_GT(QFileInfo(path).size(), 1024);
        EXPECT_EQ(ReadAll(elsewhere), QByteArray("keep me"));
        Clear();

        // The name must be free, as mkfifo fails on one that exists; the Clear above sees to that.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        message.clear();
        // A plain blocking open for writing would wait here for a reader, so a writer that opens
        // the pipe that way hangs the test instead of failing it.
        EXPECT_FALSE(w.write(path, &message));
        EXPECT_FALSE(message.isEmpty());
        struct stat st {};
        // lstat looks at the entry itself, so a link put in the pipe's place would not pass as a
        // pipe.
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(OutEntries(), QStringList{QString::fromLatin1(w.file)});
        Clear();
    }
}

// A device stays a device: one that refuses every byte makes the write fail,
// said, with nothing left beside it.
TEST_F(FileWriters, ADeviceStaysADevice)
{
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        const QString path = Out(w.file);
        const QByteArray name = QFile::encodeName(path);
        // The device that answers every write with "No space left on device".
        if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 7)) != 0)
            GTEST_SKIP() << "no device can be made here";
        QString message;
        EXPECT_FALSE(w.write(path, &message));
        EXPECT_FALSE(message.isEmpty());
        struct stat st {};
        ASSERT_EQ(::lstat(name.constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(OutEntries(), QStringList{QString::fromLatin1(w.file)});
        Clear();
    }
}

// A file replaced keeps its permissions.
TEST_F(FileWriters, AReplacedFileKeepsItsMode)
{
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        const QString path = Out(w.file);
        WriteFile(qPrintable(QStringLiteral("out/") + w.file), "an older file of this name\r\n");
        const QByteArray name = QFile::encodeName(path);
        // Set explicitly, so the result doesn't depend on the umask under which the older file was
        // made.
        ASSERT_EQ(::chmod(name.constData(), 0640), 0);
        QString message;
        ASSERT_TRUE(w.write(path, &message)) << message.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(name.constData(), &st), 0);
        // The mask drops the file type and keeps the permission, set-id and sticky bits.
        EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
        // The older file has 28 bytes, so this size shows that the content is new and the mode was
        // not kept merely by leaving the file alone.
        EXPECT_GT(st.st_size, 1024);
        Clear();
    }
}

// Every name the folder takes is written, up to the longest one (255 bytes),
// with nothing beside the files.
TEST_F(FileWriters, TheLongestNamesAreWritten)
{
    // pathconf gives -1 where there is no limit or it can't tell; 255 is used then.
    const long longest = ::pathconf(QFile::encodeName(Out("")).constData(), _PC_NAME_MAX);
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        // With a limit of 255, Save As is tried only at 246, since 246 + 8 = 254 fits and 250 + 8
        // = 258 does not.
        for (const int length : {246, 250, int(longest > 0 ? longest : 255)}) {
            SCOPED_TRACE(length);
            // A project takes only a name that leaves room for its journal's.
            if (QByteArray(w.name) == "Save As" && length + 8 > (longest > 0 ? longest : 255))
                continue;
            const QByteArray file(w.file);
            // Padding goes in front so that the extension stays: weather.wxs has 11 bytes, so a
            // length of 250 takes 239 times n. The names are plain ASCII, so characters and bytes
            // count the same.
            const QByteArray name = QByteArray(length - file.size(), 'n') + file;
            const QString path = Out(name.constData());
            QString message;
            ASSERT_TRUE(w.write(path, &message)) << message.toStdString();
            EXPECT_GT(QFileInfo(path).size(), 1024);
            QStringList expected{QString::fromLatin1(name)};
            // Companions swap the extension after the last dot for their own, here of equal
            // length, so they reach the limit together with the main file.
            const QString base = QString::fromLatin1(name.left(name.lastIndexOf('.')));
            for (const char* ext : w.companions)
                expected << base + QLatin1String(ext);
            // The main file was put first and its companions after it, so both lists are sorted
            // before they are compared.
            expected.sort();
            QStringList entries = OutEntries();
            entries.sort();
            EXPECT_EQ(entries, expected);
            Clear();
        }
    }
}

// A file in place whose folder could not be synced stays, new, and is said
// as in place but not made durable, with the file and the reason: an
// export in its error text, an image in the warning; each is written.
TEST_F(FileWriters, InPlaceButNotDurableIsSaidWithTheFileAndReason)
{
    const struct
    {
        const char* writer;
        // The value the writer should return, although the folder's sync failed.
        bool stands;
    } cases[] = {
        {"fire text", true}, {"weather", true}, {"station", true}, {"FW21", true}, {"PNG", true},
    };
    const std::vector<Writer> writers = Writers();
    const QByteArray old = "an older file of this name\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writer);
        const auto w = std::find_if(writers.begin(), writers.end(),
                                    [&](const Writer& each) { return QByteArray(each.name) == c.writer; });
        // Stops before the iterator is used if a name here no longer matches one in the table.
        ASSERT_NE(w, writers.end());
        const QString path = Out(w->file);
        WriteFile(qPrintable(QStringLiteral("out/") + w->file), old);
        QString message;
        // Starts as the opposite of what is expected, so a result that was never set can't pass.
        bool stands = !c.stands;
        {
            WholeFileCalls calls;
            calls.sync = filecalls::FolderSyncFails;
            // The failing sync is in force only inside this block; the checks after it run with
            // the usual calls.
            const filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls> failing(calls);
            stands = w->write(path, &message);
        }
        EXPECT_EQ(stands, c.stands);
        // The whole text is compared, not just its start, so the path and the system's words for
        // EIO must both be there.
        EXPECT_EQ(message, NotDurableMessage(path, QString::fromLocal8Bit(std::strerror(EIO))));
        EXPECT_NE(ReadAll(path), old);
        EXPECT_GT(QFileInfo(path).size(), 1024);
        EXPECT_EQ(OutEntries(), QStringList{QString::fromLatin1(w->file)});
        Clear();
    }
}
