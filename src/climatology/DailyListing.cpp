/*
 * Builds the Daily Listing: a text line for each day of each year on which a listed variable has a
 * value, with optional fire columns, and on request the same rows in the table DL_Output.
 * DailyListingReport picks the variables, tallies the fires by discovery date, writes the headings
 * and then has ListingRows::Write produce the rows. The fires are tallied before the header
 * because the header names those that fall on no row. Headings must be set before table columns
 * are named after them, and the table rebuilt before rows go in. A failed table statement is
 * remembered while the text report carries on.
 */
#include "climatology/CClimAnalysis.h"
#include "climatology/ClimReportFrame.h"
#include "climatology/VariableTables.h"
#include "database/CClimateSet.h"
#include "database/CFiresSet.h"
#include "database/CReportOptionsSet.h"
#include "database/CUserVarSet.h"
#include "database/CVantrelSet.h"
#include "database/FireCauses.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlLexer.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// "fire" or "fires" after a count.
const char* FiresWord(int count)
{
    return count == 1 ? "fire" : "fires";
}

// One variable of the listing. Its index is VarID - 1, the number the engine's statistics are
// looked up by.
struct ListedVar
{
    int index = 0;
    QString heading; // "%5.5s"
    QString format;  // "%5.0f "
    QString column;  // DL_Output column; empty when the heading repeats
};

// The fires of one date. lightning and large are parts of fires, and the seven classes add up to
// it.
struct DayFires
{
    int fires = 0;
    int lightning = 0; // of fires; the others are human
    int large = 0;
    int classes[7] = {};
    double acres = 0.0;

    DayFires& operator+=(const DayFires& f)
    {
        fires += f.fires;
        lightning += f.lightning;
        large += f.large;
        for (int c = 0; c < 7; ++c)
            classes[c] += f.classes[c];
        acres += f.acres;
        return *this;
    }
};

// Year, month, day.
using DayKey = std::tuple<int, int, int>;

// The day of the listing's 365-day year a date is on: 29 February is on the
// 28th, with its weather.
DayKey RowDayOf(const DayKey& date)
{
    // For example, {2020, 2, 29} becomes {2020, 2, 28}; other dates come back unchanged.
    const auto [year, month, day] = date;
    return {year, month, month == 2 && day == 29 ? 28 : day};
}

int SizeClass(double acres)
{
    if (acres <= 0.25)
        return 0;
    if (acres < 10)
        return 1;
    if (acres < 100)
        return 2;
    if (acres < 300)
        return 3;
    if (acres < 1000)
        return 4;
    if (acres < 5000)
        return 5;
    return 6;
}

// The listing's cause filter: every human cause when Human.
FireCauseChoice ListedCauses(const ListingOptions& o)
{
    return FireCauseChoice::FromStored(o.nFireCause, 0);
}

// The fires of the working set tallied by date of discovery, of the causes
// the listing counts.
std::map<DayKey, DayFires> TallyFires(CFiresSet& fires, const ListingOptions& o)
{
    const FireCauseChoice causes = ListedCauses(o);
    std::map<DayKey, DayFires> days;
    for (; !fires.IsEOF(); fires.MoveNext()) {
        if (!causes.Counts(FireCause(fires)))
            continue;
        const DateTime& at = fires.m_Discovery;
        // A fire without a valid discovery date has no day to go to, so it is neither on a row nor
        // among the discarded ones.
        if (at.GetStatus() != DateTime::valid)
            continue;
        // The first fire of a date creates its entry with zero counts, so the map holds only dates
        // that have fires.
        DayFires& day = days[{at.GetYear(), at.GetMonth(), at.GetDay()}];
        ++day.fires;
        // The comparison adds 1 or 0. Human fires are not stored but come from fires - lightning.
        day.lightning += causes.Tally(FireCause(fires)) == FireTally::Lightning;
        // The limit itself counts as large: with 300 acres set, a fire of exactly 300 is included.
        if (o.bLargeFireCount && fires.m_TotalAcres >= o.nLargeFireAcres)
            ++day.large;
        ++day.classes[SizeClass(fires.m_TotalAcres)];
        day.acres += fires.m_TotalAcres;
    }
    return days;
}

const char* CauseText(const FireCauseChoice& causes)
{
    switch (causes.Type()) {
    case FireCauseType::Lightning:
        return "Lightning";
    case FireCauseType::Human:
        return "Human";
    case FireCauseType::All:
        break;
    }
    return "All Fires";
}

