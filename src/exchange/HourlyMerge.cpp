/*
 * Merges a station's staged rows into WXObs with two cursors that advance together and never go
 * back, so both sets must be in ascending time order. MergeStation drops a staged row whose time
 * is already taken, otherwise brings the WXObs cursor up to that time and hands the row to EditRow
 * or AppendRow. Both of these copy the same set of columns and let DailyObs work out the daily
 * flag. A refused write ends in WriteFailed, which counts it, and the merge goes on with the next
 * row.
 */
#include "exchange/HourlyMerge.h"

#include "database/CWxSet.h"
#include "exchange/WxImportStations.h"
#include "platform/db/DbException.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/text/CFormat.h"
#include "platform/time/FixedCalendar.h"

#include <cmath>
#include <vector>

ThrottledText::ThrottledText(ProgressSink& sink) : m_sink(sink)
{
    // Send restarts the timer even for the first text, and a QElapsedTimer must have been started
    // before that.
    m_timer.start();
}

void ThrottledText::SetText(const QString& text)
{
    m_sink.SetText(text);
}

// The merged columns, in order.
#define FW13_MERGED_COLUMNS(X)                                                                     \
    X(m_UserWX) X(m_SOW) X(m_Temp) X(m_RH) X(m_WDir) X(m_WS) X(m_OMC10) X(m_OMCWood)               \
    X(m_OMCWoodDate) X(m_TmpMax) X(m_TmpMin) X(m_RHMax) X(m_RHMin) X(m_PPTDUR) X(m_PPTAMT)         \
    X(m_Season) X(m_GreenHerb) X(m_GreenShrub) X(m_MC1) X(m_MC10) X(m_MC100) X(m_MC1000)          \
    X(m_X1000) X(m_MCHerb) X(m_MCWood) X(m_GREN) X(m_HStage) X(m_ROS) X(m_ERC) X(m_BI) X(m_FIL)   \
    X(m_CORCT2) X(m_SolarRadiation) X(m_WetFlag) X(m_GustDir) X(m_GustSpd) X(m_SnowFlag)          \
    X(m_HourlyPrecip)

// The counters, the processed count, the sink and the text throttle are held by reference, so they
// must outlive this object. The counts run on from one MergeStation call to the next.
HourlyMerge::HourlyMerge(Database& db, FILE* log, long& processed, ProgressSink& sink, bool bOverwrite,
                         MergeCounts& counts, ThrottledText& text)
    : m_pLog(log), m_nProcessed(processed), m_sink(sink), m_bOverwrite(bOverwrite), m_counts(counts),
      m_text(text), m_append(db, "WXObs")
{
}

void HourlyMerge::MergeStation(CWxSet& staged, CWxSet& wx, const ResolvedStation& st)
{
    const QString target6 = st.target.left(6);
    // An early start value, so that the first staged row has a previous time to be compared with.
    DateTime prev(1900, 1, 1, 1, 1, 1);
    ProgressSink& sink = m_sink;
    // Each staged row as the table would give it with its precipitation.
    auto complete = [&] {
        // Needs a current row, hence the test for the end. It has to follow every MoveNext on the
        // staged set, because the row as loaded lacks these precipitation values.
        if (m_pStagedPrecip && !staged.IsEOF())
            staged.ApplyPrecipChanges(*m_pStagedPrecip);
    };
    complete();
    while (!staged.IsEOF() && !sink.IsCancelled()) {
        const long imported = ++m_nProcessed;
        m_text.Send([&] { return QStringLiteral("Updating WxObs %1").arg(imported); });
        // A total of 0 would divide by zero below. The position is sent only when the percentage
        // changes: of 500 rows, rows 5 to 9 all give 1, which is one call.
        if (m_nProgressTotal > 0) {
            const int percent = static_cast<int>(imported * 100 / m_nProgressTotal);
            if (percent != m_nPercent)
                sink.SetProgress(m_nPercent = percent);
        }
        // Rejected rows do not move prev, so the comparison stays with the last row taken and a
        // run of equal times keeps just its first row. A rejected row counts both as a duplicate
        // and as an error.
        while (!staged.IsEOF() && IsTimeTaken(staged.m_ObsDate, prev)) {
            ++m_counts.duplicates;
            ++m_counts.errors;
            LogTimeDuplicate(m_pLog, staged);
            staged.MoveNext();
            complete();
        }
        // The rejected duplicates may have been the last rows of the set.
        if (staged.IsEOF())
            break;
        prev = staged.m_ObsDate;
        const DateTime t = staged.m_ObsDate;
        // Rows within kHalfSecond are not skipped, since the times are floating-point numbers and
        // the same moment may differ slightly between the two sets.
        while (!wx.IsEOF() && wx.m_ObsDate.m_dt < t.m_dt - kHalfSecond)
            wx.MoveNext();
        if (!wx.IsEOF() && std::fabs(wx.m_ObsDate.m_dt - t.m_dt) <= kHalfSecond &&
            wx.m_StationID.trimmed().compare(target6.trimmed(), Qt::CaseInsensitive) == 0)
            EditRow(staged, wx, st);
        else
            AppendRow(staged, target6, st);
        // The staged cursor must still be on the merged row here, so this comes before MoveNext.
        if (m_bWarnLargePrecip)
            WarnLargePrecip(m_pLog, staged);
        staged.MoveNext();
        complete();
    }
}

