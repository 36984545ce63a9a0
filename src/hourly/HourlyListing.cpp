/*
 * Writes the hourly listing: a text report with a line for each accepted observation inside the
 * working set's years and annual window and, on request, the same values in table HL_Output.
 * HourlyListing runs the job: it fixes the variables, writes the head, sends the weather rows in
 * time order through the rating, and turns those inside the window into report lines and table
 * rows. The table is filled in one transaction that stays open through the loop; a database error
 * while filling it ends the export but not the report.
 */
#include "hourly/CDiurnalAnalysis.h"

#include "climatology/ClimReportFrame.h"
#include "climatology/VariableTables.h"
#include "database/CReportOptionsSet.h"
#include "database/CRunSave.h"
#include "database/CSIGStationSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "hourly/HourlyFireDanger.h"
#include "output/ReportHeader.h"
#include "output/TextReport.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "shell/ListingOptions.h"

#include <QFile>
#include <QVariant>

#include <optional>

namespace {

struct ListedVar
{
    int index = 0;
    QByteArray format; // "%5.1f"
    QString column;    // HL_Output column; empty for none
};

// HL_Output, rebuilt and filled inside one transaction. The first failure
// is shown; after it nothing more is written and the transaction is rolled
// back, so the table is either complete or as it was.
class HourlyListingTable
{
public:
    HourlyListingTable(Database& db, CVantrelSet* ws) : m_db(db), m_ws(ws) {}
    // Rolls back a table that was begun but not finished, for instance when reading the weather
    // rows throws.
    ~HourlyListingTable()
    {
        if (m_bTrans && !m_bDone)
            Abandon();
    }

    void Rebuild(const std::vector<ListedVar>& vars, const ListingOptions& o)
    {
        try {
            m_db.BeginTrans();
            m_bTrans = true;
            // The old table is dropped, not emptied, because its columns depend on the variables
            // and options of the run that made it.
            if (CDiurnalAnalysis::HourlyListingTableExists(m_ws))
                m_db.ExecuteSQL(QStringLiteral("DROP TABLE [HL_Output]"));
            m_db.ExecuteSQL(QStringLiteral("CREATE TABLE [HL_Output] ([ID] INTEGER,[ObsDate] VARCHAR(30) "
                                           "NOT NULL,CONSTRAINT IDConstraint PRIMARY KEY ([ID]))"));
            Add(QStringLiteral("[StationID] VARCHAR(20)"));
            // The column list and the marks grow together, so the values given to Insert must keep
            // this order. Two exported variables make six marks: ID, ObsDate, StationID, the two
            // values and memo.
            QString sql = QStringLiteral("INSERT INTO [HL_Output] ([ID],[ObsDate],[StationID]");
            QString marks = QStringLiteral("?,?,?");
            for (const ListedVar& v : vars) {
                if (v.column.isEmpty())
                    continue;
                Add(QuoteIdentifier(v.column) + QStringLiteral(" DOUBLE"));
                sql += QLatin1Char(',') + QuoteIdentifier(v.column);
                marks += QStringLiteral(",?");
            }
            if (o.bFireCount)
                Add(QStringLiteral("[numFires] INTEGER"));
            if (o.bLargeFireCount)
                Add(QStringLiteral("[numLargeFires] INTEGER"));
            if (o.bSizeClassCount)
                for (char c = 'A'; c <= 'G'; ++c)
                    Add(QStringLiteral("[num%1] INTEGER").arg(QLatin1Char(c)));
            if (o.bTotalAcres)
                Add(QStringLiteral("[numAcres] REAL"));
            Add(QStringLiteral("[memo] LONGTEXT"));
            m_insert = std::make_unique<PreparedStatement>(
                m_db, sql + QStringLiteral(",[memo]) VALUES (") + marks + QStringLiteral(",?)"));
        } catch (const DbException& e) {
            Fail(e);
        }
    }

    // values: ID, ObsDate, StationID, one per variable column (null when
    // missing), memo.
    void Insert(const QVariantList& values)
    {
        if (m_bFailed || !m_insert)
            return;
        try {
            m_insert->Execute(values);
        } catch (const DbException& e) {
            Fail(e);
        }
    }

