/*
 * Imports delimited weather lines into WXObs in two passes. ReadLine checks and converts each
 * line, writes it to the staging table and keeps a compact copy in m_staged, grouped by station;
 * MergeStaged then works from those copies, station by station in time order, and inserts or
 * updates rows. The second pass has to wait for the whole first one, because any accepted line may
 * switch the file's wind directions to degrees. Stations missing from WxStation are added last,
 * and only if they had an accepted line.
 */
#include "exchange/GenericWxImport.h"

#include "database/CSIGStationSet.h"
#include "database/schema/StagingTables.h"
#include "exchange/GenericImportRun.h"
#include "exchange/WxImportLimits.h"
#include "exchange/WxImportRows.h"
#include "exchange/WxImportStations.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/text/CFormat.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

constexpr double kSecondsPerDay = 86400.0;

// Instants compare to the second: within half a second is the same time.
long long SecondKey(const DateTime& t)
{
    // Days times 86400, rounded: a stored time 0.4 seconds off noon still gives noon's key, where
    // comparing the day fractions themselves would miss the match.
    return std::llround(t.m_dt * kSecondsPerDay);
}

QString Q(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}

// The values a line can give, each with its WXObs column.
enum class Kind { Int, Real, Flag };
// A slot's position in kSlots is its number everywhere: its bit in Staged::present, its index in
// v, and its place in the column lists and bound parameters.
struct Slot
{
    int field;
    const char* column;
    Kind kind;
};
// The order here must agree with the kSlot constants below; a row put in the middle shifts the
// ones after it. The rain gauge has no row of its own, since ReadLine turns its readings into
// HourlyPrecip.
const Slot kSlots[] = {
    {kWxSOW, "SOW", Kind::Int},         {kWxTemp, "Temp", Kind::Int},
    {kWxRH, "RH", Kind::Int},           {kWxWindDir, "WDir", Kind::Int},
    {kWxWindSpeed, "WS", Kind::Int},    {kWxOMC10, "OMC10", Kind::Real},
    {kWxOMCWood, "OMCWood", Kind::Real}, {kWxTmpMax, "TmpMax", Kind::Int},
    {kWxTmpMin, "TmpMin", Kind::Int},   {kWxRHMax, "RHMax", Kind::Int},
    {kWxRHMin, "RHMin", Kind::Int},     {kWxPPTDUR, "PPTDUR", Kind::Int},
    {kWxPPTAMT, "PPTAMT", Kind::Real},  {kWxSeason, "Season", Kind::Int},
    {kWxGreenHerb, "GreenHerb", Kind::Int}, {kWxGreenShrub, "GreenShrub", Kind::Int},
    {kWxMC1, "MC1", Kind::Real},        {kWxMC10, "MC10", Kind::Real},
    {kWxMC100, "MC100", Kind::Real},    {kWxMC1000, "MC1000", Kind::Real},
    {kWxSolarRadiation, "SolarRadiation", Kind::Int}, {kWxWetFlag, "WetFlag", Kind::Flag},
    {kWxGustDir, "GustDir", Kind::Int}, {kWxGustSpd, "GustSpd", Kind::Int},
    {kWxHourlyPrecip, "HourlyPrecip", Kind::Real}, {kWxSnowFlag, "SnowFlag", Kind::Int}};
constexpr int kSlotCount = static_cast<int>(sizeof(kSlots) / sizeof(kSlots[0]));
enum { kSlotSOW = 0, kSlotRH = 2, kSlotWDir = 3, kSlotRHMin = 10, kSlotPPTAMT = 12, kSlotHourly = 24 };

// One accepted line, kept small: a file holds many.
struct Staged
{
    long line = 0;
    DateTime when;
    QString dbWhen; // as stored
    int hour = 0;
    // One bit per slot in an unsigned, so the table can't outgrow the bits of that type; the 26
    // slots now fit in 32.
    unsigned present = 0; // a bit per slot
    std::array<double, kSlotCount> v{};

