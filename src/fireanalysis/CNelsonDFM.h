#pragma once

#include "climatology/CFireDay.h"
#include "fireanalysis/NelsonModels.h"
#include "platform/time/DateTime.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFireOptionsSet;
class CFiresSet;
class CSIGStationSet;
class CVantrelSet;
class CWxSet;
class ProgressSink;
class WholeFileStream;
class QObject;

// Nelson dead fuel moisture runs of the working set's station: four sticks
// driven hour by hour through its hourly weather, started from the NFDRS
// daily moistures. One object serves one command: the report, the NFDRS
// comparison, or the daily series of a fire analysis.
class CNelsonDFM
{
public:
    // What a run builds its sticks and rating objects with; empty members
    // give the real ones.
    struct Parts
    {
        std::function<std::unique_ptr<NelsonStick>(double radius, const std::string& name)> makeStick;
        std::function<std::unique_ptr<NelsonRating>()> makeRating;
    };

    explicit CNelsonDFM(QObject* owner, Parts parts = {});
    virtual ~CNelsonDFM();
    CNelsonDFM(const CNelsonDFM&) = delete;
    CNelsonDFM& operator=(const CNelsonDFM&) = delete;

    // The hourly report, opened in a text window.
    void RunNelsonReport();
    // The NFDRS indices beside those with Nelson moistures, in a text window.
    void RunNelsonNfdrsComparison(bool halfNelson);

    // The value grid of varID (12 to 20) over the working set's data years
    // and annual window: 0 when computed, -1 when refused (after a message),
    // else the progress dialog's result.
    int RunForFireAnalysis(QObject* parent, int varID, bool halfNelson);
    // Tallies the open fire query per day of the grid and counts the days
    // of the analysis; the fires of days without weather go to
    // "discards.dat" of the project folder. False, after a message, when
    // that file cannot be written (the counts are filled all the same);
    // *listing gets what was written there.
    bool WriteDiscards(CFiresSet* fires, CFireOptionsSet* options, int index, int* days,
                       int* fireDays, int* largeFireDays, int* multiFireDays, int* discardedFires,
                       int* filledDays, QByteArray* listing = nullptr);
    // The day series of the same days: fireFlags and values of every day
    // taken, the other four of every day or, with Conditional set, of the
    // fire days only. The caller sizes them from WriteDiscards' counts.
    void BuildFireAnalysisSeries(CFireOptionsSet* options, int index, double* fireFlags,
                                 double* values, double* largeFlags, double* largeValues,
                                 double* multiFlags, double* multiValues);

    // Whether a month and day lie in the working set's annual window.
    bool IsInAnnualWindow(int month, int day) const;

    // Grid row and day index of a date; false outside the grid.
    bool GridPosition(const DateTime& date, int* row, int* day) const;
    // The date of a grid cell; invalid for the 29 February cell of a
    // common year, which is no day.
    DateTime GridDate(int row, int day) const;

    QObject* m_pOwner = nullptr;
    CVantrelSet* m_pWorkingSet = nullptr;
    double m_dInitMoisture[4] = {};
    QString m_strReportFile; // set while the report file is not yet in a window
    std::unique_ptr<CWxSet> m_pWxSet;
    ProgressSink* m_pWorker = nullptr;
    std::unique_ptr<NelsonRating> m_tarvex;
    std::unique_ptr<NelsonRating> m_tarvexNelson;
    std::vector<std::vector<float>> m_ppValues; // -1.0: no value
    DateTime m_windowStart, m_windowEnd;
    int m_nStartYear = 0;
    int m_nYears = 0;
    int m_nDays = 0;
    int m_nVarID = 0;
    CFireDayTable m_ppFireDays;
    bool m_bHalfNelson = false;
    int m_nRecordCount = 0;

private:
    enum class RunKind { Report, Comparison, Series };
    // The sticks of one worker and what the hourly step carries over.
    struct StickState
    {
        std::vector<std::unique_ptr<NelsonStick>> sticks;
        double cumulativeRain = 0.0; // cm
        bool started = false;
        double previous = 0.0; // timestamp of the last row fed
    };
    // A daily observation inside the annual window with both sides rated.
    struct DailyRow
    {
        DateTime obs;
        int temp = 0, rh = 0;
        double pptamt = 0.0, cumulativeRain = 0.0; // inches, cm
        NelsonRating::Moistures nfdrs;
        double nelson[4] = {};
        NelsonRating::Indexes indexes, nelsonIndexes;
        int ic = 0, nelsonIC = 0;
    };
    // The comparison and series walk: NFDRS daily steps and sticks side by
    // side; returns the rows fed to the sticks.
    int WalkDailyAndHourly(const std::function<void(const DailyRow&)>& onDay);

    bool PrepareRun(RunKind kind);
    int RunWorker(const std::function<void()>& body);
    void WriteNelsonReport();
    void WriteComparisonReport();
    void ComputeFireSeries();
    // The report stream of the worker, its file name reserved; null, after
    // a message, when it cannot be made. Closing writes the file whole or,
    // after a message, leaves none.
    FILE* CreateReportFile();
    bool CloseReportFile(FILE* file);
    std::unique_ptr<WholeFileStream> m_pReportStream;
    void OpenReportWindow();

    std::vector<std::unique_ptr<NelsonStick>> MakeSticks() const;
    void AdvanceSticks(StickState& state);
    void InitRating(NelsonRating& rating, const CSIGStationSet& station, short kbdiStart) const;
    void YearlyInit(const std::vector<NelsonRating*>& ratings, const CSIGStationSet& station,
                    short kbdiStart, int year) const;
    NelsonRating::Moistures DailyStep(NelsonRating& rating, bool reinit, bool useStick) const;
    void SendProgress(int processed);
    bool Cancelled() const;

    // The days of one grid row as the gap rule takes them.
    struct SeriesDay
    {
        int day;
        bool processed, filled;
        double value;
    };
    void WalkRow(int row, const std::function<void(const SeriesDay&)>& onDay) const;

    Parts m_parts;
    QString m_stationID;
    bool m_bUseStick = true;
};