// Writes DL_Output inside one transaction; a failed statement is skipped
// and remembered.
class ListingTable
{
public:
    explicit ListingTable(CClimAnalysis& e) : m_e(e), m_db(*e.m_pDatabase) {}

    // Drops and recreates the table, so nothing of an earlier listing remains. Insert names [ID]
    // and [ObsDate], which CreateDLOutputTable has to supply because they are not added here. The
    // other columns must agree with the names in TableColumns.
    void Rebuild(const std::vector<ListedVar>& vars, const ListingOptions& o)
    {
        try {
            m_db.BeginTrans();
            m_bTrans = true;
        } catch (const DbException&) {
            // Without a transaction the statements still run, and Finish then has nothing to
            // commit.
            m_bFailed = true;
        }
        if (m_e.DLOutputTableExists())
            Run(QStringLiteral("DROP TABLE [DL_Output]"));
        if (!m_e.CreateDLOutputTable())
            m_bFailed = true;
        Run(QStringLiteral("ALTER TABLE [DL_Output] ADD [StationID] VARCHAR(20)"));
        for (const ListedVar& v : vars)
            if (!v.column.isEmpty())
                Run(QStringLiteral("ALTER TABLE [DL_Output] ADD ") + QuoteIdentifier(v.column) +
                    QStringLiteral(" DOUBLE"));
        if (o.bFireCount)
            Run(QStringLiteral("ALTER TABLE [DL_Output] ADD [numFires] INTEGER"));
        if (o.bLargeFireCount)
            Run(QStringLiteral("ALTER TABLE [DL_Output] ADD [numLargeFires] INTEGER"));
        if (o.bSizeClassCount) {
            // One try encloses the whole loop, so the first letter that fails also leaves out the
            // ones after it.
            try {
                for (char c = 'A'; c <= 'G'; ++c)
                    m_db.ExecuteSQL(QStringLiteral("ALTER TABLE [DL_Output] ADD [num%1] INTEGER")
                                        .arg(QLatin1Char(c)));
            } catch (const DbException&) {
                m_bFailed = true;
            }
        }
        if (o.bTotalAcres)
            Run(QStringLiteral("ALTER TABLE [DL_Output] ADD [numAcres] REAL"));
        Run(QStringLiteral("ALTER TABLE [DL_Output] ADD [memo] LONGTEXT"));
    }

    // values: ID, ObsDate, then one per column of the statement, which is
    // built once per set of columns.
    void Insert(const std::string& key, const QStringList& columns, const QVariantList& values)
    {
        // columns is read only the first time a key appears. Later calls reuse the stored
        // statement, so equal keys must mean equal columns in equal order. Column names go into
        // the text as they are and must arrive already quoted.
        auto found = m_statements.find(key);
        if (found == m_statements.end()) {
            QString sql = QStringLiteral("INSERT INTO [DL_Output] ([ID],[ObsDate]");
            QString marks = QStringLiteral("?,?");
            for (const QString& c : columns) {
                sql += QLatin1Char(',') + c;
                marks += QStringLiteral(",?");
            }
            sql += QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
            found = m_statements.emplace(key, sql).first;
        }
        try {
            m_db.ExecuteSQL(found->second, values);
        } catch (const DbException&) {
            m_bFailed = true;
        }
    }

    // Commits even after a failed statement, so the rows that did go in are kept. A failed commit
    // also sets the flag, so Failed is conclusive only after this call.
    void Finish()
    {
        if (!m_bTrans)
            return;
        try {
            m_db.CommitTrans();
        } catch (const DbException&) {
            m_bFailed = true;
        }
    }

    bool Failed() const { return m_bFailed; }
    bool Knows(const std::string& key) const { return m_statements.count(key) != 0; }

private:
    // A failure here is recorded and does not keep the following statements from running.
    void Run(const QString& sql)
    {
        try {
            m_db.ExecuteSQL(sql);
        } catch (const DbException&) {
            m_bFailed = true;
        }
    }

    CClimAnalysis& m_e;
    Database& m_db;
    bool m_bTrans = false;
    bool m_bFailed = false;
    std::map<std::string, QString> m_statements;
};

