#pragma once

#include <QString>

#include "platform/time/DateTime.h"

// Gregorian leap-year rule.
bool IsLeapYear(int year);

// Day 1..366 on a fixed calendar where February 29 is always day 60 and
// March 1 always day 61; -1 when the stored value is no calendar date.
// Dates that are not valid get no March shift.
int GetDayOfYear(DateTime date);

// Midnight of the given 0-based day index of the fixed calendar; in a common
// year index 59 (the missing February 29) gives March 1. Invalid outside the
// date range.
DateTime DateFromDayOfYear(int year, int dayIndex);

// 1..11 for "January".."November" in any case; any other text gives 12.
int MonthNameToNumber(QString monthName);

// Dew point (F) from relative humidity (%) and temperature (F). Humidity
// below 5 counts as 5 and temperatures above 140 as 140.
double CalcDewPointTemp(int rh, double tempF);

// Vapour pressure deficit in pascals; never negative.
double CalcVPD(double rh, double tempF);
double CalcVPDFromDewPoint(double dewPointF, double tempF);

// Halves round towards plus infinity: 2.5 -> 3, -2.5 -> -2.
double RoundHalfUp(double value);
