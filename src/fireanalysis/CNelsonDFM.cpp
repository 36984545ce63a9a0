/*
 * Runs the Nelson stick model over one station's hourly weather, beside the daily NFDRS rating of
 * the same rows. PrepareRun opens the weather rows, refuses stations that lack the needed records
 * and derives the sticks' starting moistures from daily observations. WalkDailyAndHourly then
 * rereads those rows, advances the sticks and both ratings, and hands each reported day to a
 * callback. RunWorker surrounds a run with progress and cancellation. The report functions share
 * m_strReportFile, where an empty name means there is nothing to show.
 */
#include "fireanalysis/CNelsonDFM.h"

#include "fireanalysis/NelsonRun.h"

#include "database/CCustomInitSet.h"
#include "database/CSIGStationSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "database/ProjectFolder.h"
#include "database/common/TempReportFile.h"
#include "output/TextReport.h"
#include "platform/db/SqlText.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"
#include "platform/file/ShownFile.h"
#include "platform/file/WholeFileStream.h"
#include "platform/text/CFormat.h"
#include "platform/time/FixedCalendar.h"
#include "stations/StationRating.h"
#include "stations/WeatherRow.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kNoSolarRows =
    "Error: No valid weather records with Solar Radiation field populated.";
constexpr const char* kNoSolarPrecipRows =
    "Error: No valid weather records with Solar Radiation and Hourly Precip fields populated.";

// Stick radii (cm) and the gaps (hours) at which each starts over.
constexpr double kStickRadius[4] = {0.2, 0.64, 2.0, 6.4};
constexpr const char* kStickName[4] = {"1-hour", "10-hour", "100-hour", "1000-hour"};
constexpr int kStickLimit[4] = {24, 48, 120, 336};
constexpr double kBarometric = 0.0218;

// The refusal of a station none of whose rows has both a solar radiation and
// an hourly amount, one rule for the three runs: rows without any hourly
// amount are no hourly record, and are refused for that whatever their solar
// radiation; otherwise the message names the fields the run reads.
QString NoHourlyRowsMessage(bool comparison, bool noHourlyRecord, const QString& station)
{
    if (noHourlyRecord)
        return QString::fromLatin1(kNoSolarPrecipRows) +
               QStringLiteral("\n\nStation %1 has no hourly records (rows with Hourly Precip) within the "
                              "working set's data years; the Nelson runs need hourly weather records.")
                   .arg(station);
    return QString::fromLatin1(comparison ? kNoSolarPrecipRows : kNoSolarRows);
}

// Used for the two kinds of run that report on daily observations; series selects which of them
// the text names.
QString NeedsDailyObsMessage(bool series, const QString& station)
{
    return QStringLiteral("%1 needs daily observations (\"O\" records) for station %2 within the working "
                          "set's data years and annual filter; the station has hourly records only there.\n\n"
                          "Import the station's daily observations, or run the Nelson Dead Fuel Moisture "
                          "Report, which needs hourly records only.")
        .arg(series ? QStringLiteral("The fire analysis with Nelson moistures")
                    : QStringLiteral("The Nelson NFDRS comparison"),
             station);
}

// Narrows a value to the short parameters of the rating calls. Fractions are cut off toward zero,
// so 3.9 becomes 3, and the value must fit a short.
short S(double v)
{
    return static_cast<short>(v);
}

} // namespace

// Two ratings are kept because WalkDailyAndHourly runs them side by side: m_tarvex computes its
// own moistures, while m_tarvexNelson is given those of the sticks.
CNelsonDFM::CNelsonDFM(QObject* owner, Parts parts) : m_pOwner(owner), m_parts(std::move(parts))
{
    // Factories left empty get their defaults first, because makeRating is called just below and
    // MakeSticks calls makeStick later.
    if (!m_parts.makeStick)
        m_parts.makeStick = &MakeDeadFuelStick;
    if (!m_parts.makeRating)
        m_parts.makeRating = &MakeTarvexRating;
    m_tarvex = m_parts.makeRating();
    m_tarvexNelson = m_parts.makeRating();
}

