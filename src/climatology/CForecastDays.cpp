/*
 * Projects fire danger past the end of the record. CompileForecast builds an engine with one-day
 * periods, the two fill functions turn its statistics into weather rows, and CalculateForecast
 * steps each station from its saved rating state through those rows, averaging the members of a
 * SIG by weight. Alongside, ReadForecastInputs captures what a projection rests on, so that two
 * captures can be compared for changes. The report functions lay out weather, outputs and the
 * reasons for unrated days. The blank flags of a weather row tie these together, since they decide
 * which days are rated.
 */
#include "climatology/CForecastDays.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/CForecast.h"
#include "climatology/CForecastOptions.h"
#include "climatology/ClimReportFrame.h"
#include "climatology/VariableTables.h"
#include "database/CSIGStationSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "models/Canadian.h"
#include "output/TextReport.h"
#include "platform/db/CODBCRecordset.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "rating/CTarvex.h"
#include "rating/StateFilePath.h"
#include "rating/StateFileReport.h"
#include "shell/MainViewCommands.h"
#include "shell/ReportCommand.h"
#include "stations/StationRating.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

namespace {

// Variable indexes (VarID - 1) of the compiled weather.
constexpr int kTemp = 0, kMinT = 2, kMaxT = 3, kRH = 4, kMnRH = 6, kMxRH = 7, kRain = 8, kRnDr = 9,
              kWind = 10;

// The statistics of a compiled variable in a period, or null.
const CPeriodStats* PeriodStats(const CClimAnalysis& engine, int var, int period)
{
    // The pointer returned looks into the engine's own table, so it must not outlive that table.
    if (!engine.m_pStats || !engine.m_pStats->Has(var) || period < 0)
        return nullptr;
    const std::vector<CPeriodStats>& stats = (*engine.m_pStats)[var];
    return period < int(stats.size()) ? &stats[size_t(period)] : nullptr;
}

// Sets the four values that the statistics do not supply. Blank flags are left alone, so a caller
// has to clear them first.
void FillFixedTail(ForecastWxRow& row)
{
    row.values[kFxSOW] = 1;
    row.values[kFxHerb] = 0;
    row.values[kFxWoody] = 0;
    row.values[kFxSeason] = 3;
}

// The first six characters hold the station ID, or the SIG marker, and the rest is the name: "SIG
// North" gives the name "North".
QString StationIdOf(const QString& sigStation)
{
    return sigStation.left(6).trimmed();
}

QString SigNameOf(const QString& sigStation)
{
    return sigStation.mid(6).trimmed();
}

// Weights may be on any scale, because CalculateForecast divides by their sum.
struct Member
{
    QString stationID;
    double weight = 0.0;
};

std::vector<Member> SigMembers(Database* db, const QString& sigStation)
{
    std::vector<Member> members;
    CStationInSIGSet set(db);
    set.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(SigNameOf(sigStation));
    set.Open();
    for (; !set.IsEOF(); set.MoveNext())
        members.push_back({set.m_StationID.trimmed(), set.m_WeightFactor});
    set.Close();
    return members;
}

// A station without a catalogue row gets slope class 0.
int SlopeClassOf(Database* db, const QString& stationID)
{
    CSIGStationSet station(db);
    station.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(stationID);
    station.Open();
    const int slope = station.IsEOF() ? 0 : int(station.m_SlopeCls);
    station.Close();
    return slope;
}

// An empty result means that no path could be made; callers treat it as having no state file.
QString StatePath(const QString& folder, const QString& stationID)
{
    char path[4096];
    if (!MakeStateFilePath(folder.toUtf8().constData(), stationID.toUtf8().constData(), path, sizeof path))
        return QString();
    return QString::fromUtf8(path);
}

// Starts from a fresh object, so nothing of an earlier station remains, then puts back the last
// day and the three codes that CalcDay goes on from.
void ResetCanadian(Canadian& canadian, const CanadianState& state)
{
    canadian = Canadian();
    // A compile that computed no Canadian day leaves no codes to go on from.
    if (state.m_nLastYear == 0)
        return;
    canadian.m_nLastJulian = state.m_nLastJulian;
    canadian.m_nLastYear = state.m_nLastYear;
    canadian.m_dFFMC = state.m_dFFMC;
    canadian.m_dDMC = state.m_dDMC;
    canadian.m_dDC = state.m_dDC;
}

// A weather value as a day is rated from it: a whole number, but for the
// precipitation amount.
double AsRated(const ForecastWxRow& row, int c)
{
    // Truncation goes toward zero: 71.9 becomes 71 and -3.7 becomes -3, while a rain amount of
    // 0.25 stays as it is.
    const double value = row.values[size_t(c)];
    return c == kFxPcpAmt ? value : std::trunc(value);
}

// One station through the rated days; out gets the outputs row by row (0
// for a day not rated).
void StepStation(CTarvex& tarvex, Canadian& canadian, int slopeClass,
                 const std::vector<ForecastWxRow>& weather, const std::vector<bool>& rated,
                 std::vector<std::array<double, kFxOutputs>>& out)
{
    // Clears what the previous station left in the reused buffer; days skipped below keep these
    // zeros.
    out.assign(weather.size(), {});
    for (size_t i = 0; i < weather.size(); ++i) {
        // A skipped day advances neither the tarvex nor the canadian state, so the next rated day
        // goes on from the last rated one.
        if (!rated[i])
            continue;
        const ForecastWxRow& r = weather[i];
        // Goes through AsRated so that the rating and RatedAlike see the same numbers; rows that
        // RatedAlike calls equal must give equal outputs.
        auto whole = [&](int c) { return short(AsRated(r, c)); };
        const short temp = whole(kFxTemp), rh = whole(kFxRH), wind = whole(kFxWindSpd);
        const short sow = whole(kFxSOW);
        const double pcpAmt = r.values[kFxPcpAmt];
        const int julian = GetDayOfYear(r.date);
        const int year = r.date.GetYear();

        double mc1 = 0, mc10 = 0, mc100 = 0, mc1000 = 0, mcHerb = 0, mcWood = 0, green = 0, x1000 = 0;
        int stage = 0, wet = 0, kbdi = 0;
        // Has to run first for each day: mc1 feeds iCalcIC below, and iCalcIndexes is passed no
        // moistures, so it works from what this call leaves in tarvex.
        tarvex.iCalcMoist(0, temp, rh, whole(kFxMaxTmp), whole(kFxMaxRH), whole(kFxMinTmp),
                          whole(kFxMinRH), whole(kFxPcpDur), pcpAmt, sow, -1000.0, short(julian),
                          short(year), 0, 0, whole(kFxHerb), whole(kFxWoody), whole(kFxSeason), &mc1,
                          &mc10, &mc100, &mc1000, &mcHerb, &mcWood, &stage, &green, &x1000, &wet, &kbdi);
        double ros = 0, erc = 0, flame = 0;
        int sc = 0, fireClass = 0, bi = 0;
        tarvex.iCalcIndexes(wind, short(slopeClass), &ros, &sc, &erc, &flame, &fireClass, &bi);
        int ic = 0;
        // Needs the sc that iCalcIndexes has just set, so these two calls cannot change places.
        tarvex.iCalcIC(temp, sow, mc1, double(sc), &ic);
        double ffmc = 0, dmc = 0, dc = 0, isi = 0, bui = 0, fwi = 0, dsr = 0;
        // The wind is cut to a whole number before it is scaled: 10.9 becomes 10, then 11.5.
        canadian.CalcDay(julian, r.date.GetMonth(), year, temp, rh, wind * 1.15, pcpAmt, &ffmc, &dmc,
                         &dc, &isi, &bui, &fwi, &dsr);
        // The order is a contract: output column c is stored at c - 1, and ForecastOutputVarID
        // maps the columns in this same order. Moving an entry would put values under another
        // variable's heading.
        out[i] = {double(sc), erc, double(bi), double(kbdi), double(ic), mc1, mc10, mc100, mc1000,
                  mcHerb, mcWood, x1000, ffmc, dmc, dc, isi, bui, fwi, dsr};
    }
}

// The station's saved rating state into a new rating object; false when the
// file is missing or unreadable. What the compile of this process saved is
// read from the file it saved, not from whatever another program has put at
// the name since.
bool LoadStationState(const QString& folder, const QString& stationID, CTarvex& tarvex)
{
    const QString path = StatePath(folder, stationID);
    return !path.isEmpty() && tarvex.LoadState(path.toUtf8().constData()) == 1;
}

QString NoStateMessage(const QString& stationID)
{
    return QStringLiteral("ERROR: The rating state of station %1 could not be read.\n"
                          "Projections are calculated from the state that the projections "
                          "compile saves for stations of fuel models A to U.")
        .arg(stationID);
}

QString MonthDayYear(const DateTime& date)
{
    return CFormat("%d/%d/%d", date.GetMonth(), date.GetDay(), date.GetYear());
}

// What a day that is not rated lacks, as the note says it.
QString Lacks(const std::vector<int>& missing, bool use88, const QString& reason)
{
    // With use88 every weather column is needed; without it, only those before kFxHerb. When all
    // the needed ones are blank the reason replaces the list; otherwise the blank ones are named,
    // as in "no Temp, RH".
    const size_t rated = use88 ? kFxWxValues : kFxHerb;
    if (missing.size() == rated)
        return reason.isEmpty() ? QStringLiteral("no weather") : reason;
    QStringList names;
    for (int c : missing)
        names << QLatin1String(kForecastWxHeadings[c]);
    return QStringLiteral("no ") + names.join(QStringLiteral(", "));
}

} // namespace

