/*
 * Decides which catalogue station receives the rows of a file's station id, and appends the staged
 * daily rows to that station. Resolve comes first: it looks up the id, may ask the user, and adds
 * a missing station; its result then tells MergeStagedDays which staged rows to read and where to
 * put them. The merge walks the staged and the existing rows together in date order and afterwards
 * works out the station's derived columns again. Forget undoes an added station if its rows were
 * not kept. Progress and refusals go to one log along the way.
 */
#include "exchange/WxImportStations.h"

#include "database/CSIGStationSet.h"
#include "database/CWxSet.h"
#include "exchange/WxImportRows.h"
#include "models/NFDRS2016Model.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/text/CFormat.h"

namespace {

QString StationFilter(const QString& id)
{
    // Ids are cut to six characters here, as they are when a station or a row is stored, so a
    // longer id still finds its record: "1234567" looks for "123456".
    return QStringLiteral("[StationID] = ") + SqlQuote(id.left(6));
}

QString WrccFilter(const QString& id)
{
    // Unlike the station id, this id is compared in full.
    return QStringLiteral("[WRCC_ID] = ") + SqlQuote(id);
}

bool StationExists(Database& db, const QString& id)
{
    CSIGStationSet rs(&db);
    rs.m_strFilter = StationFilter(id);
    rs.Open();
    return !rs.IsEOF();
}

QByteArray Fmt(const QString& s)
{
    // The returned array is a temporary that lasts to the end of the full expression, so its
    // constData() may be used as an argument of the same CFormat call but must not be kept.
    return s.toUtf8();
}

} // namespace

bool IsProjectBusy(const DbException& e)
{
    return e.IsBusy();
}

void WriteLog(FILE* log, const QString& text)
{
    if (!log)
        return;
    // Text from a bad record may hold any byte: control characters go in
    // escaped, so the log stays a text file.
    QString shown;
    // Points at the caller's text until the first control character turns up, so ordinary text is
    // written without building a copy.
    const QString* out = &text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Newline, tab and carriage return pass because the log lines use them for layout or may
        // end with them. The second range covers DEL and the control codes 0x80 to 0x9F.
        const bool control = (c < 0x20 && c != u'\n' && c != u'\t' && c != u'\r') || (c >= 0x7F && c < 0xA0);
        if (!control) {
            if (out == &shown)
                shown += text.at(i);
            continue;
        }
        if (out != &shown) {
            // On the first control character the part before it is copied; from then on each
            // character is appended. "AB", 0x07, "C" is written as AB\x07C.
            shown = text.left(i);
            out = &shown;
        }
        shown += CFormat("\\x%02X", static_cast<unsigned>(c));
    }
    const QByteArray bytes = out->toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), log);
}

void SetNewStationDefaults(CSIGStationSet& rs)
{
    rs.m_NFDRSFM = rs.m_Aspect = rs.m_PsnOnSlope = QStringLiteral(" ");
    rs.m_Use88 = rs.m_Elevation = rs.m_ClimateCls = rs.m_SlopeCls = rs.m_HerbAnnual = 0;
    rs.m_StartKBDI = rs.m_Deciduous = rs.m_FM1Eq10 = 0;
    rs.m_LatDegrees = rs.m_LonDegrees = 0.0;
    rs.m_AvgPrecip = rs.m_Start1000 = 0.0f;
    rs.m_GreenJulian = DateTime(1999, 4, 15, 14, 0, 0);
    rs.m_FreezeJulian = DateTime(1999, 10, 15, 14, 0, 0);
}

void WarnLargePrecip(FILE* log, CWxSet& row)
{
    // Exactly 2.00 inches gives no warning, 2.01 does. A null amount is left out before its member
    // is read.
    if (row.IsFieldNull(&row.m_PPTAMT) || !(row.m_PPTAMT > 2.0))
        return;
    WriteLog(log, CFormat(
                      "Warning: StationID %s Date: %s Precip Amount = %.2f inches (> 2.00 inches)\n",
                      Fmt(row.m_StationID).constData(), row.m_ObsDate.Format("%m/%d/%y %H:%M").c_str(),
                      static_cast<double>(row.m_PPTAMT)));
}

WxStationResolver::WxStationResolver(Database& db, FILE* log, WrccChooser* chooser,
                                     ProgressSink& sink, bool humid, Style style)
    : m_db(db), m_pLog(log), m_pChooser(chooser), m_sink(sink), m_bHumid(humid), m_style(style)
{
}