CNelsonDFM::~CNelsonDFM()
{
    // PrepareRun leaves the weather set open for the walk that follows, so it may still be open
    // here.
    if (m_pWxSet && m_pWxSet->IsOpen())
        m_pWxSet->Close();
}

// Returns false after telling the user why, or silently when there is no working set. On success
// m_pWxSet is open, but not at its first row, so a later reader has to rewind it.
bool CNelsonDFM::PrepareRun(RunKind kind)
{
    if (!m_pWorkingSet)
        return false;
    const auto refuse = [](const QString& text) {
        GetPrompt().Message(text, MsgIcon::Exclamation);
        return false;
    };
    Database* db = m_pWorkingSet->m_pDatabase;
    const QString text = m_pWorkingSet->m_SIGStation.trimmed();

    CSIGStationSet station(db);
    station.m_strFilter = QStringLiteral("[StationID]=") + SqlQuote(text);
    station.Open();
    if (station.IsEOF())
        return refuse(QStringLiteral("ERROR: Weather station data not found."));
    const short kbdiStart = station.IsFieldNull(&station.m_StartKBDI) ? 0 : S(station.m_StartKBDI);

    NelsonRating::Moistures daily;
    // Fallback moistures in percent, replaced by the first usable daily observation. If there is
    // none, the sticks start at 0.20.
    daily.mc1 = daily.mc10 = daily.mc100 = daily.mc1000 = 20.0;

    QString filter;
    m_pWorkingSet->BuildAnnualFilter(filter, QStringLiteral("ObsDate"), true, false);
    if (text.size() > 6)
        return refuse(QStringLiteral("The Nelson Dead Fuel Moisture report cannot be run on a SIG."));
    // The id goes in whole and unpadded: a SIG was refused above, so no
    // station id is longer than six characters.
    m_stationID = text;
    filter += QStringLiteral(" and [StationID] = ") + SqlQuote(m_stationID);

    m_pWxSet = std::make_unique<CWxSet>(db);
    m_pWxSet->m_strFilter = filter;
    // Date order is essential: the search for the first hourly row, the year changes, the gaps
    // between hours and the running rain total all depend on it.
    m_pWxSet->m_strSort = QStringLiteral("[ObsDate]");
    m_pWxSet->Open();
    // Counts all selected rows in the pass below and later serves as the base of the progress
    // percentage.
    m_nRecordCount = 0;
    const bool comparison = kind == RunKind::Comparison;
    CWxSet& wx = *m_pWxSet;
    // With no row at all the second argument is false, so the message names the required fields
    // and does not claim that the station lacks hourly records.
    if (wx.IsEOF())
        return refuse(NoHourlyRowsMessage(comparison, false, m_stationID));

    DateTime firstHourly;
    bool haveHourly = false;
    bool haveDaily = false;
    bool anyHourlyAmount = false;
    // First pass over the set: counts the rows, finds the earliest one with both solar radiation
    // and an hourly amount, and notes whether daily observations exist. It has to finish before
    // the second pass, which needs firstHourly as its limit.
    for (; !wx.IsEOF(); wx.MoveNext()) {
        ++m_nRecordCount;
        anyHourlyAmount = anyHourlyAmount || !wx.IsFieldNull(&wx.m_HourlyPrecip);
        haveDaily = haveDaily || wx.m_ObsType.trimmed().compare(QLatin1String("O"), Qt::CaseInsensitive) == 0;
        if (!haveHourly && !wx.IsFieldNull(&wx.m_SolarRadiation) &&
            !wx.IsFieldNull(&wx.m_HourlyPrecip)) {
            haveHourly = true;
            firstHourly = wx.m_ObsDate;
        }
    }
    // anyHourlyAmount separates a station without hourly records from one whose hourly rows lack
    // solar radiation.
    if (!haveHourly)
        return refuse(NoHourlyRowsMessage(comparison, !anyHourlyAmount, m_stationID));
    // The comparison and the series give rows only on days with a daily
    // observation; without any the run would end with nothing.
    if (kind != RunKind::Report && !haveDaily)
        return refuse(NeedsDailyObsMessage(kind == RunKind::Series, m_stationID));

    // The first pass ended behind the last row, so the second one has to rewind.
    wx.MoveFirst();
    InitRating(*m_tarvex, station, kbdiStart);
    // A station without a stored choice uses the stick; only an explicit 0 turns it off.
    m_bUseStick = station.IsFieldNull(&station.m_UseStick) || station.m_UseStick != 0;

    NelsonRun::Duplicates duplicates;
    int steps = 0;
    int previousYear = 0;
    // Second pass: steps the rating through the daily observations before the first hourly row, so
    // that the sticks start from moistures with some history.
    for (; !wx.IsEOF(); wx.MoveNext()) {
        const DateTime obs = wx.m_ObsDate;
        const bool obsNull = wx.IsFieldNull(&wx.m_ObsDate) || obs.GetStatus() != DateTime::valid;
        // Stops at the first hourly date only after one step has been made. If hourly rows start
        // on June 1 at 01:00 and the first daily observation is that day at 13:00, that
        // observation is still used, alone.
        if (steps > 0 && !obsNull && !(obs < firstHourly))
            break;
        // Accept is tested last, so rows already rejected for another reason never reach the
        // duplicate check.
        if (wx.IsFieldNull(&wx.m_Temp) || wx.IsFieldNull(&wx.m_RH) || obsNull ||
            wx.m_ObsType.trimmed().compare(QLatin1String("O"), Qt::CaseInsensitive) != 0 ||
            !duplicates.Accept(obs))
            continue;
        // The annual values have to be set before the first daily step of a year, as that step
        // builds on them.
        if (steps == 0 || obs.GetYear() != previousYear)
            YearlyInit({m_tarvex.get()}, station, kbdiStart, obs.GetYear());
        previousYear = obs.GetYear();
        daily = DailyStep(*m_tarvex, steps == 0, m_bUseStick);
        ++steps;
    }
    // The rating works in percent and the sticks in fractions, so 20 becomes 0.20. The order is
    // that of kStickRadius.
    m_dInitMoisture[0] = daily.mc1 / 100.0;
    m_dInitMoisture[1] = daily.mc10 / 100.0;
    m_dInitMoisture[2] = daily.mc100 / 100.0;
    m_dInitMoisture[3] = daily.mc1000 / 100.0;
    return true;
}

