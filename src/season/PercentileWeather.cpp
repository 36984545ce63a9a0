/*
 * Turns a station's stored weather into four percentile classes of one variable, each with a
 * mid-point range, average moistures and calculated indexes, and prints them as a text report.
 * Calculate reads and rates the days and sorts them by wind sector into m_tables; Reclassify then
 * pools the checked directions, cuts the pool at the three breaks and picks the mid-points.
 * Averages come from the tables over a class's mid-point range, and ratings come from those
 * averages, so a change at one stage clears the flags of the later ones. The rating objects in
 * theApp are shared with other runs and are set up again before each use here.
 */
#include "season/PercentileWeather.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/ClimReportFrame.h"
#include "database/CCustomInitSet.h"
#include "database/CSIGStationSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "database/ProjectFolder.h"
#include "database/common/TempReportFile.h"
#include "output/TextReport.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/Prompt.h"
#include "platform/file/ShownFile.h"
#include "platform/text/CFormat.h"
#include "platform/text/NoValue.h"
#include "platform/text/TypedNumber.h"
#include "platform/time/FixedCalendar.h"
#include "shell/CVantrelApp.h"
#include "stations/StationRating.h"
#include "stations/WeatherRow.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr double kNoOverride = -999.0;

const QString kNoWeather =
    QStringLiteral("ERROR: No matching weather observation records.\n Redefine Working Set Query. \n\n");

short S(double v)
{
    // Drops the fraction, so 12.9 gives 12. The value must fit a short, since the conversion is
    // undefined beyond its range.
    return static_cast<short>(v);
}

QString ShortNameOf(int varID)
{
    // Variables outside 12 to 16 get an empty name, which then shows as a blank in the caption and
    // the report unless m_strVarName is set otherwise.
    switch (varID) {
    case 12: return QStringLiteral("SC");
    case 13: return QStringLiteral("ERC");
    case 14: return QStringLiteral("BI");
    case 15: return QStringLiteral("KBDI");
    case 16: return QStringLiteral("IC");
    default: return QString();
    }
}

// Checked sectors in the order N, NE, E, SE, S, SW, W, NW (codes).
constexpr int kDialogOrder[PercentileWeather::kSectors] = {8, 1, 2, 3, 4, 5, 6, 7};
// Indexed by direction code, where 0 is no direction. A code's table is m_tables[code - 1], so N,
// code 8, is in m_tables[7].
const char* const kSectorNames[PercentileWeather::kSectors + 1] = {"", "NE", "E", "SE", "S", "SW", "W", "NW", "N"};

// One year's starting values for iSetAnnualInit, already in the types it takes.
struct AnnualInit
{
    short greenDay = 0, startKBDI = 0;
    double start1000 = 0.0;
};

// The station's enabled yearly starts that give all three values, the first
// of each year.
std::map<int, AnnualInit> ReadAnnualInits(Database* db, const QString& stationID)
{
    std::map<int, AnnualInit> inits;
    CCustomInitSet init(db);
    init.m_strFilter = QStringLiteral("[SIG_Station]=") + SqlQuote(stationID) + QStringLiteral(" AND [Enabled] <> 0");
    init.Open();
    for (; !init.IsEOF(); init.MoveNext()) {
        // A row that lacks a value is passed over before it claims its year, so a later complete
        // row of the same year can still be used.
        if (init.IsFieldNull(&init.m_Year) || inits.count(int(init.m_Year)) || init.IsFieldNull(&init.m_GreenJulian) ||
            init.IsFieldNull(&init.m_StartKBDI) || init.IsFieldNull(&init.m_Start1000))
            continue;
        inits[int(init.m_Year)] = {S(GetDayOfYear(init.m_GreenJulian)), S(init.m_StartKBDI), init.m_Start1000};
    }
    return inits;
}

// The indexes of a rated day beside its moistures.
struct DayIndexes
{
    double sc = 0.0, erc = 0.0, bi = 0.0, ic = 0.0;
};

// The 1978/1988 rating of a day at the observation hour.
DayIndexes Rate78(CTarvex& tarvex, CWxSet& wx, const WeatherRow& r, const DateTime& obs, bool first, int slope,
                  QuorraObs& o)
{
    // The state of weather and the wet flag are asked of the record set, not of r, so wx must
    // still stand on the row that r was read from.
    wx.EnsureSowOptions();
    const long sow = wx.ChooseSOW();
    const long wetFlag = wx.ChooseWetFlag();
    const Rating78Day d = RateDay78(tarvex, r, first, sow, wetFlag, GetDayOfYear(obs), obs.GetYear(), slope);
    o.fm1 = d.mc1;
    o.fm10 = d.mc10;
    o.fm100 = d.mc100;
    o.fm1000 = d.mc1000;
    o.herb = d.mcHerb;
    o.woody = d.mcWood;
    o.kbdi = d.kbdi;
    return {double(d.sc), d.erc, double(d.bi), double(d.ic)};
}

// The 2016 model's values after its last step.
DayIndexes Values2016(const NFDRS2016Model& model, QuorraObs& o)
{
    // These members hold only the latest step, so they have to be copied before the next
    // UpdateHourly or UpdateDaily call.
    o.fm1 = model.m_dMC1;
    o.fm10 = model.m_dMC10;
    o.fm100 = model.m_dMC100;
    o.fm1000 = model.m_dMC1000;
    o.herb = model.m_dMCHerb;
    o.woody = model.m_dMCWood;
    o.kbdi = model.m_nKBDI;
    return {model.m_dSC, model.m_dERC, model.m_dBI, model.m_dIC};
}