// Starts from the id itself as the target and changes it only if the id is short, matches a
// station's WRCC id and the choice goes to that station. The log line is written before a station
// is added, so the "Using" line stands above "Added Station".
ResolvedStation WxStationResolver::Resolve(const QString& listed)
{
    ResolvedStation st;
    st.listed = listed;
    st.key = listed.trimmed().toUpper();
    st.target = st.key;
    // Only an id of fewer than six characters is looked up as a WRCC id here; a full-length id is
    // used as a station id without a question.
    const bool bShort = st.key.size() < 6;

    QString wexloId, wexloName;
    if (bShort) {
        CSIGStationSet wrcc(&m_db);
        wrcc.m_strFilter = WrccFilter(st.key);
        wrcc.Open();
        // A match counts only if its own station id has more than four characters once trimmed;
        // otherwise no question is asked and the short id stays the target.
        if (!wrcc.IsEOF() && wrcc.m_StationID.trimmed().size() > 4) {
            wexloId = wrcc.m_StationID.trimmed();
            wexloName = wrcc.m_Name.trimmed();
        }
    }
    bool bExists = StationExists(m_db, st.key);

    // Fw13 names the id as the file has it, Fwx the trimmed upper-case key.
    const QString usingId = m_style == Style::Fw13 ? listed : st.key;
    QString logText = bShort ? QStringLiteral("Using WRCC station ID: %1\n").arg(usingId)
                             : QStringLiteral("Using Wexlo station ID: %1\n").arg(usingId);

    if (!wexloId.isEmpty()) {
        const QString message =
            CFormat("WRCC stationID '%s' matches Wexlo stationID '%s - %s'.\n\nDo you want to: ",
                              Fmt(st.key).constData(), Fmt(wexloId).constData(),
                              Fmt(wexloName).constData());
        const QString first = QStringLiteral("Import data to '%1'").arg(wexloId);
        const QString second = QStringLiteral("Import data to '%1'").arg(st.key);
        // With no chooser the first choice is taken, so an unattended import sends the rows to the
        // matching catalogue station.
        const WrccChooser::Choice choice =
            m_pChooser ? m_pChooser->Choose(message, first, second) : WrccChooser::First;
        if (choice == WrccChooser::Skip) {
            const QString named = m_style == Style::Fw13 ? wexloId : st.key;
            logText = QStringLiteral("Skipping station ID: %1\n").arg(named);
            st.bSkip = true;
        } else if (choice == WrccChooser::Second) {
            // The rows go under the short id itself. If no station has that id, AddStation creates
            // one and fills it from the matching station, which it finds by the same WRCC id.
            st.target = st.key;
            bExists = StationExists(m_db, st.target);
        } else {
            st.target = wexloId;
            // Replaces the WRCC wording chosen above, since the rows now go to the catalogue id.
            logText = QStringLiteral("Using Wexlo station ID: %1\n").arg(wexloId);
            bExists = StationExists(m_db, st.target);
        }
    }

    WriteLog(m_pLog, logText);
    // A skipped id returns before anything is added, so the catalogue is unchanged.
    if (st.bSkip)
        return st;

    if (!bExists) {
        AddStation(st.target, st.key);
        st.bAdded = true;
        st.obsHour = 13;
    } else {
        CSIGStationSet rs(&m_db);
        rs.m_strFilter = StationFilter(st.target);
        rs.Open();
        // A station without a scheduled hour is treated as observing at 13.
        st.obsHour = rs.IsFieldNull(&rs.m_RegSchedObs) ? 13 : static_cast<int>(rs.m_RegSchedObs);
    }
    return st;
}