// Indexed by the kFx column numbers, as in Lacks, so the order here and in the field names below
// has to follow them.
const char* const kForecastWxHeadings[kFxWxValues] = {"Temp",    "MaxTmp",  "MinTmp", "RH",   "MaxRH",
                                                      "MinRH",   "Wind Spd", "Pcp Amt", "Pcp Dur", "SOW",
                                                      "Herb",    "Woody",   "Season"};
const char* const kForecastWxFields[kFxWxValues] = {"Temp",   "TmpMax", "TmpMin", "RH",        "RHMax",
                                                    "RHMin",  "WS",     "PPTAMT", "PPTDUR",    "SOW",
                                                    "GreenHerb", "GreenShrub", "Season"};

// Tells whether two sets of days would be rated from the same weather. Temperatures of 71.2 and
// 71.9 count as alike, since both are rated as 71, but rain amounts of 0.25 and 0.26 do not. Row
// order matters, and so does a differing blank flag.
bool RatedAlike(const std::vector<ForecastWxRow>& a, const std::vector<ForecastWxRow>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(a[i].date == b[i].date) || a[i].blank != b[i].blank)
            return false;
        for (int c = 0; c < kFxWxValues; ++c)
            if (AsRated(a[i], c) != AsRated(b[i], c))
                return false;
    }
    return true;
}

