#pragma once

#include "shell/FriskExportOptions.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CVantrelSet;

// The wind records of a fire risk export, gathered station by station.
// Octants in file column order: 0 NE ("45") .. 6 NW ("315"), 7 N ("360").
struct WindCollections
{
    std::array<std::vector<int>, 8> direction;                    // whole speeds, all months
    std::array<std::array<std::vector<int>, 8>, 12> monthDirection; // [month - 1][octant]
    // Rose counts: 16 directions from north clockwise by 10 speed classes.
    std::array<std::array<long, 10>, 16> rose{};
    int spareCount = 0; // passed along, never counted
    int roseRecords = 0;
    int windowDays = 0;
};

// Speeds drawn from Weibull fits of the observed ones: per cell how many
// draws gave each whole speed (index = mph).
struct GeneratedWinds
{
    std::array<std::array<std::vector<long>, 8>, 12> monthDirection;
    std::array<std::vector<long>, 8> direction; // all months
};
// 100000 accepted draws for each month and octant with observations; draws
// above maxSpeed (when above 0) are thrown away. A cell whose fit fails
// draws from its observed speeds.
GeneratedWinds GenerateWinds(const WindCollections& winds, int maxSpeed, std::uint32_t seed);

// What the wind rose window receives: percents of the rose records.
struct WindRoseData
{
    std::array<std::array<double, 10>, 16> percent{};
    double largestDirectionTotal = 0.0;
    int roseRecords = 0;
    int windowDays = 0;
    int spareCount = 0; // complete days; below 0 when not counted
    QString windsText, stationsText, filterText, yearsText, hoursText;
    QString title; // "<SIG/Station> - Wind Rose"
};

// Opens the wind rose window; without one no rose is shown.
using WindRoseHook = std::function<void(const WindRoseData&)>;
WindRoseHook SetWindRoseHook(WindRoseHook hook);

// Wind rose speed class of a whole speed in mph: 1 below 4 .. 9 from 47.
int RoseSpeedClass(int mph);
// The file octant of an azimuth in whole degrees (0..360).
int OctantOfAzimuth(int degrees);
// The 16-point rose direction of an azimuth (0 north, clockwise).
int RoseDirectionOfAzimuth(int degrees);

// Fills the gaps (values below 0) of a day series: days before the first
// value take it, inner gaps run linearly between their neighbours, days
// after the last value take it only when fillTail. Nothing for a series
// without values.
void FillSeriesGaps(std::vector<double>& series, bool fillTail);
// The average series' gaps filled as above, its deviation filled over the
// same days from its own values at the gap's ends.
void FillAverageGaps(std::vector<double>& average, std::vector<double>& deviation);

// One ERC value with the six moistures (FM1, FM10, FM100, FM1000, herb,
// woody) of the same day; a moisture missing that day is left out of the
// averages.
struct ErcRecord
{
    double erc = 0.0;
    std::array<double, 6> moisture{};
    std::array<bool, 6> has{};
};
// The export's mark of a value it does not have.
inline constexpr double kExportNoValue = -9999.0;
// One percentile row: its ERC and the average moistures around it; a
// moisture none of its records has is kExportNoValue, not 0.
struct ErcPercentileRow
{
    double erc = 0.0;
    std::array<double, 6> moisture{};
};
// The 100 percentile rows of the records, row 0 the 100th percentile; each
// averages the records nearest its place that no earlier row took. None
// for no records.
std::vector<ErcPercentileRow> ErcPercentileRows(std::vector<ErcRecord> records);

// The main view command's engine side: compiles ERC and the six fuel
// moistures of the working set over one-day periods (the period length is
// put back afterwards) and writes the export. The file's path, empty when
// the compile or the export did not finish.
QString RunFireRiskExport(CVantrelSet& workingSet, const FriskExportOptions& options,
                          std::optional<std::uint32_t> seed = std::nullopt);
