/*
 * Turns the working set's SIG or station text into the database conditions, rows and messages that
 * the project window's commands need. The length of that text picks the path: a station is tested
 * by its id, while a SIG is first expanded into its member stations. Where a function returns an
 * optional, an empty one means there is nothing to work on, so callers must test it before using
 * the content. No state is kept between calls; what must last is in the database or in the
 * recordset the caller passes.
 */
#include "shell/MainViewCommands.h"

#include "database/CClimateSet.h"
#include "database/CFireAgencySet.h"
#include "database/CSIGStationSet.h"
#include "database/CSowThresholdsSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CVTLOptsSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "platform/db/CODBCRecordset.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/text/TypedNumber.h"
#include "platform/db/SqlText.h"
#include "shell/WorkingSetForm.h"

bool IsSIGText(const QString& sigStation)
{
    return sigStation.size() > 6;
}

namespace {

QString StationTest(const QString& id)
{
    return QStringLiteral("[StationID] = ") + SqlQuote(id.left(6));
}

} // namespace

// A SIG is looked up and each member adds one test, the first opening the bracket and the later
// ones joining with "or". Without members the result is absent rather than an empty text, because
// an empty condition would no longer limit the rows to any station.
std::optional<QString> StationCondition(Database* db, const QString& sigStation)
{
    if (!IsSIGText(sigStation))
        return QStringLiteral(" and ") + StationTest(sigStation.trimmed());
    CStationInSIGSet members(db);
    members.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(SIGNameOfEntry(sigStation));
    members.Open();
    QString part;
    for (; !members.IsEOF(); members.MoveNext())
        part += (part.isEmpty() ? QStringLiteral(" and (") : QStringLiteral(" or ")) +
                StationTest(members.m_StationID.trimmed());
    members.Close();
    if (part.isEmpty())
        return std::nullopt;
    return part + QStringLiteral(")");
}

// A SIG without members makes the whole filter absent, not just its station part, so the caller
// cannot run the year conditions alone by mistake.
std::optional<QString> ObservationFilter(const CVantrelSet& set, bool bDaily)
{
    QString filter;
    set.BuildAnnualFilter(filter, QStringLiteral("ObsDate"), false, false);
    if (bDaily) {
        if (!filter.isEmpty())
            filter += QStringLiteral("AND ");
        filter += QStringLiteral("([DailyObs] = 1)");
    }
    const std::optional<QString> stations = StationCondition(set.m_pDatabase, set.m_SIGStation);
    if (!stations)
        return std::nullopt;
    return filter + *stations;
}

std::optional<QString> UserValuesCondition(const CVantrelSet& set)
{
    return ObservationFilter(set, false);
}

// Opening each table is the test itself: the first DbException ends the loop with false. Other
// exceptions pass through to the caller.
bool UserVariableTablesExist(Database* db)
{
    for (const char* sql : {"SELECT * FROM vtlUserVars", "SELECT * FROM  vtlUserVals"}) {
        try {
            CODBCRecordset probe(db);
            probe.Open(QString::fromLatin1(sql));
            probe.Close();
        } catch (const DbException&) {
            return false;
        }
    }
    return true;
}

// The ascending sort puts the highest id on the last row. Gaps are not filled: ids 1, 2 and 7 give
// 8.
long NextAgencyId(Database* db)
{
    CFireAgencySet agencies(db);
    agencies.m_strSort = QStringLiteral("[AgencyID]");
    agencies.Open();
    long next = 1;
    if (!agencies.IsEOF()) {
        agencies.MoveLast();
        next = agencies.m_AgencyID + 1;
    }
    agencies.Close();
    return next;
}

void SetSowThresholdDefaults(CSowThresholdsSet& s, long climateClass)
{
    CWxSet::SetNewSowThresholds(s, climateClass);
}

void OpenSowThresholds(CSowThresholdsSet& set, const QString& sigStation)
{
    set.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(sigStation);
    set.Open();
    if (!set.IsEOF())
        return;
    // The 3 also stands when the station's row exists but its climate class is null.
    long climateClass = 3;
    if (!IsSIGText(sigStation)) {
        CSIGStationSet station(set.m_pDatabase);
        station.m_strFilter = StationTest(sigStation.trimmed());
        station.Open();
        if (!station.IsEOF() && !station.IsFieldNull(&station.m_ClimateCls))
            climateClass = station.m_ClimateCls;
        station.Close();
    }
    set.AddNew();
    set.m_SIG_Station = sigStation;
    SetSowThresholdDefaults(set, climateClass);
    set.Update();
    // Reads the new row back through the same filter. It matches because m_SIG_Station was given
    // the very text the filter compares with.
    set.Requery();
}