// An empty result is what makes a day rated. Without use88 a blank in Herb, Woody or Season is not
// reported, so it does not keep the day from being rated. Columns come out in ascending order,
// which is the order the note lists them in.
std::vector<int> MissingWeather(const ForecastWxRow& row, bool use88)
{
    std::vector<int> missing;
    for (int c = 0; c < (use88 ? int(kFxWxValues) : int(kFxHerb)); ++c)
        if (row.blank[size_t(c)])
            missing.push_back(c);
    return missing;
}

// Gives an empty text for Filled; Lacks then falls back on its plain wording.
QString NoHistoryReason(PercentileFill fill)
{
    switch (fill) {
    case PercentileFill::OutsideFilter:
        return QStringLiteral("no weather (outside the working set's annual filter, so no historic percentiles)");
    case PercentileFill::NotCompiled:
        return QStringLiteral("no weather (no historic percentiles compiled for the day)");
    case PercentileFill::NoRecord:
        return QStringLiteral("no weather in the record for these days");
    case PercentileFill::Filled:
        break;
    }
    return QString();
}

// Joins neighbouring days that lack the same things into one line. If three days from 7/4/2020 on
// lack only RH, the note reads "Not rated: 7/4/2020 to 7/6/2020, no RH." An empty dateText selects
// month/day/year, and reasons may be shorter than weather. The result is empty when each day is
// rated.
QString UnratedDaysNote(const std::vector<ForecastWxRow>& weather, const std::vector<QString>& reasons,
                        bool use88, const std::function<QString(const DateTime&)>& dateText)
{
    const auto show = [&](const DateTime& d) { return dateText ? dateText(d) : MonthDayYear(d); };
    // An empty text stands for a rated day, so rated days form runs of their own, which are
    // stepped over without a line.
    const auto lacks = [&](size_t i) {
        const std::vector<int> missing = MissingWeather(weather[i], use88);
        return missing.empty() ? QString() : Lacks(missing, use88, i < reasons.size() ? reasons[i] : QString());
    };
    QStringList lines;
    for (size_t i = 0; i < weather.size();) {
        const QString what = lacks(i);
        size_t j = i + 1;
        while (j < weather.size() && lacks(j) == what)
            ++j;
        if (!what.isEmpty()) {
            QString dates = show(weather[i].date);
            if (j - i > 1)
                dates += QStringLiteral(" to ") + show(weather[j - 1].date);
            lines << QStringLiteral("Not rated: %1, %2.").arg(dates, what);
        }
        // Continues after the whole run; j is at least i + 1, so the loop always moves on.
        i = j;
    }
    return lines.join(QLatin1Char('\n'));
}

QString UnratedDaysNote(const CForecast& forecast)
{
    return UnratedDaysNote(forecast.m_weather, forecast.m_blankReasons, forecast.m_bUse88);
}

// Columns 1 to 12 are VarIDs 12 to 23, and 13 to 19 are 26 to 32; VarIDs 24 and 25 lie in the gap
// and have no column. Other columns give 0.
int ForecastOutputVarID(int col)
{
    if (col >= 1 && col <= 12)
        return col + 11;
    if (col >= 13 && col <= 19)
        return col + 13;
    return 0;
}

// Searches the forward mapping instead of repeating its arithmetic, so the two cannot disagree:
// VarID 27 gives column 14, VarID 24 gives -1.
int ForecastOutputColumn(int varID)
{
    for (int c = 1; c <= kFxOutputs; ++c)
        if (ForecastOutputVarID(c) == varID)
            return c;
    return -1;
}

// Copies the weather of the last day with data into the row, whose own date is kept. Returns
// false, with the row untouched, if the date is invalid, lies in no period or year row, or if one
// of the nine variables was not compiled.
bool FillFromLastDataDay(const CClimAnalysis& engine, const DateTime& lastDataDate, ForecastWxRow& row)
{
    if (lastDataDate.GetStatus() != DateTime::valid)
        return false;
    const int period = engine.GetPeriodIndex(lastDataDate);
    const std::pair<int, int> sources[] = {{kFxTemp, kTemp},  {kFxMaxTmp, kMaxT}, {kFxMinTmp, kMinT},
                                           {kFxRH, kRH},      {kFxMaxRH, kMxRH},  {kFxMinRH, kMnRH},
                                           {kFxWindSpd, kWind}, {kFxPcpAmt, kRain}, {kFxPcpDur, kRnDr}};
    // Work goes on in a copy, so a failure halfway through cannot leave a row with mixed contents.
    ForecastWxRow filled = row;
    filled.blank.reset();
    for (const auto& [col, var] : sources) {
        const CPeriodStats* stats = PeriodStats(engine, var, period);
        if (!stats)
            return false;
        // Buckets are rows by year: with a first year of 2000, a day in 2008 reads bucket 8.
        const int y = lastDataDate.GetYear() - stats->m_nFirstYear;
        if (y < 0 || y >= int(stats->m_pBuckets.size()))
            return false;
        // A variable the day has no value of stays blank, not 0.
        const CStatBucket& bucket = stats->m_pBuckets[size_t(y)];
        if (bucket.m_nCount > 0)
            filled.values[size_t(col)] = bucket.m_dMean;
        else
            filled.blank.set(size_t(col));
    }
    FillFixedTail(filled);
    row = filled;
    return true;
}