// The analysed variable's value of the day; none when its column is empty.
std::optional<double> VariableValue(int varID, const WeatherRow& r, const QuorraObs& o, const DayIndexes& d)
{
    // An empty column gives no value instead of the number left in the row, so ReadDays skips the
    // day and does not count a false reading.
    const auto unless = [](bool empty, double value) -> std::optional<double> {
        if (empty)
            return std::nullopt;
        return value;
    };
    // Temperature and humidity need no empty test because ReadDays has already skipped rows
    // without them. Rain amount, rain duration and wind, 9 to 11, are taken in ReadDays from the
    // record set and would come out as no value here. The means are of the two extremes: 80 and 50
    // give 65.
    switch (varID) {
    case 1: return r.temp;
    case 2: return unless(r.tmaxNull || r.tminNull, (r.tmax + r.tmin) * 0.5);
    case 3: return unless(r.tminNull, r.tmin);
    case 4: return unless(r.tmaxNull, r.tmax);
    case 5: return r.rh;
    case 6: return unless(r.rhminNull || r.rhmaxNull, (r.rhmin + r.rhmax) * 0.5);
    case 7: return unless(r.rhminNull, r.rhmin);
    case 8: return unless(r.rhmaxNull, r.rhmax);
    case 12: return d.sc;
    case 13: return d.erc;
    case 14: return d.bi;
    case 15: return o.kbdi;
    case 16: return d.ic;
    case 17: return o.fm1;
    case 18: return o.fm10;
    case 19: return o.fm100;
    case 20: return o.fm1000;
    case 21: return o.herb;
    case 22: return o.woody;
    default: return std::nullopt;
    }
}

} // namespace

PercentileWeather::PercentileWeather(CVantrelSet* workingSet, int varID)
    : m_pWorkingSet(workingSet), m_nVarID(varID), m_strVarName(ShortNameOf(varID))
{
    // Makes the range texts and class percentages agree with the default breaks before anything is
    // calculated.
    FollowBreaks();
}

void PercentileWeather::SetUpRating(const CSIGStationSet& st, bool bNfdrs2016)
{
    // Only the first letter of the fuel model is used, in upper case; a blank field gives a zero
    // character. m_strStationID must be set before this call, as it becomes the key for both the
    // growing season and live fuel options.
    const QString fmText = st.m_NFDRSFM.trimmed().toUpper();
    const char fm = fmText.isEmpty() ? '\0' : fmText[0].toLatin1();
    StationRatingOptions o;
    o.fuelModel = fm;
    o.rating78 = {fm, short(st.m_Use88 ? 88 : 78), StationStartKBDI(st)};
    // Just one of the two systems is set up, so the other shared object may still hold the state
    // of an earlier run.
    o.set2016 = bNfdrs2016;
    o.set78 = !bNfdrs2016;
    o.gsiKey = o.liveKey = m_strStationID;
    SetUpStationRating(st.m_pDatabase, st, o, theApp.m_tarvex, theApp.m_nfdrs2016);
}

// Returns 1 when the tables are filled and 0 after a message to the user. On 0 the tables keep
// their former contents, although the station id and the day counts may already have changed. The
// classes are not built here: Reclassify has to follow.
int PercentileWeather::Calculate()
{
    CVantrelSet& ws = *m_pWorkingSet;
    Database* db = ws.m_pDatabase;
    m_strStationID = ws.m_SIGStation.left(6).trimmed();

    CSIGStationSet st(db);
    st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(m_strStationID);
    st.Open();
    if (st.IsEOF()) {
        GetPrompt().Message(kNoWeather);
        return 0;
    }
    m_strFuelModel = st.m_NFDRSFM.trimmed().toUpper();
    const bool vz = IsNfdrs2016FuelModel(m_strFuelModel);

    CWxSet wx(db);
    wx.m_strFilter = QStringLiteral("([StationID] = ") + SqlQuote(m_strStationID);
    // Both branches close the parenthesis opened above. The 2016 models take every complete row,
    // because ReadDays may have to step the model hour by hour; the older models need only the
    // rows marked as daily observations.
    wx.m_strFilter += vz ? QStringLiteral(") AND NOT([SolarRadiation]) IS NULL AND NOT([ObsDate]) IS NULL AND "
                                          "NOT([Temp]) IS NULL AND NOT([RH]) IS NULL AND NOT([PPTAMT]) IS NULL AND "
                                          "NOT([WS]) IS NULL AND NOT([TmpMax]) IS NULL AND NOT([TmpMin]) IS NULL "
                                          "AND NOT([RHMin]) IS NULL AND NOT([HourlyPrecip]) IS NULL")
                         : QStringLiteral(" AND [DailyObs] = 1)");
    // ReadDays depends on date order: it compares a row with the one before to find repeats,
    // detects a new year by a change, and carries moistures forward in time.
    wx.m_strSort = QStringLiteral("[ObsDate]");
    wx.Open();
    if (wx.IsEOF()) {
        GetPrompt().Message(kNoWeather);
        return 0;
    }

    // For example, the 1988 system with fuel model G, slope class 2, annual grass, deciduous
    // shrubs and climate class 3 gives 8G2AD3.
    m_strModelCode = CFormat("%d%s%d%c%c%d", st.m_Use88 ? 8 : 7, qPrintable(st.m_NFDRSFM),
                                       int(st.m_SlopeCls), st.m_HerbAnnual ? 'A' : 'P', st.m_Deciduous ? 'D' : 'E',
                                       int(st.m_ClimateCls));
    m_strCaption = CFormat("%s - Percentile Weather for Quorra: %s - Model: ", qPrintable(ws.m_SIGStation),
                                     qPrintable(m_strVarName)) +
                   m_strModelCode;
    m_nSlopeClass = int(st.m_SlopeCls);

    // Stored moistures are used only when no recompute is forced and the check of the record set
    // accepts them. The older models never recompute this way, as Rate78 works out each day
    // itself.
    bool recompute = theApp.m_bForceNFDRS4Recompute != 0;
    if (!recompute && vz)
        recompute = !StoredMoisturesUsableAtEnds(wx);
    // ReadDays starts at the current row, so the set must be back at its first record wherever the
    // check left it.
    wx.MoveFirst();
    SetUpRating(st, vz);
    std::array<std::vector<QuorraObs>, kSectors> sectors;
    if (!ReadDays(wx, st, vz, recompute, sectors))
        return 0;

    // The starting limits lie the wrong way round so that the first real value replaces both. Days
    // without a wind direction reach no sector, so every list can be empty even after ReadDays
    // succeeds; Fill then gets the limits as they stand.
    double minimum = 10000000.0, maximum = -10000000.0;
    for (auto& list : sectors) {
        // Ascending; equal values keep their order of arrival.
        std::stable_sort(list.begin(), list.end(),
                         [](const QuorraObs& a, const QuorraObs& b) { return a.value < b.value; });
        if (!list.empty()) {
            minimum = std::min(minimum, list.front().value);
            maximum = std::max(maximum, list.back().value);
        }
    }
    // All sectors are filled with the same limits. This gives class k one meaning across the
    // tables, which is why ClassOf and CountInBin can take their layout from m_tables[0].
    for (int s = 0; s < kSectors; ++s)
        m_tables[s].Fill(minimum, maximum, sectors[s]);
    return 1;
}