// Applies the station's settings to a rating. A blank fuel model is passed as a null character,
// otherwise its first letter counts. A rating has to go through this before YearlyInit and
// DailyStep.
void CNelsonDFM::InitRating(NelsonRating& rating, const CSIGStationSet& st, short kbdiStart) const
{
    const QString fm = st.m_NFDRSFM.trimmed();
    Rating78Args args;
    args.fuelModel = fm.isEmpty() ? '\0' : fm[0].toLatin1();
    args.version = st.m_Use88 != 0 ? 88 : 78;
    args.startKBDI = kbdiStart;
    args.seasonDays = false;
    InitStationRating78(rating, st, args);
}

// Sets the start values of one year on all given ratings alike, so that two ratings under
// comparison begin from the same state.
void CNelsonDFM::YearlyInit(const std::vector<NelsonRating*>& ratings, const CSIGStationSet& st,
                            short kbdiStart, int year) const
{
    CCustomInitSet init(m_pWorkingSet->m_pDatabase);
    init.m_strFilter = QStringLiteral("[SIG_Station]=") + SqlQuote(m_stationID) +
                       QStringLiteral(" AND [Year]=%1 and [Enabled] <> 0").arg(year);
    init.Open();
    // The custom values replace the station's as a set. If a year's row has a green-up date and a
    // KBDI but no 1000-hour value, all three come from the station.
    const bool custom = !init.IsEOF() && !init.IsFieldNull(&init.m_GreenJulian) &&
                        !init.IsFieldNull(&init.m_StartKBDI) &&
                        !init.IsFieldNull(&init.m_Start1000);
    for (NelsonRating* rating : ratings) {
        if (custom)
            rating->iSetAnnualInit(S(GetDayOfYear(init.m_GreenJulian)), init.m_Start1000,
                                   S(init.m_StartKBDI));
        else
            rating->iSetAnnualInit(S(GetDayOfYear(st.m_GreenJulian)), st.m_Start1000, kbdiStart);
    }
}

