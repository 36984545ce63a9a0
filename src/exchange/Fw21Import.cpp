/*
 * Brings one FW21 file into a station's weather observations. ImportFw21File reads the records
 * with CFw21Reader, stages each in vtlTempWx together with the extremes and rain of its last 24
 * hours, and lets HourlyMerge carry the staged rows over to the weather set; the daily flags and
 * state of weather follow. The staging table must exist before StagingInsert prepares its
 * statement, and the record sets on it must be closed before it is dropped. An outer transaction
 * spans all of this and is committed as the last database step.
 */
#include "exchange/Fw21Import.h"

#include "database/CSIGStationSet.h"
#include "database/CWxSet.h"
#include "database/schema/StagingTables.h"
#include "exchange/Fw21File.h"
#include "exchange/HourlyMerge.h"
#include "exchange/WxImportRows.h"
#include "exchange/WxImportStations.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/time/DateTime.h"

#include <QFile>


#include <cmath>
#include <cstring>
#include <string>

namespace {

// A failed drop is swallowed, so the cleanup itself does not end an import.
void DropStaging(Database& db)
{
    try {
        db.ExecuteSQL(QStringLiteral("DROP TABLE [vtlTempWx]"));
    } catch (const DbException&) {
    }
}

// Exact comparison works because the mark is assigned and not computed. A wind, gust or solar
// value written as -999 in the file counts as missing too.
bool Missing(double v)
{
    return v == kFw21Missing;
}

// Cuts toward zero, so 71.9 is stored as 71; a missing value becomes a null.
QVariant Whole(double v)
{
    return Missing(v) ? QVariant() : QVariant::fromValue<qlonglong>(static_cast<qlonglong>(std::trunc(v)));
}

QVariant WholeInt(int v)
{
    return v == -999 ? QVariant() : QVariant::fromValue<qlonglong>(v);
}

// Falls back to 13 when the station has no row or its row has no scheduled hour.
int ObservationHour(Database& db, const QString& stationID)
{
    CSIGStationSet st(&db);
    st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(stationID);
    st.Open();
    return st.IsEOF() || st.IsFieldNull(&st.m_RegSchedObs) ? 13 : static_cast<int>(st.m_RegSchedObs);
}

// The extremes and sums of the 24 hours that end with record i.
struct Window
{
    // An extreme stays -999 when no record of the window gives the value. hours counts records
    // with rain, so two such records within one hour count as 2.
    double tMin, tMax, hMin, hMax, sum;
    long hours;
};

// Walks back from record i and stops at the first record 24 hours or more older, which relies on
// the file being in time order. With hourly data, 13:00 takes in records back to 14:00 the day
// before, 24 in all; 13:00 the day before is left out.
Window WindowOf(const std::vector<Fw21Record>& recs, size_t i)
{
    const Fw21Record& r = recs[i];
    Window w{r.temp, r.temp, r.rh, r.rh, Missing(r.precip) ? 0.0 : std::fmax(r.precip, 0.0),
             !Missing(r.precip) && r.precip > 0 ? 1L : 0L};
    // Visits i - 1 down to 0, and nothing when i is 0. The index is unsigned, so the test has to
    // come before the decrement takes effect.
    for (size_t j = i; j-- > 0;) {
        const Fw21Record& p = recs[j];
        if (r.time64 - p.time64 >= 86400)
            break;
        if (!Missing(p.temp)) {
            // The missing test comes first because -999 would otherwise win as the minimum against
            // each real reading.
            if (Missing(w.tMin) || p.temp < w.tMin)
                w.tMin = p.temp;
            if (Missing(w.tMax) || p.temp > w.tMax)
                w.tMax = p.temp;
        }
        if (!Missing(p.rh)) {
            if (Missing(w.hMin) || p.rh < w.hMin)
                w.hMin = p.rh;
            if (Missing(w.hMax) || p.rh > w.hMax)
                w.hMax = p.rh;
        }
        if (!Missing(p.precip)) {
            w.sum += p.precip;
            if (p.precip > 0)
                ++w.hours;
        }
    }
    return w;
}

// The staged row of record i as values by column.
WxRowValues StagedRow(const std::vector<Fw21Record>& recs, size_t i, const QString& stationID)
{
    // Sets the same columns from the same values as StagingInsert::Insert, so a change to one must
    // be made in the other.
    const Fw21Record& r = recs[i];
    const Window w = WindowOf(recs, i);
    DateTime when(r.year, r.month, r.day, r.hour, 0, 0);
    // Observations are filed under the nearest hour: 13:30 stays 13:00 and 13:31 becomes 14:00.
    // Adding a span carries over day, month and year ends, and the Hour column is taken from the
    // result.
    if (r.minute > 30)
        when += DateTimeSpan(0, 1, 0, 0);
    WxRowValues row;
    row.Set("StationID", stationID);
    row.Set("ObsDate", QString::fromStdString(when.ToDbText()));
    row.Set("Hour", QVariant::fromValue<qlonglong>(when.GetHour()));
    row.Set("ObsType", QStringLiteral("R"));
    row.Set("Temp", Whole(r.temp));
    row.Set("RH", Whole(r.rh));
    row.Set("WS", Whole(r.ws));
    if (r.wdir != -999) {
        row.Set("WDir", QVariant::fromValue<qlonglong>(WindDirClass(r.wdir)));
        row.Set("CORCT2", QVariant::fromValue<qlonglong>(r.wdir));
    }
    row.Set("GustSpd", Whole(r.gust));
    row.Set("GustDir", WholeInt(r.gustDir));
    row.Set("TmpMax", Whole(w.tMax));
    row.Set("TmpMin", Whole(w.tMin));
    row.Set("RHMax", Whole(w.hMax));
    row.Set("RHMin", Whole(w.hMin));
    row.Set("PPTAMT", w.sum);
    row.Set("PPTDUR", QVariant::fromValue<qlonglong>(w.hours));
    if (!Missing(r.precip))
        row.Set("HourlyPrecip", r.precip);
    row.Set("SolarRadiation", Whole(r.solar));
    row.Set("SnowFlag", WholeInt(r.snow));
    row.Set("WetFlag", QVariant::fromValue<qlonglong>(0));
    return row;
}

// Stages records through one prepared statement naming every weather column,
// with the values bound straight from the record; a column it never binds
// stays null. Records of years with no four-digit stored date go through
// StagedRow and the layer instead. Database errors throw.
class StagingInsert
{
public:
    // The statement is prepared here, so vtlTempWx has to exist already.
    StagingInsert(Database& db, const QString& stationID)
        : m_db(db), m_station(stationID.toUtf8()), m_stationText(stationID), m_stmt(db, InsertSql())
    {
    }