    bool Has(int slot) const { return (present >> slot) & 1u; }
    void Put(int slot, double value)
    {
        present |= 1u << slot;
        v[static_cast<size_t>(slot)] = value;
    }
    // Only the bit goes; the old number stays in v, so v means something only where Has is true.
    void Clear(int slot) { present &= ~(1u << slot); }
    // The number a slot stores: a whole-number column's without its fraction.
    double Stored(int slot) const
    {
        const double x = v[static_cast<size_t>(slot)];
        // The cast cuts toward zero, so 12.9 in a whole-number column becomes 12 and -0.5 becomes
        // 0.
        return kSlots[slot].kind == Kind::Real ? x : double(static_cast<qlonglong>(x));
    }
    QVariant Value(int slot) const
    {
        // A null stands for a value the line didn't give. An insert stores it as NULL, while
        // COALESCE in the update keeps what the row already has.
        if (!Has(slot))
            return QVariant();
        if (kSlots[slot].kind == Kind::Real)
            return Stored(slot);
        return QVariant::fromValue<qlonglong>(static_cast<qlonglong>(Stored(slot)));
    }
};

// The log line of the first value of a line the weather imports refuse as
// impossible; empty when there is none.
QString ImpossibleSlotLine(const Staged& s, long lineNumber, const QString& when)
{
    // The check asks for values by column name, so each name is looked up in kSlots. It gets the
    // number as it would be stored, and nothing for a slot the line left out.
    return ImpossibleLogLine(FirstImpossibleInRow([&s](const char* column) {
                                 for (int slot = 0; slot < kSlotCount; ++slot)
                                     if (std::strcmp(kSlots[slot].column, column) == 0 && s.Has(slot))
                                         return std::optional<double>(s.Stored(slot));
                                 return std::optional<double>();
                             }),
                             lineNumber, when);
}

// Builds the column list in slot order, such as "[SOW],[Temp],[RH]" and so on, so the inserts can
// bind the slot values by index after their fixed columns.
QString SlotColumns(const char* open, const char* close, const char* separator)
{
    QStringList out;
    for (const Slot& s : kSlots)
        out << QLatin1String(open) + QLatin1String(s.column) + QLatin1String(close);
    return out.join(QLatin1String(separator));
}

QString Marks(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("?");
    return out.join(QLatin1Char(','));
}

struct StationRows
{
    // The spelling of the station's first line; later lines that differ only in case or trailing
    // blanks are stored under it.
    QString id;
    std::vector<size_t> rows; // into the staged rows, file order
    double lastGauge = 0.0;
    bool bGauge = false;
};

// The station's WXObs rows near the file's times.
class ExistingSet : public Recordset
{
public:
    explicit ExistingSet(Database* db) : Recordset(db) {}
    void DoFieldExchange(FieldExchange& fx) override
    {
        // [rid] is the alias that the query in MergeStation gives to rowid.
        fx.Long("[rid]", m_rid);
        fx.Date("[ObsDate]", m_when);
        fx.Long("[SOW]", m_sow);
    }
    // The null state of m_sow is what counts, not its number: MergeStation asks whether the stored
    // row has a SOW at all.
    long m_rid = 0;
    DateTime m_when;
    long m_sow = 0;
};

struct Existing
{
    long rid;
    bool bSow;
};

// Makes "ab1234" and "AB1234" one station, so their lines share one gauge history, one sort and
// one merge pass. Leading blanks still count.
QString StationKey(const QString& id)
{
    QString key = id.toUpper();
    while (key.endsWith(QLatin1Char(' ')))
        key.chop(1);
    return key;
}

