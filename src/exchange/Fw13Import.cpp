/*
 * Imports an FW13 weather file in two passes over its lines and then one round per station. The
 * first pass looks for the precipitation code, and the second parses each line and stages the
 * accepted records in vtlTempWx. Each station with staged rows is then resolved, given its
 * calculated precipitation, merged into the weather table in an inner transaction and has its
 * daily flags set. An outer transaction spans all of it, so an exception undoes the whole file,
 * while a cancel keeps the stations already committed. Fw13Counts gathers the figures along the
 * way for the log and the caller.
 */
#include "exchange/Fw13Import.h"

#include "database/CWxSet.h"
#include "database/schema/StagingTables.h"
#include "exchange/HourlyMerge.h"
#include "exchange/WxImportStations.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/ProgressSink.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

bool IsSixteenBit(const QByteArray& bytes)
{
    const bool bBom = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                      static_cast<unsigned char>(bytes[1]) == 0xFE;
    // Without a byte-order mark, the first two bytes decide, read as one little-endian unit. "W"
    // followed by a zero byte gives 0x57 and counts as 16-bit; "W1" in 8-bit text gives 0x3157 and
    // does not. A file of one byte is 8-bit.
    return bytes.size() >= 2 &&
           (bBom || (static_cast<unsigned char>(bytes[0]) |
                     (static_cast<unsigned char>(bytes[1]) << 8)) <= 0x100);
}

// The lines of an import file one at a time, as SplitImportLines gives them,
// without holding them all: 8-bit text is cut as it is read.
class ImportLines
{
public:
    // Keeps a reference to bytes, which must outlive this object and not change while lines are
    // being read.
    explicit ImportLines(const QByteArray& bytes) : m_bytes(bytes)
    {
        if (IsSixteenBit(bytes))
            m_lines = SplitImportLines(bytes);
        else
            m_bEightBit = true;
    }

    // The next line into line; false after the last.
    bool Next(QString& line)
    {
        if (!m_bEightBit) {
            if (m_next >= m_lines.size())
                return false;
            line = m_lines.at(m_next++);
            return true;
        }
        const char* const begin = m_bytes.constData();
        const char* const end = begin + m_bytes.size();
        const char* p = begin + m_pos;
        if (p >= end)
            return false;
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* stop = nl ? nl : end;
        // The test stop > p keeps an empty line from looking at the byte before its own start.
        const char* last = stop > p && stop[-1] == '\r' ? stop - 1 : stop;
        line = QString::fromLatin1(p, last - p);
        // After a final line end m_pos equals the size, so the next call returns false instead of
        // giving an extra empty line.
        m_pos = (nl ? nl + 1 : end) - begin;
        return true;
    }

    void Rewind()
    {
        m_pos = 0;
        m_next = 0;
    }

private:
    const QByteArray& m_bytes;
    bool m_bEightBit = false;
    QStringList m_lines;
    qsizetype m_next = 0;
    qsizetype m_pos = 0;
};

} // namespace

QStringList SplitImportLines(const QByteArray& bytes)
{
    QString text;
    const bool bBom = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                      static_cast<unsigned char>(bytes[1]) == 0xFE;
    if (IsSixteenBit(bytes)) {
        // An odd byte at the end belongs to no unit and is ignored. The loop starts at 1 when
        // there is a byte-order mark, so the mark does not become part of the first line.
        const int units = static_cast<int>(bytes.size() / 2);
        text.reserve(units);
        for (int i = bBom ? 1 : 0; i < units; ++i)
            text += QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                                (static_cast<unsigned char>(bytes[2 * i + 1]) << 8)));
    } else {
        // One line at a time, without a copy of the whole text.
        QStringList lines;
        const char* p = bytes.constData();
        const char* const end = p + bytes.size();
        lines.reserve(static_cast<qsizetype>(bytes.size() / 64 + 1));
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            const char* stop = nl ? nl : end;
            const char* last = stop > p && stop[-1] == '\r' ? stop - 1 : stop;
            lines << QString::fromLatin1(p, last - p);
            p = nl ? nl + 1 : end;
        }
        return lines;
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    // A text that ends with a line end splits into one empty string too many. Dropping it gives
    // the same lines as the 8-bit branch; empty lines before it stay.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