// Advances the rating by the current row of m_pWxSet without moving the set. The caller must
// already have rejected rows with a null temperature, humidity or date. Pass reinit as true for
// the first observation of a sequence, false after it.
NelsonRating::Moistures CNelsonDFM::DailyStep(NelsonRating& rating, bool reinit,
                                              bool useStick) const
{
    CWxSet& wx = *m_pWxSet;
    wx.EnsureSowOptions();
    const DateTime obs = wx.m_ObsDate;
    const WeatherRow r = ReadWeatherRow(wx, useStick);
    return rating.iCalcMoistWetFlagSnowFlag(
        reinit ? 1 : 0, S(r.temp), S(r.rh), S(r.tmax), S(r.rhmax), S(r.tmin), S(r.rhmin), S(r.pptdur),
        r.pptamt, S(wx.ChooseSOW()), r.stick, S(GetDayOfYear(obs)), S(obs.GetYear()), 0, 0,
        S(r.greenHerb), S(r.greenShrub), S(r.season), int(wx.ChooseWetFlag()), int(r.snowFlag));
}

// The order 1, 10, 100 and 1000 hours is shared with m_dInitMoisture, kStickLimit and
// DailyRow::nelson, which are indexed alike. All four are made even when only two will be
// advanced.
std::vector<std::unique_ptr<NelsonStick>> CNelsonDFM::MakeSticks() const
{
    std::vector<std::unique_ptr<NelsonStick>> sticks;
    for (int i = 0; i < 4; ++i)
        sticks.push_back(m_parts.makeStick(kStickRadius[i], kStickName[i]));
    return sticks;
}

// Feeds the current row to the sticks. The caller has to check that its temperature, humidity,
// solar radiation and hourly amount are not null, and must pass rows in date order.
void CNelsonDFM::AdvanceSticks(StickState& state)
{
    const CWxSet& wx = *m_pWxSet;
    const DateTime obs = wx.m_ObsDate;
    // Fahrenheit to Celsius: 77 gives 25.
    const double airTemp = 5.0 * (double(wx.m_Temp) - 32.0) / 9.0;
    // Humidity becomes a fraction and is held to at least 1 percent, so a recorded 0 enters as
    // 0.01.
    const double humidity = double(std::max<long>(wx.m_RH, 1)) / 100.0;
    const double solar = double(wx.m_SolarRadiation);
    // Inches to centimetres, added to a running total because the sticks take cumulative rain, not
    // the hour's amount. An hour with 0.10 adds 0.254. A row must therefore not be passed twice.
    state.cumulativeRain += 2.54 * double(wx.m_HourlyPrecip);
    const int year = obs.GetYear(), month = obs.GetMonth(), day = obs.GetDay();
    const int hour = obs.GetHour(), minute = obs.GetMinute(), second = obs.GetSecond();
    // In a half-Nelson run the 100-hour and 1000-hour sticks are never started, so their moisture
    // must not be read.
    const int sticks = m_bHalfNelson ? 2 : 4;

    const auto start = [&](NelsonStick& stick, double moisture) {
        stick.SetInitialState(year, month, day, hour, minute, second, airTemp, humidity, solar,
                              state.cumulativeRain, airTemp, humidity, moisture, kBarometric);
    };
    if (!state.started) {
        for (int i = 0; i < sticks; ++i)
            start(*state.sticks[size_t(i)], m_dInitMoisture[i]);
        state.started = true;
    } else {
        // The gap is measured from the last row that reached the sticks, not from the last row of
        // the set.
        const int gap = NelsonRun::GapHours(state.previous, obs.m_dt);
        for (int i = 0; i < sticks; ++i) {
            NelsonStick& stick = *state.sticks[size_t(i)];
            // The limit itself already restarts a stick. After a gap of 30 hours the 1-hour stick,
            // with limit 24, starts over, while the 10-hour stick, with limit 48, is updated as
            // usual.
            if (gap < kStickLimit[i])
                stick.update(year, month, day, hour, minute, second, airTemp, humidity, solar,
                             state.cumulativeRain, kBarometric, false);
            else
                start(stick, stick.MeanMoisture());
        }
    }
    state.previous = obs.m_dt;
}