std::optional<long> RecalculateSrSowWetFlag(Database* db, const QString& sigStation)
{
    if (IsSIGText(sigStation))
        return std::nullopt;
    CWxSet wx(db);
    const QString station = StationTest(sigStation.trimmed());
    // This first filter only finds out whether the station has an hourly row.
    wx.m_strFilter = station + QStringLiteral(" and [DailyObs] = 0");
    wx.Open();
    if (wx.IsEOF())
        return std::nullopt;
    // The calculation then gets all rows of the station, daily ones included; the working set's
    // years do not limit it.
    wx.m_strFilter = station;
    wx.Requery();
    return wx.ComputeSrSowWetFlag();
}

// An update count of 0 still reads as complete; only an absent count brings the message about
// hourly weather.
QString SrSowMessage(const std::optional<long>& updated)
{
    if (!updated)
        return kNeedsHourlyWeather;
    return QStringLiteral("SR_SOW/SR_WetFlag calculation complete. Updated %1 records.").arg(*updated);
}

bool CanHaveCustomInits(const QString& sigStation)
{
    return !IsSIGText(sigStation) && AtoI(sigStation) >= 1;
}

// [Daily List] both chooses and orders: values above 0 are in, lowest first. A VarID of 1 becomes
// index 0, the numbering CompileWithProgress expects.
std::vector<int> DailyListingVariables(Database* db)
{
    CClimateSet options(db);
    options.m_strSort = QStringLiteral("[Daily List]");
    options.m_strFilter = QStringLiteral("[OptionType] >= 0 AND [Daily List] > 0");
    options.Open();
    std::vector<int> vars;
    for (; !options.IsEOF(); options.MoveNext())
        vars.push_back(int(options.m_VarID) - 1);
    options.Close();
    return vars;
}

bool DailyListingExport(Database* db)
{
    CVTLOptsSet opts(db);
    opts.Open();
    const bool on = !opts.IsEOF() && opts.m_DL_Export >= 1;
    opts.Close();
    return on;
}

QString FireAssociationsCaption(const QString& sigStation)
{
    // Works on a copy and cuts trailing spaces only; leading spaces stay in the caption.
    QString key = sigStation;
    while (key.endsWith(QLatin1Char(' ')))
        key.chop(1);
    return QStringLiteral("Set Fire Associations for %1").arg(key);
}

namespace {

// A day or year box's text that is no whole number, in words.
QString BoxRefusal(bool bStart, const char* box, const TypedWhole& typed)
{
    // The single arg() call with several texts fills all places in one pass, so a "%1" inside the
    // refusal text is not taken for a place to fill.
    return QStringLiteral("Error: %1 %2: %3")
        .arg(bStart ? QStringLiteral("Start") : QStringLiteral("End"), QLatin1String(box), typed.refusal);
}

} // namespace

// The month plays no part here: 31 passes even for February, and StoreWorkingSetValues lowers it
// to 28 when the values are stored.
QString DayCheckMessage(const QString& text, bool bStart)
{
    const TypedWhole day = ReadTypedWhole(text);
    if (day.Refused())
        return BoxRefusal(bStart, "Day", day);
    if (day.value >= 1 && day.value <= 31)
        return QString();
    return bStart ? QStringLiteral("Error: Start Day must be from 1 to 31")
                  : QStringLiteral("Error: End Day must be from 1 to 31");
}

QString YearCheckMessage(const QString& text, bool bStart, int lower, int upper)
{
    // A text under four characters, such as "19", gets no message, so a year can be typed digit by
    // digit. Bounds that do not rise switch the check off.
    if (text.size() < 4 || lower >= upper)
        return QString();
    const TypedWhole year = ReadTypedWhole(text);
    if (year.Refused())
        return BoxRefusal(bStart, "Year", year);
    if (year.value >= lower && year.value <= upper)
        return QString();
    return QStringLiteral("Error: %1 Year must be from %2 to %3")
        .arg(bStart ? QStringLiteral("Start") : QStringLiteral("End"))
        .arg(lower)
        .arg(upper);
}
