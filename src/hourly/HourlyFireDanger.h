#pragma once

#include "platform/time/DateTime.h"
#include "stations/WeatherRow.h"

#include <QString>

#include <memory>
#include <optional>

class CSIGStationSet;
class CWxSet;
class Database;
class Canadian;

// Which computations the chosen variables (indexes VarID - 1) need.
struct HourlyNeeds
{
    bool nfdrs = false;    // 11..21, 39, 42, 43
    bool liveFuel = false; // 39, 42, 43
    bool canadian = false; // 25..31

    static HourlyNeeds Of(const int* indexes, int count);
};

// One accepted WXObs row, with the stand-ins for its null columns.
struct HourlyObs : WeatherRow
{
    DateTime obs;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    long hourColumn = 0; // [Hour]
    long sow = 0, wetFlag = 0; // by the station's SOW options

    // Reads the current row; the SOW options are read only when asked for.
    static HourlyObs Read(CWxSet& wx, bool useStick, bool chooseSow);
};

// The fire danger values of the last stepped row.
struct HourlyValues
{
    double sc = 0, erc = 0, bi = 0, kbdi = 0, ic = 0;
    double fm1 = 0, fm10 = 0, fm100 = 0, fm1000 = 0, fmHerb = 0, fmWood = 0;
    double gsi = 0, liveHerb = 0, liveWood = 0;
    double canadian[7] = {}; // FFMC, DMC, DC, ISI, BUI, FWI, DSR

    // The NFDRS value of variable index 11..21.
    double Nfdrs(int index) const;
};

// Steps the application's rating object, its 2016 model and a Canadian
// calculator through one station's observations in time order: models A
// to U take a full step on the first row and at the station's regular
// observation hour and an hourly step otherwise; V to Z (and the live fuel
// values of any model) come from the 2016 model's hourly update; every row
// is one Canadian step.
class HourlyFireDanger
{
public:
    // The station row must stay current for the object's life.
    HourlyFireDanger(Database* db, CSIGStationSet& station, HourlyNeeds needs);
    ~HourlyFireDanger();

    bool UseStick() const { return m_bUseStick; }
    // The skip rule of every hourly walk: null ObsDate, null Temp or RH
    // while a computation is needed, or not later than the last accepted
    // row by half a second. True when the row is taken.
    bool Accept(CWxSet& wx);
    // The yearly init (when the row starts a year) and the row step. The
    // row must have been accepted.
    void Step(const HourlyObs& row, const QString& stationID);

    const HourlyValues& Values() const { return m_values; }

private:
    void NewYear(const QString& stationID, int year);

    Database* m_pDb;
    CSIGStationSet& m_st;
    HourlyNeeds m_needs;
    char m_fuelModel = '\0';
    bool m_bVZ = false, m_bRun2016 = false, m_bRun78 = false, m_bUseStick = true;
    short m_greenDay = 0, m_startKBDI = 0;
    int m_slope = 1;
    std::unique_ptr<Canadian> m_canadian;

    bool m_bFirst = true;     // no row stepped yet
    bool m_bAccepted = false; // a row accepted before
    DateTime m_last;
    int m_lastYear = 0;
    // The last full-step values.
    double m_full100 = 0, m_full1000 = 0, m_fullHerb = 0, m_fullWood = 0, m_fullKBDI = 0;
    HourlyValues m_values;
};

// The value of built-in variable index (0..44) for a stepped row; none
// when its columns are null (or GSI and live moistures below 0). bSowAsStored:
// SOW is the column itself (else the state of weather by the SOW options).
std::optional<double> HourlyVariableValue(int index, const CWxSet& wx, const HourlyObs& row,
                                          const HourlyFireDanger& rating, bool bSowAsStored);
