#pragma once

#include "platform/ui/View.h"
#include "shell/ui/MainViewHooks.h"
#include "shell/ui/VTLViewCUG.h"

#include <QPointer>

class BuddySpin;
class ChildFrame;
class CVantrelSet;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The project window's view: the working-set form over the document's
// working-set row, with the station grid of the chosen SIG or station.
class CVantrelView : public View, public StationGridOwner
{
    Q_OBJECT

public:
    explicit CVantrelView(QWidget* parent = nullptr);
    ~CVantrelView() override;

    void OnInitialUpdate() override;
    void OnActivateView(bool bActivate, View* pActivateView, View* pDeactiveView) override;
    CVantrelSet* OnGetRecordset() const { return m_pSet; }

    // Stores the working set; false when nothing was stored (a refused entry
    // or a database error, already shown).
    bool OnFileSave();
    void OnSelchangeSIGStation();
    void LoadInitialSelection();
    void StoreStationGrid();
    void EnableModelSwitches() override;
    void FillSIGStationList();
    void ShowDataYears(const ShownFuelModels& shown) override;
    // The first failing check's message box; true when all pass.
    bool ValidateWorkingSet();
    // What the check reads from the form.
    WorkingSetCheck ReadCheck() const;

    void OnWeatherClimatology();
    void OnDataImport();
    void OnDataSIGs();
    void OnWeatherKetrion();
    void OnDailyListing();
    void OnFireRiskExport();
    void OnStations();
    void OnAgencies();
    // 0: all observations, 1: daily ones, 2: the NFDRS 2016 inputs viewer.
    void OnViewObservations(int mode);
    void OnFireAssociations();
    void OnGsiOptions(bool bDefaults);
    void OnCustomYearlyInit();
    void OnSowThresholds();
    void OnSowOptions();
    void OnRecalculateSrSow();
    void OnHourlyExports();
    void OnViewUserVariables();
    // Commands handing over to the season, fire, hourly and batch windows.
    void OnProbabilityAnalysis();
    void OnPersistence();
    void OnSeverity(int mode);
    void OnPercentileWeather();
    void OnPocketCard();
    void OnFiresSummaryWorkingSet();
    void OnFiresSummaryGeneral();
    void OnFireAnalysis(int nelson, int half);
    void OnStatisticalCauseCodes();
    void OnDOICauseCodes();
    void OnWinds();
    void OnEventLocator();
    void OnHourlyEventLocator();
    void OnDiurnalGraphs();
    void OnHourlyListings();
    void OnNelson(MainViewHooks::NelsonRun what);
    void OnTerms(bool bGeneral);
    void OnFireBusinessCandidates();
    void OnBatchRestoreRun();
    void OnBatchCreate();
    void OnBatchManage();
    void OnBatchSavedRunMaintenance();
    void OnBatchInteractive();
    void OnFireDangerProjections();
    // The form's year and day edits as typed.
    void OnChangeYear(bool bStart);
    void OnChangeDay(bool bStart);

    // The form's controls, for the commands that read and set them.
    QGroupBox* m_pDataYears = nullptr;
    QLineEdit* m_pStartYear = nullptr;
    QComboBox* m_pStartMonth = nullptr;
    QLineEdit* m_pStartDay = nullptr;
    QLineEdit* m_pEndYear = nullptr;
    QLineEdit* m_pEndDay = nullptr;
    QComboBox* m_pEndMonth = nullptr;
    QComboBox* m_pPeriod = nullptr;
    QComboBox* m_pSIGStation = nullptr;
    BuddySpin* m_pEndDaySpin = nullptr;
    BuddySpin* m_pStartDaySpin = nullptr;
    BuddySpin* m_pEndYearSpin = nullptr;
    BuddySpin* m_pStartYearSpin = nullptr;
    QLineEdit* m_pDescription = nullptr;
    QLineEdit* m_pDatabaseName = nullptr;
    QCheckBox* m_pUseDailyExtremes = nullptr;
    QCheckBox* m_pForceRecompute = nullptr;
    QPushButton* m_pFireAssociations = nullptr;

    CVantrelSet* m_pSet = nullptr;
    QString m_strDatabaseName;
    VTLViewCUG m_stationGrid;
    bool m_bSkipGridStore = false;
    bool m_bWorkingSetChanged = false;
    int m_nGridWidth = 0;
    int m_nGridHeight = 0;
    int m_bSaveOnDeactivate = 1;
    int m_bHourlyDataAvailable = 0;
    // The one projections window while it is open.
    QPointer<QWidget> m_pProjectionsWnd;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ConnectReportCommands();
    void LoadSelection();
    void FormFromRow();
    // Shows the row a restore or a batch left behind, its years as stored
    // rather than picked from the station's data years.
    void ShowStoredRow();
    Database* ProjectDatabase() const;
    QString ChosenEntry() const;
    // Check and store, the first steps of most commands.
    bool CheckAndStore();
    void Message(const QString& text);

    QLabel* m_pGridPlaceholder = nullptr;
    QPointer<ChildFrame> m_pClimatologyFrame; // the one this window opened
};