bool PercentileWeather::ReadDays(CWxSet& wx, const CSIGStationSet& st, bool vz, bool recompute,
                                 std::array<std::vector<QuorraObs>, kSectors>& sectors)
{
    const CVantrelSet& ws = *m_pWorkingSet;
    const int sm = MonthNameToNumber(ws.m_StartMonth), em = MonthNameToNumber(ws.m_EndMonth);
    // Only month and day are tested, so days of every year in the record take part, whatever the
    // working set's years are. YearsNote tells the reader so.
    const auto inWindow = [&](int month, int day) {
        return InAnnualWindow(sm, int(ws.m_StartDay), em, int(ws.m_EndDay), month, day);
    };
    // An empty setting counts as yes.
    const bool useStick = st.IsFieldNull(&st.m_UseStick) || st.m_UseStick != 0;
    // Keeps the class within 1 to 5 for the daily rating; a stored 0 is rated as 1.
    const int slope = std::clamp<long>(st.m_SlopeCls, 1, 5);
    const short startKBDI = StationStartKBDI(st);
    const std::map<int, AnnualInit> inits = ReadAnnualInits(wx.m_pDatabase, m_strStationID);
    CTarvex& tarvex = theApp.m_tarvex;
    NFDRS2016Model& model = theApp.m_nfdrs2016;
    m_nTotalDays = 0;
    m_nFirstDataYear = m_nLastDataYear = 0;
    bool reachedHour = false, firstRated = true, haveYear = false;
    DateTime previous;
    int previousYear = 0;

    for (; !wx.IsEOF(); wx.MoveNext()) {
        if (wx.IsFieldNull(&wx.m_Temp) || wx.IsFieldNull(&wx.m_RH) || wx.IsFieldNull(&wx.m_ObsDate))
            continue;
        const DateTime obs = wx.m_ObsDate;
        // Drops a repeat of the last row at the observation hour, so that the day is neither
        // stepped nor counted twice. reachedHour guards the first comparison, when previous has no
        // date yet.
        if (reachedHour && obs.m_dt - previous.m_dt < kHalfSecond)
            continue;
        const int year = obs.GetYear(), month = obs.GetMonth(), day = obs.GetDay(), hour = obs.GetHour();
        // On the first row and at each change of year the starting values are set anew: the year's
        // own where it has a complete enabled entry, otherwise the station's general ones.
        if (!haveYear || year != previousYear) {
            const auto found = inits.find(year);
            if (found != inits.end())
                tarvex.iSetAnnualInit(found->second.greenDay, found->second.start1000, found->second.startKBDI);
            else
                tarvex.iSetAnnualInit(S(GetDayOfYear(st.m_GreenJulian)), st.m_Start1000, startKBDI);
            haveYear = true;
            previousYear = year;
        }

        const WeatherRow r = ReadWeatherRow(wx, useStick);
        // The model is stepped before the tests of hour, season and wind direction, because its
        // moistures build on the preceding rows. Skipping a row outside the window earlier would
        // change the days inside it.
        if (vz) {
            // A recompute takes every row and marks the daily observation by passing its hour,
            // with -1 on the others. Without it only daily rows are used, with their stored
            // moistures and fuel temperature, and the rest are passed over.
            if (recompute)
                model.UpdateHourly(year, month, day, hour, obs.GetDayOfYear(), r.temp, r.tmin, r.tmax, r.rh, r.rhmin,
                                   r.hourlyPrecip, r.pptamt, r.solar, r.ws, r.snowFlag != 0,
                                   r.dailyObs ? hour : -1);
            else if (r.dailyObs)
                model.UpdateDaily(year, month, day, obs.GetDayOfYear(), r.temp, r.tmin, r.tmax, r.rh, r.rhmin,
                                  r.pptamt, r.ws, wx.m_FM_1, wx.m_FM_10, wx.m_FM_100, wx.m_FM_1000,
                                  wx.m_FuelTemperature, r.snowFlag != 0);
            else
                continue;
        }
        if (hour != st.m_RegSchedObs)
            continue;
        // Set before the season and wind tests, so a repeated row is dropped even when its first
        // copy was not counted.
        reachedHour = true;
        previous = obs;

        QuorraObs o;
        DayIndexes d;
        if (!vz) {
            // Days outside the season are rated too, since the next day's heavy fuel moistures
            // follow from them. firstRated is true for the first rated day alone.
            d = Rate78(tarvex, wx, r, obs, firstRated, slope, o);
            firstRated = false;
        } else {
            d = Values2016(model, o);
        }
        o.wind = r.ws;

        // Direction 0 is let through: such a day counts in m_nTotalDays but goes to no sector.
        // That difference is what the share of days with wind reports. Codes below 0 or above 8
        // drop the day altogether.
        const long wdir = long(r.wdir);
        if (wdir < 0 || wdir > kSectors || !inWindow(month, day))
            continue;
        // Rain and wind count only where their column has a value.
        std::optional<double> value;
        switch (m_nVarID) {
        case 9: value = wx.IsFieldNull(&wx.m_PPTAMT) ? std::nullopt : std::optional<double>(r.pptamt); break;
        case 10: value = wx.IsFieldNull(&wx.m_PPTDUR) ? std::nullopt : std::optional<double>(r.pptdur); break;
        case 11: value = wx.IsFieldNull(&wx.m_WS) ? std::nullopt : std::optional<double>(r.ws); break;
        default: value = VariableValue(m_nVarID, r, o, d); break;
        }
        if (!value)
            continue;
        o.value = *value;
        if (wdir >= 1)
            sectors[wdir - 1].push_back(o);
        // The rows come in date order, so the first counted day gives the first year and the
        // latest counted day the last.
        if (m_nTotalDays == 0)
            m_nFirstDataYear = year;
        m_nLastDataYear = year;
        ++m_nTotalDays;
    }
    if (m_nTotalDays == 0) {
        GetPrompt().Message(QStringLiteral("ERROR: No observations of the analysis variable at station %1 "
                                           "within the working set's dates.\n")
                                .arg(m_strStationID));
        return false;
    }
    return true;
}

