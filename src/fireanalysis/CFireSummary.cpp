/*
 * Summarises the fires linked to one station or SIG: sizes, years, months, causes and fires per
 * day. Run takes the key and a discovery-date filter from the working set; Compute turns the
 * stored associations into a condition, reads the matching fires in date order and adds them up in
 * the members. Compute returns 0 when done, 1 when nothing is associated and 2 when no fire
 * matches. The counters are added to without being cleared, so a run must start with them at zero.
 */
#include "fireanalysis/CFireSummary.h"

#include "database/CFireAssocSet.h"
#include "database/CFireRegionSet.h"
#include "database/CFireSubunitSet.h"
#include "database/CFireUnitSet.h"
#include "database/CFiresSet.h"
#include "database/CVantrelSet.h"
#include "database/FireCauses.h"
#include "database/common/DateWeatherHelpers.h"
#include "platform/db/SqlText.h"
#include "platform/draw/WaitCursor.h"

#include <algorithm>

int CFireSummary::Run(Database* db, CVantrelSet* workingSet)
{
    m_pWorkingSet = workingSet;
    m_pDatabase = db;
    QString filter;
    workingSet->BuildAnnualFilter(filter, QStringLiteral("Discovery"), false, false);
    return Compute(db, workingSet->m_SIGStation, filter);
}

// Upper bounds belong to the next class except the first: 0.25 acres is class 0, 9.9 is class 1,
// and 10 is class 2.
int CFireSummary::SizeClass(double a)
{
    if (a <= 0.25)
        return 0;
    if (a < 10)
        return 1;
    if (a < 100)
        return 2;
    if (a < 300)
        return 3;
    if (a < 1000)
        return 4;
    if (a < 5000)
        return 5;
    return 6;
}