namespace {

// What a file is when it cannot be an FW13 file, as a log line; empty when
// it may be one. A UTF-8 byte-order mark is dropped, and big-endian UTF-16
// becomes the little-endian form the reader takes.
QString FileRefusal(QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("\tError: The file is empty\n");
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        bytes.remove(0, 3);
        if (bytes.isEmpty())
            return QStringLiteral("\tError: The file is empty\n");
    } else if (bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        // The swap covers the mark as well: FE FF becomes FF FE, which is what makes IsSixteenBit
        // recognise the file below.
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            std::swap(bytes[i], bytes[i + 1]);
    }
    // Text has next to no control characters; a binary file has many.
    const bool b16 = IsSixteenBit(bytes);
    const qsizetype step = b16 ? 2 : 1;
    qsizetype control = 0, chars = 0;
    for (qsizetype i = 0; i + step - 1 < bytes.size(); i += step) {
        const unsigned c = b16 ? byte(i) | (byte(i + 1) << 8) : byte(i);
        ++chars;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v')
            ++control;
    }
    // Up to 8 control characters are allowed however short the file is, and one in a hundred
    // beyond that: 500 characters allow 8, 5000 allow 50.
    if (control > std::max<qsizetype>(8, chars / 100))
        return QStringLiteral("\tError: The file is not text\n");
    return QString();
}

void WriteSummary(FILE* log, Fw13Counts& c, long imported)
{
    // The RAWS count is taken while reading, the imported count later, so the first can be larger.
    // With 12 read and 10 imported the log shows 10 RAWS and 0 NFDRS records instead of -2.
    if (c.raws > imported)
        c.raws = imported;
    WriteLog(log, QStringLiteral("Processed %1 weather records for %2 stations:\n").arg(imported).arg(c.stations));
    if (c.stations < 1)
        return;
    WriteLog(log, QStringLiteral("\tProcessed %1 NFDRS weather records.\n\tProcessed %2 RAWS records.\n")
                      .arg(imported - c.raws)
                      .arg(c.raws));
    if (c.appended > 0)
        WriteLog(log, QStringLiteral("\tAppended %1 records.\n").arg(c.appended));
    if (c.duplicates > 0)
        WriteLog(log, QStringLiteral("\tRejected %1 duplicate records.\n").arg(c.duplicates));
    WriteLog(log, QStringLiteral("\tUpdated %1 records.\n").arg(c.updated));
    const struct
    {
        long n;
        const char* text;
    } optional[] = {{c.nonWeather, "\tDisregarded %1 non-weather records.\n"},
                    {c.forecast, "\tDisregarded %1 forecast records.\n"},
                    {c.otherWeather, "\tDisregarded %1 other weather records.\n"},
                    {c.badDate, "\tRejected %1 records for bad date field.\n"},
                    {c.added, "\tAdded %1 new stations.\n"}};
    for (const auto& o : optional)
        if (o.n > 0)
            WriteLog(log, QString::fromLatin1(o.text).arg(o.n));
}

// A larger page cache for the life of an import, which writes the staged and
// merged rows and their indexes far beyond the usual few megabytes; the
// connection's own size comes back after.
class ImportPageCache
{
public:
    explicit ImportPageCache(Database& db) : m_db(db)
    {
        try {
            m_previous = db.QueryValue(QStringLiteral("PRAGMA cache_size"), {});
            // SQLite takes a negative cache_size as KiB, so -65536 asks for 64 MiB. A setting of
            // -2000 is raised and later restored; one already at -65536 or below is left alone,
            // and the null m_previous tells the destructor there is nothing to restore.
            if (!m_previous.isNull() && m_previous.toLongLong() > -kKibibytes)
                db.ExecuteSQL(QStringLiteral("PRAGMA cache_size = %1").arg(-kKibibytes), {});
            else
                m_previous = QVariant();
        } catch (const DbException&) {
            // The larger cache only saves time, so the import goes on without it.
            m_previous = QVariant();
        }
    }
    ~ImportPageCache()
    {
        if (m_previous.isNull())
            return;
        // An exception leaving a destructor would end the program, so a failure to restore the
        // size is swallowed.
        try {
            m_db.ExecuteSQL(QStringLiteral("PRAGMA cache_size = %1").arg(m_previous.toLongLong()), {});
        } catch (const DbException&) {
        }
    }
    ImportPageCache(const ImportPageCache&) = delete;
    ImportPageCache& operator=(const ImportPageCache&) = delete;

private:
    static constexpr qint64 kKibibytes = 64 * 1024;
    Database& m_db;
    QVariant m_previous;
};

void DropStaging(Database& db)
{
    // Failing to drop the table is not allowed to stop the import or hide its result.
    try {
        db.ExecuteSQL(QStringLiteral("DROP TABLE [vtlTempWx]"));
    } catch (const DbException&) {
    }
}

} // namespace