// Creates the target record, copied from the station whose WRCC id equals the key if there is one,
// otherwise from blank defaults. The fuel model columns are set the same way in both cases.
void WxStationResolver::AddStation(const QString& target, const QString& key)
{
    CSIGStationSet from(&m_db);
    from.m_strFilter = WrccFilter(key);
    from.Open();
    const bool bCopy = !from.IsEOF();

    CSIGStationSet rs(&m_db);
    // A condition that is never true opens the set without rows; it is needed only for AddNew.
    rs.m_strFilter = QStringLiteral("0 = 1");
    rs.Open();
    rs.AddNew();
    rs.m_StationID = target.left(6);
    if (bCopy) {
// A null in the source is set as null in the new record, not copied as whatever value the member
// holds.
#define VTL_COPY_(m)                                                                               \
    if (from.IsFieldNull(&from.m))                                                                 \
        rs.SetFieldNull(&rs.m);                                                                    \
    else                                                                                           \
        rs.m = from.m;
        // The station id is not in this list, so the new record keeps the target id set above.
        VTL_COPY_(m_Name) VTL_COPY_(m_NFDRSFM) VTL_COPY_(m_Use88) VTL_COPY_(m_LatDegrees)
        VTL_COPY_(m_LonDegrees) VTL_COPY_(m_Elevation) VTL_COPY_(m_ClimateCls)
        VTL_COPY_(m_SlopeCls) VTL_COPY_(m_HerbAnnual) VTL_COPY_(m_GreenJulian)
        VTL_COPY_(m_FreezeJulian) VTL_COPY_(m_StartKBDI) VTL_COPY_(m_Deciduous)
        VTL_COPY_(m_AvgPrecip) VTL_COPY_(m_Start1000) VTL_COPY_(m_FM1Eq10) VTL_COPY_(m_Aspect)
        VTL_COPY_(m_PsnOnSlope) VTL_COPY_(m_StnType) VTL_COPY_(m_Site) VTL_COPY_(m_State)
        VTL_COPY_(m_County) VTL_COPY_(m_ObsAgy) VTL_COPY_(m_ObsUnit) VTL_COPY_(m_TolvaRegion)
        VTL_COPY_(m_WRCC_ID) VTL_COPY_(m_DormantJulian) VTL_COPY_(m_UseDormant)
        VTL_COPY_(m_UseStick) VTL_COPY_(m_RegSchedObs) VTL_COPY_(m_NESDIS_ID)
#undef VTL_COPY_
    } else {
        SetNewStationDefaults(rs);
        // The name and hour are set here because SetNewStationDefaults leaves them alone.
        rs.m_Name = QStringLiteral(" ");
        rs.m_RegSchedObs = 13;
    }
    // The model's own constants of fuel models V to Z.
    NFDRS2016Model model;
    // The arrays are matched by index with the letters below: index 0 is V in all three, index 4
    // is Z. A change to one needs the same change in the others.
    long* scm[] = {&rs.m_SCM_V, &rs.m_SCM_W, &rs.m_SCM_X, &rs.m_SCM_Y, &rs.m_SCM_Z};
    int* humid[] = {&rs.m_MX_Humid_V, &rs.m_MX_Humid_W, &rs.m_MX_Humid_X, &rs.m_MX_Humid_Y,
                    &rs.m_MX_Humid_Z};
    const char models[] = {'V', 'W', 'X', 'Y', 'Z'};
    for (int i = 0; i < 5; ++i) {
        // The model has to be selected before m_nSCM is read, since the value belongs to the
        // selected fuel model.
        model.SetFuelModel(models[i]);
        *scm[i] = model.m_nSCM;
        *humid[i] = m_bHumid ? 1 : 0;
    }
    try {
        rs.Update();
    } catch (...) {
        // Drops the pending new record before the error goes on. The log line and the count below
        // are then not reached.
        rs.CancelUpdate();
        throw;
    }

    if (bCopy)
        WriteLog(m_pLog, QStringLiteral("Added Station: %1\n\t*Note: New station ID %1 matched WRCC ID "
                                        "%2\n\tPopulating new station record with %3 station data.\n")
                             .arg(target, from.m_WRCC_ID, from.m_StationID));
    else
        WriteLog(m_pLog, QStringLiteral("Added Station: %1\n").arg(target));
    // Counted after the update has succeeded; Forget takes it back.
    ++m_nAdded;
}

void WxStationResolver::Forget(const ResolvedStation& st)
{
    // A station that was in the catalogue before Resolve must stay, even if none of the file's
    // rows was kept.
    if (!st.bAdded)
        return;
    // Cut to six characters just as AddStation stored it; the full id would miss the record.
    m_db.ExecuteSQL(QStringLiteral("DELETE FROM [WxStation] WHERE [StationID] = ?"), {st.target.left(6)});
    WriteLog(m_pLog, QStringLiteral("Removed Station: %1 (no record of it was kept)\n").arg(st.target));
    --m_nAdded;
}