    void Insert(const std::vector<Fw21Record>& recs, size_t i)
    {
        const Fw21Record& r = recs[i];
        // The limit is 9998 and not 9999 because rounding up late on 31 December moves to the next
        // year, and 10000 would not fit four digits.
        if (r.year < 1000 || r.year > 9998) {
            InsertWxRow(m_db, StagedRow(recs, i, m_stationText), "vtlTempWx");
            return;
        }
        const Window w = WindowOf(recs, i);
        char date[20];
        // The hour bound below is the rounded one, in agreement with the date text.
        const int hour = StoredDate(r, date);
        m_stmt.BindText(m_stationID, m_station.constData(), static_cast<int>(m_station.size()));
        m_stmt.BindText(m_obsDate, date, 19);
        m_stmt.BindInt(m_hour, hour);
        m_stmt.BindText(m_obsType, "R", 1);
        Whole(m_temp, r.temp);
        Whole(m_rh, r.rh);
        Whole(m_ws, r.ws);
        // The class and the degrees go in together or not at all. Nulls are bound outright because
        // one statement serves every record, so nothing depends on old values being cleared
        // between runs.
        if (r.wdir != -999) {
            m_stmt.BindInt(m_wdir, WindDirClass(r.wdir));
            m_stmt.BindInt(m_corct2, r.wdir);
        } else {
            m_stmt.BindNull(m_wdir);
            m_stmt.BindNull(m_corct2);
        }
        Whole(m_gustSpd, r.gust);
        WholeInt(m_gustDir, r.gustDir);
        Whole(m_tmpMax, w.tMax);
        Whole(m_tmpMin, w.tMin);
        Whole(m_rhMax, w.hMax);
        Whole(m_rhMin, w.hMin);
        m_stmt.BindDouble(m_pptAmt, w.sum);
        m_stmt.BindInt(m_pptDur, w.hours);
        if (Missing(r.precip))
            m_stmt.BindNull(m_hourlyPrecip);
        else
            m_stmt.BindDouble(m_hourlyPrecip, r.precip);
        Whole(m_solar, r.solar);
        WholeInt(m_snow, r.snow);
        m_stmt.BindInt(m_wetFlag, 0);
        m_stmt.Run();
    }

private:
    static QString InsertSql()
    {
        std::string sql = "INSERT INTO [vtlTempWx] (";
        std::string marks;
// Each column adds one bracketed name and one question mark, which keeps the two lists equally
// long and in the same order.
#define VTL_WX_STAGED_(kind, member, column, def)                                                  \
    if (!marks.empty()) {                                                                          \
        sql += ',';                                                                                \
        marks += ',';                                                                              \
    }                                                                                              \
    sql += std::string("[") + column + "]";                                                        \
    marks += '?';
        CWXSET_COLUMNS(VTL_WX_STAGED_)
#undef VTL_WX_STAGED_
        sql += ") VALUES (" + marks + ")";
        return QString::fromStdString(sql);
    }

