#pragma once

// The wind options of the fire risk export, as the options dialog hands
// them to the climatology engine, in the engine's argument order.
struct FriskExportOptions
{
    int calmLimit = 0;     // mph; speeds at or below are calm
    int startYear = 0;
    int startMonth = 1;
    int startDay = 1;
    int startHour = 0;
    int startMinute = 0;
    int endYear = 0;
    int endMonth = 12;
    int endDay = 31;
    int endHour = 0;
    int endMinute = 0;
    int windType = 0;      // 0 ten-minute average, 1 gusts, 2 both
    bool monthlySummaries = false;
    bool windRose = false;
    int binSize = 5;       // mph
    int maxSpeed = 30;     // mph; -1: the largest observed or generated speed
    int useWeibull = 0;    // 0 or 1
};