Fw13Counts ImportFw13File(const WxImportContext& ctx, const QString& path)
{
    Fw13Counts counts;
    NullProgressSink nullSink;
    // Defaults are filled into a copy, leaving the caller's context as it was. nullSink and
    // importedLocal are locals of this function, so the pointers to them hold until it returns.
    WxImportContext c = ctx;
    if (!c.pSink)
        c.pSink = &nullSink;
    long importedLocal = 0;
    if (!c.pImported)
        c.pImported = &importedLocal;
    ProgressSink& sink = *c.pSink;
    Database& db = *c.pDb;
    // A cancel before the start is reported as errors = -1, with the database and the log
    // untouched.
    if (sink.IsCancelled()) {
        counts.errors = -1;
        return counts;
    }
    // Declared before the transaction so that it is destroyed after it: the old cache size returns
    // only once the file has been committed or rolled back.
    const ImportPageCache cache(db);
    // The file is one transaction from its first write to its last pass:
    // staging, stations added, merge, daily flags and state of weather. A
    // failure, or a kill, leaves the project as it was before the file.
    Transaction whole(db);
    if (TempWxTableExists(db))
        DropStaging(db);
    MakeTempWxTable(db);
    WriteLog(c.pLog, QStringLiteral("\n*****************************************************************\n"
                                    "Import File Name: %1\n")
                         .arg(path));
    *c.pImported = 0;
    ThrottledText text(sink);

    QFile file(path);
    QStringList stations;
    int fileCode = 0;
    // When the file cannot be opened, stations stays empty. The station loop then does nothing,
    // and the summary is still written, with zeros.
    if (!file.open(QIODevice::ReadOnly)) {
        WriteLog(c.pLog, QStringLiteral("\tError: Can not read file %1\n").arg(path));
        ++counts.errors;
    } else {
        QByteArray bytes = file.readAll();
        const QString refusal = FileRefusal(bytes);
        // With the bytes cleared, both passes below find no lines and nothing of a refused file is
        // staged.
        if (!refusal.isEmpty())
            bytes.clear();
        ImportLines lines(bytes);
        QString line;
        bool bRecords = false;
        // Stops at the first line that yields a code, because that one code applies to every
        // record of the file.
        while (fileCode == 0 && lines.Next(line)) {
            fileCode = Fw13PrecipCode(line);
            bRecords = bRecords || line.startsWith(QLatin1String("W13")) ||
                       line.startsWith(QLatin1String("W98"));
        }
        // The second pass has to see the lines the first one consumed.
        lines.Rewind();
        if (!refusal.isEmpty()) {
            WriteLog(c.pLog, refusal);
            counts.errors = 1;
        } else if (!bRecords) {
            WriteLog(c.pLog, QStringLiteral("\tError: The file is not an FW13 file: no weather "
                                            "record (W13 or W98) in it\n"));
            counts.errors = 1;
        } else if (fileCode == 0) {
            WriteLog(c.pLog, QStringLiteral("\tError: Can not determine precipitation code (column 63)\n"));
            counts.errors = 1;
        }
        // Taken once, so every line is parsed against the same moment even if reading runs past
        // midnight.
        const DateTime now = DateTime::GetCurrentTime();
        Transaction staging(db);
        WxRowInserter stage(db, "vtlTempWx");
        long lineNumber = 0;
        while (lines.Next(line)) {
            if (sink.IsCancelled())
                break;
            text.Send([&] { return QStringLiteral("Reading record %1").arg(lineNumber + 1); });
            // Raised before parsing, so the first line is number 1, the same number the progress
            // text has just shown.
            ++lineNumber;
            Fw13Record r = ParseFw13Line(line, lineNumber, fileCode, now, c.bEnableFuture);
            if (r.bRaws)
                ++counts.raws;
            // Stations are kept in the order they first appear in the file, which is also the
            // order of the merge.
            if (r.bListed && !stations.contains(r.stationID))
                stations << r.stationID;
            switch (r.kind) {
            case Fw13Record::NonWeather:
                ++counts.nonWeather;
                break;
            case Fw13Record::Forecast:
                ++counts.forecast;
                break;
            case Fw13Record::OtherWeather:
                ++counts.otherWeather;
                break;
            case Fw13Record::Rejected:
                ++counts.errors;
                if (r.bBadDate)
                    ++counts.badDate;
                WriteLog(c.pLog, r.logLine);
                break;
            case Fw13Record::Staged:
                stage.Insert(r.row);
                break;
            }
        }
        // The merge reads each station's rows in time order, more than once:
        // an index spares a sort each time. Equal times keep file order.
        db.ExecuteSQL(QStringLiteral("CREATE INDEX [vtlTempWx_StationObsDate] ON [vtlTempWx] "
                                     "([StationID], [ObsDate])"),
                      QVariantList());
        staging.Commit();
    }

    WxStationResolver resolver(db, c.pLog, c.pChooser, sink, c.bHumid, WxStationResolver::Style::Fw13);
    HourlyMerge merge(db, c.pLog, *c.pImported, sink, c.bOverwrite, counts, text);
    CWxSet staged(&db);
    // Opens the set without rows; each station's own filter below brings in its records.
    staged.m_strFilter = QStringLiteral("0 = 1");
    staged.Open(Recordset::dynaset, StagedWxSql());
    CWxSet wx(&db);
    // The staged rows are read once more by the merge and then dropped: their
    // precipitation is handed over rather than written back.
    PrecipChanges precip;
    merge.m_pStagedPrecip = &precip;
    for (const QString& s : stations) {
        if (sink.IsCancelled())
            break;
        staged.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(s);
        staged.m_strSort = QStringLiteral("[ObsDate]");
        staged.Requery();
        // A station none of whose records was staged is not added.
        if (staged.IsEOF())
            continue;
        const ResolvedStation st = resolver.Resolve(s);
        if (st.bSkip)
            continue;
        ++counts.stations;
        // precip is shared by all stations and merge holds a pointer to it, so the values of the
        // station before must go first.
        precip.rows.clear();
        if (!staged.IsEOF()) {
            int computed = -1; // 0: the set is requeried already
            // Codes 3 and 4 lead to the 24-hour calculation, 1 and 2 to the hourly one. With any
            // other code computed stays -1 and the set is simply requeried, which puts it back at
            // the first row for the merge.
            if (fileCode == 3 || fileCode == 4) {
                sink.SetText(QStringLiteral("Calculating 24 Hour Precip for %1").arg(st.target));
                computed = staged.Compute24HrPrecip(st.target, &precip);
            } else if (fileCode == 1 || fileCode == 2) {
                sink.SetText(QStringLiteral("Calculating Hourly Precip for %1").arg(st.target));
                computed = staged.ComputeHourlyPrecip(st.target, &precip);
            }
            if (computed != 0)
                staged.Requery();
        }
        wx.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(st.target.left(6));
        wx.m_strSort = QStringLiteral("[ObsDate]");
        if (wx.IsOpen())
            wx.Requery();
        else
            wx.Open();

        // The merge adds to the running totals, so the difference is this station's share: from
        // 100 to 130 means 30 records. They go into counts.kept only after the commit, so a
        // station rolled back is not counted there.
        const long storedBefore = counts.appended + counts.updated;
        db.BeginTrans();
        try {
            merge.MergeStation(staged, wx, st);
        } catch (...) {
            // Ends the station's inner transaction before the exception goes on; the outer one is
            // then undone as the stack unwinds.
            db.Rollback();
            throw;
        }
        // Cancelling is switched off before the last check, so that no request can arrive between
        // that check and the commit. A request made during the merge is still seen and rolls this
        // station back.
        sink.EnableCancel(false);
        sink.SetText(QStringLiteral("Setting DailyObs..."));
        if (sink.IsCancelled()) {
            db.Rollback();
            // A cancelled station leaves no row behind, not even its own.
            resolver.Forget(st);
        } else {
            db.CommitTrans();
            counts.kept += counts.appended + counts.updated - storedBefore;
            // The set was queried before the merge, so it is read again to include the new rows.
            // The second requery below does the same for the flags just written, ahead of
            // ComputeSrSowWetFlag.
            wx.Requery();
            if (!wx.IsEOF()) {
                wx.SetDailyObsFlags(st.obsHour);
                wx.Requery();
                wx.ComputeSrSowWetFlag();
            }
        }
        sink.EnableCancel(true);
    }
    counts.added = resolver.m_nAdded;
    // Both sets are closed before the drop, because SQLite refuses to drop a table that a
    // statement is still reading, and DropStaging would swallow that error.
    staged.Close();
    wx.Close();
    DropStaging(db);
    whole.Commit();
    // Only now is it stored: a commit the disk refuses leaves no summary.
    WriteSummary(c.pLog, counts, *c.pImported);
    // What the completion message counts: the records stored.
    *c.pImported = counts.kept;
    return counts;
}