// Tests a date against the working set's start and end days, which are stored with month names.
// Without a working set no date is inside.
bool CNelsonDFM::IsInAnnualWindow(int month, int day) const
{
    if (!m_pWorkingSet)
        return false;
    return InAnnualWindow(MonthNameToNumber(m_pWorkingSet->m_StartMonth), int(m_pWorkingSet->m_StartDay),
                          MonthNameToNumber(m_pWorkingSet->m_EndMonth), int(m_pWorkingSet->m_EndDay), month,
                          day);
}

// Publishes the progress sink in m_pWorker while body runs, which is how Cancelled and
// SendProgress reach it without a parameter.
int CNelsonDFM::RunWorker(const std::function<void()>& body)
{
    const int result = RunWithProgress(QStringLiteral("Please Wait.."), [&](ProgressSink& sink) {
        m_pWorker = &sink;
        if (!Cancelled()) {
            sink.SetText(QStringLiteral("Running Nelson DFM model..."));
            sink.SetProgress(0);
        }
        body();
        m_pWorker = nullptr;
        return true;
    });
    // Cleared again once RunWithProgress has returned, whichever way the lambda ended, so that no
    // pointer to its sink remains.
    m_pWorker = nullptr;
    // Dropping the name after a cancelled or failed run makes the following OpenReportWindow do
    // nothing.
    if (result != kProgressDone)
        m_strReportFile.clear();
    return result;
}

// Without a running worker this is false, so the same code can also be called outside RunWorker.
bool CNelsonDFM::Cancelled() const
{
    return m_pWorker && m_pWorker->IsCancelled();
}

void CNelsonDFM::SendProgress(int processed)
{
    if (!m_pWorker || Cancelled())
        return;
    m_pWorker->SetText(CFormat("Processing record %d", processed));
    // For 250 of 1000 rows this shows 25. The base counts all selected rows, but the walk counts
    // just those that reached the sticks, so the bar may end below 100. The test guards against
    // dividing by zero.
    m_pWorker->SetProgress(m_nRecordCount > 0 ? int(double(processed) / m_nRecordCount * 100.0) : 0);
}

// Reserves a report name and opens a stream for it. The stream stays owned by m_pReportStream, so
// the caller writes to the returned FILE and hands it to CloseReportFile instead of closing it. On
// failure the user is told, the name is cleared and null is returned.
FILE* CNelsonDFM::CreateReportFile()
{
    char* name = GetTempReportFileName(m_pWorkingSet ? m_pWorkingSet->m_pDatabase : nullptr);
    m_pReportStream.reset();
    if (name) {
        m_strReportFile = QString::fromUtf8(name);
        // The name arrives as a C string that this function has to free once it is copied.
        std::free(name);
        m_pReportStream = std::make_unique<WholeFileStream>();
        if (!m_pReportStream->File()) {
            m_pReportStream.reset();
            // The reservation is given up, but the name is kept a little longer for the message
            // below.
            AbandonTempReportFileName(m_strReportFile);
        }
    }
    if (!m_pReportStream) {
        // An empty name here means that no name could be reserved; otherwise the name was there
        // but the file could not be created.
        const QString failure = m_strReportFile.isEmpty()
                                    ? TempReportNameFailure()
                                    : QStringLiteral("Error: The report file %1 could not be created.")
                                          .arg(QDir::toNativeSeparators(m_strReportFile));
        m_strReportFile.clear();
        GetPrompt().Message(failure, MsgIcon::Stop);
        return nullptr;
    }
    return m_pReportStream->File();
}