int PercentileWeather::ClassOf(double value) const
{
    return m_tables[0].ClassOf(value);
}

int PercentileWeather::CountInBin(int k) const
{
    const QuorraFreqTable& layout = m_tables[0];
    // A bin outside the table counts as empty. This also covers tables that have no classes yet.
    if (k < 0 || k >= layout.m_nClasses)
        return 0;
    int n = 0;
    for (int code = 1; code <= kSectors; ++code)
        if (m_bDir[code])
            n += m_tables[code - 1].m_classes[k].m_nCount;
    return n;
}

void PercentileWeather::Reclassify()
{
    // Clears everything derived from the tables, typed mid-points and averages included, and
    // builds the classes again. It must run after Calculate and after a change of breaks or
    // checked directions. The tables and the breaks themselves stay untouched.
    m_nObs.fill(0);
    m_nMidFrom.fill(0);
    m_nMidTo.fill(0);
    for (auto& row : m_dAvg)
        row.fill(0.0);
    m_dKBDI.fill(0.0);
    m_nSC.fill(0);
    m_nERC.fill(0);
    m_bRated.fill(false);
    m_bAveraged.fill(false);
    m_pooled = CStatBucket();
    for (CStatBucket& c : m_classValues)
        c = CStatBucket();
    m_nDaysWithWind = 0;

    const int classes = m_tables[0].m_nClasses;
    for (int code : kDialogOrder) {
        if (!m_bDir[code])
            continue;
        const QuorraFreqTable& t = m_tables[code - 1];
        for (int k = 0; k < classes; ++k)
            for (double v : t.m_classes[k].m_pValues)
                m_pooled.Add(v);
    }
    // The pool has to be complete before BuildFrequencyText, which divides by its count. That call
    // also hands the values out to m_classValues, so the loop below cannot run before it.
    m_pooled.Finalize();
    m_nDaysWithWind = m_pooled.m_nCount;
    BuildFrequencyText();

    const QuorraFreqTable& layout = m_tables[0];
    for (int c = 0; c < kClasses; ++c) {
        CStatBucket& values = m_classValues[c];
        values.Finalize();
        if (values.m_nCount < 1)
            continue;
        // The lower median is itself one of the values, so it falls in a bin that holds days. Both
        // ends of the mid-point start at that bin's lower edge, cut to a whole number: with origin
        // 0 and width 10, a median in bin 3 gives 30 - 30, and m_nObs gets the count of bin 3.
        const int k = ClassOf(*LowerMedianOfSorted(values.m_pValues));
        m_nMidFrom[c] = m_nMidTo[c] = static_cast<int>(layout.m_dOrigin + layout.m_nWidth * k);
        m_nObs[c] = CountInBin(k);
    }
}