    // Parameters count from 1, Index from 0. The result is right only while Index follows the
    // column order of CWXSET_COLUMNS.
    static int Position(const char* column) { return WxRowValues::Index(column) + 1; }

    // "YYYY-MM-DD HH:00:00" of the record's hour, the next hour past half
    // past; returns that hour.
    static int StoredDate(const Fw21Record& r, char* out)
    {
        static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        int y = r.year, m = r.month, d = r.day, h = r.hour;
        // The test itself moves the hour on, so 13:45 gives 14 without entering the block. 23:45
        // on 31 December 2023 runs through all the carries to 2024-01-01 00:00, and 23:45 on 28
        // February gives the 29th only in a leap year.
        if (r.minute > 30 && ++h == 24) {
            h = 0;
            const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
            if (++d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) {
                d = 1;
                if (++m > 12) {
                    m = 1;
                    ++y;
                }
            }
        }
        // Fills the digits from the right and pads with zeros, so 7 in width 2 is "07".
        const auto put = [&](int at, int v, int width) {
            for (int k = width - 1; k >= 0; --k, v /= 10)
                out[at + k] = static_cast<char>('0' + v % 10);
        };
        // The 20 bytes include the closing zero, so out must have room for them. Minutes and
        // seconds keep the zeros of this pattern.
        std::memcpy(out, "0000-00-00 00:00:00", 20);
        put(0, y, 4);
        put(5, m, 2);
        put(8, d, 2);
        put(11, h, 2);
        return h;
    }

    void Whole(int at, double v)
    {
        if (Missing(v))
            m_stmt.BindNull(at);
        else
            m_stmt.BindInt(at, static_cast<qint64>(std::trunc(v)));
    }
    void WholeInt(int at, int v)
    {
        if (v == -999)
            m_stmt.BindNull(at);
        else
            m_stmt.BindInt(at, v);
    }

    Database& m_db;
    const QByteArray m_station;
    const QString m_stationText;
    PreparedStatement m_stmt;
    // Positions are looked up once per import, not once per record.
    const int m_stationID = Position("StationID"), m_obsDate = Position("ObsDate"), m_hour = Position("Hour"),
              m_obsType = Position("ObsType"), m_temp = Position("Temp"), m_rh = Position("RH"),
              m_ws = Position("WS"), m_wdir = Position("WDir"), m_corct2 = Position("CORCT2"),
              m_gustSpd = Position("GustSpd"), m_gustDir = Position("GustDir"), m_tmpMax = Position("TmpMax"),
              m_tmpMin = Position("TmpMin"), m_rhMax = Position("RHMax"), m_rhMin = Position("RHMin"),
              m_pptAmt = Position("PPTAMT"), m_pptDur = Position("PPTDUR"),
              m_hourlyPrecip = Position("HourlyPrecip"), m_solar = Position("SolarRadiation"),
              m_snow = Position("SnowFlag"), m_wetFlag = Position("WetFlag");
};

} // namespace

