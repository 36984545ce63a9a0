/*
 * Imports a delimited text file of user variable values into vtlUserVals. ImportUserValues drives
 * it in two halves: the lines are parsed and staged in vtlTempUser, with unknown stations added to
 * the catalogue, and then the staged rows are merged into the stored ones station by station. A
 * UserImport carries the shared state through the steps, and a station's position in its stations
 * list is also its index in the merge vectors. An error in staging or reading ends the import with
 * res.error set, while a station that fails to merge is counted and the others go on.
 */
#include "stations/UserVars.h"
#include "stations/UserVarsShared.h"

#include "database/CSIGStationSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/StatementHandle.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/time/DateTime.h"
#include "platform/text/CFormat.h"
#include "platform/text/FileNumbers.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace uservars;

namespace {

// A stored date's day as yyyymmdd; -1 when the text is no date.
int DayKey(const StatementHandle& row, int col)
{
    // Anything after the tenth character is ignored, so rows of one day share a key whatever their
    // time: "2021-07-04 13:00:00" gives 20210704.
    const std::string_view t = row.Bytes(col);
    int y = 0, m = 0, d = 0;
    if (t.size() < 10 || t[4] != '-' || t[7] != '-')
        return -1;
    for (int i : {0, 1, 2, 3})
        y = y * 10 + (t[size_t(i)] - '0');
    m = (t[5] - '0') * 10 + (t[6] - '0');
    d = (t[8] - '0') * 10 + (t[9] - '0');
    return y * 10000 + m * 100 + d;
}

} // namespace

// ----- import

QString CheckUserImport(const UserImportOptions& opt)
{
    // The first failure wins, and an empty result means the import may start. ImportUserValues
    // runs the same check itself before it opens the file.
    if (opt.path.isEmpty())
        return QStringLiteral("File Name can not be blank.");
    if (opt.bSingleStation && opt.station.trimmed().isEmpty())
        return QStringLiteral("Select a StationID.");
    if (opt.delimiters.isEmpty())
        return QStringLiteral("Select field delimeter.");
    // The date and station columns are no variables, so they are taken off before counting:
    // ObsDate, StationID and one variable give 3 - 2 = 1, which passes.
    const int fixed = opt.fields.count(QStringLiteral("ObsDate")) +
                      opt.fields.count(QStringLiteral("StationID"));
    if (opt.fields.size() - fixed < 1)
        return QStringLiteral("No import variables selected.");
    return {};
}

// Cuts to six characters and pads on the left with zeros: "123" becomes "000123" and "12345678"
// becomes "123456". ReadImportLine shapes the ids of the file the same way, so a change here
// belongs there too.
QString UserImportStationID(const QString& field)
{
    return field.left(6).rightJustified(6, QLatin1Char('0'));
}

