#pragma once

#include "climatology/CClimHolders.h"
#include "climatology/CForecastDays.h"
#include "climatology/CForecastOptions.h"
#include "platform/time/DateTime.h"

#include <QDialog>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CClimAnalysis;
class CVantrelSet;
class FxVarCUG;
class FxWxCUG;
class QDateEdit;
class QLabel;
class QPushButton;

// "Fire Danger Projections": the modeless window that carries the compiled
// station or SIG forward through projected days. It owns its one-day
// compile (the one it was opened on, made again when what it rates from has
// changed), and deletes the rating state files of its stations when it
// closes.
class CForecastDialog : public QDialog
{
    Q_OBJECT

public:
    // onClosed runs once when the window closes (its owner forgets it then).
    CForecastDialog(QWidget* view, CVantrelSet* workingSet, std::unique_ptr<CClimAnalysis> engine,
                    std::function<void()> onClosed = {});
    ~CForecastDialog() override;

    void ShowOutputColumns();
    void OnAddDay();
    void OnRemoveLastDay();
    void OnOptions();
    void OnCalculate();
    void OnReportsAndGraphs();
    // Hands the rated days of the chosen variables, and every day with the
    // note on those not rated, to the projection the engine's graphs draw.
    void FillProjection(CClimAnalysis& engine, const std::vector<int>& varIndexes) const;
    void WriteReport();
    // Deletes the state files, tells the owner and goes (deferred delete).
    void OnCancel();

    // The rows of the grids as records.
    std::vector<ForecastWxRow> WeatherRows() const;
    std::vector<ForecastOutRow> OutputRows() const;

    CClimAnalysis* GetEngine() const { return m_pEngine.get(); }

    FxWxCUG* m_pWxGrid = nullptr;
    FxVarCUG* m_pVarGrid = nullptr;
    QDateEdit* m_pStartDate = nullptr;
    QPushButton* m_pReports = nullptr;
    QPushButton* m_pCalculate = nullptr;
    QPushButton* m_pAddDay = nullptr;
    QPushButton* m_pRemoveDay = nullptr;
    QPushButton* m_pOptions = nullptr;
    QPushButton* m_pClose = nullptr;
    // Shown while no output column is chosen.
    QLabel* m_pNoOutputs = nullptr;
    // Which days are not rated and why; hidden while every day is.
    QLabel* m_pUnrated = nullptr;
    // Shown while the calculated output is of input days since changed.
    QLabel* m_pStale = nullptr;

    DateTime m_dtStart;
    DateTime m_dtLastData;
    CanadianState m_canadianState;
    CForecastOptions m_options;

protected:
    void reject() override { OnCancel(); }
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnInitDialog();
    // Takes what the window rates from out of its compile; inputs are what
    // the compile was made from, read before it.
    void TakeCompile(std::vector<ForecastInput> inputs);
    // Whether what the projection is rated from has changed since the
    // compile (in this program or another); marks the outputs stale, naming
    // what changed, when it has.
    void CheckInputs();
    // Compiles the projection's station or SIG again, so the rating state is
    // of its weather and records as they stand; a start date that was the
    // day after the last data day follows it. False, the old compile kept,
    // when it cannot.
    bool Recompile();
    // The start date a projection opened now has.
    QDate DefaultStartDate() const;
    DateTime PickerDate() const;
    QString DateText(const DateTime& date) const;
    void SetWxRow(long row, const ForecastWxRow& values);
    void UpdateUnratedNote();
    // What is named changed since the last Calculate: output calculated
    // before is older than its inputs.
    void MarkOutputsStale(const QString& what);
    // The input days as they stand against those last calculated: marked
    // when they differ, the mark gone when they are alike again.
    void FollowInputRecords();
    void ShowStaleNote();
    // Calculate; false after the message when the states could not be read.
    bool Recalculate();
    // Runs a slot; a database error is shown.
    void Guarded(void (CForecastDialog::*slot)());

    QWidget* m_pView;
    CVantrelSet* m_pSet;
    std::unique_ptr<CClimAnalysis> m_pEngine;
    std::function<void()> m_onClosed;
    // The projection's station or SIG, years and annual filter, as the
    // working set named them at open: what it compiles, titles and reports.
    ForecastScope m_scope;
    std::vector<QString> m_stateStations; // whose state files it reads
    // What the window's compile was made from, and the project's write mark
    // when the inputs were last read.
    std::vector<ForecastInput> m_inputs;
    QString m_strReadMark;
    // They changed since the compile: Calculate compiles again.
    bool m_bInputsChanged = false;
    int m_nStationListener = 0;
    bool m_bUse88 = false;                // of the station describing the projection
    // Per weather row: why it was left blank when added ("" for none).
    std::vector<QString> m_blankReasons;
    // The inputs changed since the outputs grid was calculated: its output
    // is stale while any is named.
    QStringList m_staleInputs;
    // The input days the outputs grid was calculated from.
    std::vector<ForecastWxRow> m_ratedWeather;
    bool m_bClosing = false;
};

// Connects Weather > Fire Danger Projections of the project window.
void InstallForecastWindows();