// Type "O" is daily at any hour, type "R" only at the station's observation hour. With obsHour 13,
// an "R" row at 13 with a state of weather gives 1 and one at 14 gives 0; a row without a type
// gives 0.
int HourlyMerge::DailyObs(const QString& type, long hour, bool bSow, int obsHour) const
{
    if (type.compare(QLatin1String("O"), Qt::CaseInsensitive) == 0)
        return 1;
    const bool bRegular = type.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0 && hour == obsHour;
    return bRegular && (bSow || !m_bDailyObsNeedsSow) ? 1 : 0;
}

// The type is settled first because it can switch on overwriting for the columns that follow, and
// the daily flag comes last because it depends on the final type and state of weather.
void HourlyMerge::EditRow(CWxSet& staged, CWxSet& wx, const ResolvedStation& st)
{
    wx.Edit();
    bool bForce = m_bOverwrite;
    QString type = wx.IsFieldNull(&wx.m_ObsType) ? QString() : wx.m_ObsType;
    const bool bStagedType = !staged.IsFieldNull(&staged.m_ObsType) && !staged.m_ObsType.isEmpty();
    if (bStagedType && type.isNull()) {
        type = staged.m_ObsType;
        wx.m_ObsType = type;
    } else if (bStagedType && staged.m_ObsType == QLatin1String("O") &&
               type != QLatin1String("O")) {
        // A staged "O" row outranks a stored row of another type and overwrites its filled columns
        // even when m_bOverwrite is off. A stored "R" row with Temp 70 met by an "O" row with 75
        // becomes "O" with 75.
        type = QStringLiteral("O");
        wx.m_ObsType = type;
        bForce = true;
    }
    wx.m_StationID = st.target.left(6);
    wx.m_ObsDate = staged.m_ObsDate;
    wx.m_Hour = staged.m_ObsDate.GetHour();
    bool bSow = !wx.IsFieldNull(&wx.m_SOW);
    bool bChanged = false;
// A null staged value never erases a stored one. A stored value gives way only when it is null or
// overwriting is forced.
#define FW13_MERGE_(m)                                                                             \
if (!staged.IsFieldNull(&staged.m) && (bForce || wx.IsFieldNull(&wx.m))) {                     \
    wx.m = staged.m;                                                                           \
    bChanged = true;                                                                           \
}
    FW13_MERGED_COLUMNS(FW13_MERGE_)
#undef FW13_MERGE_
    if (!staged.IsFieldNull(&staged.m_SOW))
        bSow = true;
    // Humidity has a floor of 1 whenever the staged row supplies one, so a staged 0 is stored as
    // 1. AppendRow keeps the same rule.
    if (wx.m_RH < 1 && !staged.IsFieldNull(&staged.m_RH))
        wx.m_RH = 1;
    if (wx.m_RHMin < 1 && !staged.IsFieldNull(&staged.m_RHMin))
        wx.m_RHMin = 1;
    wx.m_DailyObs = DailyObs(type, wx.m_Hour, bSow, st.obsHour);
    try {
        wx.Update();
    } catch (const DbException& e) {
        WriteFailed(staged, e);
        // The edit must be abandoned before the cursor is used again. A second failure here is
        // ignored because the row has already been logged and counted.
        try {
            wx.CancelUpdate();
        } catch (const DbException&) {
        }
        return;
    }
    // Counts rows in which at least one merged column was assigned, even if the new value equals
    // the old one.
    if (bChanged)
        ++m_counts.updated;
}