// Fills the row with historic percentiles for its calendar day. The row changes only on Filled,
// and even then single columns may be blank, so such a day can still go unrated.
PercentileFill FillFromPercentiles(const CClimAnalysis& engine, const CForecastOptions& options, ForecastWxRow& row)
{
    const int period = engine.GetPeriodIndex(row.date);
    const std::pair<int, int> temps[] = {{kFxTemp, kTemp}, {kFxMaxTmp, kMaxT}, {kFxMinTmp, kMinT}};
    const std::pair<int, int> rhs[] = {{kFxRH, kRH}, {kFxMaxRH, kMxRH}, {kFxMinRH, kMnRH}};
    ForecastWxRow filled = row;
    filled.values = {}; // no rain
    filled.blank.reset();
    bool any = false;
    // Returns false only when the variable has no statistics for the period, which ends the fill.
    // A missing percentile just marks the column blank and lets the others go on.
    auto take = [&](int col, int var, double fraction) {
        const CPeriodStats* stats = PeriodStats(engine, var, period);
        if (!stats)
            return false;
        // A calendar day the record has no values of has no percentile.
        if (const std::optional<double> value = stats->GetPercentile(fraction)) {
            // Whole numbers, as the rating takes them: a percentile of 87.6 is stored as 87.
            filled.values[size_t(col)] = std::trunc(*value);
            any = true;
        } else {
            filled.blank.set(size_t(col));
        }
        return true;
    };
    // Has to come before the first take, where a negative period would look the same as a variable
    // that was not compiled.
    if (period < 0)
        return PercentileFill::OutsideFilter;
    for (const auto& [col, var] : temps)
        if (!take(col, var, options.TempPct))
            return PercentileFill::NotCompiled;
    for (const auto& [col, var] : rhs)
        if (!take(col, var, options.RHPct))
            return PercentileFill::NotCompiled;
    if (!take(kFxWindSpd, kWind, options.WindPct))
        return PercentileFill::NotCompiled;
    // With no value in any column, the caller gets a reason to show instead of a row that is blank
    // but for the fixed values.
    if (!any)
        return PercentileFill::NoRecord;
    FillFixedTail(filled);
    row = filled;
    return PercentileFill::Filled;
}

bool IsForecastSIG(const QString& sigStation)
{
    return sigStation.startsWith(QLatin1String("SIG"));
}

// For a SIG this describes its first member, so that station's use88 and fuel model stand for the
// whole group. Without a catalogue row only stationID is set; for a SIG without members even that
// is empty.
ForecastStation ReadForecastStation(Database* db, const QString& sigStation)
{
    ForecastStation s;
    QString id = StationIdOf(sigStation);
    if (IsForecastSIG(sigStation)) {
        const std::vector<Member> members = SigMembers(db, sigStation);
        id = members.empty() ? QString() : members.front().stationID;
    }
    s.stationID = id;
    if (id.isEmpty())
        return s;
    CSIGStationSet station(db);
    station.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(id);
    station.Open();
    if (!station.IsEOF()) {
        s.name = station.m_Name;
        s.fuelModel = station.m_NFDRSFM.trimmed();
        s.use88 = int(station.m_Use88);
        s.slopeClass = int(station.m_SlopeCls);
        s.herbAnnual = int(station.m_HerbAnnual);
        s.deciduous = int(station.m_Deciduous);
        s.climateClass = int(station.m_ClimateCls);
    }
    station.Close();
    return s;
}

// A plain station gives one ID, or none if the ID part is blank; a SIG gives its members, whatever
// their weights.
std::vector<QString> ForecastStationIDs(Database* db, const QString& sigStation)
{
    std::vector<QString> ids;
    if (!IsForecastSIG(sigStation)) {
        if (!StationIdOf(sigStation).isEmpty())
            ids.push_back(StationIdOf(sigStation));
        return ids;
    }
    for (const Member& m : SigMembers(db, sigStation))
        ids.push_back(m.stationID);
    return ids;
}

void DeleteForecastStateFiles(const QString& folder, const std::vector<QString>& stationIDs)
{
    // Only what this process saved: another program may have saved the same
    // station since.
    for (const QString& id : stationIDs) {
        const QString path = StatePath(folder, id);
        if (!path.isEmpty())
            RemoveSavedStateFile(path.toUtf8().constData());
    }
}

namespace {

// Every row of a query, every column, as text; a null is told from "".
QString RowsText(Database* db, const QString& sql)
{
    CODBCRecordset rows(db);
    rows.Open(sql);
    QStringList lines;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < int(rows.m_mapFieldIndex.size()); ++i) {
            const CDBField& field = rows.m_pFields[size_t(i)];
            cells << (field.m_bIsNull ? QStringLiteral("<null>") : field.AsString());
        }
        // The separator keeps cell borders visible: "ab" beside "c" must not read the same as "a"
        // beside "bc".
        lines << cells.join(QLatin1Char('\x1f'));
    }
    rows.Close();
    return lines.join(QLatin1Char('\n'));
}

