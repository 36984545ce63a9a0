#pragma once

#include <QString>

class CVantrelSet;
class Database;

// What the working set dialog edits for one SIG or station of a quick batch:
// the batch's data holder gives it these values.
class WorkingSetHolder
{
public:
    virtual ~WorkingSetHolder() = default;
    // "SIG - " and the SIG name, or the station id.
    virtual QString SigStation() const = 0;
    virtual int FirstRawYear() const = 0;
    virtual int RawYearCount() const = 0;
    virtual Database* GetDatabase() const = 0;
    // Its working-set row, the current row of this recordset.
    virtual CVantrelSet* WorkingSet() const = 0;
};

// The dialog's values.
struct WorkingSetValues
{
    int startYear = 0, endYear = 0, startDay = 0, endDay = 0;
    QString startMonth, endMonth, periodLength;

    static WorkingSetValues FromRow(const CVantrelSet& set);
    // Exact comparison with the row (month and period texts case and all).
    bool SameAsRow(const CVantrelSet& set) const;
};

// 1 to 11 for "January" to "November"; anything else 12.
int MonthNumber(const QString& monthName);
// The last day a day box allows for a month (February 28).
int LastDayOfMonth(int month);

// The first failing check of OK (the raw data years, the years' order, the
// days), or empty.
QString CheckWorkingSetValues(const WorkingSetValues& v, int firstRawYear, int rawYearCount);

// Writes the values into the row, days cut to their months; database errors
// reach the caller with the row left as it was.
void StoreWorkingSetValues(CVantrelSet& set, WorkingSetValues& v);