void PercentileWeather::BuildFrequencyText()
{
    // No weather days have no share with wind.
    const std::optional<double> share = PercentOf(double(m_nDaysWithWind), double(m_nTotalDays));
    const QString shareText = share ? CFormat("%.0f%%", *share) : QString::fromLatin1(kNoValueText);
    m_strFreqText = CFormat("%s Frequency Distribution\r\n%ld Weather Days, %ld Days w/Wind (%s)\r\n"
                                      "Class            Range                  Freq    Relative Cumulative\r\n",
                                      qPrintable(m_strVarName), m_nTotalDays, m_nDaysWithWind,
                                      U8(shareText).constData());
    const long pooled = m_pooled.m_nCount;
    // With no days in the checked directions the text ends after its heading and the classes stay
    // empty.
    if (pooled < 1)
        return;
    const QuorraFreqTable& layout = m_tables[0];
    long cumulative = 0;
    for (int k = 0; k < layout.m_nClasses; ++k) {
        const long e = CountInBin(k);
        cumulative += e;
        // The upper end is shown a tenth below the next bin's start: origin 20 and width 5 give
        // 30.0 - 34.9 for k = 2.
        const double lo = layout.m_dOrigin + layout.m_nWidth * k;
        m_strFreqText += CFormat("%4d\t%5.1f - %5.1f\t%6ld\t%5.2f\t%6.2f\r\n", k + 1, lo,
                                           lo + layout.m_nWidth - 0.1, e, double(e) / pooled * 100.0,
                                           double(cumulative) / pooled * 100.0);
        // A bin goes whole to one class, chosen by the cumulative percentage up to and including
        // it, with the fraction dropped. With breaks 15, 89 and 96, 31 of 200 days is 15.5, cut to
        // 15, and falls in Low, while 32 days make 16 and fall in Mod. If one large bin lifts the
        // total from 10 to 95, it goes to High and Mod stays empty.
        const int u = static_cast<int>(double(cumulative) / pooled * 100.0);
        const int cls = u <= m_nLowBreak ? Low : u <= m_nModBreak ? Mod : u <= m_nHighBreak ? High : Ext;
        for (int code = 1; code <= kSectors; ++code)
            if (m_bDir[code])
                for (double v : m_tables[code - 1].m_classes[k].m_pValues)
                    m_classValues[cls].Add(v);
        // Stops at the last occupied bin, so empty ones after it are not listed.
        if (cumulative >= pooled)
            break;
    }
    m_strFreqText += QStringLiteral("\r\n");
}

void PercentileWeather::FollowBreaks()
{
    // Breaks 15, 89 and 96 give the texts "16 -", "90 -" and "97" and the percentages 15, 74, 7
    // and 4. The four differences add up to 100 whatever the breaks are.
    m_strModFrom = CFormat("%d -", m_nLowBreak + 1);
    m_strHighFrom = CFormat("%d -", m_nModBreak + 1);
    m_strExtFrom = CFormat("%d", m_nHighBreak + 1);
    m_nPct = {m_nLowBreak, m_nModBreak - m_nLowBreak, m_nHighBreak - m_nModBreak, 100 - m_nHighBreak};
}

namespace {

// Extreme has no break of its own, so only Low, Mod and High may be passed to OutOfRange.
const char* const kBreakNames[] = {"LOW", "MOD", "HIGH"};
const char* const kPwClassNames[PercentileWeather::kClasses] = {"Low", "Moderate", "High", "Extreme"};

QString OutOfRange(int which)
{
    return QStringLiteral("ERROR: Value out of range for %1.").arg(QLatin1String(kBreakNames[which]));
}

} // namespace

QString PercentileWeather::ClassName(int cls)
{
    return QLatin1String(kPwClassNames[cls]);
}

TypedWhole PercentileWeather::ReadBreak(int which, const QString& text)
{
    TypedWhole typed = ReadTypedWhole(text);
    // Puts the name of the break before the reader's own refusal; a blank box is answered with the
    // range error. The limits of a number that was read are left to the setters.
    if (typed.Refused())
        typed.refusal = QStringLiteral("ERROR: %1: %2").arg(QLatin1String(kBreakNames[which]), typed.refusal);
    else if (typed.empty)
        typed.refusal = OutOfRange(which);
    return typed;
}

TypedNumberReading PercentileWeather::ReadAverage(const QString& box, const QString& text)
{
    const TypedNumberReading typed = ReadTyped(text);
    if (typed.kind == TypedNumberReading::Refused)
        return TypedNumberReading::Refusing(QStringLiteral("ERROR: %1: %2").arg(box, typed.why));
    // Both 0 and 200 are accepted; a blank box is refused like a number outside them.
    if (typed.kind == TypedNumberReading::Empty || typed.value < 0.0 || typed.value > 200.0)
        return TypedNumberReading::Refusing(QStringLiteral("ERROR: Averages must be numbers from 0 to 200.\n"));
    return typed;
}

QString PercentileWeather::BreakError() const
{
    // The limits leave each class at least two percent wide, Extreme included: Low can reach 94,
    // Mod 96 and High 98. Only the first break that fails is reported.
    if (m_nLowBreak < 2 || m_nLowBreak > 94)
        return OutOfRange(Low);
    if (m_nModBreak > 96 || m_nModBreak < m_nLowBreak + 2)
        return OutOfRange(Mod);
    if (m_nHighBreak > 98 || m_nHighBreak < m_nModBreak + 2)
        return OutOfRange(High);
    return QString();
}

