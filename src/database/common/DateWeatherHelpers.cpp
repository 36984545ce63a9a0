/*
 * Calendar and humidity arithmetic with no shared state. The two day-of-year functions are a pair
 * on a 366-day calendar, one counting from 1 and the other from 0, so a valid date's day less one
 * leads back to that date. The two deficit functions share one saturation curve, while the dew
 * point uses a formula of its own.
 */
#include "database/common/DateWeatherHelpers.h"

#include <algorithm>
#include <cmath>

#include <QByteArray>

namespace {

// Saturation vapour pressure in pascals of a temperature in F.
double SaturationVapourPressure(double tempF)
{
    const double c = (tempF - 32.0) / 1.8;
    return 610.7 * std::exp(17.38 * c / (c + 239.0));
}

} // namespace

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int GetDayOfYear(DateTime date)
{
    // The calendar day comes from the stored value whatever the status.
    const DateTime calendar(date.m_dt);
    const int dayOfYear = calendar.GetDayOfYear();
    if (dayOfYear < 0)
        return -1;
    // March 1 is calendar day 60 in 2023 and becomes 61; in 2024 it is 61 already.
    if (date.GetStatus() == DateTime::valid && !IsLeapYear(calendar.GetYear())
        && calendar.GetMonth() >= 3)
        return dayOfYear + 1;
    return dayOfYear;
}

DateTime DateFromDayOfYear(int year, int dayIndex)
{
    long days = dayIndex;
    // Undoes the March shift: in 2023 index 60 becomes 59 days after January 1, which is March 1.
    if (!IsLeapYear(year) && dayIndex >= 60)
        --days;
    return DateTime(year, 1, 1, 0, 0, 0) + DateTimeSpan(days, 0, 0, 0);
}

int MonthNameToNumber(QString monthName)
{
    static const char* const kNames[] = {"January", "February", "March", "April",
                                         "May", "June", "July", "August",
                                         "September", "October", "November"};
    const QByteArray text = monthName.toUtf8();
    // Abbreviations do not match: "Jan" gives 12.
    for (int i = 0; i < 11; ++i) {
        if (qstricmp(text.constData(), kNames[i]) == 0)
            return i + 1;
    }
    return 12;
}

double CalcDewPointTemp(int rh, double tempF)
{
    const double t = std::min(tempF, 140.0);
    const double e = std::exp(15.675 - 7482.6 / (t + 398.36));
    // The floor of 5 also keeps zero humidity out of the logarithm below.
    const double r = std::max(rh, 5) / 100.0;
    // Inverse of the line above, so that saturated air has its dew point at
    // the air temperature.
    return -398.36 - 7482.6 / (std::log(e * r) - 15.675);
}

double CalcVPD(double rh, double tempF)
{
    const double es = SaturationVapourPressure(tempF);
    const double vpd = es - (rh / 100.0) * es;
    // Humidity above 100 makes the difference negative.
    return vpd < 0 ? 0.0 : vpd;
}

double CalcVPDFromDewPoint(double dewPointF, double tempF)
{
    const double vpd = SaturationVapourPressure(tempF) - SaturationVapourPressure(dewPointF);
    return vpd < 0 ? 0.0 : vpd;
}

double RoundHalfUp(double value)
{
    const double f = std::floor(value);
    return value - f >= 0.5 ? std::ceil(value) : f;
}
