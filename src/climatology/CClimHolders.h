#pragma once

#include "climatology/CFireDay.h"
#include "climatology/CPeriodStats.h"
#include "platform/time/DateTime.h"
#include "platform/draw/Dib.h"

#include <QString>

#include <memory>
#include <optional>

class Database;
class QObject;

// The graph hand-off block of an engine: what a statistics graph document
// reads when it takes the engine over, with the compiled (not narrowed)
// statistics and fire-day table.
class CPDOptions
{
public:
    CPDOptions(); // overlay styles and colours from the application's options
    virtual ~CPDOptions() = default;

    Database* m_pDatabase = nullptr;
    int m_nMergeVar[4] = {-1, -1, -1, -1};
    int m_nVars = 0;
    int m_nPeriodLength = 0;
    DateTime m_timeCreated;
    int m_nRecordsProcessed = 0;
    QString m_strModelCode;
    QString m_strTitle;
    int m_nOverlayStyle[3] = {0, 0, 0};
    int m_nOverlayWidth[3] = {0, 0, 0};
    QObject* m_pOverlayDialog = nullptr; // not owned; at most one per engine
    int m_nOverlayColor[3] = {0, 0, 0};
    int m_nOverlayYear[3] = {0, 0, 0};
    int m_nPeriods = 0;
    int m_nCompiledPeriods = 0;
    std::unique_ptr<CStatsTable> m_pCompiledStats;
    CFireDayTable* m_pFireDays = nullptr; // the engine's table, not owned here
    std::unique_ptr<CFireDayTable> m_pCompiledFireDays;
    int m_nProjLineColor = 0;
    int m_nProjLineWidth = 1;
    int m_nProjLineStyle = 0;
};

// One Canadian fire weather index state.
class CanadianState
{
public:
    virtual ~CanadianState() = default;

    int m_nLastJulian = 0;
    int m_nLastYear = 0;
    double m_dFFMC = 0.0;
    double m_dDMC = 0.0;
    double m_dDC = 0.0;
};

// The pocket card data of a run, filled by the pocket card preparation.
class CPocketCardOptions
{
public:
    // An auxiliary object the card may own.
    class Owned
    {
    public:
        virtual ~Owned() = default;
    };

    virtual ~CPocketCardOptions() = default;
    // Frees the owned object, the area bitmap and the year statistics.
    void FreeData();

    QString m_strAreaName;
    QString m_strAreaBitmap;
    QString m_strModelCode;
    QString m_strIndexName;
    QString m_strPastExperience;
    short m_nRH = 0, m_nTemp = 0, m_nWindSpeed = 0;
    short m_nYear1 = 0, m_nYear2 = 0;
    QString m_strFire1;
    std::optional<double> m_dFire1Value; // none: no value on the date
    DateTime m_dateFire1;
    QString m_strFire2;
    std::optional<double> m_dFire2Value; // none: no value on the date
    DateTime m_dateFire2;
    QString m_strFire3;
    std::optional<double> m_dFire3Value; // none: no value on the date
    DateTime m_dateFire3;
    int m_nPeriodLength = 0;
    DateTime m_dateAsOf;
    int m_nPeriods = 0;
    std::unique_ptr<CStatsTable> m_pYearStats;
    QString m_strStamp;
    int m_nExtraVarKind = 0;
    QString m_strExtraVar;
    double m_dCriticalPct = 0.0;
    QString m_strIndexShortName;
    int m_nYVal = 0, m_nGyVal = 0, m_nRyVal = 0;
    int m_nEndYear = 0, m_nStartYear = 0;
    short m_nLiveFM = 0;
    int m_bNWCGStd = 0;
    QString m_strLine3, m_strLine2, m_strLine1;
    QString m_strIndexVarName;
    QString m_strRespAgency;
    QString m_strDatabase;
    int m_nIndexVar = 0;
    DibHandle m_hAreaDIB;
    std::unique_ptr<Owned> m_pOwned;
    int m_nReserved1 = 0, m_nReserved2 = 0;
    int m_nDIBWidth = 0, m_nDIBHeight = 0;
};
