#include "exchange/GenericWxImport.h"

#include "database/CSIGStationSet.h"
#include "database/schema/StagingTables.h"
#include "exchange/WxImportRows.h"
#include "exchange/WxImportStations.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/ProgressSink.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

constexpr double kSecondsPerDay = 86400.0;

// Instants compare to the second: within half a second is the same time.
long long SecondKey(const DateTime& t)
{
    return std::llround(t.m_dt * kSecondsPerDay);
}

QString Q(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}

QVariant Long(long v)
{
    return QVariant::fromValue<qlonglong>(v);
}

// Column positions in a weather row.
struct Columns
{
    int station = WxRowValues::Index("StationID");
    int date = WxRowValues::Index("ObsDate");
    int type = WxRowValues::Index("ObsType");
    int hour = WxRowValues::Index("Hour");
    int sow = WxRowValues::Index("SOW");
    int wdir = WxRowValues::Index("WDir");
    int corct2 = WxRowValues::Index("CORCT2");
    int hourly = WxRowValues::Index("HourlyPrecip");
    int pptamt = WxRowValues::Index("PPTAMT");
    int dailyObs = WxRowValues::Index("DailyObs");
};
const Columns& Col()
{
    static const Columns c;
    return c;
}

struct FieldColumn
{
    int field;
    const char* column;
};
const FieldColumn kIntFields[] = {
    {kWxSOW, "SOW"},         {kWxTemp, "Temp"},          {kWxWindSpeed, "WS"},
    {kWxTmpMax, "TmpMax"},   {kWxTmpMin, "TmpMin"},      {kWxRHMax, "RHMax"},
    {kWxPPTDUR, "PPTDUR"},   {kWxSeason, "Season"},      {kWxGreenHerb, "GreenHerb"},
    {kWxGreenShrub, "GreenShrub"}, {kWxSolarRadiation, "SolarRadiation"},
    {kWxGustDir, "GustDir"}, {kWxGustSpd, "GustSpd"},    {kWxSnowFlag, "SnowFlag"},
    {kWxRH, "RH"},           {kWxRHMin, "RHMin"},        {kWxWindDir, "WDir"}};
const FieldColumn kRealFields[] = {
    {kWxOMC10, "OMC10"}, {kWxOMCWood, "OMCWood"}, {kWxPPTAMT, "PPTAMT"}, {kWxMC1, "MC1"},
    {kWxMC10, "MC10"},   {kWxMC100, "MC100"},     {kWxMC1000, "MC1000"}, {kWxHourlyPrecip, "HourlyPrecip"}};

// Columns an update writes when the file gives them; the rest stay.
const char* const kMergedColumns[] = {
    "UserWX", "SOW", "Temp", "RH", "WS", "OMC10", "OMCWood", "OMCWoodDate", "TmpMax", "TmpMin",
    "RHMax", "RHMin", "PPTDUR", "PPTAMT", "Season", "GreenHerb", "GreenShrub", "MC1", "MC10",
    "MC100", "MC1000", "X1000", "MCHerb", "MCWood", "GREN", "HStage", "ROS", "ERC", "BI", "FIL",
    "SolarRadiation", "WetFlag", "GustDir", "GustSpd", "HourlyPrecip", "SnowFlag", "WDir", "CORCT2"};

struct Staged
{
    long line = 0;
    DateTime when;
    WxRowValues row;
};

struct StationRows
{
    QString id;
    std::vector<size_t> rows; // into the staged rows, file order
    double lastGauge = 0.0;
    bool bGauge = false;
};

struct Cancelled
{
};

// A database error, with the file line it happened on.
struct FailedAt
{
    long line;
    QString error;
};

// The station's WXObs rows near the file's times.
class ExistingSet : public Recordset
{
public:
    explicit ExistingSet(Database* db) : Recordset(db) {}
    void DoFieldExchange(FieldExchange& fx) override
    {
        fx.Long("[rid]", m_rid);
        fx.Date("[ObsDate]", m_when);
        fx.Long("[SOW]", m_sow);
    }
    long m_rid = 0;
    DateTime m_when;
    long m_sow = 0;
};