// False means cancelled and nothing else. A file that cannot be read is reported and counted as an
// error, then the import runs on with no records and returns true. Database errors leave as
// exceptions.
bool ImportFw21File(Fw21ImportJob& job, ProgressSink& sink)
{
    Database& db = *job.pDb;
    FILE* log = job.pLog;
    // One transaction from the first write to the last pass: staging, merge,
    // daily flags and state of weather. A failure, a cancel or a kill leaves
    // the project as it was before the file.
    Transaction whole(db);
    if (TempWxTableExists(db))
        DropStaging(db);

    sink.SetText(QStringLiteral("Reading %1").arg(job.path));
    CFw21Reader reader;
    const int read = reader.ReadFile(QFile::encodeName(job.path).toStdString(), log);
    // Each line the reader skipped counts as an error in the final total.
    long errors = reader.m_nSkipped;
    if (read != 0) {
        const QString text = QStringLiteral("Error loading %1 as FW21 file\n").arg(job.path);
        WriteLog(log, text);
        ++errors;
        if (job.onReadFailure)
            job.onReadFailure(text);
    }
    // The id is cut to six characters once, and this cut form is used for staging, filtering and
    // merging alike.
    const QString station = job.stationID.left(6);
    const int obsHour = ObservationHour(db, station);

    MakeTempWxTable(db);
    const std::vector<Fw21Record>& recs = reader.m_records;
    const long n = static_cast<long>(recs.size());
    ThrottledText text(sink);
    {
        Transaction staging(db);
        StagingInsert stage(db, station);
        int shown = -1; // each position once: every report waits for the window
        for (size_t i = 0; i < recs.size(); ++i) {
            // Leaving here undoes the outer transaction too, and the counts in job are not
            // touched.
            if (sink.IsCancelled()) {
                // Rolled back with the staging transaction.
                return false;
            }
            text.Send([&] { return QStringLiteral("Processing FW21 record %1").arg(i); });
            // n cannot be 0 here, as the loop needs a record to run. Record 150 of 200 gives 75,
            // and the last one gives 99.
            const int percent = static_cast<int>(static_cast<long>(i) * 100 / n);
            if (percent != shown)
                sink.SetProgress(shown = percent);
            stage.Insert(recs, i);
        }
        staging.Commit();
    }

    CWxSet staged(&db);
    staged.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(station);
    staged.m_strSort = QStringLiteral("[ObsDate]");
    staged.Open(Recordset::dynaset, StagedWxSql());
    CWxSet wx(&db);
    wx.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(station);
    wx.m_strSort = QStringLiteral("[ObsDate]");
    wx.Open();
    sink.SetProgress(0);

    MergeCounts counts;
    ResolvedStation st;
    // The file names no station, so the one id of the job stands for all three roles.
    st.listed = st.key = st.target = station;
    st.obsHour = obsHour;
    long processed = 0;
    HourlyMerge merge(db, log, processed, sink, job.bOverwrite, counts, text);
    merge.m_bDailyObsNeedsSow = false;
    merge.m_bWarnLargePrecip = false;
    merge.m_nProgressTotal = n;
    // Nested inside the outer transaction, so that the merge can be undone by itself before the
    // staging table is dropped.
    db.BeginTrans();
    try {
        merge.MergeStation(staged, wx, st);
    } catch (...) {
        db.Rollback();
        throw;
    }
    // Cancelling is switched off before the state is read, so the answer taken here holds for the
    // commit or rollback that follows.
    sink.EnableCancel(false);
    const bool bCancelled = sink.IsCancelled();
    if (bCancelled) {
        db.Rollback();
        // Closed first, since the record set still reads from the table about to be dropped.
        staged.Close();
        DropStaging(db);
    } else {
        sink.SetText(QStringLiteral("Setting DailyObs..."));
        db.CommitTrans();
        // wx was opened before the merge, so it is read again to see the merged rows. The second
        // Requery lets the last pass start over from the first row with the new daily flags.
        wx.Requery();
        if (!wx.IsEOF()) {
            wx.SetDailyObsFlags(obsHour);
            wx.Requery();
            wx.ComputeSrSowWetFlag();
        }
        // The total joins skipped lines, a failed read and the merge's own errors.
        errors += counts.errors;
        WriteLog(log, QStringLiteral("%1 records processed\n%2 records updated\n%3 records appended\n%4 errors\n")
                          .arg(processed)
                          .arg(counts.updated)
                          .arg(counts.appended)
                          .arg(errors));
        job.errors = static_cast<int>(errors);
        job.processed = processed;
        job.updated = counts.updated;
        job.appended = counts.appended;
        staged.Close();
        DropStaging(db);
        // Without this commit the outer transaction rolls back, which is what happens on the
        // cancelled branch.
        whole.Commit();
    }
    sink.EnableCancel(true);
    return !bCancelled;
}