    // True when the table holds the whole listing.
    bool Finish()
    {
        if (m_bFailed || !m_bTrans)
            return false;
        try {
            // The statement is released before the commit, as Abandon does before the rollback, so
            // it is not open when the transaction ends.
            m_insert.reset();
            m_db.CommitTrans();
            m_bDone = true;
            return true;
        } catch (const DbException& e) {
            Fail(e);
            return false;
        }
    }

private:
    void Add(const QString& column)
    {
        m_db.ExecuteSQL(QStringLiteral("ALTER TABLE [HL_Output] ADD ") + column);
    }
    // Shows the first failure and drops later ones. If BeginTrans itself failed, m_bTrans is still
    // false and there is nothing to roll back.
    void Fail(const DbException& e)
    {
        if (m_bFailed)
            return;
        m_bFailed = true;
        ReportDBException(e);
        if (m_bTrans)
            Abandon();
    }
    void Abandon()
    {
        m_insert.reset();
        try {
            m_db.Rollback();
        } catch (const DbException&) {
        }
        m_bDone = true;
    }

    Database& m_db;
    CVantrelSet* m_ws;
    std::unique_ptr<PreparedStatement> m_insert;
    // m_bDone means the transaction has ended, by commit or by rollback, and keeps the destructor
    // from rolling back again. m_bFailed turns later Insert and Finish calls into no-ops.
    bool m_bTrans = false, m_bDone = false, m_bFailed = false;
};

// For 5 July 2003, form 1 gives 07052003, form 2 gives 20030705, form 3 gives 07/05, form 4 gives
// 0705 and other values give 07/05/2003.
QString DateText(int form, int year, int month, int day)
{
    switch (form) {
    case 1: return CFormat("%02d%02d%4d", month, day, year);
    case 2: return CFormat("%4d%02d%02d", year, month, day);
    case 3: return CFormat("%02d/%02d", month, day);
    case 4: return CFormat("%02d%02d", month, day);
    default: return CFormat("%02d/%02d/%4d", month, day, year);
    }
}

// The chosen variables in order, each with its HL_Output column (the first
// of a short name only). User variables have no hourly value: they are not
// listed.
std::vector<ListedVar> ListedVars(const std::vector<int>& indexes)
{
    std::vector<ListedVar> vars;
    QStringList columns;
    for (int v : indexes) {
        if (v < 0 || v > 44)
            continue;
        ListedVar lv{v, QByteArray("%") + kVariableFormats[v], QString()};
        const QString name = QString::fromLatin1(kVariableShortNames[v]).trimmed();
        // Names that differ in case alone count as one column. A variable with a repeated name
        // still appears in the text report, but its empty column keeps it out of the table.
        if (!columns.contains(name, Qt::CaseInsensitive)) {
            columns << name;
            lv.column = name;
        }
        vars.push_back(lv);
    }
    return vars;
}

// The report's head as the options ask: the title lines with the stamp,
// printed-on and database lines and the header blocks; then the column
// heads over a line of dashes.
QString ListingHead(const ListingOptions& o, const QString& d, const std::vector<ListedVar>& vars,
                    const QString& stamp, const QString& dbLine, const QString& headerBlock)
{
    QString head;
    if (o.bReportHeader) {
        head += QStringLiteral("Vantrel Hourly Listing Report\nHourly Listing of Selected Values\n");
        if (o.bDateTimeStamp)
            head += QStringLiteral("\n") + stamp + QStringLiteral("\n");
        head += QStringLiteral("   printed on: ") + ReportPrintedOnTime() + QLatin1Char('\n') + dbLine +
                QStringLiteral("\n") + headerBlock;
    }
    if (o.bColumnHeader) {
        QString line = o.nDateFormat == 0   ? QStringLiteral("DATE      ")
                       : o.nDateFormat <= 2 ? QStringLiteral("DATE    ")
                                            : QStringLiteral("DATE ");
        line += d;
        if (o.nTimeFormat == 0)
            line += QStringLiteral("Time ") + d;
        else if (o.nTimeFormat == 1)
            line += QStringLiteral("Time") + d;
        for (const ListedVar& v : vars)
            line += CFormat("%5.5s", kVariableShortNames[v.index]) + d;
        // A variable counts for five characters and one for the delimiter. Three variables with a
        // time column give 12 + 6 + 18 = 36 dashes; the 12 is the same for all date forms.
        const int dashes = 12 + (o.nTimeFormat != 2 ? 6 : 0) + 6 * int(vars.size());
        head += line + QStringLiteral("\n") + QString(dashes, QLatin1Char('-')) + QStringLiteral("\n");
    }
    return head;
}

// One observation's report line and, when exported, its HL_Output values
// up to the memo: ID, ObsDate, StationID and each variable column (null
// when the value is missing, as its cell is blank).
struct ListedRow
{
    QString line;
    QVariantList values;
};

ListedRow ListObservation(const CWxSet& wx, const HourlyObs& row, const HourlyFireDanger& rating,
                          const std::vector<ListedVar>& vars, const ListingOptions& o, const QString& d,
                          const QVariant& rowId, const QString& id, bool exported)
{
    ListedRow out;
    const QString dateText = DateText(o.nDateFormat, row.year, row.month, row.day);
    out.line = dateText + d;
    if (o.nTimeFormat == 0)
        out.line += CFormat("%02d:%02d", row.hour, row.minute) + d;
    else if (o.nTimeFormat == 1)
        out.line += CFormat("%02d%02d", row.hour, row.minute) + d;
    if (exported) {
        // The table keeps the time even when the report leaves it out: with time format 2, an
        // observation at 13:00 is still stored with 13:00 after its date.
        const QString time = o.nTimeFormat == 1 ? CFormat("%02d%02d", row.hour, row.minute)
                                                : CFormat("%02d:%02d", row.hour, row.minute);
        out.values << rowId << dateText + QLatin1Char(' ') + time << id;
    }
    for (const ListedVar& v : vars) {
        const std::optional<double> value = HourlyVariableValue(v.index, wx, row, rating, true);
        QVariant cell;
        if (value) {
            const QString text = CFormat(v.format.constData(), *value);
            out.line += text;
            // The number is read back from the printed text, so table and report agree in
            // rounding: with the format %5.1f, 72.46 is stored as 72.5.
            cell = text.trimmed().toDouble();
        }
        out.line += d;
        // A missing value still adds a null cell, which keeps the list in step with the marks of
        // the INSERT.
        if (exported && !v.column.isEmpty())
            out.values << cell;
    }
    return out;
}

} // namespace