namespace {

// These overloads let the column macro in AppendRow bind members of different types with one
// expression.
void BindValue(PreparedStatement& s, int i, long v)
{
    s.BindInt(i, v);
}
void BindValue(PreparedStatement& s, int i, float v)
{
    s.BindDouble(i, static_cast<double>(v));
}
void BindValue(PreparedStatement& s, int i, double v)
{
    s.BindDouble(i, v);
}
void BindValue(PreparedStatement& s, int i, const QString& v)
{
    s.BindText(i, v);
}
void BindValue(PreparedStatement& s, int i, const DateTime& v)
{
    const std::string text = v.ToDbText();
    s.BindText(i, text.data(), static_cast<int>(text.size()));
}

// Which columns of CWxSet's order an appended row takes from its staged row.
const std::vector<char>& KeptColumns()
{
    static const std::vector<char> kept = [] {
        // Must name the same columns as FW13_MERGED_COLUMNS, or appended and updated rows would
        // carry different data.
        static const char* const merged[] = {
            "UserWX", "SOW", "Temp", "RH", "WDir", "WS", "OMC10", "OMCWood", "OMCWoodDate",
            "TmpMax", "TmpMin", "RHMax", "RHMin", "PPTDUR", "PPTAMT", "Season", "GreenHerb",
            "GreenShrub", "MC1", "MC10", "MC100", "MC1000", "X1000", "MCHerb", "MCWood", "GREN",
            "HStage", "ROS", "ERC", "BI", "FIL", "CORCT2", "SolarRadiation", "WetFlag", "GustDir",
            "GustSpd", "SnowFlag", "HourlyPrecip"};
        std::vector<char> out(WxRowValues().m_values.size(), 0);
        for (const char* c : merged)
            out[static_cast<size_t>(WxRowValues::Index(c))] = 1;
        return out;
    }();
    return kept;
}

} // namespace

void HourlyMerge::AppendRow(CWxSet& staged, const QString& target6, const ResolvedStation& st)
{
    static const int kStation = WxRowValues::Index("StationID");
    static const int kDate = WxRowValues::Index("ObsDate");
    static const int kHour = WxRowValues::Index("Hour");
    static const int kType = WxRowValues::Index("ObsType");
    static const int kDaily = WxRowValues::Index("DailyObs");
    static const int kRH = WxRowValues::Index("RH");
    static const int kRHMin = WxRowValues::Index("RHMin");
    const std::vector<char>& kept = KeptColumns();
    // The staged row with only the merged columns kept, bound column by
    // column in the statement's order (CWxSet's).
    PreparedStatement& stmt = m_append.Statement();
    const DateTime& date = staged.m_ObsDate;
    const long hour = date.GetHour();
    const QString type = staged.IsFieldNull(&staged.m_ObsType) ? QString() : staged.m_ObsType;
    const bool bSow = !staged.IsFieldNull(&staged.m_SOW);
    try {
        // Counts along with CWXSET_COLUMNS, also past columns that are not bound, so that i + 1
        // stays the column's parameter number; parameters start at 1 while the indexes start at 0.
        int i = 0;
        // Parameters left unbound are NULL.
#define FW13_BIND_COLUMN_(kind, member, column, def)                                               \
    if (kept[static_cast<size_t>(i)] && !staged.IsFieldNull(&staged.member))                      \
        BindValue(stmt, i + 1, staged.member);                                                     \
    ++i;
        CWXSET_COLUMNS(FW13_BIND_COLUMN_)
#undef FW13_BIND_COLUMN_
        if (!staged.IsFieldNull(&staged.m_RH) && staged.m_RH < 1)
            stmt.BindInt(kRH + 1, 1);
        if (!staged.IsFieldNull(&staged.m_RHMin) && staged.m_RHMin < 1)
            stmt.BindInt(kRHMin + 1, 1);
        // The key columns, the type and the daily flag are not among the kept columns, so they are
        // bound here from the resolved station and the staged time.
        stmt.BindText(kStation + 1, target6);
        BindValue(stmt, kDate + 1, date);
        stmt.BindInt(kHour + 1, hour);
        if (!type.isEmpty())
            stmt.BindText(kType + 1, type);
        stmt.BindInt(kDaily + 1, DailyObs(type, hour, bSow, st.obsHour));
        stmt.Run();
    } catch (const DbException& e) {
        // Null columns are simply left unbound, so values of a refused row must not linger in the
        // shared statement.
        stmt.ClearBindings();
        WriteFailed(staged, e);
        return;
    }
    ++m_counts.appended;
}

// A row the database refused: logged with its text and counted as an error.
void HourlyMerge::WriteFailed(const CWxSet& staged, const DbException& e)
{
    ++m_counts.errors;
    WriteLog(m_pLog, CFormat("ERROR: StationID %s Date: %s not written: %s\n",
                                           staged.m_StationID.toUtf8().constData(),
                                           staged.m_ObsDate.Format("%m/%d/%y %H:%M").c_str(),
                                           e.m_strError.toUtf8().constData()));
}