QString Number(double value)
{
    // Seventeen significant digits tell any two different doubles apart, so even the smallest edit
    // shows in the comparison.
    return QString::number(value, 'g', 17);
}

// The nulls are tested first, because a null flag or date must not be judged by whatever value its
// member holds.
bool UsesDormantDate(const CSIGStationSet& st)
{
    return !st.IsFieldNull(&st.m_UseDormant) && !st.IsFieldNull(&st.m_DormantJulian) && st.m_UseDormant != 0 &&
           st.m_DormantJulian.GetStatus() == DateTime::valid;
}

// The catalogue fields the rating reads, as it reads them, by the words the
// note names them with: the dates by their day of the year, the latitude of
// the 1978/1988 rating by its whole degrees, a null as the rating takes it.
// The name, the place and the other descriptive fields are not here.
struct RatingField
{
    const char* words;
    QString (*read)(const CSIGStationSet&);
};

// A field the rating starts to read has to be added here too, or a change to it goes unnoticed.
// The words become part of the input's name, by which changes are matched and reported, so they
// have to differ from one another.
const RatingField kRatingFields[] = {
    {"fuel model", [](const CSIGStationSet& st) { return st.m_NFDRSFM.trimmed(); }},
    {"NFDRS model", [](const CSIGStationSet& st) { return Number(st.m_Use88 != 0); }},
    {"slope class", [](const CSIGStationSet& st) { return Number(st.m_SlopeCls); }},
    {"climate class", [](const CSIGStationSet& st) { return Number(st.m_ClimateCls); }},
    {"herbaceous fuel type", [](const CSIGStationSet& st) { return Number(st.m_HerbAnnual); }},
    {"woody fuel type", [](const CSIGStationSet& st) { return Number(st.m_Deciduous); }},
    {"latitude",
     [](const CSIGStationSet& st) {
         // With whole degrees, an edit from 45.7 to 45.2 is no change, while one to 46.0 is.
         return Number(IsNfdrs2016FuelModel(st.m_NFDRSFM) ? st.m_LatDegrees : std::trunc(st.m_LatDegrees));
     }},
    {"green-up date", [](const CSIGStationSet& st) { return Number(GetDayOfYear(st.m_GreenJulian)); }},
    {"freeze date", [](const CSIGStationSet& st) { return Number(GetDayOfYear(st.m_FreezeJulian)); }},
    {"dormancy", [](const CSIGStationSet& st) { return Number(UsesDormantDate(st)); }},
    {"dormancy date",
     [](const CSIGStationSet& st) {
         // An unused date reads as empty, so editing it while dormancy is off does not count as a
         // change.
         return UsesDormantDate(st) ? Number(GetDayOfYear(st.m_DormantJulian)) : QString();
     }},
    {"starting KBDI", [](const CSIGStationSet& st) { return Number(StationStartKBDI(st)); }},
    {"KBDI threshold", [](const CSIGStationSet& st) { return Number(st.m_KBDIThreshold); }},
    {"average annual precipitation", [](const CSIGStationSet& st) { return Number(st.m_AvgPrecip); }},
    {"starting 1000-hour moisture", [](const CSIGStationSet& st) { return Number(st.m_Start1000); }},
    {"1-hour moisture rule", [](const CSIGStationSet& st) { return Number(st.m_FM1Eq10); }},
    {"fuel stick use",
     [](const CSIGStationSet& st) { return Number(st.IsFieldNull(&st.m_UseStick) || st.m_UseStick != 0); }},
    {"regular observation hour", [](const CSIGStationSet& st) { return Number(st.m_RegSchedObs); }},
    {"moisture of extinction",
     [](const CSIGStationSet& st) {
         // Null, zero and negative overrides all read as none, so switching between them is no
         // change.
         const bool none = st.IsFieldNull(&st.m_MXD_Override) || st.m_MXD_Override <= 0;
         return none ? QString() : Number(st.m_MXD_Override);
     }},
};

// Reads the station's row into the inputs; its fuel model, or "" without a
// row.
QString AddRatingFields(Database* db, const QString& id, std::vector<ForecastInput>& inputs)
{
    CSIGStationSet st(db);
    st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(id);
    st.Open();
    const bool found = !st.IsEOF();
    // Each field is entered even if the station has no row, so the names match between two
    // captures and a deleted station shows up as changed values.
    for (const RatingField& field : kRatingFields)
        inputs.push_back({QStringLiteral("the %1 of %2").arg(QLatin1String(field.words), id),
                          found ? field.read(st) : QStringLiteral("<no row>")});
    const QString fuelModel = found ? st.m_NFDRSFM.trimmed() : QString();
    st.Close();
    return fuelModel;
}

// Each field of a weather row goes in as the recordset the rating reads
// through holds it, after its null flag; a text with its length, so that no
// value runs into the next column's.
void AddField(QCryptographicHash& hash, const CWxSet& wx, const void* field, const void* value, qsizetype size)
{
    // The flag goes in for each field, so a null differs from a stored 0 and from an empty text.
    const char isNull = wx.IsFieldNull(field) ? 1 : 0;
    hash.addData(QByteArrayView(&isNull, 1));
    if (!isNull)
        hash.addData(QByteArrayView(static_cast<const char*>(value), size));
}