// The listing's variables in [Daily List] order, then shownVar when it is
// not among them; ones the engine did not compile are named in a warning and
// left out.
std::vector<ListedVar> ListedVariables(CClimAnalysis& e, int shownVar)
{
    // Requires an entry for every period, because Period and Bucket index the statistics by period
    // without a range check.
    const auto compiled = [&e](int index) {
        return std::find(e.m_pVarIndexes.begin(), e.m_pVarIndexes.end(), index) != e.m_pVarIndexes.end() &&
               e.m_pStats->Has(index) && static_cast<int>((*e.m_pStats)[index].size()) >= e.m_nPeriods;
    };
    std::vector<ListedVar> vars;
    QStringList missing;
    bool shownListed = false;
    {
        CClimateSet catalogue(e.m_pDatabase);
        catalogue.m_strFilter = QStringLiteral("[OptionType] >= 0 AND [Daily List] > 0");
        catalogue.m_strSort = QStringLiteral("[Daily List]");
        catalogue.Open();
        for (; !catalogue.IsEOF() && vars.size() < 100; catalogue.MoveNext()) {
            const int index = catalogue.m_VarID - 1;
            // Noted before the compiled test, so a shown variable that is in the list but not
            // compiled is named in the warning once and not tried again below.
            shownListed = shownListed || index == shownVar;
            if (!compiled(index)) {
                missing << catalogue.m_VariableName.trimmed();
                continue;
            }
            vars.push_back({index, {}, {}, {}});
        }
    }
    // A negative shownVar adds nothing. One that is neither listed nor compiled is left out
    // without a warning.
    if (shownVar >= 0 && !shownListed && vars.size() < 100 && compiled(shownVar))
        vars.push_back({shownVar, {}, {}, {}});
    if (!missing.isEmpty())
        GetPrompt().Message(QStringLiteral("Warning: These variables were not compiled and are left "
                                           "out of the Daily Listing:\n") +
                                missing.join(QLatin1Char('\n')),
                            MsgIcon::Exclamation);
    return vars;
}

// Each variable's heading and number format: a user variable's from its
// definition, the others' from the tables.
void SetHeadingsAndFormats(Database* db, std::vector<ListedVar>& vars)
{
    for (ListedVar& v : vars) {
        // Indexes 0 to 44 are built-in and have table entries; from 45 on they are user variables.
        if (v.index >= 45) {
            CUserVarSet user(db);
            user.m_strFilter = CFormat("[VarID] = %d", v.index + 1);
            user.Open();
            const QString abbrev = user.IsEOF() ? QString() : user.m_Abbrev.trimmed();
            // Cut and padded to five characters, so "AB" becomes three blanks and AB. A missing
            // definition gives five blanks, and so no table column later.
            v.heading = CFormat("%5.5s", U8(abbrev.left(5)).constData());
            // The doubled percent sign survives this first formatting: 2 decimals give "%5.2f ",
            // which Write applies to the mean. With its blank that is six characters, as wide as
            // the gap Write leaves for an empty value.
            v.format = CFormat("%%5.%ldf ", user.IsEOF() ? 0L : long(user.m_Decimals));
        } else {
            v.heading = QString::fromLatin1(kVariableShortNames[v.index]);
            v.format = QStringLiteral("%") + QString::fromLatin1(kVariableFormats[v.index]) +
                       QLatin1Char(' ');
        }
    }
}

// The column headings and the rule of dashes under them.
QString ColumnHeader(const ListingOptions& o, const std::vector<ListedVar>& vars, const QString& d, bool sig)
{
    // The columns follow the order in which Write and AppendFires put out a row, so a change of
    // order has to be made in all three.
    QString line;
    if (o.bStationIdEachRecord)
        line += sig ? QStringLiteral("SIG Name            ") + d : QStringLiteral("Station ") + d;
    line += (o.nDateFormat == 0   ? QStringLiteral("DATE      ")
             : o.nDateFormat <= 2 ? QStringLiteral("DATE    ")
                                  : QStringLiteral("DATE ")) +
            d;
    if (o.nTimeFormat == 0)
        line += QStringLiteral("Time ") + d;
    else if (o.nTimeFormat == 1)
        line += QStringLiteral("Time") + d;
    for (const ListedVar& v : vars)
        line += v.heading + d;
    if (o.bFireCount)
        line += QStringLiteral("#Fires  ") + d;
    if (o.bLargeFireCount)
        line += QStringLiteral("#LgFires") + d;
    if (o.bSizeClassCount)
        for (char c = 'A'; c <= 'G'; ++c)
            line += QStringLiteral("    #") + QLatin1Char(c) + d;
    if (o.bTotalAcres)
        line += QStringLiteral("   #Acres") + d;
    line += QLatin1Char('\n');
    // The length is an estimate from the chosen columns, not a measure of the heading line. Two
    // variables with a time and a short station ID give 12 + 7 + 6 + 12 = 37 dashes.
    int dashes = 12;
    if (o.bStationIdEachRecord)
        dashes += sig ? 20 : 7;
    if (o.nTimeFormat != 2)
        dashes += 6;
    dashes += 6 * static_cast<int>(vars.size());
    dashes += (o.bFireCount ? 7 : 0) + (o.bLargeFireCount ? 9 : 0) + (o.bSizeClassCount ? 56 : 0) +
              (o.bTotalAcres ? 10 : 0);
    return line + QString(dashes, QLatin1Char('-')) + QStringLiteral("\n");
}

