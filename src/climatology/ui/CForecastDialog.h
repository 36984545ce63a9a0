#pragma once

#include "climatology/CClimHolders.h"
#include "climatology/CForecastDays.h"
#include "climatology/CForecastOptions.h"
#include "platform/time/DateTime.h"

#include <QDialog>
#include <QString>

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
// station or SIG forward through projected days. It owns the one-day
// compile it was opened on, and deletes the rating state files of its
// stations when it closes.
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
    // Takes what the window rates from out of its compile.
    void TakeCompile();
    // Whether the station records rated from have changed since the compile;
    // marks the outputs stale when they have.
    void CheckStationInputs();
    // Compiles the working set again, so the rating state is the station's
    // as it stands; false, the old compile kept, when it cannot.
    bool Recompile();
    DateTime PickerDate() const;
    QString DateText(const DateTime& date) const;
    void SetWxRow(long row, const ForecastWxRow& values);
    void UpdateUnratedNote();
    // The input days (or the station records) changed: output calculated
    // before no longer fits them.
    void MarkOutputsStale();
    // Calculate; false after the message when the states could not be read.
    bool Recalculate();
    // Runs a slot; a database error is shown.
    void Guarded(void (CForecastDialog::*slot)());

    QWidget* m_pView;
    CVantrelSet* m_pSet;
    std::unique_ptr<CClimAnalysis> m_pEngine;
    std::function<void()> m_onClosed;
    // The projection's station or SIG, as the working set named it at open.
    QString m_strSIGStation;
    std::vector<QString> m_stateStations; // whose state files it reads
    // The station records and the working set the compile was made from.
    QString m_strInputsStamp;
    QString m_strWorkingSetKey;
    // The station records changed since the compile: Calculate compiles again.
    bool m_bStationChanged = false;
    int m_nStationListener = 0;
    bool m_bUse88 = false;                // of the station describing the projection
    // Per weather row: why it was left blank when added ("" for none).
    std::vector<QString> m_blankReasons;
    // The outputs grid holds output of input days since changed.
    bool m_bOutputsStale = false;
    bool m_bClosing = false;
};

// Connects Weather > Fire Danger Projections of the project window.
void InstallForecastWindows();