QString PercentileWeather::SetLowBreak(int value)
{
    // The value is stored even when it is refused, so that BreakError finds it again and holds
    // back the report. The classes, texts and percentages then still belong to the former breaks.
    m_nLowBreak = value;
    if (value < 2 || value > 94)
        return OutOfRange(Low);
    // A higher low break pushes the ones above it up. From 15, 89 and 96, a low break of 94 moves
    // Mod to 96 and High to 98; one of 90 moves Mod to 92 and leaves High at 96.
    if (m_nModBreak <= value + 1) {
        m_nModBreak = value + 2;
        if (m_nHighBreak <= m_nModBreak + 2)
            m_nHighBreak = m_nModBreak + 2;
    }
    FollowBreaks();
    Reclassify();
    return QString();
}

QString PercentileWeather::SetModBreak(int value)
{
    m_nModBreak = value;
    // The push goes upward only: a value too close to the low break is refused instead of moving
    // that break down.
    if (value > 96 || value < m_nLowBreak + 2)
        return OutOfRange(Mod);
    if (m_nHighBreak <= value + 2)
        m_nHighBreak = value + 2;
    FollowBreaks();
    Reclassify();
    return QString();
}

QString PercentileWeather::SetHighBreak(int value)
{
    m_nHighBreak = value;
    // The top break moves no other, so it must already leave room above the middle one.
    if (value > 98 || value < m_nModBreak + 2)
        return OutOfRange(High);
    FollowBreaks();
    Reclassify();
    return QString();
}

void PercentileWeather::SetMidPoint(int cls, bool upper, int value)
{
    // The range never runs backwards, as the other end is pulled along: with 30 - 30, an upper end
    // of 20 gives 20 - 20, while one of 50 gives 30 - 50.
    if (upper) {
        m_nMidTo[cls] = value;
        if (m_nMidFrom[cls] > value)
            m_nMidFrom[cls] = value;
    } else {
        m_nMidFrom[cls] = value;
        if (m_nMidTo[cls] < value)
            m_nMidTo[cls] = value;
    }
    // Averages and ratings of the old range are not the new range's.
    m_bAveraged[cls] = m_bRated[cls] = false;
    RecountMidPoint(cls);
}

void PercentileWeather::RecountMidPoint(int cls)
{
    m_nObs[cls] = 0;
    if (m_tables[0].m_nClasses < 1)
        return;
    // Counts whole bins, both end bins included. With bins of 10 from 0, a range of 34 - 41 takes
    // bins 3 and 4 and so the days from 30 up to 50.
    for (int k = ClassOf(m_nMidFrom[cls]); k <= ClassOf(m_nMidTo[cls]); ++k)
        m_nObs[cls] += CountInBin(k);
}

QString PercentileWeather::CalculateAverages()
{
    // Entry 0 of m_bDir is not a direction, so the search starts at 1.
    if (std::none_of(m_bDir.begin() + 1, m_bDir.end(), [](bool b) { return b; }))
        return QStringLiteral("ERROR: At least one wind direction must be selected!");
    for (int c = 0; c < kClasses; ++c)
        AverageClass(c);
    return QString();
}

void PercentileWeather::AverageClass(int c)
{
    m_dAvg[c].fill(0.0);
    m_dKBDI[c] = 0.0;
    // The class counts as averaged even when it has no days and its averages stay zero; HasDays is
    // what separates such zeros from real averages. The old rating is dropped, since it came from
    // the former averages.
    m_bAveraged[c] = true;
    m_bRated[c] = false;
    if (m_tables[0].m_nClasses < 1 || m_nObs[c] <= 0)
        return;
    // Table averages to dialog rows.
    constexpr int kRowOf[QuorraFreqTable::kAverages - 1] = {AvgFM1, AvgFM10, AvgFM100, AvgFM1000,
                                                             AvgHerb, AvgWoody, AvgWind};
    std::array<double, QuorraFreqTable::kAverages> sums{};
    for (int k = ClassOf(m_nMidFrom[c]); k <= ClassOf(m_nMidTo[c]); ++k) {
        for (int code : kDialogOrder) {
            if (!m_bDir[code])
                continue;
            const QuorraFreqTable& t = m_tables[code - 1];
            const int n = t.m_classes[k].m_nCount;
            // Each bin's average is weighted by its days, so that dividing by m_nObs gives the
            // average per day: 3 days at 8 and 1 day at 12 give 36 / 4 = 9, not 10. This holds
            // only while m_nObs was counted over the same bins and directions.
            for (int a = 0; a < QuorraFreqTable::kAverages; ++a)
                sums[a] += n * t.m_averages[a][k];
        }
    }
    // The drought index has no row among the averages, so the loop stops before the last table
    // average and m_dKBDI takes it below.
    for (int a = 0; a < QuorraFreqTable::kAverages - 1; ++a)
        m_dAvg[c][kRowOf[a]] = sums[a] / m_nObs[c];
    m_dKBDI[c] = sums[QuorraFreqTable::KBDI] / m_nObs[c];
}

void PercentileWeather::TypeAverages(int cls, const std::array<double, kAvgRows>& values)
{
    // The class's drought index is not among the typed values and keeps what it had. Marking the
    // class as averaged stops WriteReport from replacing the typed figures.
    m_dAvg[cls] = values;
    m_bAveraged[cls] = true;
    m_bRated[cls] = false;
}

void PercentileWeather::CalculateIndexes()
{
    RateClasses({true, true, true, true});
}