// The field must be the recordset's own member, passed by reference: its address is what
// IsFieldNull looks it up by, and a copy would have another one. The raw bytes are hashed, which
// suits plain numbers only; dates and texts have overloads below.
template <class T>
void AddField(QCryptographicHash& hash, const CWxSet& wx, const T& field)
{
    AddField(hash, wx, &field, &field, sizeof field);
}

void AddField(QCryptographicHash& hash, const CWxSet& wx, const DateTime& field)
{
    // Only m_dt is hashed, not the whole object, so the DateTime's other members do not enter the
    // fingerprint.
    AddField(hash, wx, &field, &field.m_dt, sizeof field.m_dt);
}

void AddField(QCryptographicHash& hash, const CWxSet& wx, const QString& field)
{
    const QByteArray text = field.toUtf8();
    // The length goes ahead of the text as eight bytes: "ab" is hashed as the number 2 followed by
    // its two bytes.
    const qint64 size = text.size();
    QByteArray bytes(reinterpret_cast<const char*>(&size), sizeof size);
    bytes += text;
    AddField(hash, wx, &field, bytes.constData(), bytes.size());
}

// Applied to the column list of CWxSet, so a column added to that list joins the fingerprint by
// itself.
#define VTL_FINGERPRINT_FIELD(kind, member, column, def) AddField(hash, wx, wx.member);

// A fingerprint of the station's weather rows that the projection is rated
// from, from its first year on, every column by its own value and place: a
// value changed or moved, a row added or deleted, changes it. Earlier years
// are not the projection's days.
QString WeatherFingerprint(Database* db, const QString& id, const QString& fuelModel, long firstYear)
{
    CWxSet wx(db);
    // Starts at January 1 of the first year, whatever start month and day the scope has.
    wx.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(id) + QStringLiteral(" AND [ObsDate] >= ") +
                     SqlDate(DateTime(int(firstYear), 1, 1, 0, 0, 0));
    // Fuel models A to U are rated from the daily observations alone.
    if (!IsNfdrs2016FuelModel(fuelModel))
        wx.m_strFilter += QStringLiteral(" AND [DailyObs] = 1");
    // The hash depends on the order of the rows, so they need a stated one; otherwise unchanged
    // weather could give another fingerprint.
    wx.m_strSort = QStringLiteral("[ObsDate]");
    wx.Open();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    long rows = 0;
    for (; !wx.IsEOF(); wx.MoveNext(), ++rows) {
        CWXSET_COLUMNS(VTL_FINGERPRINT_FIELD)
    }
    wx.Close();
    return QString::number(rows) + QLatin1Char(' ') + QString::fromLatin1(hash.result().toHex());
}

#undef VTL_FINGERPRINT_FIELD

} // namespace

// Captures what the projection depends on as pairs of name and value, to be compared later by
// ChangedForecastInputs. Names carry the station ID, which keeps the members of a SIG apart.
std::vector<ForecastInput> ReadForecastInputs(Database* db, const ForecastScope& scope)
{
    const QString& sigStation = scope.sigStation;
    std::vector<ForecastInput> inputs;
    if (IsForecastSIG(sigStation))
        inputs.push_back({QStringLiteral("the members and weights of %1").arg(sigStation.trimmed()),
                          RowsText(db, QStringLiteral("SELECT * FROM [vtlSIGCatalog] WHERE [SIG] = ") +
                                           SqlQuote(SigNameOf(sigStation)) + QStringLiteral(" ORDER BY [StationID]"))});
    for (const QString& id : ForecastStationIDs(db, sigStation)) {
        // Read before the weather, because the fuel model decides which observations the
        // fingerprint covers.
        const QString fuelModel = AddRatingFields(db, id, inputs);
        inputs.push_back(
            {QStringLiteral("the weather of %1").arg(id), WeatherFingerprint(db, id, fuelModel, scope.startYear)});
        inputs.push_back({QStringLiteral("the yearly initialisations of %1").arg(id),
                          RowsText(db, QStringLiteral("SELECT * FROM [vtlInit] WHERE [SIG_Station] = ") + SqlQuote(id) +
                                           QStringLiteral(" ORDER BY rowid"))});
    }
    return inputs;
}

// Marks can be compared only if they were taken over the same connection, since both numbers are
// relative to it.
QString ProjectWriteMark(Database* db)
{
    // Commits of other connections move the first, this connection's writes the second.
    return db->QueryValue(QStringLiteral("PRAGMA data_version"), {}).toString() + QLatin1Char(' ') +
           QString::number(db->TotalChanges());
}

// Names the inputs that were added, altered or dropped between two captures, first those still
// present, then those that are gone. An altered input turns up in both passes but is listed once.
QStringList ChangedForecastInputs(const std::vector<ForecastInput>& before, const std::vector<ForecastInput>& now)
{
    QStringList changed;
    const auto note = [&changed](const ForecastInput& input, const std::vector<ForecastInput>& other) {
        const bool same = std::any_of(other.begin(), other.end(), [&](const ForecastInput& o) {
            return o.name == input.name && o.value == input.value;
        });
        if (!same && !changed.contains(input.name))
            changed << input.name;
    };
    for (const ForecastInput& input : now)
        note(input, before);
    // Catches what the first pass cannot see, such as the entries of a station that has left the
    // SIG.
    for (const ForecastInput& input : before)
        note(input, now);
    return changed;
}