// A variable's table column is its heading; a repeated one (names compare
// without case) gets no column.
void NameTableColumns(std::vector<ListedVar>& vars)
{
    // The first variable with a heading gets the column. A later one with the same heading keeps
    // its place in the text report but is not exported.
    QStringList used;
    for (ListedVar& v : vars) {
        const QString name = v.heading.trimmed();
        if (name.isEmpty() || used.contains(name, Qt::CaseInsensitive))
            continue;
        used << name;
        v.column = name;
    }
}

// For 7 May 2021, formats 1 to 4 give 05072021, 20210507, 05/07 and 0507; any other gives
// 05/07/2021.
QString DateText(const ListingOptions& o, int year, int month, int day)
{
    switch (o.nDateFormat) {
    case 1: return CFormat("%02d%02d%4d", month, day, year);
    case 2: return CFormat("%4d%02d%02d", year, month, day);
    case 3: return CFormat("%02d/%02d", month, day);
    case 4: return CFormat("%02d%02d", month, day);
    default: return CFormat("%02d/%02d/%4d", month, day, year);
    }
}

// The time of a row; a blank when the listing shows none.
QString TimeText(const ListingOptions& o, const DateTime& start)
{
    const int hour = start.GetHour(), minute = start.GetMinute();
    if (o.nTimeFormat == 0)
        return CFormat("%02d:%02d", hour, minute);
    if (o.nTimeFormat == 1)
        return CFormat("%02d%02d", hour, minute);
    // The blank is not printed on the line; Write trims it away when it builds the table's
    // ObsDate.
    return QStringLiteral(" ");
}

// A day's fire columns, on the line and among the table values.
void AppendFires(const ListingOptions& o, const DayFires& f, const QString& d, const QByteArray& dl, QString& line,
                 QVariantList& values)
{
    // The values must be added in the order in which TableColumns names the fire columns, as they
    // are bound by position. Without an export they are collected but not used.
    if (o.bFireCount) {
        line += CFormat("%6d%s", f.fires, dl.constData());
        values << f.fires;
    }
    if (o.bLargeFireCount) {
        line += CFormat("%9d%s", f.large, dl.constData());
        values << f.large;
    }
    if (o.bSizeClassCount)
        for (int c = 0; c < 7; ++c) {
            line += CFormat("%6d%s", f.classes[c], dl.constData());
            values << f.classes[c];
        }
    if (o.bTotalAcres) {
        // The table gets the number as printed: 12.34 acres are stored as 12.3.
        const QString acres = CFormat("%10.1f", f.acres);
        line += acres + d;
        values << acres.trimmed().toDouble();
    }
}

// The columns after [StationID] of a table row's statement: the variables
// its key marks, the fire columns, and the memo when its last mark is set.
QStringList TableColumns(const std::string& key, const std::vector<ListedVar>& vars, const ListingOptions& o)
{
    // The key has one mark per variable and a last one for the memo. With three variables, "1010"
    // names the first and third variable's columns and no memo.
    QStringList columns;
    for (size_t vi = 0; vi < vars.size(); ++vi)
        if (key[vi] == '1')
            columns << QuoteIdentifier(vars[vi].column);
    if (o.bFireCount)
        columns << QStringLiteral("[numFires]");
    if (o.bLargeFireCount)
        columns << QStringLiteral("[numLargeFires]");
    if (o.bSizeClassCount)
        for (char c = 'A'; c <= 'G'; ++c)
            columns << QStringLiteral("[num%1]").arg(QLatin1Char(c));
    if (o.bTotalAcres)
        columns << QStringLiteral("[numAcres]");
    if (key.back() == '1')
        columns << QStringLiteral("[Memo]");
    return columns;
}