struct Existing
{
    long rid;
    bool bSow;
};

QString StationKey(const QString& id)
{
    QString key = id.toUpper();
    while (key.endsWith(QLatin1Char(' ')))
        key.chop(1);
    return key;
}

class GenericWxReader
{
public:
    GenericWxReader(GenericWxJob& job, ProgressSink& sink) : m_job(job), m_sink(sink), m_db(*job.pDb) {}

    long Run();

private:
    void Reject(const QString& text)
    {
        WriteLog(m_job.pLog, text);
        ++m_job.badData;
    }
    void ReadLine(const GenericFileLine& line, long record, std::vector<std::string>& f);
    void MergeStation(StationRows& st);
    void AddStations();
    QString UpdateSql() const;

    GenericWxJob& m_job;
    ProgressSink& m_sink;
    Database& m_db;
    DateTime m_now;
    std::vector<Staged> m_staged;
    std::vector<StationRows> m_stations;           // file order of first sight
    std::unordered_map<QString, size_t> m_byKey;  // station key to m_stations
    std::vector<size_t> m_list;                    // merge order
    std::unique_ptr<WxRowInserter> m_stage;
    std::unique_ptr<WxRowInserter> m_insert;
    std::unique_ptr<PreparedStatement> m_update;
    long m_line = 0; // where a database error is reported
};

QString Joined(const std::string& date, const std::string& time)
{
    return Q(date) + QLatin1Char(' ') + Q(time);
}