ForecastScope ForecastScopeOf(const CVantrelSet& ws)
{
    // Filled by position: both years, both months, then both days. The order has to match the
    // members of ForecastScope, as swapped numbers would still compile.
    return {ws.m_SIGStation, ws.m_StartYear, ws.m_EndYear, ws.m_StartMonth, ws.m_EndMonth, ws.m_StartDay,
            ws.m_EndDay};
}

#define VTL_COPY_WORKING_SET_FIELD(kind, member, column, def) set->member = workingSet.member;

// Makes a separate working set with every column of the given one, then lays the scope over it.
// The scope has to come second, or the copied station and dates would overwrite it.
std::unique_ptr<CVantrelSet> ForecastWorkingSet(const CVantrelSet& workingSet, const ForecastScope& scope)
{
    auto set = std::make_unique<CVantrelSet>(workingSet.m_pDatabase);
    CVANTRELSET_COLUMNS(VTL_COPY_WORKING_SET_FIELD)
    set->m_SIGStation = scope.sigStation;
    set->m_StartYear = scope.startYear;
    set->m_EndYear = scope.endYear;
    set->m_StartMonth = scope.startMonth;
    set->m_EndMonth = scope.endMonth;
    set->m_StartDay = scope.startDay;
    set->m_EndDay = scope.endDay;
    return set;
}

#undef VTL_COPY_WORKING_SET_FIELD

// Hands the working set over to the engine. The previous one is deleted only if the engine owned
// it, since a borrowed one still belongs to someone else.
void GiveEngineWorkingSet(CClimAnalysis& engine, std::unique_ptr<CVantrelSet> workingSet)
{
    if (engine.m_bOwnsWorkingSet)
        delete engine.m_pWorkingSet;
    engine.m_pWorkingSet = workingSet.release();
    // Goes with the release above: from here on no unique_ptr holds the set, and this flag alone
    // records that the engine must free it.
    engine.m_bOwnsWorkingSet = 1;
}

// With one-day periods each bucket and percentile belongs to a single calendar day, which the fill
// functions rely on. Returns null unless the compile reports 1.
std::unique_ptr<CClimAnalysis> CompileForecast(CVantrelSet& workingSet)
{
    auto engine = std::make_unique<CClimAnalysis>(workingSet.m_pDatabase);
    engine->m_bCompileFireDays = 0;
    // One-day periods for the compile only: the engine reads the member.
    PeriodLengthGuard period(workingSet, QStringLiteral("1"), false);
    if (engine->CompileWithProgress(kProjectionVariables, &workingSet) != 1)
        return nullptr;
    return engine;
}

// Rates the days for a station, or for a SIG as the weighted mean of its members. Outputs match
// the weather row by row, with unrated days present but marked. On failure it returns false with
// an error text and no outputs.
bool CalculateForecast(Database* db, const QString& folder, const QString& sigStation,
                       const CanadianState& canadianStart, const std::vector<ForecastWxRow>& weather,
                       std::vector<ForecastOutRow>& outputs, QString& error)
{
    outputs.clear();
    error.clear();
    std::vector<Member> members;
    if (IsForecastSIG(sigStation)) {
        members = SigMembers(db, sigStation);
        double total = 0.0;
        for (const Member& m : members)
            total += m.weight;
        // Also keeps the division at the end from running with a total of 0.
        if (members.empty() || total == 0.0) {
            error = QStringLiteral("ERROR: SIG %1 has no member stations with weights to average "
                                   "the projection over.")
                        .arg(SigNameOf(sigStation));
            return false;
        }
    } else {
        // A single station has weight 1, so the averaging below leaves its values as they are.
        members.push_back({StationIdOf(sigStation), 1.0});
    }

    // One setting, for a SIG that of its first member, decides for all members which days are
    // rated, so each sum covers the same days for each station.
    const bool use88 = ReadForecastStation(db, sigStation).use88 != 0;
    std::vector<bool> rated(weather.size());
    for (size_t i = 0; i < weather.size(); ++i)
        rated[i] = MissingWeather(weather[i], use88).empty();

    std::vector<std::array<double, kFxOutputs>> sums(weather.size(), std::array<double, kFxOutputs>{});
    std::vector<std::array<double, kFxOutputs>> station;
    double total = 0.0;
    for (const Member& m : members) {
        // A fresh rating object per station: no state carries over from
        // another one.
        CTarvex tarvex;
        // One member without readable state fails the whole projection; an average over the others
        // would pass for that of the full SIG.
        if (!LoadStationState(folder, m.stationID, tarvex)) {
            error = NoStateMessage(m.stationID);
            return false;
        }
        Canadian canadian;
        // Each member starts from the same Canadian codes, while its tarvex state comes from its
        // own file.
        ResetCanadian(canadian, canadianStart);
        StepStation(tarvex, canadian, SlopeClassOf(db, m.stationID), weather, rated, station);
        for (size_t i = 0; i < weather.size(); ++i)
            for (int k = 0; k < kFxOutputs; ++k)
                sums[i][size_t(k)] += station[i][size_t(k)] * m.weight;
        total += m.weight;
    }
    outputs.resize(weather.size());
    for (size_t i = 0; i < weather.size(); ++i) {
        outputs[i].date = weather[i].date;
        outputs[i].rated = rated[i];
        // With weights 2 and 1 and member values 30 and 60, the sum is 120 and the result 40.
        // Unrated days come to 0, so readers have to check the rated flag.
        for (int k = 0; k < kFxOutputs; ++k)
            outputs[i].values[size_t(k)] = sums[i][size_t(k)] / total;
    }
    return true;
}

