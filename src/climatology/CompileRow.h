#pragma once

#include "climatology/CustomYearInits.h"

#include <optional>

class Canadian;
class CTarvex;
class CWxSet;
class NFDRS2016Model;
struct Rating78Day;
struct WeatherRow;

// The date of a weather row, taken apart once.
struct RowDate
{
    int year = 0, month = 0, day = 0, hour = 0;
    int dayOfYear = 0; // the calendar's, 366 in a leap year's last day
};

// What the ratings gave for the rows so far, as the built-in variables take
// it.
struct RatedRow
{
    double nfdrs[11] = {}; // SC, ERC, BI, KBDI, IC, FM1, FM10, FM100, FM1000, FMH, FMW
    double gsi = -1.0, liveHerb = -1.0, liveWood = -1.0;
    double canadian[7] = {}; // FFMC, DMC, DC, ISI, BUI, FWI, DSR
    bool haveCanadian = true; // the Canadian values count
    long sow = 0;

    void Take2016(const NFDRS2016Model& model);
    void Take78(const Rating78Day& day);
};

// One row's step of the 2016 model: an hourly update when the moistures are
// recomputed, else a daily update on a daily row with the stored moistures;
// with daily extremes the indexes of the stored moistures follow. False
// when nothing was stepped (an hourly row, stored moistures, no extremes).
bool Step2016(NFDRS2016Model& model, const CWxSet& wx, const WeatherRow& r, const RowDate& date, int slope,
              bool recompute, bool extremes);

// Where the readers of the built-in variables differ.
struct BuiltInRules
{
    bool emptyWindDirIsZero = true; // else an empty WDir gives no value
    bool sowAsStored = false;       // the row's SOW column, else the rated row's choice
};

// Built-in variable v (VarID - 1, 0 to 44) of the current row; none when a
// column it needs is empty.
std::optional<double> BuiltInValue(int v, const WeatherRow& r, const CWxSet& wx, const RatedRow& out,
                                   CTarvex& tarvex, BuiltInRules rules = {});

// The starts of a new year: the station's custom ones for the year where it
// has them (the Canadian ones only when a calculator is given), else its own
// green-up day, 1000-hour moisture and KBDI. True when a custom start was
// used.
bool ApplyYearStart(const std::map<int, CustomInit>& inits, int year, CTarvex& tarvex, Canadian* canadian,
                    short greenDay, double start1000, short startKBDI);