void GenericWxReader::ReadLine(const GenericFileLine& line, long record, std::vector<std::string>& f)
{
    FILE* log = m_job.pLog;
    if (line.text.size() > kGenericMaxLine) {
        Reject(QStringLiteral("\tError: Line Number %1, %2\n")
                   .arg(line.number)
                   .arg(QStringLiteral("line longer than %1 characters").arg(kGenericMaxLine)));
        return;
    }
    if (!SplitGenericLine(line.text, GenericDelimiterChar(m_job.layout.delimiter), m_job.layout.fields, f)) {
        Reject(QStringLiteral("\tError: Line Number %1, %2\n")
                   .arg(line.number)
                   .arg(QStringLiteral("a field is longer than %1 characters").arg(kGenericMaxField)));
        return;
    }
    if (!m_job.defaultType.isNull())
        f[kWxObsType] = m_job.defaultType.left(15).toStdString();
    if (!m_job.defaultTime.isNull())
        f[kWxObsTime] = m_job.defaultTime.left(15).toStdString();
    if (f[kWxStationID].empty())
        f[kWxStationID] = m_job.defaultStation.toStdString();

    const std::string& station = f[kWxStationID];
    const std::string& date = f[kWxObsDate];
    const std::string& time = f[kWxObsTime];
    if (station.empty())
        return Reject(QStringLiteral("\tRecord Number %1, no StationID\n").arg(record));
    if (station.size() != 6)
        return Reject(QStringLiteral("\tRecord Number %1, StationID '%2' is not 6 chars in length\n")
                          .arg(record)
                          .arg(Q(station)));
    if (IsMissingValue(date))
        return Reject(QStringLiteral("\tRecord Number %1, no ObsDate\n").arg(record));
    if (date.size() < 8)
        return Reject(QStringLiteral("\tRecord Number %1, ObsDate is not valid: %2\n").arg(record).arg(Joined(date, time)));
    int month = 0, day = 0, year = 0;
    SplitGenericDate(date, m_job.layout.dateFormat, month, day, year);
    const auto badDate = [&](const char* what) {
        Reject(QStringLiteral("\tRecord Number %1, %2: %3.\n").arg(record).arg(QLatin1String(what)).arg(Joined(date, time)));
    };
    if (year < 1900 || year > 2100)
        return badDate("ObsDate is not valid (bad year)");
    if (month < 1 || month > 12)
        return badDate("ObsDate is not valid (bad month)");
    if (day < 1 || day > 31)
        return badDate("ObsDate is not valid (bad day)");
    int hour = 13, minute = 0;
    switch (SplitGenericTime(time, m_job.layout.timeFormat, hour, minute)) {
    case GenericTime::BadFormat: return badDate("ObsTime is not valid (bad format)");
    case GenericTime::BadHour: return badDate("ObsTime is not valid (bad hour)");
    case GenericTime::BadMinute: return badDate("ObsTime is not valid (bad minute)");
    case GenericTime::Ok: break;
    }
    const QString mdy = QString::asprintf("%d/%d/%04d", month, day, year);
    const DateTime when(year, month, day, hour, 0, 0);
    if (when.GetStatus() != DateTime::valid)
        return Reject(QStringLiteral("\tRecord Number %1, Date/Time is not valid: %2\n").arg(record).arg(mdy));
    if (!m_job.bEnableFuture && DateTime(year, month, day, hour, minute, 0) > m_now)
        return Reject(QStringLiteral("\tRecord Number %1, Date is not valid (future): %2\n").arg(record).arg(mdy));

    const QString id = Q(station);
    const QString key = StationKey(id);
    auto found = m_byKey.find(key);
    if (found == m_byKey.end()) {
        found = m_byKey.emplace(key, m_stations.size()).first;
        m_stations.push_back({id, {}, 0.0, false});
        // The first station goes in first, later ones in front.
        m_list.insert(m_list.empty() ? m_list.end() : m_list.begin(), found->second);
    }
    StationRows& st = m_stations[found->second];

    const Columns& c = Col();
    Staged s;
    s.line = line.number;
    s.when = when;
    WxRowValues& row = s.row;
    row.m_values[c.station] = id;
    row.m_values[c.date] = QString::fromStdString(when.ToDbText());
    row.m_values[c.type] = hour == 13 ? QStringLiteral("O") : QStringLiteral("R");
    row.m_values[c.hour] = Long(hour);
    static const std::vector<std::pair<int, int>> ints = [] {
        std::vector<std::pair<int, int>> out;
        for (const FieldColumn& fc : kIntFields)
            out.emplace_back(fc.field, WxRowValues::Index(fc.column));
        return out;
    }();
    static const std::vector<std::pair<int, int>> reals = [] {
        std::vector<std::pair<int, int>> out;
        for (const FieldColumn& fc : kRealFields)
            out.emplace_back(fc.field, WxRowValues::Index(fc.column));
        return out;
    }();
    for (const auto& [field, column] : ints)
        if (!IsMissingValue(f[field]))
            row.m_values[column] = Long(GenericInt(f[field]));
    for (const auto& [field, column] : reals)
        if (!IsMissingValue(f[field]))
            row.m_values[column] = GenericReal(f[field]);
    row.RaiseToOne("RH");
    row.RaiseToOne("RHMin");
    if (!IsMissingValue(f[kWxWetFlag])) {
        const char first = f[kWxWetFlag][0];
        row.Set("WetFlag", Long(first == 'Y' || first == 'y' || first == '1' ? 1 : 0));
    }
    if (!row.m_values[c.wdir].isNull() && row.m_values[c.wdir].toLongLong() > 8)
        m_job.bDegrees = true;
    if (!IsMissingValue(f[kWxRainGauge])) {
        // Differences of one station's readings; a reading below the last
        // is a reset of the gauge and gives no value.
        const double reading = GenericReal(f[kWxRainGauge]);
        if (!st.bGauge) {
            row.m_values[c.hourly] = 0.0;
        } else if (reading < st.lastGauge) {
            row.m_values[c.hourly] = QVariant();
            WriteLog(log, QString::asprintf("\tRecord Number %ld, Warning: Rain Gauge reading %.2f is below the last "
                                            "reading %.2f of StationID %s: no Hourly Precip\n",
                                            record, reading, st.lastGauge, station.c_str()));
        } else {
            row.m_values[c.hourly] = reading - st.lastGauge;
        }
        st.lastGauge = reading;
        st.bGauge = true;
    }
    m_line = line.number;
    m_stage->Insert(row);
    st.rows.push_back(m_staged.size());
    m_staged.push_back(std::move(s));
}