void PercentileWeather::RateClasses(const std::array<bool, kClasses>& which)
{
    // The station's own fuel model, whatever another run left in the
    // shared rating objects.
    CSIGStationSet st(m_pWorkingSet->m_pDatabase);
    st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(m_strStationID);
    st.Open();
    // Without the station record nothing is rated, and the earlier ratings and flags stay as they
    // are.
    if (st.IsEOF())
        return;
    const bool vz = IsNfdrs2016FuelModel(st.m_NFDRSFM.trimmed());
    SetUpRating(st, vz);
    // One value per class, falling from Low to Extreme, used by the older models alone.
    constexpr int kGreen[kClasses] = {15, 10, 5, 0};
    for (int c = 0; c < kClasses; ++c) {
        if (!which[c])
            continue;
        m_nSC[c] = m_nERC[c] = 0;
        // Zero moistures of no days would rate as a real class.
        m_bRated[c] = HasDays(c);
        if (!m_bRated[c])
            continue;
        const auto& a = m_dAvg[c];
        double erc = 0.0;
        if (vz) {
            NFDRS2016Model& model = theApp.m_nfdrs2016;
            // Woody moisture goes before herbaceous in this call, as it does in iSetMoistures
            // below. Both are plain numbers, so swapping them would compile without complaint. The
            // model gets its own fuel temperature back, as the classes have none.
            model.SetMoistures(a[AvgFM1], a[AvgFM10], a[AvgFM100], a[AvgFM1000], a[AvgWoody], a[AvgHerb],
                               model.m_dFuelTemp);
            double sc, bi, ic;
            // Wind and drought index go in as whole numbers with the fraction dropped, so an
            // average wind of 7.9 is rated as 7. The older models get the same through S.
            model.CalcIndexes(int(a[AvgWind]), m_nSlopeClass, &sc, &erc, &bi, &ic, kNoOverride,
                              std::trunc(m_dKBDI[c]));
            m_nSC[c] = static_cast<int>(sc);
        } else {
            CTarvex& tarvex = theApp.m_tarvex;
            tarvex.iSetMoistures(a[AvgFM1], a[AvgFM10], a[AvgFM100], a[AvgFM1000], a[AvgWoody], a[AvgHerb], 0,
                                 S(m_dKBDI[c]), S(kGreen[c]), S(kGreen[c]), 3, 0);
            double ros, flame;
            int sc, fireClass, bi;
            tarvex.iCalcIndexes(S(a[AvgWind]), S(m_nSlopeClass), &ros, &sc, &erc, &flame, &fireClass, &bi);
            m_nSC[c] = sc;
        }
        // The energy release is rounded half up, 34.5 to 35 and 34.49 to 34, whereas the spread
        // component of the 2016 model is cut to its whole part.
        const double whole = std::floor(erc);
        m_nERC[c] = static_cast<int>(whole) + (erc - whole >= 0.5 ? 1 : 0);
    }
}

QString PercentileWeather::NoDaysText(int cls) const
{
    // Tells two cases apart: a class that has values but whose mid-point range was set over empty
    // bins, and a class that no bin fell into.
    if (HasDays(cls))
        return QString();
    return ClassName(cls) + (m_classValues[cls].m_nCount > 0 ? QStringLiteral(" has no days in its mid-point range.")
                                                             : QStringLiteral(" holds no days."));
}

QString PercentileWeather::YearsNote() const
{
    // The first year stays 0 until a day has been counted, and there is nothing to note before
    // that.
    if (m_nFirstDataYear < 1)
        return QString();
    QString note = CFormat("The counts take every year of the station's record, %d - %d",
                           m_nFirstDataYear, m_nLastDataYear);
    const CVantrelSet* ws = m_pWorkingSet;
    // The second half is added only when the data reach beyond the working set: data of 1990 -
    // 2020 against a set of 2000 - 2010 give "1990 - 2020, not only the working set's 2000 -
    // 2010."
    if (ws && (m_nFirstDataYear < ws->m_StartYear || m_nLastDataYear > ws->m_EndYear))
        note += CFormat(", not only the working set's %ld - %ld", long(ws->m_StartYear),
                        long(ws->m_EndYear));
    return note + QLatin1Char('.');
}