// What every row of one listing shares.
struct ListingRows
{
    // The references make later changes visible here: vars gets its headings only after this
    // object is built. The objects referred to must outlive it.
    CClimAnalysis& e;
    const ListingOptions& o;
    const std::vector<ListedVar>& vars;
    const std::map<DayKey, DayFires>& fireDays;
    bool anyFireOutput;
    QString d;
    QByteArray dl;
    // Decides how an empty value is shown: the delimiter alone when there is one, else six blanks
    // to hold the column.
    bool delimited;
    QString id;
    bool sig;
    ListingTable* table; // null unless exported
    QString memo;        // goes with the first table row
    // Counts the rows written, with or without a table. It is the table's ID, and 0 marks the row
    // that takes the memo.
    int rowId = 0;

    // The row of one period of one year, when any variable has a value
    // there: to the report and, when exported, to the table.
    void Write(ReportFile& rf, int y, int p);
    // The fires of the tally that fall on no row's day: how many, and each
    // day's fires by cause, a line each.
    int FiresOffTheRows(int years, QString& days) const;

private:
    // The fires on a row's day.
    DayFires FiresOn(const DayKey& rowDay) const;
    // The day of one period of one year.
    const CPeriodStats& Period(int p) const { return (*e.m_pStats)[e.m_pVarIndexes[0]][static_cast<size_t>(p)]; }
    // A variable's value on that day; null when it has none.
    const CStatBucket* Bucket(const ListedVar& v, int year, int p) const
    {
        const CPeriodStats& ps = (*e.m_pStats)[v.index][static_cast<size_t>(p)];
        // The place is counted from the variable's own first year: with 1990 as the first, 1995 is
        // bucket 5. Years outside its range have no bucket.
        const int k = year - ps.m_nFirstYear;
        if (k < 0 || k >= ps.m_nYears)
            return nullptr;
        const CStatBucket& b = ps.m_pBuckets[static_cast<size_t>(k)];
        return b.m_nCount > 0 ? &b : nullptr;
    }
    // The day has a row: a variable has a value on it.
    bool HasRow(int year, int p) const
    {
        // Bucket's pointer serves as the answer, null meaning no value.
        return std::any_of(vars.begin(), vars.end(), [&](const ListedVar& v) { return Bucket(v, year, p); });
    }
};

int ListingRows::FiresOffTheRows(int years, QString& days) const
{
    // Collects the days that get a row, by the same HasRow test that Write uses, so the number of
    // discarded fires agrees with the rows printed.
    std::set<DayKey> rowDays;
    for (int y = 0; y < years; ++y)
        for (int p = 0; p < e.m_nPeriods; ++p) {
            const CPeriodStats& at = Period(p);
            if (HasRow(at.m_nFirstYear + y, p))
                rowDays.insert(
                    {at.m_nFirstYear + y, at.m_dtStart.GetMonth(), at.m_dtStart.GetDay()});
        }
    int fires = 0;
    for (const auto& [date, tally] : fireDays) {
        // The date is folded first, so fires of 29 February count as listed when the 28th has a
        // row.
        if (rowDays.count(RowDayOf(date)))
            continue;
        fires += tally.fires;
        const auto [year, month, day] = date;
        // The captures copy the three parts under their own names, because a lambda cannot capture
        // structured bindings directly before C++20.
        const auto line = [&, year = year, month = month, day = day](int count, const char* cause) {
            if (count > 0)
                days += CFormat("%2d/%2d/%d\t%d %s caused %s\n", month, day, year, count, cause, FiresWord(count));
        };
        // With 5 fires of which 2 are lightning, this line says 3 human and the next 2 lightning.
        // A zero count gives no line.
        line(tally.fires - tally.lightning, "human");
        line(tally.lightning, "lightning");
    }
    return fires;
}

DayFires ListingRows::FiresOn(const DayKey& rowDay) const
{
    DayFires sum; // the 28th of February and the 29th follow each other
    // The map is sorted by date, so the search starts at the row's day and stops at the first date
    // that folds to another. rowDay must be a folded day itself: 29 February would match nothing.
    for (auto it = fireDays.lower_bound(rowDay);
         it != fireDays.end() && RowDayOf(it->first) == rowDay; ++it)
        sum += it->second;
    return sum;
}