// Tries to read the table and takes a DbException, whatever its cause, to mean that the table is
// not there.
bool CDiurnalAnalysis::HourlyListingTableExists(CVantrelSet* ws)
{
    try {
        ws->m_pDatabase->QueryValue(QStringLiteral("SELECT * FROM [HL_Output] LIMIT 1"), {});
        return true;
    } catch (const DbException&) {
        return false;
    }
}

// Returns 0 when the report was made and opened, 1 when the ID is taken for a SIG or the report
// file cannot be opened, closed or shown, and 2 when no observation matches. Path and title are
// cleared first, so a run that stops early does not leave those of the run before.
int CDiurnalAnalysis::HourlyListing(CVantrelSet* ws, std::vector<int> varIndexes, const ListingOptions& o,
                                    bool exportToTable)
{
    m_strReportPath.clear();
    m_strReportTitle.clear();
    const QString id = ws->m_SIGStation.trimmed();
    if (id.size() > 6) {
        GetPrompt().Message(QStringLiteral("ERROR: Hourly listings not available for SIGS.\n\n"));
        return 1;
    }
    Database& db = *ws->m_pDatabase;

    CSIGStationSet st(&db);
    st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(id);
    st.Open();

    m_pVarIndexes = std::move(varIndexes);
    m_nVars = int(m_pVarIndexes.size());
    SetNeeds();

    const std::vector<ListedVar> vars = ListedVars(m_pVarIndexes);

    ReportFile rf;
    if (!rf.Open(ws->m_pDatabase))
        return 1;
    // The rating adds the station's state-of-weather options when they are
    // missing; add them now so the header states what the run uses.
    if (m_bNFDRS)
        CWxSet::EnsureSowOptionsRow(&db, id);
    CReportOptionsSet options(&db);
    options.Open();
    const QString d = ReportDelimiter(options.IsEOF() ? 0 : options.m_Delimiter);
    const QString stamp = GetReportStamp();
    QString headerBlock;
    if (!options.IsEOF())
        AppendReportHeader(options, &headerBlock, ws);
    options.Close();
    const QString dbLine = QStringLiteral("   using database: ") + db.GetDatabaseName() + QLatin1Char('\n');

    rf << ListingHead(o, d, vars, stamp, dbLine, headerBlock);

    std::unique_ptr<HourlyListingTable> table;
    QString memo;
    if (exportToTable) {
        memo = QStringLiteral("Vantrel Hourly Listing Report\nHourly Listing of Selected Values\n\nSIG/Station: ") +
               ws->m_SIGStation + QStringLiteral("\n\n") + stamp + QStringLiteral("\n") +
               ReportPrintedOnLine(ReportPrintedOnTime()) +
               dbLine + QStringLiteral("\n") + headerBlock;
        table = std::make_unique<HourlyListingTable>(db, ws);
        table->Rebuild(vars, o);
    }

    CWxSet wx(&db);
    wx.m_strFilter = CFormat("(Year([ObsDate]) >= %ld and Year([ObsDate]) <= %ld) and [StationID] = ",
                                       ws->m_StartYear, ws->m_EndYear) +
                     SqlQuote(id);
    // Time order is required: Accept refuses a row earlier than the last one it took, and the
    // models carry their state from row to row.
    wx.m_strSort = QStringLiteral("[ObsDate]");
    wx.Open();
    if (wx.IsEOF()) {
        wx.Close();
        if (table)
            table->Finish(); // the new table stays, empty
        GetPrompt().Message(QStringLiteral("ERROR: No matching weather observation records.\n Redefine "
                                           "Working Set Query. \n\n"));
        QFile::remove(rf.m_strPath);
        return 2;
    }

    // Keeps a reference to st, so the station set must stay open on its row until the loop is
    // over.
    HourlyFireDanger rating(&db, st, HourlyNeeds{m_bNFDRS, m_bLiveFuel, m_bCanadian});
    int rowId = 0;
    for (; !wx.IsEOF(); wx.MoveNext()) {
        if (!rating.Accept(wx))
            continue;
        const HourlyObs row = HourlyObs::Read(wx, rating.UseStick(), m_bNFDRS);
        rating.Step(row, wx.m_StationID);
        // Tested after the step, because rows outside the annual window still carry the models
        // forward. With a window from June to August, the May rows are stepped but not listed, and
        // the first June row builds on them.
        if (row.year < ws->m_StartYear || row.year > ws->m_EndYear || !InAnnualWindow(*ws, row.month, row.day))
            continue;
        ListedRow listed = ListObservation(wx, row, rating, vars, o, d, rowId, id, table != nullptr);
        rf << listed.line << QStringLiteral("\n");
        if (table) {
            // The first listed row carries the memo and the others a null. rowId grows with listed
            // rows alone, so the IDs run 0, 1, 2 without gaps.
            listed.values << (rowId == 0 ? QVariant(memo) : QVariant());
            table->Insert(listed.values);
        }
        ++rowId;
    }
    wx.Close();
    st.Close();
    // The table is committed before the report file is closed. A failed export changes only the
    // title; the text report is still shown.
    const bool exported = table && table->Finish();
    table.reset();

    if (!rf.Close())
        return 1;
    // Set once Close has succeeded, so the path does not name a report that was only partly
    // written.
    m_strReportPath = rf.m_strPath;
    m_strReportTitle = ws->m_SIGStation + (exported ? QStringLiteral(" - Hourly Listing - Output exported to "
                                                                     "table 'HL_Output'")
                                                    : QStringLiteral(" - Hourly Listing"));
    return OpenTextReport(m_strReportPath, m_strReportTitle, true, QStringLiteral("listings.html#hourly")) ? 0 : 1;
}