QString PercentileWeather::ReportText() const
{
    const CVantrelSet& ws = *m_pWorkingSet;
    QString name;
    {
        CSIGStationSet st(ws.m_pDatabase);
        st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(m_strStationID);
        st.Open();
        // A station that is no longer found leaves the name blank, and the report is still made.
        if (!st.IsEOF())
            name = st.m_Name;
    }
    QString wind;
    for (int code : kDialogOrder)
        if (m_bDir[code])
            wind += (wind.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(kSectorNames[code]);
    // The format needs four conversions, filled in the order Low, Mod, High, Ext.
    const auto four = [](const char* fmt, const auto& v) {
        return CFormat(fmt, v[Low], v[Mod], v[High], v[Ext]);
    };
    // A class without days shows a dash for each of its averages and ratings.
    const auto classRow = [this](const QString& label, const auto& value) {
        QString row = label;
        for (int c = 0; c < kClasses; ++c)
            row += QStringLiteral("   ") + (HasDays(c) ? value(c) : QStringLiteral("      -"));
        return row + QStringLiteral("\n");
    };
    const auto ratingRow = [&](const char* label, const std::array<int, kClasses>& v) {
        return classRow(QLatin1String(label), [&](int c) { return CFormat("%7d", v[c]); });
    };
    const auto avgRow = [&](const char* label, int row) {
        return classRow(QLatin1String(label) + QStringLiteral(" "),
                        [&](int c) { return CFormat("%7.2f", m_dAvg[c][row]); });
    };
    const QString id = ws.m_SIGStation.left(6);
    QString t = QStringLiteral("Vantrel Percentile Weather Report for Quorra\n\n");
    t += CFormat(" Station: %6.6s: %-20.20s   Variable: %s\n", qPrintable(id), qPrintable(name),
                           qPrintable(m_strVarName));
    t += QStringLiteral(" Model: ") + m_strModelCode +
         // Every year of the station's record takes part, not the working set's.
         (m_nFirstDataYear > 0
              ? CFormat("\n         Data Years: %d - %d\n", m_nFirstDataYear, m_nLastDataYear)
              : CFormat("\n         Data Years: %ld - %ld\n", long(ws.m_StartYear), long(ws.m_EndYear)));
    t += CFormat("         Date Range: %s %ld - %s %ld\n", qPrintable(ws.m_StartMonth),
                           long(ws.m_StartDay), qPrintable(ws.m_EndMonth), long(ws.m_EndDay));
    t += QStringLiteral("Wind Directions: ") + wind + QStringLiteral("\n\n");
    t += QStringLiteral("Percentiles, Probabilities, and Mid-Points\n");
    t += QStringLiteral("    Variable/Component Range       Low       Mod       High      Ext\n");
    t += CFormat("            Percentile Range     0 - %2d    %s %2d    %s %2d    %s - 100\n", m_nLowBreak,
                           qPrintable(m_strModFrom), m_nModBreak, qPrintable(m_strHighFrom), m_nHighBreak,
                           qPrintable(m_strExtFrom));
    t += four("       Climatol. Probability        %2d        %2d        %2d        %2d\n", m_nPct);
    t += CFormat("          Mid-Point %6.6s     %3d - %3d  %3d - %3d  %3d - %3d  %3d - %3d\n",
                           qPrintable(m_strVarName), m_nMidFrom[Low], m_nMidTo[Low], m_nMidFrom[Mod], m_nMidTo[Mod],
                           m_nMidFrom[High], m_nMidTo[High], m_nMidFrom[Ext], m_nMidTo[Ext]);
    t += four("            Num Observations    %6d    %6d    %6d    %6d\n", m_nObs);
    t += ratingRow("     Calculated Spread Comp.", m_nSC);
    t += ratingRow("              Calculated ERC", m_nERC);
    for (int c = 0; c < kClasses; ++c) {
        if (!HasDays(c))
            t += QStringLiteral("  ") + NoDaysText(c) + QLatin1Char('\n');
    }
    t += QStringLiteral("\n");
    t += QStringLiteral("Fuel Moistures\n");
    t += avgRow("        1 Hour Fuel Moisture", AvgFM1);
    t += avgRow("       10 Hour Fuel Moisture", AvgFM10);
    t += avgRow("      100 Hour Fuel Moisture", AvgFM100);
    t += avgRow("    Herbaceous Fuel Moisture", AvgHerb);
    t += avgRow("         Woody Fuel Moisture", AvgWoody);
    t += avgRow("              20' Wind Speed", AvgWind);
    t += avgRow("     1000 Hour Fuel Moisture", AvgFM1000) + QStringLiteral("\n");
    // With no days counted this shows 0.00%, where the frequency text shows the no-value text.
    const double share = m_nTotalDays < 1 ? 0.0 : double(m_nDaysWithWind) / m_nTotalDays * 100.0;
    t += CFormat(" %ld Weather Records Used, %ld Days With Wind (%.2f%%)\n", m_nTotalDays, m_nDaysWithWind,
                           share);
    if (const QString note = YearsNote(); !note.isEmpty())
        t += QLatin1Char(' ') + note + QLatin1Char('\n');
    return t;
}

bool PercentileWeather::WriteReport()
{
    // The report's figures are of the breaks and mid-points it shows.
    if (const QString error = BreakError(); !error.isEmpty()) {
        GetPrompt().Message(error, MsgIcon::Stop);
        return false;
    }
    std::array<bool, kClasses> unrated{};
    for (int c = 0; c < kClasses; ++c) {
        // Fills in only what is missing, so typed averages and ratings already made are kept.
        // AverageClass clears the rating flag, so the test for unrated classes has to come after
        // it.
        if (HasDays(c) && !IsAveraged(c))
            AverageClass(c);
        unrated[c] = HasDays(c) && !IsRated(c);
    }
    // Skipped when every class with days is already rated, which also leaves the shared rating
    // objects alone.
    if (std::find(unrated.begin(), unrated.end(), true) != unrated.end())
        RateClasses(unrated);

    char* name = GetTempReportFileName(m_pWorkingSet ? m_pWorkingSet->m_pDatabase : nullptr);
    if (!name) {
        GetPrompt().Message(TempReportNameFailure(), MsgIcon::Stop);
        return false;
    }
    const QString path = QString::fromUtf8(name);
    // The name comes in a buffer this method has to free, which it can do as soon as the path is
    // copied.
    std::free(name);
    QString reason;
    // A failed write gives the reserved name up and counts the failure before the user is told.
    // After a good write the name is released first, and then the report is opened.
    if (!WriteShownFile(path, ReportText().toUtf8(), &reason)) {
        AbandonTempReportFileName(path);
        CountReportWriteFailure(path, reason);
        GetPrompt().Message(QStringLiteral("Error: The report file %1 could not be written.\n%2")
                                .arg(QDir::toNativeSeparators(path), reason),
                            MsgIcon::Stop);
        return false;
    }
    ReleaseTempReportFileName(path);
    OpenTextReport(path, m_strCaption, true, QStringLiteral("percentile-weather.html#report"));
    return true;
}