namespace {

// Hourly precipitation, daily flags and the estimated state of weather of
// one station's rows.
void RecomputeStation(CWxSet& wx, const QString& target, int obsHour, FILE* log)
{
    DateTime anchor;
    const int skipped = wx.ComputeHourlyPrecipAnchored(&anchor);
    // A negative result means the hourly amounts could not be worked out. That is logged, and the
    // daily flags and state of weather are still computed.
    if (skipped < 0)
        WriteLog(log, QStringLiteral("Station: %1, unable to calculate hourly precip\n").arg(target));
    else
        WriteLog(log, QStringLiteral("Station: %1, skipped %2 records to get to zero precip\n\tHourly "
                                     "precip started on %3\n")
                          .arg(target, QString::number(skipped),
                               QString::fromStdString(anchor.Format("%m/%d/%Y %H:%M"))));
    // The rows are read again after a step that may have changed them, so the next step doesn't
    // work from old values.
    wx.Requery();
    wx.SetDailyObsFlags(obsHour);
    wx.Requery();
    wx.ComputeSrSowWetFlag();
}

} // namespace

void MergeStagedDays(Database& db, CWxSet& staged, const ResolvedStation& station, FILE* log,
                     ProgressSink& sink, long& recordCount, DayMergeCounts& counts)
{
    // Both sets are sorted by ObsDate, which lets one forward pass over each find the days already
    // present.
    CWxSet wx(&db);
    wx.m_strFilter = StationFilter(station.target);
    wx.m_strSort = QStringLiteral("[ObsDate]");
    wx.Open();
    if (!wx.IsEOF()) {
        // This pass uses hour 13; the pass after the merge uses the station's own hour.
        RecomputeStation(wx, station.target, 13, log);
        wx.Requery();
    }

    // Staged rows carry the id as the file lists it, which can differ from the target they are
    // appended to.
    staged.m_strFilter = StationFilter(station.listed);
    staged.m_strSort = QStringLiteral("[ObsDate]");
    staged.Requery();

    // An early start date, so that the first staged row is not taken for a repeat.
    DateTime last(1900, 1, 1, 1, 1, 1);
    // A cancel ends the loop but not the function: the recomputation below still runs on the rows
    // present.
    while (!staged.IsEOF() && !sink.IsCancelled()) {
        ++recordCount;
        sink.SetText(QStringLiteral("Updating WxObs %1").arg(recordCount));
        const DateTime t = staged.m_ObsDate;
        if (IsTimeTaken(t, last)) {
            // Logged and counted, not dropped without a trace.
            LogTimeDuplicate(log, staged);
            ++counts.duplicates;
            staged.MoveNext();
            continue;
        }
        // Set before the day is tested, so a second row at this time is logged as a time duplicate
        // even if this one is refused for its day.
        last = t;
        // Moves on to the first existing row that is not before the day of t. The year is compared
        // first: day 366 of 2020 comes before day 1 of 2021. The set need not go back, as t only
        // grows.
        while (!wx.IsEOF() && (wx.m_ObsDate.GetYear() < t.GetYear() ||
                               (wx.m_ObsDate.GetYear() == t.GetYear() &&
                                wx.m_ObsDate.GetDayOfYear() < t.GetDayOfYear())))
            wx.MoveNext();
        // The hour plays no part: an existing row at 13:00 on 4 July refuses a staged one at 15:00
        // that day. This refusal is counted but not logged.
        if (!wx.IsEOF() && wx.m_ObsDate.GetYear() == t.GetYear() &&
            wx.m_ObsDate.GetDayOfYear() == t.GetDayOfYear()) {
            ++counts.duplicates;
            staged.MoveNext();
            continue;
        }
        WxRowValues row = StagedRowValues(staged);
        row.Set("StationID", station.target.left(6));
        row.Set("Hour", t.GetHour());
        row.RaiseToOne("RH");
        row.RaiseToOne("RHMin");
        row.Set("DailyObs", 1);
        // Staged values of these columns are not carried over. The hourly precipitation is worked
        // out again once the rows are in.
        for (const char* col : {"HourlyPrecip", "FM_1", "FM_10", "FM_100", "FM_1000", "FuelTemperature"})
            row.Set(col, QVariant());
        InsertWxRow(db, row);
        ++counts.appended;
        // Reads the staged set's current row, so it has to come before MoveNext.
        WarnLargePrecip(log, staged);
        staged.MoveNext();
    }

    // Cancelling is switched off while the derived columns are rewritten and switched on again at
    // the end.
    sink.EnableCancel(false);
    sink.SetText(QStringLiteral("Setting DailyObs..."));
    wx.m_strSort = QStringLiteral("[ObsDate]");
    // Rows were appended past this set by separate INSERTs, so it must be read again to include
    // them.
    wx.Requery();
    if (!wx.IsEOF()) {
        RecomputeStation(wx, station.target, station.obsHour, log);
        wx.Requery();
    }
    sink.EnableCancel(true);
}
