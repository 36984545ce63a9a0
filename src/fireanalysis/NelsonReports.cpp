// The two text reports of a Nelson run: the hourly stick moistures, and the
// NFDRS indices beside those computed with the stick moistures.
#include "fireanalysis/CNelsonDFM.h"

#include "fireanalysis/NelsonRun.h"

#include "database/CReportOptionsSet.h"
#include "database/CRunSave.h"
#include "database/CSIGStationSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "output/ReportHeader.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// The lines every Nelson report starts with, up to the report header.
void WriteHeading(FILE* file, const CNelsonDFM& run, const char* nelsonLine)
{
    std::fputs("Vantrel - Nelson Dead Fuel Moistures\n", file);
    // The hourly report passes null and gets no line on which sticks are used.
    if (nelsonLine)
        std::fputs(nelsonLine, file);
    const std::string now = DateTime::GetCurrentTime().Format("%m/%d/%Y   at  %I:%M:%S %p");
    std::fputs(ReportPrintedOnLine(QString::fromStdString(now)).toUtf8().constData(), file);
    Database* db = run.m_pWorkingSet->m_pDatabase;
    std::fprintf(file, "   using database: %s\n", db->GetDatabaseName().toUtf8().constData());
    // The starting moistures are kept as fractions and printed as percentages, so 0.06 shows as
    // 6.00.
    std::fputs(CFormatStd("\n   Initialization Moistures: 1hr = %.2f  10hr = %.2f  100hr = %.2f  1000hr = "
                          "%.2f\n",
                          run.m_dInitMoisture[0] * 100, run.m_dInitMoisture[1] * 100,
                          run.m_dInitMoisture[2] * 100, run.m_dInitMoisture[3] * 100)
                   .c_str(),
               file);
    std::fputs("\n", file);
    CReportOptionsSet options(db);
    options.Open();
    QString header;
    AppendReportHeader(options, &header, run.m_pWorkingSet);
    options.Close();
    std::fputs(header.toUtf8().constData(), file);
}

} // namespace

// Walks the hourly rows itself rather than through WalkDailyAndHourly, since it prints only
// weather and stick moistures and needs no daily ratings. Without a report file it returns before
// any stick is made.
void CNelsonDFM::WriteNelsonReport()
{
    FILE* file = CreateReportFile();
    if (!file)
        return;
    WriteHeading(file, *this, nullptr);
    std::fputs("\n", file);
    std::fputs("Obs. timestamp       Weather Data            Nelson moistures    \n", file);
    std::fputs("YYYY/MM/DD hh:mm TempF   RH  HrRa SolRad    1h  10h 100h 1000h   \n", file);

    // The sticks carry their moisture from row to row, so one state serves the whole walk and the
    // rows must be taken in time order.
    StickState state;
    state.sticks = MakeSticks();
    const int startMonth = MonthNameToNumber(m_pWorkingSet->m_StartMonth);
    const int startDay = int(m_pWorkingSet->m_StartDay);
    const int startYear = int(m_pWorkingSet->m_StartYear);

    CWxSet& wx = *m_pWxSet;
    wx.MoveFirst();
    NelsonRun::Duplicates duplicates;
    int processed = 0;
    for (; !wx.IsEOF(); wx.MoveNext()) {
        if (Cancelled())
            break;
        // Accept must stay last in this test, because it remembers the row's time. A row with a
        // missing field is dropped before that, so a complete row for the same time can still be
        // used.
        if (wx.IsFieldNull(&wx.m_SolarRadiation) || wx.IsFieldNull(&wx.m_Temp) ||
            wx.IsFieldNull(&wx.m_RH) || wx.IsFieldNull(&wx.m_HourlyPrecip) ||
            wx.IsFieldNull(&wx.m_ObsDate) || !duplicates.Accept(wx.m_ObsDate))
            continue;
        const DateTime obs = wx.m_ObsDate;
        const int month = obs.GetMonth(), day = obs.GetDay();
        // Month and day are compared as one number: with a start of 15 May (515), 30 April (430)
        // of the start year is skipped. Later years are not cut this way.
        if (obs.GetYear() == startYear && month * 100 + day < startMonth * 100 + startDay)
            continue;
        // The sticks advance on rows outside the annual window too, and only the printing is
        // limited to it. Skipping those rows would leave the sticks with a stale moisture when the
        // next window opens.
        AdvanceSticks(state);
        // A relative humidity below 1 is printed as 1.
        if (IsInAnnualWindow(month, day))
            std::fputs(CFormatStd("%4d/%02d/%02d %02d:%02d  %4d %4d %5.2f %6d  %5.1f %5.1f %5.1f %5.1f\n",
                         obs.GetYear(), month, day, obs.GetHour(), obs.GetMinute(), int(wx.m_Temp),
                         int(std::max<long>(wx.m_RH, 1)), double(wx.m_HourlyPrecip),
                         int(wx.m_SolarRadiation), state.sticks[0]->MeanMoisture() * 100,
                         state.sticks[1]->MeanMoisture() * 100,
                         state.sticks[2]->MeanMoisture() * 100,
                         state.sticks[3]->MeanMoisture() * 100).c_str(), file);
        if (Cancelled())
            break;
        ++processed;
        if (processed % 10 == 0)
            SendProgress(processed);
    }
    // The count covers the rows that went through the sticks, whether or not they fell in the
    // window and were printed.
    if (processed == 0)
        std::fputs("\nNo usable hourly data found.\n\n", file);
    CloseReportFile(file);
}