void ListingRows::Write(ReportFile& rf, int y, int p)
{
    const CPeriodStats& at = Period(p);
    // y is an offset from the period's first year, not a calendar year.
    const int year = at.m_nFirstYear + y;
    const int month = at.m_dtStart.GetMonth(), day = at.m_dtStart.GetDay();
    auto bucket = [&](const ListedVar& v) { return Bucket(v, year, p); };
    // A day without any value gives no line and uses up no row ID.
    if (!HasRow(year, p))
        return;

    QString line;
    // A SIG name is padded to 20 characters and a station ID is set right in 6 after two blanks,
    // in line with the widths in ColumnHeader.
    if (o.bStationIdEachRecord)
        line += sig ? CFormat("%-20s%s", U8(id).constData(), dl.constData())
                    : CFormat("  %6s%s", U8(id).constData(), dl.constData());
    const QString dateText = DateText(o, year, month, day);
    line += dateText + d;
    const QString timeText = TimeText(o, at.m_dtStart);
    if (o.nTimeFormat == 0 || o.nTimeFormat == 1)
        line += timeText + d;

    // The table row: which variables have a column value (the key of
    // its statement), their values after ID and ObsDate.
    std::string key;
    QVariantList values;
    if (table) {
        key.assign(vars.size() + 1, '0');
        // ID, a placeholder for ObsDate that is filled in below, and the station. The variables'
        // values follow in list order, then the fires and the memo, as the statement expects them.
        values << rowId << QVariant() << id;
    }
    for (size_t vi = 0; vi < vars.size(); ++vi) {
        const ListedVar& v = vars[vi];
        const CStatBucket* b = bucket(v);
        if (!b) {
            line += delimited ? d : QStringLiteral("      ");
            continue;
        }
        // The table stores the rounded number of the report, not the full mean: with "%5.1f " a
        // mean of 71.46 is printed and stored as 71.5.
        const QString text = CFormat(U8(v.format).constData(), b->m_dMean);
        line += delimited ? text + d : text;
        // The mark and the value have to be added together, as the marks decide how many columns
        // the statement names.
        if (table && !v.column.isEmpty()) {
            key[vi] = '1';
            values << text.trimmed().toDouble();
        }
    }
    if (anyFireOutput)
        AppendFires(o, FiresOn({year, month, day}), d, dl, line, values);
    line += QLatin1Char('\n');
    rf << line;
    if (table) {
        // Trimmed because TimeText gives a lone blank when no time is shown, which leaves only the
        // date.
        values[1] = (dateText + QLatin1Char(' ') + timeText).trimmed();
        // The memo is written once for the whole listing. Its mark gives the first row a statement
        // of its own, as the other rows have no [Memo] value.
        if (rowId == 0) {
            key.back() = '1';
            values << memo;
        }
        // The full list is built only for a key the table has not met, since Insert ignores it for
        // a known one.
        QStringList columns{QStringLiteral("[StationID]")};
        if (!key.empty() && !table->Knows(key))
            columns += TableColumns(key, vars, o);
        table->Insert(key, columns, values);
    }
    ++rowId;
}

} // namespace