int CFireSummary::Compute(Database* db, QString sigStation, QString filter)
{
    WaitCursor wait;
    // A SIG comes as "SIG - " and its name; the associations are stored
    // under the name alone.
    const QString key = sigStation.size() > 6 ? sigStation.mid(6) : sigStation;

    CFireAssocSet assoc(db);
    assoc.m_strFilter = QStringLiteral("[SIG/Station] = ") + SqlQuote(key);
    assoc.Open();
    if (assoc.IsEOF()) {
        assoc.Close();
        return 1;
    }
    // A first pass counts the rows to size the name list; MoveFirst then rewinds for the second.
    for (; !assoc.IsEOF(); assoc.MoveNext())
        ++m_nAssociations;
    m_pAssociationNames.assign(size_t(m_nAssociations), QString());

    CFireRegionSet regions(db);
    CFireUnitSet units(db);
    CFireSubunitSet subunits(db);
    QStringList terms;
    int i = 0;
    // The set is opened once and then requeried with a new filter, so a list of many units does
    // not open a set per row.
    const auto lookup = [](auto& set, const QString& term) {
        set.m_strFilter = term;
        if (set.IsOpen())
            set.Requery();
        else
            set.Open();
        return set.IsEOF() ? QString() : set.m_Name.trimmed();
    };
    for (assoc.MoveFirst(); !assoc.IsEOF(); assoc.MoveNext(), ++i) {
        QString term, name;
        // The narrowest unit named in the row decides: subunit before unit before region.
        if (!assoc.IsFieldNull(&assoc.m_SubunitID)) {
            term = QStringLiteral("[SubunitID] = %1").arg(assoc.m_SubunitID);
            name = lookup(subunits, term);
        } else if (!assoc.IsFieldNull(&assoc.m_UnitID)) {
            term = QStringLiteral("[UnitID] = %1").arg(assoc.m_UnitID);
            name = lookup(units, term);
        } else if (!assoc.IsFieldNull(&assoc.m_RegionID)) {
            term = QStringLiteral("[RegionID] = %1").arg(assoc.m_RegionID);
            name = lookup(regions, term);
        }
        // A row that names no unit adds an empty name and no term.
        m_pAssociationNames[size_t(i)] = name;
        if (!term.isEmpty())
            terms << term;
    }
    assoc.Close();

    const QString condition = terms.join(QStringLiteral(" or "));
    CFiresSet fires(db);
    // The brackets are needed because "and" binds tighter than "or"; without them the date filter
    // would apply to the last unit alone. With no terms, the date filter stands by itself.
    fires.m_strFilter = condition.isEmpty() ? filter
                                            : QStringLiteral("(%1) and (%2)").arg(condition, filter);
    fires.m_strSort = QStringLiteral("[Discovery]");
    fires.Open();
    if (fires.IsEOF()) {
        fires.Close();
        return 2;
    }

    // Years from the first and last rows of the sorted set.
    const int firstYear = fires.m_Discovery.GetYear();
    int lastYear = firstYear;
    std::vector<double> sizes;
    for (; !fires.IsEOF(); fires.MoveNext()) {
        lastYear = fires.m_Discovery.GetYear();
        sizes.push_back(fires.IsFieldNull(&fires.m_TotalAcres) ? 0.0 : fires.m_TotalAcres);
    }
    m_nFirstYear = firstYear;
    m_nYears = lastYear - firstYear + 1;
    // One extra slot at the end holds the total: 1990 to 1994 gives 5 years in slots 0 to 4 and
    // the sum in slot 5.
    m_pAcres.assign(size_t(m_nYears) + 1, 0.0);
    m_pFires.assign(size_t(m_nYears) + 1, 0);

    int n = 0;
    int dayCount = 0, previousYear = 1900;
    int previousDoy = GetDayOfYear(DateTime(1900, 1, 1, 0, 0, 0));
    // Days with ten or more fires share the last slot. A count of 0 is skipped, so the start value
    // of 1 January 1900 adds no day.
    const auto closeDay = [&] {
        if (dayCount > 0) {
            ++m_nFiresPerDay[std::min(dayCount, 10) - 1];
            ++m_nFireDays;
        }
    };
    for (fires.MoveFirst(); !fires.IsEOF(); fires.MoveNext()) {
        const DateTime discovery = fires.m_Discovery;
        const int doy = GetDayOfYear(discovery), year = discovery.GetYear();
        // The sort puts fires of one day next to each other. The year is compared too, because the
        // same day number recurs in another year.
        if (doy != previousDoy || year != previousYear) {
            closeDay();
            dayCount = 0;
            previousDoy = doy;
            previousYear = year;
        }
        ++dayCount;
        const int y = year - m_nFirstYear;
        const int month = discovery.GetMonth() - 1;
        // A fire without a recorded size counts in the smallest class but adds no acres.
        int sizeClass = 0;
        if (!fires.IsFieldNull(&fires.m_TotalAcres)) {
            const double a = fires.m_TotalAcres;
            m_pAcres[size_t(y)] += a;
            m_pAcres[size_t(m_nYears)] += a;
            sizeClass = SizeClass(a);
        }
        ++m_nSizeClass[sizeClass];
        ++m_nSizeClass[7];
        ++m_pFires[size_t(y)];
        ++m_pFires[size_t(m_nYears)];
        ++m_nMonthFires[month];
        ++m_nMonthFires[12];
        // Every other fire of the month is human, as the Human choice of
        // every cause counts it.
        if (FireCauseChoice::Lightning().Counts(FireCause(fires)))
            ++m_nMonthLightning[month];
        const int k = FireCause(fires); // 0 without a cause
        if (k >= 1 && k <= 9) {
            ++m_nCauseClass[k - 1];
            ++m_nCauseClass[9];
        } else {
            ++m_nOtherCauses;
        }
        ++n;
    }
    // The last day has no following fire to close it.
    closeDay();
    fires.Close();

    std::sort(sizes.begin(), sizes.end());
    std::fill(std::begin(m_dSizePercentile), std::end(m_dSizePercentile), 0.0);
    if (n >= 100) {
        // The index is cut to a whole number: for 250 fires, p = 1 gives 1.5 and takes sizes[1],
        // and p = 50 takes sizes[124].
        for (int p = 1; p <= 100; ++p)
            m_dSizePercentile[p - 1] = sizes[size_t(p * (n / 100.0) - 1.0)];
    } else {
        // Fewer than 100 fires fill the top slots in rising order: 3 fires go to slots 97, 98 and
        // 99, and the lower ones stay 0.
        for (int k = 0; k < n; ++k)
            m_dSizePercentile[100 - n + k] = sizes[size_t(k)];
    }
    return 0;
}
