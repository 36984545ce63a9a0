#include "stations/UserVars.h"

#include "database/CSIGStationSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlLexer.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/time/DateTime.h"
#include "platform/text/CFormat.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include <sqlite3.h>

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

namespace {

// A finished query's rows, one step at a time.
class Rows
{
public:
    Rows(Database& db, const QString& sql, const QVariantList& params = {})
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db.Handle(), text.constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw DbException(QString::fromUtf8(sqlite3_errmsg(db.Handle())));
        for (int i = 0; i < params.size(); ++i) {
            const QByteArray v = params[i].toString().toUtf8();
            sqlite3_bind_text(m_stmt, i + 1, v.constData(), v.size(), SQLITE_TRANSIENT);
        }
    }
    ~Rows() { sqlite3_finalize(m_stmt); }
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    bool Next() { return sqlite3_step(m_stmt) == SQLITE_ROW; }
    qint64 Int(int col) const { return sqlite3_column_int64(m_stmt, col); }
    double Real(int col) const { return sqlite3_column_double(m_stmt, col); }
    bool IsNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
    std::string_view Bytes(int col) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return p ? std::string_view(p, size_t(sqlite3_column_bytes(m_stmt, col))) : std::string_view();
    }
    // A stored date's day as yyyymmdd; -1 when the text is no date.
    int DayKey(int col) const
    {
        const std::string_view t = Bytes(col);
        int y = 0, m = 0, d = 0;
        if (t.size() < 10 || t[4] != '-' || t[7] != '-')
            return -1;
        for (int i : {0, 1, 2, 3})
            y = y * 10 + (t[size_t(i)] - '0');
        m = (t[5] - '0') * 10 + (t[6] - '0');
        d = (t[8] - '0') * 10 + (t[9] - '0');
        return y * 10000 + m * 100 + d;
    }
    QString Text(int col) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col)));
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// One statement run many times with raw binds: the import's hot loops.
class Stmt
{
public:
    Stmt(Database& db, const QString& sql) : m_db(db.Handle())
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw DbException(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    ~Stmt() { sqlite3_finalize(m_stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    void Text(int i, const std::string& v)
    {
        sqlite3_bind_text(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    void Real(int i, double v) { sqlite3_bind_double(m_stmt, i, v); }
    void Null(int i) { sqlite3_bind_null(m_stmt, i); }
    void Int(int i, qint64 v) { sqlite3_bind_int64(m_stmt, i, v); }
    void Run()
    {
        const int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw DbException(QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

QString TrimRight(const QString& s)
{
    int n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

// Leading integer of the text, 0 when there is none.
int TextToInt(const QString& s) { return std::atoi(s.toLatin1().constData()); }
double TextToDouble(const QString& s) { return CAtof(s.toLatin1().constData()); }

bool AllLettersOrDigits(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

std::set<int> ValueColumns(Database& db)
{
    std::set<int> cols;
    Rows r(db, QStringLiteral("PRAGMA table_info([vtlUserVals])"));
    while (r.Next()) {
        bool ok = false;
        const int n = r.Text(1).toInt(&ok);
        if (ok)
            cols.insert(n);
    }
    return cols;
}

bool Exists(Database& db, const QString& sql, const QVariantList& params)
{
    return !db.QueryValue(sql, params).isNull();
}

QString ErrorText(const std::exception& e)
{
    if (auto* db = dynamic_cast<const DbException*>(&e))
        return db->m_strError;
    return QString::fromUtf8(e.what());
}

} // namespace

QString UserVarLimitMessage()
{
    return QStringLiteral("You have exceeded the maximum number of user defined variables\nfor a "
                          "Vantrel database.");
}

std::vector<UserVarRow> LoadUserVars(Database& db)
{
    std::vector<UserVarRow> rows;
    Rows r(db, QStringLiteral("SELECT VarID, UserVarID, [Variable Name], Abbrev, Decimals, "
                              "(SELECT BinSize FROM vtlClimateOptions c WHERE c.VarID = u.VarID) "
                              "FROM vtlUserVars u ORDER BY rowid"));
    while (r.Next()) {
        UserVarRow row;
        row.varId = QString::number(r.Int(0));
        row.userVarId = QString::number(r.Int(1));
        row.fullName = r.Text(2);
        row.abbrev = r.Text(3);
        row.decimals = QString::number(r.Int(4));
        row.binSize = CFormat("%.2f", static_cast<double>(static_cast<float>(r.Real(5))));
        rows.push_back(row);
    }
    return rows;
}

int NextUserVarID(const std::vector<UserVarRow>& rows)
{
    std::set<int> held;
    for (const UserVarRow& r : rows)
        held.insert(TextToInt(r.userVarId));
    int u = 1;
    while (held.count(u))
        ++u;
    return u;
}

int NextVarID(const std::vector<UserVarRow>& rows)
{
    std::set<int> held;
    for (const UserVarRow& r : rows)
        held.insert(TextToInt(r.varId));
    int v = kFirstUserVarID;
    while (held.count(v))
        ++v;
    return v;
}

UserVarRow NewUserVarRow(const std::vector<UserVarRow>& rows)
{
    UserVarRow row;
    row.fullName = QStringLiteral("Name");
    row.abbrev = QStringLiteral("Var");
    row.decimals = QStringLiteral("0");
    row.binSize = QStringLiteral("1.00");
    row.varId = QString::number(NextVarID(rows));
    row.userVarId = QString::number(NextUserVarID(rows));
    return row;
}

QString ValidateUserVars(const std::vector<UserVarRow>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const int rec = static_cast<int>(i);
        const QString name = TrimRight(rows[i].fullName);
        const QString abbrev = TrimRight(rows[i].abbrev);
        if (name.isEmpty())
            return QStringLiteral("Error: Record %1 Encountered a blank Full Name.").arg(rec);
        if (!AllLettersOrDigits(name))
            return QStringLiteral("Error: Record %1 Variable Full Name '%2' contains an invalid "
                                  "character.\nOnly letters and numbers allowed")
                .arg(rec)
                .arg(name);
        if (abbrev.isEmpty())
            return QStringLiteral("Error: Record %1 Encountered a blank Abbreviation.").arg(rec);
        if (!AllLettersOrDigits(abbrev))
            return QStringLiteral("Error: Record %1 Variable Abbreviation '%2' contains an invalid "
                                  "character.\nOnly letters and numbers allowed")
                .arg(rec)
                .arg(abbrev);
        // The columns hold 30 and 5 characters: longer texts are refused, not cut.
        if (name.size() > kMaxUserVarNameLen || abbrev.size() > kMaxUserVarAbbrevLen)
            return QStringLiteral("Error: Record %1 Full Name or Abbreviation is too long (at most %2 "
                                  "and %3 characters).")
                .arg(rec)
                .arg(kMaxUserVarNameLen)
                .arg(kMaxUserVarAbbrevLen);
        if (TextToInt(rows[i].decimals) < 0)
            return QStringLiteral(
                       "Error. Record %1 Decimals field must be greater than or equal to zero.")
                .arg(rec + 1);
        if (static_cast<float>(TextToDouble(rows[i].binSize)) <= 0.0f)
            return QStringLiteral("Error. Record %1 Analysis Bin Size field must be greater than zero.")
                .arg(rec + 1);
    }
    return {};
}

bool SaveUserVars(Database& db, const std::vector<UserVarRow>& rows, QString* error)
{
    try {
        Transaction trans(db);
        db.ExecuteSQL(QStringLiteral("DELETE FROM vtlUserVars"), {});
        for (const UserVarRow& row : rows) {
            const QString name = TrimRight(row.fullName);
            const QString abbrev = TrimRight(row.abbrev);
            const int varId = TextToInt(row.varId) & 0xFF;
            const int userVarId = TextToInt(row.userVarId) & 0xFF;
            const float bin = static_cast<float>(TextToDouble(row.binSize));
            db.ExecuteSQL(QStringLiteral("INSERT INTO vtlUserVars (VarID, UserVarID, [Variable Name], "
                                         "Abbrev, Decimals) VALUES (?, ?, ?, ?, ?)"),
                          {varId, userVarId, name, abbrev, TextToInt(row.decimals)});
            if (Exists(db, QStringLiteral("SELECT 1 FROM vtlClimateOptions WHERE VarID = ?"), {varId}))
                db.ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET [Variable Name] = ?, "
                                             "ShortName = ?, BinSize = ?, OptionType = 4 WHERE VarID = ?"),
                              {name, abbrev, static_cast<double>(bin), varId});
            else
                db.ExecuteSQL(QStringLiteral("INSERT INTO vtlClimateOptions ([Variable Name], "
                                             "ShortName, VarID, BinSize, OptionType) "
                                             "VALUES (?, ?, ?, ?, 4)"),
                              {name, abbrev, varId, static_cast<double>(bin)});
            if (!ValueColumns(db).count(userVarId))
                db.ExecuteSQL(QStringLiteral("ALTER TABLE [vtlUserVals] ADD [%1] REAL").arg(userVarId));
            if (!Exists(db, QStringLiteral("SELECT 1 FROM vtlSeasonBins WHERE VarID = ?"), {varId}))
                db.ExecuteSQL(QStringLiteral("INSERT INTO vtlSeasonBins (VarID) VALUES (?)"), {varId});
        }

        // Close the gaps deletions left, lowest first.
        std::vector<int> varIds;
        {
            Rows r(db, QStringLiteral("SELECT VarID FROM vtlUserVars ORDER BY VarID"));
            while (r.Next())
                varIds.push_back(static_cast<int>(r.Int(0)));
        }
        int e = kFirstUserVarID;
        for (int v : varIds) {
            if (v > e &&
                Exists(db, QStringLiteral("SELECT 1 FROM vtlClimateOptions WHERE VarID = ?"), {v}) &&
                Exists(db, QStringLiteral("SELECT 1 FROM vtlSeasonBins WHERE VarID = ?"), {v})) {
                db.ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET VarID = ? WHERE VarID = ?"),
                              {e, v});
                db.ExecuteSQL(QStringLiteral("UPDATE vtlSeasonBins SET VarID = ? WHERE VarID = ?"),
                              {e, v});
                db.ExecuteSQL(QStringLiteral("UPDATE vtlUserVars SET VarID = ? WHERE VarID = ?"), {e, v});
            }
            ++e;
        }
        trans.Commit();
        return true;
    } catch (const std::exception& ex) {
        if (error)
            *error = ErrorText(ex);
        return false;
    }
}

bool DeleteVariableRows(Database& db, int varId, int userVarId, QString* error)
{
    try {
        Transaction trans(db);
        // Built-in variables hold VarIDs below 46: never theirs.
        if (varId >= kFirstUserVarID)
            db.ExecuteSQL(QStringLiteral("DELETE FROM vtlClimateOptions WHERE VarID = ?"), {varId});
        if (userVarId > 0 && ValueColumns(db).count(userVarId))
            db.ExecuteSQL(QStringLiteral("ALTER TABLE [vtlUserVals] DROP COLUMN [%1]").arg(userVarId));
        if (varId >= kFirstUserVarID)
            db.ExecuteSQL(QStringLiteral("DELETE FROM vtlSeasonBins WHERE VarID = ?"), {varId});
        db.ExecuteSQL(QStringLiteral("DELETE FROM vtlUserVars WHERE UserVarID = ?"), {userVarId});
        trans.Commit();
        return true;
    } catch (const std::exception& ex) {
        if (error)
            *error = ErrorText(ex);
        return false;
    }
}

// ----- import

QString CheckUserImport(const UserImportOptions& opt)
{
    if (opt.path.isEmpty())
        return QStringLiteral("File Name can not be blank.");
    if (opt.bSingleStation && opt.station.trimmed().isEmpty())
        return QStringLiteral("Select a StationID.");
    if (opt.delimiters.isEmpty())
        return QStringLiteral("Select field delimeter.");
    const int fixed = opt.fields.count(QStringLiteral("ObsDate")) +
                      opt.fields.count(QStringLiteral("StationID"));
    if (opt.fields.size() - fixed < 1)
        return QStringLiteral("No import variables selected.");
    return {};
}

QString UserImportStationID(const QString& field)
{
    return field.left(6).rightJustified(6, QLatin1Char('0'));
}

namespace {

// Digits only, at least one.
bool DigitsToInt(std::string_view s, int& v)
{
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

bool ParseDate(std::string_view text, UserDateForm form, int& y, int& m, int& d)
{
    bool ok = false;
    switch (form) {
    case UserDateForm::Slashed: {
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
    return ok && y >= 100 && QDate::isValid(y, m, d);
}

} // namespace

bool ParseUserImportDate(const QString& text, UserDateForm form, int& y, int& m, int& d)
{
    const QByteArray bytes = text.toLatin1();
    return ParseDate(std::string_view(bytes.constData(), size_t(bytes.size())), form, y, m, d);
}

namespace {

void Log(FILE* log, const QString& text)
{
    if (log)
        std::fputs(text.toUtf8().constData(), log);
}

bool ParseValue(const std::string& field, double& v)
{
    const char* s = field.c_str();
    char* end = nullptr;
    v = CStrtod(s, &end);
    return end != s && std::isfinite(v);
}

void AddMissingStation(Database& db, const QString& id)
{
    CSIGStationSet rs(&db);
    rs.m_strFilter = QStringLiteral("1 = 0");
    rs.Open();
    rs.AddNew();
    rs.m_StationID = id;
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
    Database& db;
    const UserImportOptions& opt;
    FILE* log;
    ProgressSink& sink;
    UserImportResult& res;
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
    std::vector<FieldKind> kinds;
    std::string delims;
};

// One accepted line.
struct ImportLine
{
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
    if (!in.is_open() || !in) {
        res.error = QStringLiteral("Error opening file:\n%1").arg(path);
        return false;
    }
    in.seekg(0, std::ios::end);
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
    bool bHaveStation = opt.bSingleStation;
    bool bHaveDate = false;
    bool bBadNumber = false;
    std::string_view date;
    const std::string& delims = format.delims;
    out.values.clear();
    size_t i = 0;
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
            if (!opt.bSingleStation) {
                const std::string_view id = field.substr(0, 6);
                out.station.assign(6 - id.size(), '0');
                out.station.append(id);
                bHaveStation = true;
            }
        } else if (kind == LineFormat::kDate) {
            date = field;
            bHaveDate = true;
        } else {
            double v = 0;
            if (!ParseValue(std::string(field), v))
                bBadNumber = true;
            out.values.push_back(v);
        }
    }
    bool bReject = false;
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
    if (opt.bSingleStation) {
        parsed.station = opt.station.toStdString();
        run.stations.push_back(parsed.station);
        known.insert(parsed.station);
    }
    LineFormat format;
    for (char c : {',', ' ', '\t', ';'})
        if (opt.delimiters.contains(QLatin1Char(c)))
            format.delims += c;
    for (const QString& f : opt.fields)
        format.kinds.push_back(f == QLatin1String("StationID") ? LineFormat::kStation
                               : f == QLatin1String("ObsDate") ? LineFormat::kDate
                                                                : LineFormat::kValue);

    run.sink.SetText(QStringLiteral("Reading %1").arg(opt.path));
    try {
        Transaction staging(db);
        Stmt insert(db, QStringLiteral("INSERT INTO vtlTempUser (StationID, ObsDate%1) VALUES (?, ?%2)")
                            .arg(run.colList, run.marks));
        std::string line;
        parsed.values.reserve(run.nVars);
        char dateText[32];
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            ++res.records;
            const long r = res.records;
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
            std::snprintf(dateText, sizeof dateText, "%04d-%02d-%02d 00:00:00", parsed.y, parsed.m, parsed.d);
            insert.Text(1, parsed.station);
            insert.Text(2, dateText);
            for (size_t c = 0; c < run.nVars; ++c)
                insert.Real(int(c) + 3, parsed.values[c]);
            insert.Run();
            if (known.insert(parsed.station).second)
                run.stations.push_back(parsed.station);
        }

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
    std::map<std::string, size_t, std::less<>> stationIndex;
    for (size_t i = 0; i < run.stations.size(); ++i)
        stationIndex.emplace(run.stations[i], i);
    rows.staged.resize(run.stations.size());
    rows.existing.resize(run.stations.size());
    rows.vals.reserve(static_cast<size_t>(run.res.records) * nVars);
    rows.nulls.reserve(static_cast<size_t>(run.res.records) * nVars);
    try {
        Rows r(db, QStringLiteral("SELECT StationID, ObsDate%1 FROM vtlTempUser ORDER BY rowid").arg(run.colList));
        while (r.Next()) {
            auto it = stationIndex.find(r.Bytes(0));
            if (it == stationIndex.end())
                continue;
            rows.staged[it->second].push_back({r.DayKey(1), rows.vals.size()});
            for (size_t c = 0; c < nVars; ++c) {
                rows.nulls.push_back(r.IsNull(int(c) + 2) ? 1 : 0);
                rows.vals.push_back(r.Real(int(c) + 2));
            }
        }
        Rows e(db, QStringLiteral("SELECT rowid, StationID, ObsDate FROM vtlUserVals"));
        while (e.Next()) {
            auto it = stationIndex.find(e.Bytes(1));
            if (it != stationIndex.end())
                rows.existing[it->second].emplace(e.DayKey(2), e.Int(0));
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
    run.sink.SetProgress(50 + static_cast<int>(50 * si / run.stations.size()));
    long updated = 0;
    long appended = 0;
    try {
        Transaction trans(db);
        std::unordered_map<int, qint64>& have = rows.existing[si];
        char dateText[32];
        Stmt update(db, QStringLiteral("UPDATE vtlUserVals SET %1 WHERE rowid = ?").arg(setList));
        Stmt append(db, QStringLiteral("INSERT INTO vtlUserVals (StationID, ObsDate%1) VALUES (?, ?%2)")
                            .arg(run.colList, run.marks));
        for (const MergeRows::Staged& row : rows.staged[si]) {
            auto it = have.find(row.day);
            const bool bUpdate = it != have.end();
            Stmt& st = bUpdate ? update : append;
            const int first = bUpdate ? 1 : 3;
            for (size_t c = 0; c < nVars; ++c) {
                if (rows.nulls[row.first + c])
                    st.Null(first + int(c));
                else
                    st.Real(first + int(c), rows.vals[row.first + c]);
            }
            if (bUpdate) {
                update.Int(int(nVars) + 1, it->second);
                update.Run();
                ++updated;
            } else {
                append.Text(1, s);
                std::snprintf(dateText, sizeof dateText, "%04d-%02d-%02d 00:00:00", row.day / 10000,
                              row.day / 100 % 100, row.day % 100);
                append.Text(2, dateText);
                append.Run();
                have.emplace(row.day, sqlite3_last_insert_rowid(db.Handle()));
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
    if (res.failedStations)
        Log(log, QStringLiteral("\n%1 stations could not be merged; their values were not imported.\n")
                     .arg(res.failedStations));
}

} // namespace

bool ImportUserValues(Database& db, const UserImportOptions& opt, FILE* log, ProgressSink& sink,
                      UserImportResult& res)
{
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
            db.ExecuteSQL(QStringLiteral("DROP TABLE vtlTempUser"));
        } catch (const DbException&) {
        }
        db.ExecuteSQL(QStringLiteral("SELECT * INTO vtlTempUser FROM vtlUserVals WHERE 1 = 0"));
    } catch (const std::exception& ex) {
        res.error = ErrorText(ex);
        return false;
    }

    for (int c : run.varCols) {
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
    for (size_t si = 0; si < run.stations.size(); ++si)
        MergeStation(run, rows, si, setList);
    try {
        // The staging table goes with the import that made it.
        db.ExecuteSQL(QStringLiteral("DROP TABLE vtlTempUser"));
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
    if (r.failedStations)
        msg += QStringLiteral("%1 stations could not be merged: see the log.\n").arg(r.failedStations);
    return msg;
}

// ----- values browser

QString UserBrowseSort(int col, const QString& name, bool bDescending)
{
    const QString desc = bDescending ? QStringLiteral(" DESC") : QString();
    if (col == 0)
        return QStringLiteral("[StationID]%1,[ObsDate]").arg(desc);
    if (col == 1)
        return QStringLiteral("[ObsDate]%1,[StationID]").arg(desc);
    return QStringLiteral("%1%2,[ObsDate],[StationID]").arg(QuoteIdentifier(name), desc);
}

QStringList UserBrowseHeadings(Database& db, const QStringList& columns)
{
    QStringList headings;
    for (int i = 0; i < columns.size(); ++i) {
        if (i < 2) {
            headings << (i == 0 ? QStringLiteral("StationID") : QStringLiteral("Date"));
            continue;
        }
        bool ok = false;
        const int id = columns[i].toInt(&ok);
        const QVariant name =
            ok ? db.QueryValue(QStringLiteral("SELECT [Variable Name] FROM vtlUserVars WHERE UserVarID = ?"),
                               {id})
               : QVariant();
        headings << (name.isNull() ? columns[i] : name.toString().trimmed());
    }
    return headings;
}

QString UserBrowseCellText(const QVariant& value, bool bValueColumn)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return bValueColumn ? CFormat("%.2f", value.toDouble()) : value.toString();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("MM/dd/yy HH:mm:ss"));
    case QMetaType::QByteArray:
        return {};
    case QMetaType::QString: {
        // Stored dates are text.
        const QString text = value.toString();
        const DateTime d = DateTime::FromDbText(text.toStdString());
        if (text.size() == 19 && d.GetStatus() == DateTime::valid)
            return CFormat("%02d/%02d/%02d %02d:%02d:%02d", d.GetMonth(), d.GetDay(),
                                     d.GetYear() % 100, d.GetHour(), d.GetMinute(), d.GetSecond());
        if (bValueColumn) {
            bool ok = false;
            const double v = text.toDouble(&ok);
            if (ok)
                return CFormat("%.2f", v);
        }
        return text;
    }
    default:
        return QStringLiteral("*unknown*");
    }
}

bool WriteUserValue(Database& db, qint64 rowid, const QString& column, const QString& text,
                    QString* error)
{
    try {
        const QString t = text.trimmed();
        const QVariant value = t.isEmpty() ? QVariant() : QVariant(TextToDouble(t));
        db.ExecuteSQL(QStringLiteral("UPDATE vtlUserVals SET %1 = ? WHERE rowid = ?").arg(QuoteIdentifier(column)),
                      {value, rowid});
        return true;
    } catch (const std::exception& ex) {
        if (error)
            *error = ErrorText(ex);
        return false;
    }
}