class GenericWxReader : public GenericImportRun
{
public:
    // The counters passed to the base are references into the job, so both classes count in the
    // same places and the job must outlive the reader.
    GenericWxReader(GenericWxJob& job, ProgressSink& sink)
        : GenericImportRun(*job.pDb, sink, {job.pLog, job.path, job.read, job.badData, job.duplicates, job.appended, job.updated},
                           {"vtlTempWx", TempWxTableExists, MakeTempWxTable}, kGenericWxFieldCount),
          m_job(job)
    {
    }

private:
    void BeginStaging(size_t lines) override;
    void ReadLine(const GenericFileLine& line, long record, std::vector<std::string>& f) override;
    void MergeStaged() override;
    void WriteSummary() override;
    void Release() override
    {
        m_insert.reset();
        m_update.reset();
        m_job.appended = m_job.updated = 0; // rolled back
    }
    void MergeStation(StationRows& st);
    void AddStations();
    QString UpdateSql() const;

    // The same object as the counters of the base class refer to, so ++m_job.updated and
    // m_counters.updated change one number.
    GenericWxJob& m_job;
    std::vector<Staged> m_staged;
    // Also holds stations whose lines were all refused; m_list has just those with an accepted
    // line.
    std::vector<StationRows> m_stations;           // file order of first sight
    std::unordered_map<QString, size_t> m_byKey;  // station key to m_stations
    std::vector<size_t> m_list;                    // merge order
    std::unique_ptr<PreparedStatement> m_insert;
    std::unique_ptr<PreparedStatement> m_update;
    // Reused for the staging insert (30 values), the WXObs insert (32) and the update (33 with the
    // rowid). Each user sets the size it needs first.
    QVariantList m_params;
    std::string m_lastStation; // the previous line's station text
    size_t m_lastIndex = 0;    // and its place in m_stations
};

QString Joined(const std::string& date, const std::string& time)
{
    return Q(date) + QLatin1Char(' ') + Q(time);
}