QString GenericWxReader::UpdateSql() const
{
    QStringList sets{QStringLiteral("[StationID]=?"), QStringLiteral("[ObsDate]=?"), QStringLiteral("[ObsType]=?"),
                     QStringLiteral("[Hour]=?"), QStringLiteral("[DailyObs]=?")};
    for (const char* column : kMergedColumns)
        sets << QStringLiteral("[%1]=COALESCE(?,[%1])").arg(QLatin1String(column));
    return QStringLiteral("UPDATE [WXObs] SET %1 WHERE rowid=?").arg(sets.join(QLatin1Char(',')));
}

void GenericWxReader::MergeStation(StationRows& st)
{
    const Columns& c = Col();
    std::vector<size_t>& rows = st.rows;
    std::stable_sort(rows.begin(), rows.end(),
                     [&](size_t a, size_t b) { return m_staged[a].when < m_staged[b].when; });
    m_line = rows.empty() ? 0 : m_staged[rows.front()].line;
    const QVariant regular = m_db.QueryValue(
        QStringLiteral("SELECT [RegSchedObs] FROM [WxStation] WHERE [StationID] = ?"), {st.id});
    const int obsHour = regular.isNull() ? 13 : regular.toInt();

    std::unordered_map<long long, Existing> existing;
    if (!rows.empty()) {
        // A day either side: stored times may be off by a fraction of a second.
        const DateTime from = m_staged[rows.front()].when - DateTimeSpan(1, 0, 0, 0);
        const DateTime to = m_staged[rows.back()].when + DateTimeSpan(1, 0, 0, 0);
        ExistingSet rs(&m_db);
        rs.Open(Recordset::snapshot,
                QStringLiteral("SELECT rowid AS [rid],[ObsDate],[SOW] FROM [WXObs] WHERE [StationID] = %1 "
                               "AND [ObsDate] >= %2 AND [ObsDate] <= %3")
                    .arg(SqlQuote(st.id), SqlQuote(QString::fromStdString(from.ToDbText())),
                         SqlQuote(QString::fromStdString(to.ToDbText()))),
                Recordset::readOnly);
        for (; !rs.IsEOF(); rs.MoveNext())
            existing.emplace(SecondKey(rs.m_when), Existing{rs.m_rid, !rs.IsFieldNull(&rs.m_sow)});
    }

    const bool bReject = m_job.layout.dupHandling == kDupReject;
    long long last = LLONG_MIN;
    Transaction savepoint(m_db);
    for (const size_t i : rows) {
        if (m_sink.IsCancelled())
            throw Cancelled{};
        const Staged& s = m_staged[i];
        m_line = s.line;
        WxRowValues row = s.row;
        const long long key = SecondKey(s.when);
        const QString when = QString::fromStdString(s.when.Format("%m/%d/%Y %H:%M"));
        if (key == last) {
            // The earlier line of the station and hour has been merged.
            Reject(QStringLiteral("\tError: Line Number %1, StationID %2 Date: %3 repeats an earlier record\n")
                       .arg(s.line)
                       .arg(st.id, when));
            continue;
        }
        last = key;
        const auto found = existing.find(key);
        if (found != existing.end() && bReject) {
            WriteLog(m_job.pLog, QStringLiteral("\tDuplicate record rejected  StationID: %1 Date: %2\n").arg(st.id, when));
            ++m_job.duplicates;
            continue;
        }
        const QVariant raw = row.m_values[c.wdir];
        if (!raw.isNull()) {
            long wdir = 0, azimuth = 0;
            GenericWindDirection(static_cast<long>(raw.toLongLong()), m_job.bDegrees, wdir, azimuth);
            row.m_values[c.wdir] = Long(wdir);
            row.m_values[c.corct2] = Long(azimuth);
        }
        const bool bSow = !row.m_values[c.sow].isNull() || (found != existing.end() && found->second.bSow);
        const QString type = row.m_values[c.type].toString();
        const int daily = type == QLatin1String("O") || (row.m_values[c.hour].toInt() == obsHour && bSow) ? 1 : 0;
        row.m_values[c.dailyObs] = Long(daily);
        if (found != existing.end()) {
            QVariantList params{row.m_values[c.station], row.m_values[c.date], row.m_values[c.type],
                                row.m_values[c.hour], row.m_values[c.dailyObs]};
            static const std::vector<int> merged = [] {
                std::vector<int> out;
                for (const char* column : kMergedColumns)
                    out.push_back(WxRowValues::Index(column));
                return out;
            }();
            for (const int m : merged)
                params << row.m_values[m];
            params << Long(found->second.rid);
            m_update->Execute(params);
            ++m_job.updated;
        } else {
            m_insert->Insert(row);
            ++m_job.appended;
        }
        const QVariant ppt = row.m_values[c.pptamt];
        if (!ppt.isNull() && ppt.toDouble() > 2.0)
            WriteLog(m_job.pLog, QString::asprintf("Warning: StationID %s Date: %s Precip Amount = %.2f inches "
                                                   "(> 2.00 inches)\n",
                                                   st.id.toLatin1().constData(),
                                                   s.when.Format("%m/%d/%Y").c_str(), ppt.toDouble()));
    }
    savepoint.Commit();
}