bool CNelsonDFM::CloseReportFile(FILE* file)
{
    // Ownership moves to a local first, so m_pReportStream is empty on both returns and the stream
    // is destroyed after the outcome is settled.
    const std::unique_ptr<WholeFileStream> stream = std::move(m_pReportStream);
    // The commit is tried last, and only for the stream that CreateReportFile handed out.
    if (!stream || stream->File() != file || !CommitShownStream(*stream, m_strReportFile)) {
        GetPrompt().Message(QStringLiteral("Error: The report file %1 could not be written.")
                                .arg(m_strReportFile),
                            MsgIcon::Stop);
        // The reserved name goes too: no window opens over an empty file.
        AbandonTempReportFileName(m_strReportFile);
        m_strReportFile.clear();
        return false;
    }
    ReleaseTempReportFileName(m_strReportFile);
    return true;
}

// Clearing the name afterwards keeps a second call from opening the same report again.
void CNelsonDFM::OpenReportWindow()
{
    if (m_strReportFile.isEmpty())
        return;
    const QString title = QStringLiteral("%1 - Nelson Dead Fuel Moistures")
                              .arg(m_pWorkingSet->m_SIGStation.trimmed());
    OpenTextReport(m_strReportFile, title, true, QStringLiteral("menu-fires.html#nelson"));
    m_strReportFile.clear();
}

void CNelsonDFM::RunNelsonReport()
{
    WaitCursor wait;
    // Set for each run, because AdvanceSticks reads it and an earlier half-Nelson comparison would
    // otherwise still be in force.
    m_bHalfNelson = false;
    if (!PrepareRun(RunKind::Report))
        return;
    RunWorker([this] { WriteNelsonReport(); });
    OpenReportWindow();
}

// With halfNelson, the 1-hour and 10-hour moistures come from the sticks and the two heavier
// classes from the daily rating.
void CNelsonDFM::RunNelsonNfdrsComparison(bool halfNelson)
{
    WaitCursor wait;
    m_bHalfNelson = halfNelson;
    if (!PrepareRun(RunKind::Comparison))
        return;
    RunWorker([this] { WriteComparisonReport(); });
    OpenReportWindow();
}