// Takes one line through splitting, defaults, checks, conversion and staging. A refused line is
// logged and counted by Reject and leaves no staged row, though it may have registered its station
// or moved the gauge reading on.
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
    // A time in the job that is not null replaces the line's own, even where the line has one. The
    // station further down only fills an empty field.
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
    // The shortest full date has eight characters, "1/1/2020" or "20200101"; "1/1/20" is refused
    // here.
    if (date.size() < 8)
        return Reject(QStringLiteral("\tRecord Number %1, ObsDate is not valid: %2\n").arg(record).arg(Joined(date, time)));
    int month = 0, day = 0, year = 0;
    SplitGenericDate(date, m_job.layout.dateFormat, month, day, year);
    const auto badDate = [&](const char* what) {
        Reject(QStringLiteral("\tRecord Number %1, %2: %3.\n").arg(record).arg(QLatin1String(what)).arg(Joined(date, time)));
    };
    // Both ends are allowed: 1900 and 2100 pass.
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
    const QString mdy = CFormat("%d/%d/%04d", month, day, year);
    // The minutes are left out, so observations are kept by the hour: 14:10 and 14:50 of one day
    // both become 14:00, and the merge takes the second as a repeat.
    const DateTime when(year, month, day, hour, 0, 0);
    // The range checks above let a day such as 30 February through; the status of the built date
    // decides on those.
    if (when.GetStatus() != DateTime::valid)
        return Reject(QStringLiteral("\tRecord Number %1, Date/Time is not valid: %2\n").arg(record).arg(mdy));
    // Compared with the minutes still in: at 14:30 a line for 14:45 is refused, although its
    // stored hour of 14:00 has passed.
    if (!m_job.bEnableFuture && DateTime(year, month, day, hour, minute, 0) > m_now)
        return Reject(QStringLiteral("\tRecord Number %1, Date is not valid (future): %2\n").arg(record).arg(mdy));

    // Files tend to list a station's lines together, so a line with the same station text as the
    // one before reuses its index and skips building the key and the lookup.
    size_t index = m_lastIndex;
    if (m_stations.empty() || station != m_lastStation) {
        const QString id = Q(station);
        const QString key = StationKey(id);
        auto found = m_byKey.find(key);
        if (found == m_byKey.end()) {
            found = m_byKey.emplace(key, m_stations.size()).first;
            // The index stored in m_byKey is the size before this push, so the two steps belong
            // together. Indexes are kept rather than pointers because the vector may move its
            // elements as it grows.
            m_stations.push_back({id, {}, 0.0, false});
        }
        index = m_lastIndex = found->second;
        m_lastStation = station;
    }
    StationRows& st = m_stations[index];

    Staged s;
    s.line = line.number;
    s.when = when;
    s.dbWhen = QString::fromStdString(when.ToDbText());
    s.hour = hour;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::string& text = f[static_cast<size_t>(kSlots[slot].field)];
        // A marker leaves the slot's bit unset, which differs from a zero: "0" is stored as 0,
        // "-99" not at all.
        if (IsMissingValue(text))
            continue;
        switch (kSlots[slot].kind) {
        case Kind::Int: s.Put(slot, static_cast<double>(GenericInt(text))); break;
        case Kind::Real: s.Put(slot, GenericReal(text)); break;
        // Only the first character counts, so "Yes", "y" and "1" give 1. Other text gives 0, which
        // is a value and will overwrite a stored flag.
        case Kind::Flag: s.Put(slot, text[0] == 'Y' || text[0] == 'y' || text[0] == '1' ? 1.0 : 0.0); break;
        }
    }
    // A humidity below 1 is raised to 1 before the check for impossible values, so 0 is stored as
    // 1 instead of refusing the line.
    for (const int slot : {kSlotRH, kSlotRHMin})
        if (s.Has(slot) && s.v[slot] < 1)
            s.v[slot] = 1;
    // A gauge reading overrides any HourlyPrecip the line gave. Readings of 1.20, 1.50, 0.10 and
    // 0.25 give 0, 0.30, no value and 0.15. The differences follow the order of the file, not of
    // the times, since sorting comes later.
    if (!IsMissingValue(f[kWxRainGauge])) {
        // Differences of one station's readings; a reading below the last
        // is a reset of the gauge and gives no value.
        const double reading = GenericReal(f[kWxRainGauge]);
        if (!st.bGauge) {
            s.Put(kSlotHourly, 0.0);
        } else if (reading < st.lastGauge) {
            s.Clear(kSlotHourly);
            WriteLog(log, CFormat("\tRecord Number %ld, Warning: Rain Gauge reading %.2f is below the last "
                                            "reading %.2f of StationID %s: no Hourly Precip\n",
                                            record, reading, st.lastGauge, station.c_str()));
        } else {
            s.Put(kSlotHourly, reading - st.lastGauge);
        }
        st.lastGauge = reading;
        st.bGauge = true;
    }
    // What the weather editor would refuse is refused here too; the gauge
    // reading above still counts as the last one.
    const QString impossible = ImpossibleSlotLine(s, line.number, Joined(date, time));
    if (!impossible.isEmpty())
        return Reject(impossible);
    // A refused direction does not decide how the file's directions read.
    if (s.Has(kSlotWDir) && s.v[kSlotWDir] > 8)
        m_job.bDegrees = true;
    // An empty row list means this is the station's first accepted line, so it enters m_list once.
    // Stations first accepted in the order A, B, C are merged as C, B, A.
    if (st.rows.empty()) {
        // An accepted record lists its station: the first station goes in
        // first, later ones in front.
        m_list.insert(m_list.empty() ? m_list.end() : m_list.begin(), index);
    }
    // Set just before the insert, the one database call here, so that Run can name this line if it
    // fails.
    m_line = line.number;
    m_params.resize(4 + kSlotCount);
    m_params[0] = st.id;
    m_params[1] = s.dbWhen;
    m_params[2] = hour == 13 ? QStringLiteral("O") : QStringLiteral("R");
    m_params[3] = QVariant::fromValue<qlonglong>(hour);
    for (int slot = 0; slot < kSlotCount; ++slot)
        m_params[4 + slot] = s.Value(slot);
    m_stage->Execute(m_params);
    // The index is taken before the push below, when the size is the place the new row will get.
    // Both come after the insert, so a row that failed to stage isn't listed.
    st.rows.push_back(m_staged.size());
    m_staged.push_back(std::move(s));
}

