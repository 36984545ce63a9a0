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

namespace {

void DropStaging(Database& db)
{
    try {
        db.ExecuteSQL(QStringLiteral("DROP TABLE [vtlTempWx]"));
    } catch (const DbException&) {
    }
}

bool Missing(double v)
{
    return v == kFw21Missing;
}

QVariant Whole(double v)
{
    return Missing(v) ? QVariant() : QVariant::fromValue<qlonglong>(static_cast<qlonglong>(std::trunc(v)));
}

QVariant WholeInt(int v)
{
    return v == -999 ? QVariant() : QVariant::fromValue<qlonglong>(v);
}

int ObservationHour(Database& db, const QString& stationID)
{
    CSIGStationSet st(&db);
    st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(stationID);
    st.Open();
    return st.IsEOF() || st.IsFieldNull(&st.m_RegSchedObs) ? 13 : static_cast<int>(st.m_RegSchedObs);
}

// The staged row of record i, with the extremes and sums of the 24 hours
// that end with it.
WxRowValues StagedRow(const std::vector<Fw21Record>& recs, size_t i, const QString& stationID)
{
    const Fw21Record& r = recs[i];
    double tMin = r.temp, tMax = r.temp, hMin = r.rh, hMax = r.rh;
    double sum = Missing(r.precip) ? 0.0 : std::fmax(r.precip, 0.0);
    long hours = !Missing(r.precip) && r.precip > 0 ? 1 : 0;
    for (size_t j = i; j-- > 0;) {
        const Fw21Record& p = recs[j];
        if (r.time64 - p.time64 >= 86400)
            break;
        if (!Missing(p.temp)) {
            if (Missing(tMin) || p.temp < tMin)
                tMin = p.temp;
            if (Missing(tMax) || p.temp > tMax)
                tMax = p.temp;
        }
        if (!Missing(p.rh)) {
            if (Missing(hMin) || p.rh < hMin)
                hMin = p.rh;
            if (Missing(hMax) || p.rh > hMax)
                hMax = p.rh;
        }
        if (!Missing(p.precip)) {
            sum += p.precip;
            if (p.precip > 0)
                ++hours;
        }
    }

    DateTime when(r.year, r.month, r.day, r.hour, 0, 0);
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
    row.Set("TmpMax", Whole(tMax));
    row.Set("TmpMin", Whole(tMin));
    row.Set("RHMax", Whole(hMax));
    row.Set("RHMin", Whole(hMin));
    row.Set("PPTAMT", sum);
    row.Set("PPTDUR", QVariant::fromValue<qlonglong>(hours));
    if (!Missing(r.precip))
        row.Set("HourlyPrecip", r.precip);
    row.Set("SolarRadiation", Whole(r.solar));
    row.Set("SnowFlag", WholeInt(r.snow));
    row.Set("WetFlag", QVariant::fromValue<qlonglong>(0));
    return row;
}

} // namespace

bool ImportFw21File(Fw21ImportJob& job, ProgressSink& sink)
{
    Database& db = *job.pDb;
    FILE* log = job.pLog;
    if (TempWxTableExists(db))
        DropStaging(db);

    sink.SetText(QStringLiteral("Reading %1").arg(job.path));
    CFw21Reader reader;
    const int read = reader.ReadFile(QFile::encodeName(job.path).toStdString(), log);
    long errors = reader.m_nSkipped;
    if (read != 0) {
        const QString text = QStringLiteral("Error loading %1 as FW21 file\n").arg(job.path);
        WriteLog(log, text);
        ++errors;
        if (job.onReadFailure)
            job.onReadFailure(text);
    }
    const QString station = job.stationID.left(6);
    const int obsHour = ObservationHour(db, station);

    CreateTempWxTable(db);
    const std::vector<Fw21Record>& recs = reader.m_records;
    const long n = static_cast<long>(recs.size());
    ThrottledText text(sink);
    {
        Transaction staging(db);
        WxRowInserter stage(db, "vtlTempWx");
        int shown = -1; // each position once: every report waits for the window
        for (size_t i = 0; i < recs.size(); ++i) {
            if (sink.IsCancelled()) {
                // Rolled back with the staging transaction.
                return false;
            }
            text.Send([&] { return QStringLiteral("Processing FW21 record %1").arg(i); });
            const int percent = static_cast<int>(static_cast<long>(i) * 100 / n);
            if (percent != shown)
                sink.SetProgress(shown = percent);
            stage.Insert(StagedRow(recs, i, station));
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
    st.listed = st.key = st.target = station;
    st.obsHour = obsHour;
    long processed = 0;
    HourlyMerge merge(db, log, processed, sink, job.bOverwrite, counts, text);
    merge.m_bDailyObsNeedsSow = false;
    merge.m_bWarnLargePrecip = false;
    merge.m_nProgressTotal = n;
    db.BeginTrans();
    try {
        merge.MergeStation(staged, wx, st);
    } catch (...) {
        db.Rollback();
        throw;
    }
    sink.EnableCancel(false);
    const bool bCancelled = sink.IsCancelled();
    if (bCancelled) {
        db.Rollback();
        staged.Close();
        DropStaging(db);
    } else {
        sink.SetText(QStringLiteral("Setting DailyObs..."));
        db.CommitTrans();
        wx.Requery();
        if (!wx.IsEOF()) {
            wx.SetDailyObsFlags(obsHour);
            wx.Requery();
            wx.ComputeSrSowWetFlag();
        }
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
    }
    sink.EnableCancel(true);
    return !bCancelled;
}