QString CClimAnalysis::DailyListingReport(const ListingOptions& o, BOOL showWindow, BOOL exportToTable,
                                          int shownVar)
{
    // The first compiled variable is tested because Period takes every row's date from its
    // statistics.
    if (!m_pWorkingSet || !m_pStats || m_pVarIndexes.empty() || !m_pStats->Has(m_pVarIndexes[0]) ||
        m_nPeriods <= 0) {
        GetPrompt().Message(QStringLiteral("Error: No compiled values to list."), MsgIcon::Stop);
        return QString();
    }

    std::vector<ListedVar> vars = ListedVariables(*this, shownVar);

    ReportFile rf;
    // This comes before any change to DL_Output, so a report that cannot be opened leaves an
    // earlier export in place.
    if (!rf.Open(m_pDatabase))
        return QString();

    const bool anyFireOutput = o.bFireCount || o.bLargeFireCount || o.bTotalAcres || o.bSizeClassCount;
    std::map<DayKey, DayFires> fireDays;
    if (anyFireOutput) {
        CFiresSet fires(m_pDatabase);
        // When the set does not open, the tally stays empty and the fire columns show zeros.
        if (fires.OpenForWorkingSet(m_pWorkingSet, ListedCauses(o)))
            fireDays = TallyFires(fires, o);
        else if (showWindow)
            GetPrompt().Message(QStringLiteral("Warning: No fires matching working set for Daily List report"));
    }

    CReportOptionsSet options(m_pDatabase);
    options.Open();
    const long delimiter = options.IsEOF() ? 0 : options.m_Delimiter;
    const QString d = ReportDelimiter(delimiter);
    const QString id = m_pWorkingSet->m_SIGStation.trimmed();
    // More than six characters mean a SIG name, which gets the wide column and its own heading.
    const bool sig = id.size() > 6;

    const QString stamp = GetReportStamp();
    const QString printed = ReportPrintedLines(*this);
    const QString header = ReportHeaderBlock(*this, options);
    options.Close(); // no open set for the table's writes to freeze
    // Built with no table and no memo yet, because FiresOffTheRows is needed for the header; both
    // are filled in before the first Write.
    ListingRows rows{*this, o, vars, fireDays, anyFireOutput, d, U8(d), delimiter > 0, id, sig, nullptr, {}};
    // The number of years comes from the first period of the first variable and serves for all
    // periods.
    const int years = (*m_pStats)[m_pVarIndexes[0]].front().m_nYears;
    QString fireHeading;
    if (o.bFireCount || o.bLargeFireCount) {
        fireHeading = CFormat("Fire Cause Filter: %s\n", CauseText(ListedCauses(o)));
        if (o.bLargeFireCount)
            fireHeading += CFormat("Large Fire: %d Acres\n", o.nLargeFireAcres);
    }
    // Fires on days without weather have no row to be counted on.
    QString offRowDays;
    if (const int offRows = anyFireOutput ? rows.FiresOffTheRows(years, offRowDays) : 0;
        offRows > 0)
        fireHeading += CFormat("%d %s discarded due to no/missing weather.\n", offRows, FiresWord(offRows)) +
                       offRowDays;
    if (o.bReportHeader) {
        rf << QStringLiteral("Vantrel Daily Listing Report\nDaily Listing of Selected Values\n");
        if (o.bDateTimeStamp)
            rf << CFormat("\n%s\n", U8(stamp).constData());
        rf << printed << header << fireHeading << QStringLiteral("\n");
    }

    // Has to come before ColumnHeader and NameTableColumns, which both use the headings, and
    // before the rows, which use the formats.
    SetHeadingsAndFormats(m_pDatabase, vars);
    if (o.bColumnHeader)
        rf << ColumnHeader(o, vars, d, sig);

    std::unique_ptr<ListingTable> table;
    QString memo;
    if (exportToTable) {
        NameTableColumns(vars);
        table = std::make_unique<ListingTable>(*this);
        table->Rebuild(vars, o);
        // The memo repeats the header texts whether or not the report prints them. The day count
        // is the first word of the period length, so "7 Days" gives 7, and a word that is no
        // number gives 0.
        memo = QStringLiteral("Vantrel Daily Listing Report\nDaily Listing of Selected Values\n\nSIG/Station: ") +
               id + CFormat("\n\n%s\n", U8(stamp).constData()) + printed + header + fireHeading +
               CFormat("%d-Day Observations\n\n",
                                 m_pWorkingSet->m_PeriodLength.trimmed().section(QLatin1Char(' '), 0, 0).toInt());
    }

    // rows only borrows the pointer, which is null without an export; table keeps ownership until
    // the function ends.
    rows.table = table.get();
    rows.memo = memo;
    // Years run outside and periods inside, so a whole year's days are listed before the next
    // year's.
    for (int y = 0; y < years; ++y)
        for (int p = 0; p < m_nPeriods; ++p)
            rows.Write(rf, y, p);
    bool exported = false;
    if (table) {
        // The commit must come before Failed is asked, since it can fail too. Only a complete
        // export is announced in the report's title.
        table->Finish();
        exported = !table->Failed();
        if (!exported && showWindow)
            GetPrompt().Message(QStringLiteral("Warning: The Daily Listing could not be written "
                                               "completely to table 'DL_Output'."),
                                MsgIcon::Exclamation);
    }

    if (o.bReportHeader) {
        QString sigList;
        FormatSIGStationList(&sigList);
        rf << sigList;
    }
    return FinishReport(*this, rf, QStringLiteral("DailyListing.txt"), showWindow,
                        id + (exported ? QStringLiteral(" - Daily Listing - Output exported to table 'DL_Output'")
                                       : QStringLiteral(" - Daily Listing")),
                        QStringLiteral("listings.html#daily"));
}