namespace {

// Digits only, at least one.
bool DigitsToInt(std::string_view s, int& v)
{
    // Nine digits at most keep the sum within an int. On failure v may already hold the digits
    // read so far, so callers must go by the result.
    if (s.empty() || s.size() > 9)
        return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

// The text must match the form exactly, without blanks around it. y, m and d may be overwritten
// even when the result is false.
bool ParseDate(std::string_view text, UserDateForm form, int& y, int& m, int& d)
{
    bool ok = false;
    switch (form) {
    case UserDateForm::Slashed: {
        // Month and day may have one or two digits, the year needs four. For "7/4/2021" a is 1 and
        // b is 3, which leaves one digit for the day and 8 - 3 - 1 = 4 for the year. An empty part
        // passes the length tests but fails in DigitsToInt.
        const size_t a = text.find('/');
        const size_t b = a == std::string_view::npos ? a : text.find('/', a + 1);
        ok = b != std::string_view::npos && a <= 2 && b - a - 1 <= 2 && text.size() - b - 1 == 4 &&
             DigitsToInt(text.substr(0, a), m) && DigitsToInt(text.substr(a + 1, b - a - 1), d) &&
             DigitsToInt(text.substr(b + 1), y);
        break;
    }
    case UserDateForm::MMDDYYYY:
        ok = text.size() == 8 && DigitsToInt(text.substr(0, 2), m) &&
             DigitsToInt(text.substr(2, 2), d) && DigitsToInt(text.substr(4, 4), y);
        break;
    case UserDateForm::YYYYMMDD:
        ok = text.size() == 8 && DigitsToInt(text.substr(0, 4), y) &&
             DigitsToInt(text.substr(4, 2), m) && DigitsToInt(text.substr(6, 2), d);
        break;
    }
    // The forms check shape alone; here days such as 02/30 are refused, as are years below 100 or
    // after kLastRecordYear.
    return ok && y >= 100 && y <= kLastRecordYear && QDate::isValid(y, m, d);
}

} // namespace

bool ParseUserImportDate(const QString& text, UserDateForm form, int& y, int& m, int& d)
{
    // The view passed to ParseDate points into bytes, which therefore has to outlive the call.
    const QByteArray bytes = text.toLatin1();
    return ParseDate(std::string_view(bytes.constData(), size_t(bytes.size())), form, y, m, d);
}

namespace {

// A null log turns logging off, so callers need not test for it.
void Log(FILE* log, const QString& text)
{
    if (log)
        std::fputs(text.toUtf8().constData(), log);
}

bool ParseValue(const std::string& field, double& v)
{
    return ReadPlainNumber(field, v);
}

void AddMissingStation(Database& db, const QString& id)
{
    CSIGStationSet rs(&db);
    // A filter that matches no row opens the set empty, as it is needed just to add one.
    rs.m_strFilter = QStringLiteral("1 = 0");
    rs.Open();
    rs.AddNew();
    rs.m_StationID = id;
    // Blanks and zeros are placeholders; the import summary asks the user to fill in the metadata
    // of new stations.
    rs.m_Name = QString(20, QLatin1Char(' '));
    rs.m_NFDRSFM = QStringLiteral(" ");
    rs.m_Use88 = 0;
    rs.m_LatDegrees = 0;
    rs.m_Elevation = 0;
    rs.m_ClimateCls = 0;
    rs.m_SlopeCls = 0;
    rs.m_HerbAnnual = 0;
    rs.m_GreenJulian = DateTime(1999, 4, 15, 14, 0, 0);
    rs.m_FreezeJulian = DateTime(1999, 10, 15, 14, 0, 0);
    rs.m_StartKBDI = 0;
    rs.m_Deciduous = 0;
    rs.m_AvgPrecip = 0;
    rs.m_Start1000 = 0;
    rs.m_FM1Eq10 = 0;
    rs.m_Aspect = QStringLiteral(" ");
    rs.m_PsnOnSlope = QStringLiteral(" ");
    rs.Update();
    rs.Close();
}

// One import's shared state: what was asked, the variables' columns, and
// the stations met in the file.
struct UserImport
{
    // The references point at what the caller of ImportUserValues passed in, so a UserImport must
    // not outlive that call. Steps report their counts and errors through res.
    Database& db;
    const UserImportOptions& opt;
    FILE* log;
    ProgressSink& sink;
    UserImportResult& res;
    // Value c of a line, column c in colList and mark c in marks all belong to varCols[c]; the
    // order must stay the same in all of them.
    std::vector<int> varCols{}; // the variables in column order
    size_t nVars = 0;
    QString colList{}; // ", [id]" for each variable
    QString marks{};   // ", ?" for each variable
    // Station ids as stored, in the order of their first line.
    std::vector<std::string> stations{};
};

// How the file's lines are cut into fields.
struct LineFormat
{
    enum FieldKind { kStation, kDate, kValue };
    // One entry for each field expected on a line, in file order.
    std::vector<FieldKind> kinds;
    std::string delims;
};

// One accepted line.
struct ImportLine
{
    // One object is reused for all lines. In a single station import the id is set once before the
    // first line and must not be cleared between lines.
    std::string station;
    std::vector<double> values;
    int y = 0, m = 0, d = 0;
};

// Opens the file; false, with the error set, when it is no readable file.
bool OpenImportFile(const QString& path, std::ifstream& in, double& fileSize, UserImportResult& res)
{
    // A folder opens as a stream and reads as an empty file: not a file.
    if (QFileInfo(path).isFile())
        in.open(path.toLocal8Bit().constData(), std::ios::binary);
    // When the path is no file the stream was never opened, so this test covers that case as well.
    if (!in.is_open() || !in) {
        res.error = QStringLiteral("Error opening file:\n%1").arg(path);
        return false;
    }
    in.seekg(0, std::ios::end);
    // The size is the divisor of the progress figure, so an empty file counts as 1.
    fileSize = std::max<double>(1.0, static_cast<double>(in.tellg()));
    in.seekg(0, std::ios::beg);
    return true;
}

void LogImportStart(const UserImport& run)
{
    const UserImportOptions& opt = run.opt;
    FILE* log = run.log;
    Log(log, QStringLiteral("Vantrel User Variable Import Log\nStarted: %1")
                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy 'at' HH:mm:ss"))));
    Log(log, QStringLiteral("\n***************************************************\nImporting %1")
                 .arg(opt.path));
    if (opt.bSingleStation)
        Log(log, QStringLiteral("\nSingle Station: %1").arg(opt.station));
    Log(log, QStringLiteral("\nImport Variables: (in expected column order)\n"));
    for (const QString& c : opt.captions)
        Log(log, c + QLatin1Char(' '));
    Log(log, QStringLiteral("\n"));
}

// Line r's fields in the order of the list. False, after logging why, when
// the line is rejected.
bool ReadImportLine(UserImport& run, const LineFormat& format, const std::string& line, long r, ImportLine& out)
{
    const UserImportOptions& opt = run.opt;
    UserImportResult& res = run.res;
    // With a single station chosen, no line has to name one.
    bool bHaveStation = opt.bSingleStation;
    bool bHaveDate = false;
    bool bBadNumber = false;
    std::string_view date;
    const std::string& delims = format.delims;
    out.values.clear();
    size_t i = 0;
    // Runs of delimiters count as one, so a field cannot be left empty: with commas,
    // "000123,07/04/2021,,5" holds one value, and is rejected when two variables are expected.
    // Fields beyond the list are ignored.
    for (LineFormat::FieldKind kind : format.kinds) {
        while (i < line.size() && delims.find(line[i]) != std::string::npos)
            ++i;
        if (i >= line.size())
            break;
        size_t j = i;
        while (j < line.size() && delims.find(line[j]) == std::string::npos)
            ++j;
        const std::string_view field(line.data() + i, j - i);
        i = j;
        if (kind == LineFormat::kStation) {
            // In a single station import a station column still uses up its field, but the text is
            // dropped in favour of the chosen station.
            if (!opt.bSingleStation) {
                const std::string_view id = field.substr(0, 6);
                // Takes six bytes at most and fills up with zeros in front, so "123" becomes
                // "000123".
                out.station.assign(6 - id.size(), '0');
                out.station.append(id);
                // As the id is stored: no trailing blanks.
                while (!out.station.empty() && out.station.back() == ' ')
                    out.station.pop_back();
                bHaveStation = true;
            }
        } else if (kind == LineFormat::kDate) {
            date = field;
            bHaveDate = true;
        } else {
            double v = 0;
            if (!ParseValue(std::string(field), v))
                bBadNumber = true;
            // A value is stored even for a bad number, so that the line is reported as an invalid
            // number and not as having too few variables.
            out.values.push_back(v);
        }
    }
    bool bReject = false;
    // This check and the date check both run, while the later two are skipped once the line is
    // rejected. A blank line thus adds two to errors but one to rejected.
    if (out.values.size() < run.nVars) {
        Log(run.log, QStringLiteral("\nError line %1: Too few number of variables.").arg(r));
        ++res.errors;
        bReject = true;
    }
    if (!bHaveDate || !ParseDate(date, opt.dateForm, out.y, out.m, out.d)) {
        Log(run.log, QStringLiteral("\nError: Invalid Date line %1").arg(r));
        ++res.errors;
        bReject = true;
    }
    if (!bReject && !bHaveStation) {
        Log(run.log, QStringLiteral("\nError line %1: Missing StationID.").arg(r));
        ++res.errors;
        bReject = true;
    }
    if (!bReject && bBadNumber) {
        Log(run.log, QStringLiteral("\nError line %1: Invalid number.").arg(r));
        ++res.errors;
        bReject = true;
    }
    return !bReject;
}

// Stages the accepted lines in vtlTempUser and adds the stations the
// project lacks, in one transaction. False when cancelled or on an error
// (set and logged); the staging then rolls back.
bool StageImportFile(UserImport& run, std::ifstream& in, double fileSize)
{
    const UserImportOptions& opt = run.opt;
    UserImportResult& res = run.res;
    Database& db = run.db;
    std::set<std::string> known;
    ImportLine parsed;
    // The chosen station is listed before any line is read, so it is added to the catalogue if
    // missing even when no line is accepted. Its id is used as given, without padding.
    if (opt.bSingleStation) {
        parsed.station = opt.station.toStdString();
        run.stations.push_back(parsed.station);
        known.insert(parsed.station);
    }
    LineFormat format;
    // Just these four characters can separate fields; others in the option have no effect.
    for (char c : {',', ' ', '\t', ';'})
        if (opt.delimiters.contains(QLatin1Char(c)))
            format.delims += c;
    for (const QString& f : opt.fields)
        format.kinds.push_back(f == QLatin1String("StationID") ? LineFormat::kStation
                               : f == QLatin1String("ObsDate") ? LineFormat::kDate
                                                                : LineFormat::kValue);

    run.sink.SetText(QStringLiteral("Reading %1").arg(opt.path));
    try {
        // Leaving the block before Commit, by return or exception, undoes both the staged rows and
        // the added stations.
        Transaction staging(db);
        PreparedStatement insert(db, QStringLiteral("INSERT INTO vtlTempUser (StationID, ObsDate%1) VALUES (?, ?%2)")
                                         .arg(run.colList, run.marks));
        std::string line;
        parsed.values.reserve(run.nVars);
        char dateText[32];
        while (std::getline(in, line)) {
            // The file is opened in binary mode, so lines ending in CR LF still carry the CR,
            // which would otherwise spoil the last field.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            ++res.records;
            const long r = res.records;
            // Cancelling and progress are looked at once in 1024 lines. Reading fills the first
            // half of the bar: a quarter of the way through the file shows 12.
            if ((r & 1023) == 0) {
                if (run.sink.IsCancelled()) {
                    res.bCancelled = true;
                    return false; // the staging rolls back
                }
                run.sink.SetProgress(static_cast<int>(50.0 * static_cast<double>(in.tellg()) / fileSize));
            }
            if (!ReadImportLine(run, format, line, r, parsed)) {
                ++res.rejected;
                continue;
            }
            // Midnight is stored as the time; DayKey later reads the day back from the first ten
            // characters.
            std::snprintf(dateText, sizeof dateText, "%04d-%02d-%02d 00:00:00", parsed.y, parsed.m, parsed.d);
            insert.BindText(1, parsed.station.data(), static_cast<int>(parsed.station.size()));
            insert.BindText(2, dateText, -1);
            // Parameters count from 1, and the first two are the station and the date, so value 0
            // goes to parameter 3.
            for (size_t c = 0; c < run.nVars; ++c)
                insert.BindDouble(int(c) + 3, parsed.values[c]);
            insert.Run();
            // The set tells whether an id is new, while the vector keeps the order of first
            // appearance that the merge follows.
            if (known.insert(parsed.station).second)
                run.stations.push_back(parsed.station);
        }

        // Stations are added after the whole file is read, so an id found just on rejected lines
        // creates none.
        for (const std::string& s : run.stations) {
            const QString id = QString::fromStdString(s);
            if (Exists(db, QStringLiteral("SELECT 1 FROM WxStation WHERE StationID = ?"), {id}))
                continue;
            AddMissingStation(db, id);
            Log(run.log, QStringLiteral("Added Station: %1\n").arg(id));
            ++res.newStations;
        }
        staging.Commit();
    } catch (const std::exception& ex) {
        res.error = ErrorText(ex);
        Log(run.log, QStringLiteral("\nError: %1").arg(res.error));
        return false;
    }
    return true;
}

// The staged rows by station in file order, and the rows the stations
// hold already: one pass over each table.
struct MergeRows
{
    struct Staged
    {
        int day;      // yyyymmdd
        size_t first; // index of its values in vals
    };
    // All values lie in one flat vector, nVars to a row; nulls runs parallel to it. With nVars 3,
    // the second row staged has first = 3 and owns entries 3 to 5.
    std::vector<double> vals;
    std::vector<char> nulls;
    std::vector<std::vector<Staged>> staged;                 // by station
    std::vector<std::unordered_map<int, qint64>> existing;   // by station: day to rowid
};

// False, with the error set and logged, when the tables cannot be read.
bool ReadMergeRows(UserImport& run, MergeRows& rows)
{
    Database& db = run.db;
    const size_t nVars = run.nVars;
    // The transparent comparison lets find take the bytes of a column without building a string
    // for each row.
    std::map<std::string, size_t, std::less<>> stationIndex;
    for (size_t i = 0; i < run.stations.size(); ++i)
        stationIndex.emplace(run.stations[i], i);
    rows.staged.resize(run.stations.size());
    rows.existing.resize(run.stations.size());
    // The record count includes rejected lines, so this reserves at least as much as is needed.
    rows.vals.reserve(static_cast<size_t>(run.res.records) * nVars);
    rows.nulls.reserve(static_cast<size_t>(run.res.records) * nVars);
    try {
        // Row order is file order, so when a station has two lines for one day the later one is
        // merged last and its values win.
        StatementHandle r(db, QStringLiteral("SELECT StationID, ObsDate%1 FROM vtlTempUser ORDER BY rowid").arg(run.colList));
        while (r.Step()) {
            auto it = stationIndex.find(r.Bytes(0));
            if (it == stationIndex.end())
                continue;
            // The size is taken before this row's values are added, which makes it the index of
            // the first of them.
            rows.staged[it->second].push_back({DayKey(r, 1), rows.vals.size()});
            for (size_t c = 0; c < nVars; ++c) {
                rows.nulls.push_back(r.IsNull(int(c) + 2) ? 1 : 0);
                // Something is added for a null as well, since skipping it would shift the values
                // out of step with nulls.
                rows.vals.push_back(r.Double(int(c) + 2));
            }
        }
        StatementHandle e(db, QStringLiteral("SELECT rowid, StationID, ObsDate FROM vtlUserVals"));
        while (e.Step()) {
            auto it = stationIndex.find(e.Bytes(1));
            // If a station already has several rows for one day, emplace keeps the first one met,
            // and that is the row updated.
            if (it != stationIndex.end())
                rows.existing[it->second].emplace(DayKey(e, 2), e.Int(0));
        }
    } catch (const std::exception& ex) {
        run.res.error = ErrorText(ex);
        Log(run.log, QStringLiteral("\nError: %1").arg(run.res.error));
        return false;
    }
    return true;
}

// Station si's staged rows: a day it holds is updated where the file has a
// value, a new day appended. The station stands or falls alone (a
// savepoint); a failure is counted and logged.
void MergeStation(UserImport& run, MergeRows& rows, size_t si, const QString& setList)
{
    Database& db = run.db;
    UserImportResult& res = run.res;
    const size_t nVars = run.nVars;
    const std::string& s = run.stations[si];
    const QString id = QString::fromStdString(s);
    run.sink.SetText(QStringLiteral("Merging station %1").arg(id));
    // Merging fills the second half of the bar: with four stations, the third (si = 2) shows 50 +
    // 100 / 4 = 75.
    run.sink.SetProgress(50 + static_cast<int>(50 * si / run.stations.size()));
    // Counted locally and added to res after the commit, so a station that is rolled back adds
    // nothing to the totals.
    long updated = 0;
    long appended = 0;
    try {
        Transaction trans(db);
        std::unordered_map<int, qint64>& have = rows.existing[si];
        char dateText[32];
        PreparedStatement update(db, QStringLiteral("UPDATE vtlUserVals SET %1 WHERE rowid = ?").arg(setList));
        PreparedStatement append(db, QStringLiteral("INSERT INTO vtlUserVals (StationID, ObsDate%1) VALUES (?, ?%2)")
                                         .arg(run.colList, run.marks));
        for (const MergeRows::Staged& row : rows.staged[si]) {
            auto it = have.find(row.day);
            const bool bUpdate = it != have.end();
            PreparedStatement& st = bUpdate ? update : append;
            // The update has its values first and the rowid after them; the insert has station and
            // date first, so its values start at 3.
            const int first = bUpdate ? 1 : 3;
            for (size_t c = 0; c < nVars; ++c) {
                if (rows.nulls[row.first + c])
                    st.BindNull(first + int(c));
                else
                    st.BindDouble(first + int(c), rows.vals[row.first + c]);
            }
            if (bUpdate) {
                update.BindInt(int(nVars) + 1, it->second);
                update.Run();
                ++updated;
            } else {
                append.BindText(1, s.data(), static_cast<int>(s.size()));
                // Takes the day key apart again: 20210704 gives 2021, then 202107 % 100 = 7, then
                // 4.
                std::snprintf(dateText, sizeof dateText, "%04d-%02d-%02d 00:00:00", row.day / 10000,
                              row.day / 100 % 100, row.day % 100);
                append.BindText(2, dateText, -1);
                append.Run();
                // Records the new row so that a second line for the same day updates it instead of
                // adding another. Two such lines count as one appended and one updated.
                have.emplace(row.day, db.LastInsertRowId());
                ++appended;
            }
        }
        trans.Commit();
        res.updated += updated;
        res.appended += appended;
    } catch (const std::exception& ex) {
        ++res.failedStations;
        Log(run.log, QStringLiteral("\nError: the values of station %1 could not be merged: %2")
                         .arg(id, ErrorText(ex)));
    }
}

void LogImportSummary(FILE* log, const UserImportResult& res)
{
    Log(log, QStringLiteral("\n\nProcessed %1 user records for %2 stations:\n\tUpdated %3 records.\n\t"
                            "Appended %4 records.\n\tRejected %5 records.\n\tAdded %6 new stations.\n\n"
                            "Be sure to fill in metadata for any new stations\n")
                 .arg(res.records)
                 .arg(res.stations)
                 .arg(res.updated)
                 .arg(res.appended)
                 .arg(res.rejected)
                 .arg(res.newStations));
    // The rows of these stations are in none of the counts above, so the totals need not add up to
    // the records processed.
    if (res.failedStations)
        Log(log, QStringLiteral("\n%1 stations could not be merged; their values were not imported.\n")
                     .arg(res.failedStations));
}

} // namespace

bool ImportUserValues(Database& db, const UserImportOptions& opt, FILE* log, ProgressSink& sink,
                      UserImportResult& res)
{
    // Clears what an earlier import left in res. False comes back with res.error set, or with
    // bCancelled set when the user stopped the reading.
    res = UserImportResult();
    res.error = CheckUserImport(opt);
    if (!res.error.isEmpty())
        return false;
    std::ifstream in;
    double fileSize = 1.0;
    if (!OpenImportFile(opt.path, in, fileSize, res))
        return false;

    UserImport run{db, opt, log, sink, res};
    for (const QString& f : opt.fields)
        if (f != QLatin1String("StationID") && f != QLatin1String("ObsDate"))
            run.varCols.push_back(f.toInt());
    run.nVars = run.varCols.size();

    try {
        try {
            // A cancelled or failed import can leave the staging table behind. That the drop fails
            // when there is none is expected and ignored.
            db.ExecuteSQL(QStringLiteral("DROP TABLE vtlTempUser"));
        } catch (const DbException&) {
        }
        // The condition matches no row, so this copies the column layout of vtlUserVals and
        // nothing else.
        db.ExecuteSQL(QStringLiteral("SELECT * INTO vtlTempUser FROM vtlUserVals WHERE 1 = 0"));
    } catch (const std::exception& ex) {
        res.error = ErrorText(ex);
        return false;
    }

    for (int c : run.varCols) {
        // Both strings grow together to keep columns and marks equal in number: variables 3 and 7
        // give ", [3], [7]" and ", ?, ?". The leading comma joins them to the two fixed columns.
        run.colList += QStringLiteral(", [%1]").arg(c);
        run.marks += QStringLiteral(", ?");
    }
    LogImportStart(run);
    if (!StageImportFile(run, in, fileSize))
        return false;
    res.stations = static_cast<int>(run.stations.size());

    // The merge cannot be stopped half way.
    sink.EnableCancel(false);
    QString setList;
    for (int c : run.varCols)
        setList += QStringLiteral("%1[%2] = COALESCE(?, [%2])")
                       .arg(setList.isEmpty() ? QString() : QStringLiteral(", "))
                       .arg(c);
    MergeRows rows;
    if (!ReadMergeRows(run, rows))
        return false;

    // Each station's merge stands or falls alone; the one outer commit saves
    // a disk flush per station.
    std::optional<Transaction> outer;
    try {
        outer.emplace(db);
    } catch (const std::exception& ex) {
        res.error = ErrorText(ex);
        return false;
    }
    // MergeStation catches its own errors, so one bad station does not end the loop.
    for (size_t si = 0; si < run.stations.size(); ++si)
        MergeStation(run, rows, si, setList);
    try {
        // The staging table goes with the import that made it.
        db.ExecuteSQL(QStringLiteral("DROP TABLE vtlTempUser"));
        // Nothing merged is kept before this commit. If it or the drop fails, the merges of all
        // stations are undone, but stations added during staging stay, as that transaction was
        // committed earlier.
        outer->Commit();
    } catch (const std::exception& ex) {
        res.error = ErrorText(ex);
        Log(log, QStringLiteral("\nError: %1").arg(res.error));
        return false;
    }
    sink.SetProgress(100);
    LogImportSummary(log, res);
    return true;
}

QString UserImportDoneMessage(const UserImportResult& r)
{
    QString msg = QStringLiteral("Import Complete.\n%1 records imported.\n%2 errors were encountered.\n")
                      .arg(r.records)
                      .arg(r.errors);
    // Merge failures are not part of errors, which counts faults found in lines, so they get a
    // sentence of their own.
    if (r.failedStations)
        msg += QStringLiteral("%1 stations could not be merged: see the log.\n").arg(r.failedStations);
    return msg;
}
