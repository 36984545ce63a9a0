/*
 * Supplies the create dialog with start values and a start year, writes the yearly vtlInit rows,
 * and serves the grid that edits them. CreateCustomInits makes all its checks before it opens a
 * transaction, so a refusal has nothing to undo. The two functions that position a CCustomInitSet
 * change the caller's set and leave their filter on it.
 */
#include "stations/CustomInits.h"

#include "database/CCustomInitSet.h"
#include "database/CSIGStationSet.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"

CustomInitValues CustomInitStartValues(Database* db, const QString& station)
{
    CustomInitValues v;
    v.green = DateTime::GetCurrentTime();
    CSIGStationSet st(db);
    st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(station);
    st.Open();
    if (!st.IsEOF()) {
        // Each column is tested by itself, so a catalogued station with an empty one keeps the
        // preset for that value alone.
        if (!st.IsFieldNull(&st.m_GreenJulian))
            v.green = st.m_GreenJulian;
        if (!st.IsFieldNull(&st.m_StartKBDI))
            v.kbdi = st.m_StartKBDI;
        if (!st.IsFieldNull(&st.m_Start1000))
            v.start1000 = st.m_Start1000;
    }
    st.Close();
    // Copied after the catalogue read, so both dates start out equal.
    v.startUp = v.green;
    return v;
}

int CustomInitStartYear(Database* db, int currentYear)
{
    int year = currentYear;
    // With rows for 2024 and 2023 and a current year of 2024, this gives 2022. At 1960 it stops
    // without a query, so that year is returned even if it has rows.
    while (year > kFirstInitYear &&
           !db->QueryValue(QStringLiteral("SELECT 1 FROM vtlInit WHERE [Year] = ?"), {year}).isNull())
        --year;
    return year;
}

QString CreateCustomInits(Database* db, const QString& station, int fromYear, int toYear,
                          int currentYear, const CustomInitValues& values)
{
    if (fromYear < kFirstInitYear || fromYear > currentYear)
        return CFormat(
            "Invalid starting year entered. (Year must be between 1960 and %d.)", currentYear);
    if (toYear < kFirstInitYear || toYear > currentYear)
        return CFormat(
            "Invalid ending year entered. (Year must be between 1960 and %d.)", currentYear);
    if (toYear < fromYear)
        return QStringLiteral("Invalid years. (End year cannot be earlier than start year.)");
    // One year already taken refuses the whole range: with a row for 2005, asking for 2003 to 2007
    // adds nothing.
    for (int year = fromYear; year <= toYear; ++year)
        if (!db->QueryValue(
                   QStringLiteral("SELECT 1 FROM vtlInit WHERE SIG_Station = ? AND [Year] = ?"),
                   {station, year})
                 .isNull())
            return CFormat(
                "A custom init for year %d already exists. Please enter a different year range.",
                year);

    Transaction trans(*db);
    CCustomInitSet rows(db);
    // Matches no row, as the set is opened only to add to.
    rows.m_strFilter = QStringLiteral("1 = 0");
    rows.Open();
    for (int year = fromYear; year <= toYear; ++year) {
        rows.AddNew();
        rows.m_SIG_Station = station;
        rows.m_Year = year;
        rows.m_GreenJulian = values.green;
        rows.m_StartUpDay = values.startUp;
        rows.m_StartKBDI = values.kbdi;
        rows.m_Start1000 = float(values.start1000);
        rows.m_FFMC = float(values.ffmc);
        rows.m_DMC = float(values.dmc);
        rows.m_DC = float(values.dc);
        rows.Update();
    }
    rows.Close();
    trans.Commit();
    return {};
}

QString CustomInitStationFilter(const QString& station)
{
    return QStringLiteral("[SIG_Station]=") + SqlQuote(station);
}

void OpenCustomInitYear(CCustomInitSet& set, const QString& station, int year)
{
    set.m_strFilter = CustomInitStationFilter(station) + CFormat(" AND [Year] = %d", year);
    set.m_strSort = QStringLiteral("[Year]");
    // A new filter takes effect only when the query runs, so a set that is already open must be
    // requeried.
    if (set.IsOpen())
        set.Requery();
    else
        set.Open();
}

void ApplyCustomInitsEnabled(CCustomInitSet& set, const QString& station, bool enabled)
{
    set.m_strFilter = CustomInitStationFilter(station);
    // The set must already be open here, unlike in OpenCustomInitYear.
    set.Requery();
    Transaction trans(*set.m_pDatabase);
    for (; !set.IsEOF(); set.MoveNext()) {
        set.Edit();
        set.m_Enabled = enabled ? 1 : 0;
        set.Update();
    }
    trans.Commit();
    // The loop has run past the last row.
    set.MoveFirst();
}

QString CheckCustomInitCell(int col, double value)
{
    // Both ends are allowed: a KBDI of 800 passes, while 800.5 and -1 are refused.
    const auto outside = [value](int hi) { return value < 0 || value > hi; };
    switch (col) {
    case 2:
        return outside(800) ? QStringLiteral("Error: KBDI must be between 0 and 800") : QString();
    case 3:
        return outside(100) ? QStringLiteral("Error: Start FM 1000 must be between 0 and 100")
                            : QString();
    case 6:
        return outside(101) ? QStringLiteral("Error: FFMC must be between 0 and 101") : QString();
    case 7:
        return outside(2000) ? QStringLiteral("Error: DMC must be between 0 and 2000") : QString();
    case 8:
        return outside(2000) ? QStringLiteral("Error: DC must be between 0 and 2000") : QString();
    // The other columns have no range, so their values are accepted.
    default:
        return {};
    }
}