namespace {

// Number formats of the outputs-grid columns 1..19.
const char* OutputFormat(int col)
{
    // Width and precision only; the caller puts " %" in front. From column 12 on values are
    // rounded to whole numbers, so 12.7 prints as 13.
    return col >= 12 ? "5.0f" : "5.1f";
}

} // namespace

// Builds the text from the input alone, without touching the database. The entries of shownColumns
// have to be 1 to 19, because they index the short names and the output values without a check.
QString ForecastReportText(const ForecastReportInput& in)
{
    const ForecastStation& s = in.station;
    const QByteArray fm = s.fuelModel.toUtf8();
    QString t = QStringLiteral("Vantrel Fire Danger Projection Report\n\n");
    if (IsForecastSIG(in.sigStation)) {
        t += CFormat(" %s\n", U8(in.sigStation).constData());
        t += CFormat(" Model: %d%s\n", s.use88 ? 8 : 7, fm.constData());
    } else {
        t += CFormat(" Station: %6.6s: %-20.20s\n", U8(s.stationID).constData(),
                               U8(s.name).constData());
        // Runs the settings together: use88 with fuel model G, slope class 2, annual, deciduous
        // and climate class 3 prints as 8G2AD3.
        t += CFormat(" Model: %d%s%d%c%c%d\n", s.use88 ? 8 : 7, fm.constData(), s.slopeClass,
                               s.herbAnnual ? 'A' : 'P', s.deciduous ? 'D' : 'E', s.climateClass);
    }

    t += QStringLiteral("\n Projected Weather:\n");
    t += QStringLiteral(" Date     Temp MaxTmp MinTmp   RH MaxRH MinRH  Wind Precip Hours  SOW");
    if (s.use88)
        t += QStringLiteral("   Herb Woody Seas");
    t += QStringLiteral("\n") + QString(69, QLatin1Char('-'));
    // The three extra columns take six characters each, hence 18 more dashes.
    if (s.use88)
        t += QString(18, QLatin1Char('-'));
    t += QStringLiteral("\n");
    const int wxColumns = s.use88 ? kFxWxValues : kFxHerb;
    for (const ForecastWxRow& r : in.weather) {
        t += CFormat("%s", U8(MonthDayYear(r.date)).constData());
        for (int c = 0; c < wxColumns; ++c) {
            const char* format = c == kFxPcpAmt ? "%5.2f " : c >= kFxHerb ? "%5.1f " : "%5.0f ";
            // A blank takes six spaces, the width of a formatted value, so the columns after it
            // stay in line.
            t += r.blank[size_t(c)] ? QString(6, QLatin1Char(' ')) : CFormat(format, r.values[size_t(c)]);
        }
        t += QStringLiteral("\n");
    }

    t += QStringLiteral("\n Calculated Outputs:\n Date     ");
    // Column 1 is VarID 12, whose name is at index 11.
    for (int col : in.shownColumns)
        t += CFormat(" %5.5s", kVariableShortNames[ForecastOutputVarID(col) - 1]);
    t += QStringLiteral("\n----------");
    for (size_t k = 0; k < in.shownColumns.size(); ++k)
        t += QStringLiteral("------");
    t += QStringLiteral("\n");
    for (const ForecastOutRow& r : in.outputs) {
        t += CFormat("%s", U8(MonthDayYear(r.date)).constData());
        for (int col : in.shownColumns) {
            const QByteArray format = QByteArray(" %") + OutputFormat(col);
            // A day that is not rated holds zeros, which would read as results, so spaces are
            // printed instead.
            t += r.rated ? CFormat(format.constData(), r.values[size_t(col - 1)]) : QString(6, QLatin1Char(' '));
        }
        t += QStringLiteral("\n");
    }

    // Blank outputs say why, as the window does.
    const QString unrated = UnratedDaysNote(in.weather, in.blankReasons, s.use88 != 0);
    if (!unrated.isEmpty())
        t += QStringLiteral("\n") + unrated + QStringLiteral("\n");

    t += QStringLiteral("\n") + in.sigStationList;
    t += CFormat("\n%s\n", U8(in.stamp).constData());
    return t;
}

// Takes the input by value because it fills in the station list and the stamp itself. Returns
// false if the file cannot be opened or closed, and then no report is shown.
bool WriteForecastReport(CClimAnalysis& engine, ForecastReportInput input)
{
    WaitCursor wait;
    if (IsForecastSIG(input.sigStation))
        engine.FormatSIGStationList(&input.sigStationList);
    input.stamp = CClimAnalysis::GetReportStamp();
    ReportFile file;
    if (!file.Open(engine.m_pDatabase))
        return false;
    file << ForecastReportText(input);
    // Closed before the report is opened, so that the viewer reads the complete text.
    if (!file.Close())
        return false;
    OpenTextReport(file.m_strPath, input.sigStation.trimmed() + QStringLiteral(" - Fire Danger Projection"),
                   true, QStringLiteral("projections.html#report"));
    return true;
}
