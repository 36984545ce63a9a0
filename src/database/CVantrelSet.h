#pragma once

#include "platform/db/Recordset.h"

// The working set: a row of vtlDescription. The document's instance stays
// open for the life of the project; its current row is what every analysis
// works on. The years, annual filter and period length are kept by a saved
// run under the same names (CRunDescriptionSet).
#define CVANTRELSET_PERIOD_COLUMNS(COL)                                                            \
    COL(Long, m_StartYear, "StartYear", 0)                                                         \
    COL(Long, m_EndYear, "EndYear", 0)                                                             \
    COL(Text, m_StartMonth, "StartMonth", "")                                                      \
    COL(Text, m_EndMonth, "EndMonth", "")                                                          \
    COL(Long, m_StartDay, "StartDay", 0)                                                           \
    COL(Long, m_EndDay, "EndDay", 0)                                                               \
    COL(Text, m_PeriodLength, "PeriodLength", "")

#define CVANTRELSET_COLUMNS(COL)                                                                   \
    COL(Text, m_Description, "Description", "")                                                    \
    COL(Text, m_SIGStation, "SIG/Station", "")                                                     \
    CVANTRELSET_PERIOD_COLUMNS(COL)                                                                \
    COL(Bool, m_Use78, "Use78", 1)                                                                 \
    COL(Bool, m_Use88, "Use88", 0)                                                                 \
    COL(Bool, m_UseCanadian, "UseCanadian", 0)

class CVantrelSet : public Recordset
{
public:
    explicit CVantrelSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    // The condition that selects the working set's years and annual window
    // on a date column (name without brackets). bYearsOnly leaves out the
    // window; bExclude turns the year test into "outside these years".
    // strFilter is replaced.
    void BuildAnnualFilter(QString& strFilter, const QString& column, bool bYearsOnly,
                           bool bExclude) const;
    // The same with the given years in place of the row's, always inclusive.
    void BuildAnnualFilterForYears(QString& strFilter, const QString& column, bool bYearsOnly,
                                   int nStartYear, int nEndYear) const;

    // First and last complete hourly observation of the station; false (both
    // dates invalid) when it has none.
    bool GetHourlyRadiationRange(const QString& stationID, DateTime& first, DateTime& last);

    VTL_RECORDSET_FIELDS(CVANTRELSET_COLUMNS)

private:
    void BuildFilter(QString& strFilter, const QString& column, bool bYearsOnly, bool bExclude,
                     long nStartYear, long nEndYear) const;
};