// Needs a successful PrepareRun first. Returns the number of rows that advanced the sticks, or 0
// if the station is gone. onDay receives a reference to a single row that is reused, so it has to
// copy what it wants to keep.
int CNelsonDFM::WalkDailyAndHourly(const std::function<void(const DailyRow&)>& onDay)
{
    CSIGStationSet station(m_pWorkingSet->m_pDatabase);
    station.m_strFilter = QStringLiteral("[StationID]=") + SqlQuote(m_stationID);
    station.Open();
    if (station.IsEOF())
        return 0;
    const short kbdiStart = station.IsFieldNull(&station.m_StartKBDI) ? 0 : S(station.m_StartKBDI);
    StickState state;
    state.sticks = MakeSticks();
    // PrepareRun has already stepped m_tarvex through daily observations, so both ratings are set
    // up afresh and start level.
    InitRating(*m_tarvex, station, kbdiStart);
    InitRating(*m_tarvexNelson, station, kbdiStart);
    // The slope class is forced into 1 to 5, so a stored 0 counts as 1.
    const short slope = S(std::clamp<long>(station.m_SlopeCls, 1, 5));

    CWxSet& wx = *m_pWxSet;
    const auto orZero = [&wx](const void* field, long value) {
        return wx.IsFieldNull(field) ? 0L : value;
    };
    wx.MoveFirst();
    // A new duplicate check is needed, since the walk passes the same dates that PrepareRun has
    // already seen.
    NelsonRun::Duplicates duplicates;
    DailyRow row;
    row.nfdrs.mc1 = row.nfdrs.mc10 = row.nfdrs.mc100 = row.nfdrs.mc1000 = 20.0;
    bool firstDaily = true, firstYear = true;
    int previousYear = 0, processed = 0;
    for (; !wx.IsEOF(); wx.MoveNext()) {
        if (Cancelled())
            break;
        if (wx.IsFieldNull(&wx.m_Temp) || wx.IsFieldNull(&wx.m_RH) ||
            wx.IsFieldNull(&wx.m_ObsDate) || wx.m_ObsDate.GetStatus() != DateTime::valid ||
            !duplicates.Accept(wx.m_ObsDate))
            continue;
        row.obs = wx.m_ObsDate;
        const int year = row.obs.GetYear();
        // Runs on the first usable row of a year, even an hourly one, so both ratings are ready
        // before that year's first daily step.
        if (firstYear || year != previousYear)
            YearlyInit({m_tarvex.get(), m_tarvexNelson.get()}, station, kbdiStart, year);
        firstYear = false;
        previousYear = year;
        row.temp = int(wx.m_Temp);
        row.rh = int(std::max<long>(wx.m_RH, 1));
        row.pptamt = wx.IsFieldNull(&wx.m_PPTAMT) ? 0.0 : double(wx.m_PPTAMT);
        const short ws = S(orZero(&wx.m_WS, wx.m_WS));
        const bool daily =
            wx.m_ObsType.trimmed().compare(QLatin1String("O"), Qt::CaseInsensitive) == 0;
        short sow = 0;
        // Comes before the test for solar radiation and hourly rain, so the daily rating keeps its
        // continuous history on days when the sticks have no input.
        if (daily) {
            row.nfdrs = DailyStep(*m_tarvex, firstDaily, m_bUseStick);
            firstDaily = false;
            sow = S(wx.ChooseSOW());
            row.indexes = m_tarvex->iCalcIndexes(ws, slope);
            row.ic = m_tarvex->iCalcIC(S(row.temp), sow, row.nfdrs.mc1, row.indexes.sc);
        }
        // Such a row neither moves the sticks nor counts as processed, and its day is not
        // reported.
        if (wx.IsFieldNull(&wx.m_SolarRadiation) || wx.IsFieldNull(&wx.m_HourlyPrecip))
            continue;
        AdvanceSticks(state);
        // The window limits only what is reported. Ratings and sticks also advance outside it, so
        // the first reported day carries the effect of earlier weather. The sticks have already
        // taken in this row's own hour.
        if (daily && IsInAnnualWindow(row.obs.GetMonth(), row.obs.GetDay())) {
            row.cumulativeRain = state.cumulativeRain;
            // Stick moistures are fractions and the ratings take percent, so 0.08 becomes 8.
            row.nelson[0] = state.sticks[0]->MeanMoisture() * 100;
            row.nelson[1] = state.sticks[1]->MeanMoisture() * 100;
            row.nelson[2] = m_bHalfNelson ? row.nfdrs.mc100 : state.sticks[2]->MeanMoisture() * 100;
            row.nelson[3] = m_bHalfNelson ? row.nfdrs.mc1000 : state.sticks[3]->MeanMoisture() * 100;
            // Only the dead fuel moistures differ from the daily rating; wood and herb moistures,
            // wet flag and KBDI are copied from it. This has to come before the two calculations
            // below, which then reflect the stick moistures.
            m_tarvexNelson->iSetMoistures(
                row.nelson[0], row.nelson[1], row.nelson[2], row.nelson[3], row.nfdrs.mcWood,
                row.nfdrs.mcHerb, S(row.nfdrs.wetFlag), S(row.nfdrs.kbdi),
                S(orZero(&wx.m_GreenHerb, wx.m_GreenHerb)),
                S(orZero(&wx.m_GreenShrub, wx.m_GreenShrub)), S(orZero(&wx.m_Season, wx.m_Season)),
                sow);
            row.nelsonIndexes = m_tarvexNelson->iCalcIndexes(ws, slope);
            // Uses the 1-hour stick and the spread component just computed from the stick
            // moistures, matching the daily calculation above.
            row.nelsonIC = m_tarvexNelson->iCalcIC(S(row.temp), sow, row.nelson[0],
                                                   row.nelsonIndexes.sc);
            onDay(row);
        }
        // A cancel made while onDay was running ends the walk here, before the row is counted.
        if (Cancelled())
            break;
        ++processed;
        SendProgress(processed);
    }
    return processed;
}