void GenericWxReader::AddStations()
{
    CSIGStationSet rs(&m_db);
    rs.m_strFilter = QStringLiteral("0 = 1");
    rs.Open();
    for (const size_t i : m_list) {
        const StationRows& st = m_stations[i];
        m_line = st.rows.empty() ? 0 : m_staged[st.rows.front()].line;
        const QVariant known =
            m_db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [WxStation] WHERE [StationID] = ?"), {st.id});
        if (known.toInt() > 0)
            continue;
        rs.AddNew();
        rs.m_StationID = st.id;
        rs.m_Name = QString(20, QLatin1Char(' '));
        rs.m_NFDRSFM = rs.m_Aspect = rs.m_PsnOnSlope = QStringLiteral(" ");
        rs.m_Use88 = rs.m_Elevation = rs.m_ClimateCls = rs.m_SlopeCls = rs.m_HerbAnnual = 0;
        rs.m_StartKBDI = rs.m_Deciduous = rs.m_FM1Eq10 = 0;
        rs.m_LatDegrees = rs.m_LonDegrees = 0.0;
        rs.m_AvgPrecip = rs.m_Start1000 = 0.0f;
        rs.m_GreenJulian = DateTime(1999, 4, 15, 14, 0, 0);
        rs.m_FreezeJulian = DateTime(1999, 10, 15, 14, 0, 0);
        rs.Update();
        ++m_job.stationsAdded;
        WriteLog(m_job.pLog, QStringLiteral("\tAdded Station: %1\n").arg(st.id));
    }
}