// Its parameters stand in the order of the WXObs insert, with the rowid added at the end, so
// MergeStation can fill one list for both.
QString GenericWxReader::UpdateSql() const
{
    // A value the line lacks leaves the stored one.
    QStringList sets;
    for (const Slot& slot : kSlots)
        sets << QStringLiteral("[%1]=COALESCE(?,[%1])").arg(QLatin1String(slot.column));
    return QStringLiteral("UPDATE [WXObs] SET [StationID]=?,[ObsDate]=?,[ObsType]=?,[Hour]=?,[DailyObs]=?,"
                          "[CORCT2]=COALESCE(?,[CORCT2]),%1 WHERE rowid=?")
        .arg(sets.join(QLatin1Char(',')));
}

// Merges one station's lines in time order. The rows already stored are read once into a map keyed
// by second, so each line needs a lookup in memory rather than a query.
void GenericWxReader::MergeStation(StationRows& st)
{
    std::vector<size_t>& rows = st.rows;
    // Stable, so lines for the same hour keep their file order and the first of them in the file
    // is the one merged.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](size_t a, size_t b) { return m_staged[a].when < m_staged[b].when; });
    m_line = rows.empty() ? 0 : m_staged[rows.front()].line;
    const QVariant regular = m_db.QueryValue(
        QStringLiteral("SELECT [RegSchedObs] FROM [WxStation] WHERE [StationID] = ?"), {st.id});
    // A station not yet in WxStation gives null here, because AddStations runs only after the
    // merges; 13 is then its regular hour.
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
        // emplace keeps the first row it meets, so if two stored rows fall in the same second, the
        // update goes to the one read first.
        for (; !rs.IsEOF(); rs.MoveNext())
            existing.emplace(SecondKey(rs.m_when), Existing{rs.m_rid, !rs.IsFieldNull(&rs.m_sow)});
    }

    const bool bReject = m_job.layout.dupHandling == kDupReject;
    const auto stamp = [](const Staged& s) { return QString::fromStdString(s.when.Format("%m/%d/%Y %H:%M")); };
    // Lies below the key of any real time, so the first row is never taken for a repeat.
    long long last = LLONG_MIN;
    Transaction savepoint(m_db);
    QVariantList& params = m_params;
    params.resize(6 + kSlotCount);
    for (const size_t i : rows) {
        CheckCancel();
        const Staged& s = m_staged[i];
        m_line = s.line;
        const long long key = SecondKey(s.when);
        // Sorting has put equal times next to each other, so comparing with the previous key finds
        // every repeat. The key is remembered even if the line is then refused as a duplicate, and
        // its repeat counts as bad data.
        if (key == last) {
            // The earlier line of the station and hour has been merged.
            Reject(QStringLiteral("\tError: Line Number %1, StationID %2 Date: %3 repeats an earlier record\n")
                       .arg(s.line)
                       .arg(st.id, stamp(s)));
            continue;
        }
        last = key;
        const auto found = existing.find(key);
        // Duplicates of stored rows have their own counter, apart from badData; Run adds both to
        // its result.
        if (found != existing.end() && bReject) {
            WriteLog(m_job.pLog,
                     QStringLiteral("\tDuplicate record rejected  StationID: %1 Date: %2\n").arg(st.id, stamp(s)));
            ++m_job.duplicates;
            continue;
        }
        // Stays null without a wind direction, so an update leaves the stored CORCT2 alone.
        QVariant azimuth;
        for (int slot = 0; slot < kSlotCount; ++slot)
            params[6 + slot] = s.Value(slot);
        if (s.Has(kSlotWDir)) {
            long wdir = 0, degrees = 0;
            // Must follow the loop that filled the slots, as the converted direction replaces the
            // raw one there.
            GenericWindDirection(static_cast<long>(s.v[kSlotWDir]), m_job.bDegrees, wdir, degrees);
            params[6 + kSlotWDir] = QVariant::fromValue<qlonglong>(wdir);
            azimuth = QVariant::fromValue<qlonglong>(degrees);
        }
        // An update never clears a stored SOW, so the finished row has one if either the line or
        // the old row does.
        const bool bSow = s.Has(kSlotSOW) || (found != existing.end() && found->second.bSow);
        // The 13:00 observation is always the daily one. At another regular hour it takes a SOW
        // too: with a regular hour of 14, a 14:00 line counts as daily only if the row has one.
        const int daily = s.hour == 13 || (s.hour == obsHour && bSow) ? 1 : 0;
        params[0] = st.id;
        params[1] = s.dbWhen;
        params[2] = s.hour == 13 ? QStringLiteral("O") : QStringLiteral("R");
        params[3] = QVariant::fromValue<qlonglong>(s.hour);
        params[4] = QVariant::fromValue<qlonglong>(daily);
        params[5] = azimuth;
        if (found != existing.end()) {
            // The rowid is for the update's WHERE alone and comes off again, as the next line may
            // be an insert with one parameter fewer.
            params.append(QVariant::fromValue<qlonglong>(found->second.rid));
            m_update->Execute(params);
            params.removeLast();
            ++m_job.updated;
        } else {
            m_insert->Execute(params);
            ++m_job.appended;
        }
        // Only a warning, given after the row has been written; exactly 2.00 inches passes without
        // one.
        if (s.Has(kSlotPPTAMT) && s.v[kSlotPPTAMT] > 2.0)
            WriteLog(m_job.pLog, CFormat("Warning: StationID %s Date: %s Precip Amount = %.2f inches "
                                                   "(> 2.00 inches)\n",
                                                   st.id.toLatin1().constData(),
                                                   s.when.Format("%m/%d/%Y").c_str(), s.v[kSlotPPTAMT]));
    }
    // Closes the station's own inner transaction. The rows last only once Run commits the outer
    // one, so a cancel during a later station still takes them back.
    savepoint.Commit();
}

