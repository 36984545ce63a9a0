/*
 * Pools one station's hourly values, over all the years read, into buckets by day of year and hour
 * of day. Run allocates a day array for each chosen variable, opens the weather rows in date order
 * and passes them to CompileHourly, which steps the fire danger rating row by row, adds the values
 * to the buckets and finalises them. A day array that exists is what marks a variable as chosen,
 * both in the compile and for callers of Days.
 */
#include "hourly/CDiurnalAnalysis.h"

#include "climatology/ClimReportFrame.h"
#include "database/CSIGStationSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "hourly/HourlyFireDanger.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "shell/CVantrelApp.h"

namespace {

const char kNoRows[] = "ERROR: No matching weather observation records.\n Redefine Working Set Query. \n\n";

} // namespace

void Day::AccumulateHourly(const DateTime& date, double value)
{
    // 14:29 goes to slot 14 and 14:30 to slot 15. 23:45 gives 24 and so slot 0 of this same Day,
    // which is why CompileHourly picks the following day before calling.
    int slot = date.GetHour() + (date.GetMinute() >= 30 ? 1 : 0);
    if (slot == 24)
        slot = 0;
    m_hours[static_cast<size_t>(slot)].Add(value);
}

CDiurnalAnalysis::CDiurnalAnalysis() = default;
CDiurnalAnalysis::~CDiurnalAnalysis() = default;

const CDiurnalAnalysis::DayArray* CDiurnalAnalysis::Days(int varIndex) const
{
    if (varIndex < 0 || varIndex >= kVariables)
        return nullptr;
    return m_pDays[static_cast<size_t>(varIndex)].get();
}

QString CDiurnalAnalysis::GetReportStamp()
{
    const QDateTime now = ReportNow();
    const QString time = CFormat("%02d/%02d/%04d-%02d:%02d", now.date().month(), now.date().day(),
                                           now.date().year(), now.time().hour(), now.time().minute());
    return QStringLiteral("VT+5.0 build ") + theApp.m_strBuildId + QLatin1Char(' ') + time;
}

// Reads m_pVarIndexes, so the list has to be stored first.
void CDiurnalAnalysis::SetNeeds()
{
    const HourlyNeeds needs = HourlyNeeds::Of(m_pVarIndexes.data(), int(m_pVarIndexes.size()));
    m_bNFDRS = needs.nfdrs;
    m_bLiveFuel = needs.liveFuel;
    m_bCanadian = needs.canadian;
    m_nRecords = 0;
}

bool InAnnualWindow(const CVantrelSet& ws, int month, int day)
{
    const int sm = MonthNameToNumber(ws.m_StartMonth);
    const int em = MonthNameToNumber(ws.m_EndMonth);
    const long sd = ws.m_StartDay, ed = ws.m_EndDay;
    // Month and day as one number orders the days of any year alike.
    const long at = month * 100L + day, from = sm * 100L + sd, to = em * 100L + ed;
    if (from <= to)
        return at >= from && at <= to;
    // A window from 15 November to 10 March gives from = 1115 and to = 310: 5 January (105) passes
    // the second test, 4 July (704) fails both.
    return at >= from || at <= to;
}