long GenericWxReader::Run()
{
    FILE* log = m_job.pLog;
    WriteLog(log, QStringLiteral("**************************************************\nImport File Name: %1\n").arg(m_job.path));
    GenericFile file;
    if (!ReadGenericFile(m_job.path, file)) {
        WriteLog(log, QStringLiteral("Error opening %1 as input\n").arg(m_job.path));
        return 1;
    }
    m_now = DateTime::GetCurrentTime();
    Transaction trans(m_db);
    try {
        try {
            if (TempWxTableExists(m_db)) {
                try {
                    m_db.ExecuteSQL(QStringLiteral("DROP TABLE [vtlTempWx]"));
                } catch (const DbException&) {
                }
            }
            CreateTempWxTable(m_db);
            m_stage = std::make_unique<WxRowInserter>(m_db, "vtlTempWx");
            std::vector<std::string> fields(kGenericWxFieldCount);
            const size_t total = file.lines.size();
            for (size_t i = 0; i < total; ++i) {
                if ((i & 0xFF) == 0)
                    m_sink.SetProgress(static_cast<int>(i * 50 / std::max<size_t>(total, 1)));
                if (m_sink.IsCancelled())
                    throw Cancelled{};
                ++m_job.read;
                ReadLine(file.lines[i], m_job.read, fields);
            }
            m_stage.reset();
            m_insert = std::make_unique<WxRowInserter>(m_db, "WXObs");
            m_update = std::make_unique<PreparedStatement>(m_db, UpdateSql());
            size_t done = 0;
            for (const size_t i : m_list) {
                m_sink.SetText(QStringLiteral("Updating WxObs %1").arg(m_stations[i].id));
                MergeStation(m_stations[i]);
                m_sink.SetProgress(static_cast<int>(50 + ++done * 50 / m_list.size()));
            }
            m_insert.reset();
            m_update.reset();
            AddStations();
            m_db.ExecuteSQL(QStringLiteral("DROP TABLE [vtlTempWx]"));
        } catch (const DbException& e) {
            throw FailedAt{m_line, e.m_strError};
        }
        m_job.stations = static_cast<int>(m_list.size());
        if (m_job.layout.dupHandling == kDupReject)
            WriteLog(log, QString::asprintf("Processed %ld weather records for %d stations:\n\tAppended %ld records.\n"
                                            "\tRejected %ld duplicate records.\n\tRejected %ld records for bad data.\n"
                                            "\tAdded %d new stations.\n",
                                            m_job.read, m_job.stations, m_job.appended, m_job.duplicates,
                                            m_job.badData, m_job.stationsAdded));
        else
            WriteLog(log, QString::asprintf("Processed %ld weather records for %d stations:\n\tAppended %ld records.\n"
                                            "\tUpdated %ld existing records.\n\tRejected %ld records for bad data.\n"
                                            "\tAdded %d new stations.\n",
                                            m_job.read, m_job.stations, m_job.appended, m_job.updated,
                                            m_job.badData, m_job.stationsAdded));
        WriteLog(log, m_job.bDegrees ? QStringLiteral("Wind direction values were imported as degrees (0-360).\n")
                                     : QStringLiteral("Wind direction values were imported as points (1-8).\n"));
        trans.Commit();
    } catch (const Cancelled&) {
        m_stage.reset();
        m_insert.reset();
        m_update.reset();
        WriteLog(log, QStringLiteral("File %1 was not imported.\n").arg(m_job.path));
        return kGenericImportCancelled;
    } catch (const FailedAt& f) {
        m_stage.reset();
        m_insert.reset();
        m_update.reset();
        WriteLog(log, QStringLiteral("\tError: Line Number %1, %2\n").arg(f.line).arg(f.error));
        WriteLog(log, QStringLiteral("File %1 was not imported.\n").arg(m_job.path));
        return m_job.badData + m_job.duplicates + 1;
    }
    m_sink.SetProgress(100);
    return m_job.badData + m_job.duplicates;
}

} // namespace

bool IsMissingValue(std::string_view text)
{
    static const std::string_view markers[] = {"-9999", "-9999.", "-999", "-99", "-", "**", " "};
    if (text.empty())
        return true;
    return std::find(std::begin(markers), std::end(markers), text) != std::end(markers);
}

void GenericWindDirection(long v, bool bDegrees, long& wdir, long& azimuth)
{
    if (!bDegrees) {
        wdir = v;
        azimuth = v * 45;
        if (azimuth < 0)
            azimuth += 360;
        if (azimuth >= 360)
            azimuth = 0;
        return;
    }
    azimuth = v;
    if (v < 0 || v > 360)
        wdir = v;
    else if (v <= 22 || v >= 338)
        wdir = 8;
    else
        wdir = (v - 23) / 45 + 1; // 23..67 is 1, ..., 293..337 is 7
}

long ImportGenericWxFile(GenericWxJob& job, ProgressSink& sink)
{
    job.read = job.appended = job.updated = job.duplicates = job.badData = 0;
    job.stations = job.stationsAdded = 0;
    job.bDegrees = false;
    return GenericWxReader(job, sink).Run();
}