void GenericWxReader::AddStations()
{
    CSIGStationSet rs(&m_db);
    // A filter that matches nothing opens the set empty, since it serves only to add rows.
    rs.m_strFilter = QStringLiteral("0 = 1");
    rs.Open();
    for (const size_t i : m_list) {
        const StationRows& st = m_stations[i];
        // The rows are sorted by now, so an error names the line with the station's earliest time,
        // not its first line in the file.
        m_line = st.rows.empty() ? 0 : m_staged[st.rows.front()].line;
        const QVariant known =
            m_db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [WxStation] WHERE [StationID] = ?"), {st.id});
        if (known.toInt() > 0)
            continue;
        rs.AddNew();
        rs.m_StationID = st.id;
        SetNewStationDefaults(rs);
        // Set after the defaults, so the 20 blanks stand whatever name those give.
        rs.m_Name = QString(20, QLatin1Char(' '));
        rs.Update();
        ++m_job.stationsAdded;
        WriteLog(m_job.pLog, QStringLiteral("\tAdded Station: %1\n").arg(st.id));
    }
}

void GenericWxReader::BeginStaging(size_t)
{
    // The four fixed columns come first, then the slots, which is the order ReadLine fills in
    // m_params.
    m_stage = std::make_unique<PreparedStatement>(
        m_db, QStringLiteral("INSERT INTO [vtlTempWx] ([StationID],[ObsDate],[ObsType],[Hour],%1) VALUES (%2)")
                  .arg(SlotColumns("[", "]", ","), Marks(4 + kSlotCount)));
}