int CDiurnalAnalysis::Run(CVantrelSet* ws, std::vector<int> varIndexes)
{
    m_pVarIndexes = std::move(varIndexes);
    SetNeeds();
    // Indexes out of range are dropped, and one listed twice shares a single array.
    for (int v : m_pVarIndexes)
        if (v >= 0 && v < kVariables && !m_pDays[static_cast<size_t>(v)])
            m_pDays[static_cast<size_t>(v)] = std::make_unique<DayArray>();

    const QString id = ws->m_SIGStation.trimmed();
    // Length alone marks a SIG here, and the run ends before any query is opened.
    if (id.size() > 6)
        return 2;

    QString filter;
    ws->BuildAnnualFilter(filter, QStringLiteral("ObsDate"), false, false);
    CWxSet wx(ws->m_pDatabase);
    wx.m_strFilter = QStringLiteral("(") + filter + QStringLiteral(") and [StationID] = ") + SqlQuote(id);
    wx.m_strSort = QStringLiteral("[ObsDate]");
    wx.Open();
    if (wx.IsEOF()) {
        GetPrompt().Message(QString::fromLatin1(kNoRows), MsgIcon::Exclamation);
        wx.Close();
        return 1;
    }

    CSIGStationSet st(ws->m_pDatabase);
    st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(id);
    st.Open();
    m_strTitle = id + QStringLiteral(" - ") + (st.IsEOF() ? QString() : st.m_Name.trimmed());

    const int result = CompileHourly(st, wx);
    if (result == 0) {
        const QString fm = st.IsEOF() ? QString() : st.m_NFDRSFM.trimmed();
        const int version = !st.IsEOF() && st.m_Use88 ? 8 : 7;
        // For example "8G2PE3": m_Use88 set, m_NFDRSFM of G, slope class 2, herbs not annual, not
        // deciduous, climate class 3.
        m_strModel = CFormat("%d", version) + fm +
                     CFormat("%ld%c%c%ld", st.m_SlopeCls, st.m_HerbAnnual ? 'A' : 'P',
                                       st.m_Deciduous ? 'D' : 'E', st.m_ClimateCls);
        m_strStamp = GetReportStamp();
    }
    wx.Close();
    st.Close();
    return result;
}

int CDiurnalAnalysis::CompileHourly(CSIGStationSet& st, CWxSet& wx)
{
    const QString stationID = st.IsEOF() ? QString() : st.m_StationID;
    const HourlyNeeds needs{m_bNFDRS, m_bLiveFuel, m_bCanadian};
    HourlyFireDanger rating(wx.m_pDatabase, st, needs);
    const bool chooseSow =
        needs.nfdrs || std::find(m_pVarIndexes.begin(), m_pVarIndexes.end(), 24) != m_pVarIndexes.end();

    // Built from the arrays and not from m_pVarIndexes, so that a variable listed twice is not
    // added to its buckets twice.
    std::vector<int> chosen;
    for (int v = 0; v < kVariables; ++v)
        if (m_pDays[static_cast<size_t>(v)])
            chosen.push_back(v);

    for (; !wx.IsEOF(); wx.MoveNext()) {
        if (!rating.Accept(wx))
            continue;
        const HourlyObs row = HourlyObs::Read(wx, rating.UseStick(), chooseSow);
        // The rating must take in the row before HourlyVariableValue reads from it below.
        rating.Step(row, stationID);

        int dayIndex = GetDayOfYear(row.obs) - 1;
        if (row.hour == 23 && row.minute >= 30) {
            // Late on 31 December, index 365 wraps to 0, 1 January. Late on 28 February, index 58
            // becomes 59, and in a common year moves on to 60.
            dayIndex = (dayIndex + 1) % kDays;
            // The day after 28 February of a common year is 1 March.
            if (dayIndex == kFebruary29 && !IsLeapYear(row.obs.GetYear()))
                ++dayIndex;
        }
        if (dayIndex >= 0 && dayIndex < kDays) {
            for (int v : chosen) {
                // A variable without a value for this row adds nothing, so gaps do not weigh on
                // the statistics.
                const std::optional<double> value = HourlyVariableValue(v, wx, row, rating, false);
                if (value)
                    (*m_pDays[static_cast<size_t>(v)])[static_cast<size_t>(dayIndex)].AccumulateHourly(
                        row.obs, *value);
            }
        }
        ++m_nRecords;
    }

    for (int v : chosen)
        for (Day& day : *m_pDays[static_cast<size_t>(v)])
            for (CStatBucket& b : day.m_hours) {
                // Finalise before the values are dropped. Swapping with an empty vector gives the
                // memory back, which clear() need not do; each variable has 366 * 24 = 8784
                // buckets.
                b.Finalize();
                if (v != 23) // the graph pools the wind directions
                    std::vector<double>().swap(b.m_pValues);
            }
    return 0;
}