// Leaves the walking, the sticks and both ratings to WalkDailyAndHourly and only formats the rows
// it hands over. Each row sets the NFDRS value beside the one computed with stick moistures.
void CNelsonDFM::WriteComparisonReport()
{
    FILE* file = CreateReportFile();
    if (!file)
        return;
    WriteHeading(file, *this,
                 m_bHalfNelson ? "\tUsing 1hr and 10hr Nelson Moistures\n"
                               : "\tUsing 1hr, 10hr, 100hr and 1000hr Nelson Moistures\n");
    std::fputs("\n", file);
    std::fputs("Obs. timestamp      Weather Data            NFDRS Moistures      Nelson moistures      "
               "....NFDRS indices     vs      Nelson indices....\n",
               file);
    std::fputs("YYYY/MM/DD hh:mm  TempF   RH  24Hr CumRa   1h  10h 100h 1000h  1h  10h 100h 1000h      "
               "SC -  SC    ERC  - ERC      BI  -  BI    IC - IC\n",
               file);

    // The moistures are cut to whole numbers, so 7.9 prints as 7, while ERC goes through
    // RoundHalfUp first. The casts to int are also needed because the format expects integers.
    // Cumulative rain is divided by 2.54, so 5.08 prints as 2.00.
    const int processed = WalkDailyAndHourly([&](const DailyRow& d) {
        std::fputs(CFormatStd(
                     "%4d/%02d/%02d %02d:%02d  %4d %4d %6.2f %6.2f  %3d %3d %4d %4d   %3d %3d %4d "
                     "%4d     %4d -%4d   %4d -%4d     %4d -%4d  %4d -%4d\n",
                     d.obs.GetYear(), d.obs.GetMonth(), d.obs.GetDay(), d.obs.GetHour(),
                     d.obs.GetMinute(), d.temp, d.rh, d.pptamt, d.cumulativeRain / 2.54,
                     int(d.nfdrs.mc1), int(d.nfdrs.mc10), int(d.nfdrs.mc100), int(d.nfdrs.mc1000),
                     int(d.nelson[0]), int(d.nelson[1]), int(d.nelson[2]), int(d.nelson[3]),
                     d.indexes.sc, d.nelsonIndexes.sc, int(RoundHalfUp(d.indexes.erc)),
                     int(RoundHalfUp(d.nelsonIndexes.erc)), d.indexes.bi, d.nelsonIndexes.bi,
                     d.ic, d.nelsonIC).c_str(), file);
    });
    if (processed == 0)
        std::fputs("\nNo usable hourly data found.\n\n", file);
    CloseReportFile(file);
}