void GenericWxReader::MergeStaged()
{
    // Both statements are prepared once and serve every station; MergeStation relies on them being
    // there.
    m_insert = std::make_unique<PreparedStatement>(
        m_db, QStringLiteral("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[Hour],[DailyObs],[CORCT2],"
                             "%1) VALUES (%2)")
                  .arg(SlotColumns("[", "]", ","), Marks(6 + kSlotCount)));
    m_update = std::make_unique<PreparedStatement>(m_db, UpdateSql());
    size_t done = 0;
    for (const size_t i : m_list) {
        m_sink.SetText(QStringLiteral("Updating WxObs %1").arg(m_stations[i].id));
        MergeStation(m_stations[i]);
        // With 4 stations the bar goes to 62, 75, 87 and 100. An empty list never gets here, so
        // there is no division by zero.
        m_sink.SetProgress(static_cast<int>(50 + ++done * 50 / m_list.size()));
    }
    m_insert.reset();
    m_update.reset();
    AddStations();
}

void GenericWxReader::WriteSummary()
{
    FILE* log = m_job.pLog;
    // Counts stations with at least one accepted line, while the records processed include the
    // refused ones.
    m_job.stations = static_cast<int>(m_list.size());
    if (m_job.layout.dupHandling == kDupReject)
        WriteLog(log, CFormat("Processed %ld weather records for %d stations:\n\tAppended %ld records.\n"
                                        "\tRejected %ld duplicate records.\n\tRejected %ld records for bad data.\n"
                                        "\tAdded %d new stations.\n",
                                        m_job.read, m_job.stations, m_job.appended, m_job.duplicates,
                                        m_job.badData, m_job.stationsAdded));
    else
        WriteLog(log, CFormat("Processed %ld weather records for %d stations:\n\tAppended %ld records.\n"
                                        "\tUpdated %ld existing records.\n\tRejected %ld records for bad data.\n"
                                        "\tAdded %d new stations.\n",
                                        m_job.read, m_job.stations, m_job.appended, m_job.updated,
                                        m_job.badData, m_job.stationsAdded));
    WriteLog(log, m_job.bDegrees ? QStringLiteral("Wind direction values were imported as degrees (0-360).\n")
                                 : QStringLiteral("Wind direction values were imported as points (1-8).\n"));
}

} // namespace

bool IsMissingValue(std::string_view text)
{
    static const std::string_view markers[] = {"-9999", "-9999.", "-999", "-99", "-", "**"};
    // Blanks alone are no value (a fixed-width field left empty).
    if (text.find_first_not_of(' ') == std::string_view::npos)
        return true;
    // The whole text has to match: "-99" is missing, but "-99.0" or " -99" is read as a number.
    return std::find(std::begin(markers), std::end(markers), text) != std::end(markers);
}

// Gives both forms of a direction, whichever one the file uses: wdir as a point and azimuth in
// degrees.
void GenericWindDirection(long v, bool bDegrees, long& wdir, long& azimuth)
{
    if (!bDegrees) {
        wdir = v;
        // Point 2 gives 90 and 7 gives 315; 8 gives 360, which is turned into 0 below.
        azimuth = v * 45;
        if (azimuth < 0)
            azimuth += 360;
        if (azimuth >= 360)
            azimuth = 0;
        return;
    }
    // The degrees are kept as given, and the point is the nearest of eight: 200 gives (200 - 23) /
    // 45 + 1 = 4. North wraps around zero and so has a test of its own. Values outside 0 to 360
    // pass through unchanged.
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
    // The run only adds to these counters and only ever turns bDegrees on, so they are cleared
    // here in case the job has been through an earlier run.
    job.read = job.appended = job.updated = job.duplicates = job.badData = 0;
    job.stations = job.stationsAdded = 0;
    job.bDegrees = false;
    return GenericWxReader(job, sink).Run();
}
