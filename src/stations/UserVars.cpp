/*
 * Keeps the user-defined weather variables and shows and edits their stored values. Definitions
 * travel as text rows: LoadUserVars fills them, NewUserVarRow supplies another with unused ids,
 * ValidateUserVars checks them and SaveUserVars writes them back, so validation has to come before
 * saving. Two ids tie the tables together: VarID links a definition to its catalogue and
 * season-bin rows and may be renumbered by a save, while UserVarID names the variable's column in
 * vtlUserVals and stays put. The browser functions at the end sort, label, format and update that
 * value table.
 */
#include "stations/UserVars.h"
#include "stations/UserVarsShared.h"

#include "database/CSIGStationSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/StatementHandle.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/time/DateTime.h"
#include "platform/text/CFormat.h"
#include "platform/text/FileNumbers.h"
#include "platform/text/TypedNumber.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace uservars;

namespace {

// Strips trailing white space and leaves leading space in place, so a name typed with a space in
// front still fails the letters-and-digits check.
QString TrimRight(const QString& s)
{
    int n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

// Leading integer of the program's own text (an id), 0 when there is none.
int TextToInt(const QString& s) { return std::atoi(s.toLatin1().constData()); }

// A number cell's value as the grid hands it on, in C notation; an empty
// cell is 0. Nothing for a text that is not wholly one number.
std::optional<double> CellNumber(const QString& s, bool whole)
{
    // Space around the number is dropped first, so a cell of blanks counts as empty and gives 0
    // rather than a refusal.
    const std::string text = s.trimmed().toStdString();
    if (text.empty())
        return 0.0;
    double value = 0;
    // With whole set, 2.5 is refused, and so is anything beyond INT_MAX in size; the second test
    // keeps the later cast to int in SaveUserVars within range. Negative numbers pass here and are
    // left to the caller.
    if (!ReadPlainNumber(text, value) || (whole && (value != std::trunc(value) || std::fabs(value) > INT_MAX)))
        return std::nullopt;
    return value;
}

// The test is Unicode-wide, so accented letters pass, while spaces and punctuation inside the text
// fail. An empty text passes too, which is why ValidateUserVars looks for blanks first.
bool AllLettersOrDigits(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

std::set<int> ValueColumns(Database& db)
{
    std::set<int> cols;
    StatementHandle r(db, QStringLiteral("PRAGMA table_info([vtlUserVals])"));
    while (r.Step()) {
        bool ok = false;
        const int n = r.Text(1).toInt(&ok);
        if (ok)
            cols.insert(n);
    }
    return cols;
}

} // namespace

QString UserVarLimitMessage()
{
    return QStringLiteral("You have exceeded the maximum number of user defined variables\nfor a "
                          "Vantrel database.");
}

std::vector<UserVarRow> LoadUserVars(Database& db)
{
    std::vector<UserVarRow> rows;
    // The bin size lives in the catalogue table, not in the definition. Fetching it with a
    // subquery instead of a join keeps a definition in the list even when its catalogue row is
    // absent.
    StatementHandle r(db, QStringLiteral("SELECT VarID, UserVarID, [Variable Name], Abbrev, Decimals, "
                                         "(SELECT BinSize FROM vtlClimateOptions c WHERE c.VarID = u.VarID) "
                                         "FROM vtlUserVars u ORDER BY rowid"));
    while (r.Step()) {
        UserVarRow row;
        row.varId = QString::number(r.Int(0));
        row.userVarId = QString::number(r.Int(1));
        row.fullName = r.Text(2);
        row.abbrev = r.Text(3);
        row.decimals = QString::number(r.Int(4));
        row.binSize = CFormat("%.2f", static_cast<double>(static_cast<float>(r.Double(5))));
        rows.push_back(row);
    }
    return rows;
}

// Fills the first gap instead of going past the highest id: with 1, 2 and 4 held the result is 3.
// An id text without a number reads as 0 and blocks nothing, as the search starts at 1.
int NextUserVarID(const std::vector<UserVarRow>& rows)
{
    std::set<int> held;
    for (const UserVarRow& r : rows)
        held.insert(TextToInt(r.userVarId));
    int u = 1;
    while (held.count(u))
        ++u;
    return u;
}

// Works as NextUserVarID does, but from kFirstUserVarID up: with 46, 47 and 49 held it gives 48.
int NextVarID(const std::vector<UserVarRow>& rows)
{
    std::set<int> held;
    for (const UserVarRow& r : rows)
        held.insert(TextToInt(r.varId));
    int v = kFirstUserVarID;
    while (held.count(v))
        ++v;
    return v;
}

// The default texts pass ValidateUserVars as they stand. The ids are unused only among the rows
// passed in, so the caller must add the new row to its list before asking for another, or both get
// the same ids.
UserVarRow NewUserVarRow(const std::vector<UserVarRow>& rows)
{
    UserVarRow row;
    row.fullName = QStringLiteral("Name");
    row.abbrev = QStringLiteral("Var");
    row.decimals = QStringLiteral("0");
    row.binSize = QStringLiteral("1.00");
    row.varId = QString::number(NextVarID(rows));
    row.userVarId = QString::number(NextUserVarID(rows));
    return row;
}

// Checks row by row and stops at the first failure, so later problems surface once the earlier
// ones are corrected. Names are trimmed on the right exactly as SaveUserVars trims them, so the
// text checked is the text stored.
QString ValidateUserVars(const std::vector<UserVarRow>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const int rec = static_cast<int>(i);
        const QString name = TrimRight(rows[i].fullName);
        const QString abbrev = TrimRight(rows[i].abbrev);
        if (name.isEmpty())
            return QStringLiteral("Error: Record %1 Encountered a blank Full Name.").arg(rec);
        if (!AllLettersOrDigits(name))
            return QStringLiteral("Error: Record %1 Variable Full Name '%2' contains an invalid "
                                  "character.\nOnly letters and numbers allowed")
                .arg(rec)
                .arg(name);
        if (abbrev.isEmpty())
            return QStringLiteral("Error: Record %1 Encountered a blank Abbreviation.").arg(rec);
        if (!AllLettersOrDigits(abbrev))
            return QStringLiteral("Error: Record %1 Variable Abbreviation '%2' contains an invalid "
                                  "character.\nOnly letters and numbers allowed")
                .arg(rec)
                .arg(abbrev);
        // The columns hold 30 and 5 characters: longer texts are refused, not cut.
        if (name.size() > kMaxUserVarNameLen || abbrev.size() > kMaxUserVarAbbrevLen)
            return QStringLiteral("Error: Record %1 Full Name or Abbreviation is too long (at most %2 "
                                  "and %3 characters).")
                .arg(rec)
                .arg(kMaxUserVarNameLen)
                .arg(kMaxUserVarAbbrevLen);
        // An empty Decimals cell reads as 0 and passes, whereas an empty bin size also reads as 0
        // but is refused below.
        const std::optional<double> decimals = CellNumber(rows[i].decimals, true);
        if (!decimals)
            return QStringLiteral("Error. Record %1 Decimals field \"%2\" is not a whole number.")
                .arg(rec + 1)
                .arg(rows[i].decimals.trimmed());
        if (*decimals < 0)
            return QStringLiteral(
                       "Error. Record %1 Decimals field must be greater than or equal to zero.")
                .arg(rec + 1);
        const std::optional<double> bin = CellNumber(rows[i].binSize, false);
        if (!bin)
            return QStringLiteral("Error. Record %1 Analysis Bin Size field \"%2\" is not a number.")
                .arg(rec + 1)
                .arg(rows[i].binSize.trimmed());
        // Compared as a float because SaveUserVars narrows the value the same way: a positive
        // number too small for a float becomes 0 and must be refused here.
        if (static_cast<float>(*bin) <= 0.0f)
            return QStringLiteral("Error. Record %1 Analysis Bin Size field must be greater than zero.")
                .arg(rec + 1);
    }
    return {};
}

// Replaces the whole set of definitions, then brings the other tables into line. A variable
// missing from rows loses its definition here, but its catalogue row, season bins and value column
// go through DeleteVariableRows. Renumbering happens in the database alone, so the caller's rows
// may hold outdated VarIDs until LoadUserVars is called again.
bool SaveUserVars(Database& db, const std::vector<UserVarRow>& rows, QString* error)
{
    try {
        Transaction trans(db);
        db.ExecuteSQL(QStringLiteral("DELETE FROM vtlUserVars"), {});
        for (const UserVarRow& row : rows) {
            const QString name = TrimRight(row.fullName);
            const QString abbrev = TrimRight(row.abbrev);
            // The ids handed out for at most kMaxUserVars rows end at 100 for VarID and 55 for
            // UserVarID, so the mask leaves them unchanged.
            const int varId = TextToInt(row.varId) & 0xFF;
            const int userVarId = TextToInt(row.userVarId) & 0xFF;
            // Rows come checked by ValidateUserVars.
            const float bin = static_cast<float>(CellNumber(row.binSize, false).value_or(0));
            const int decimals = int(CellNumber(row.decimals, true).value_or(0));
            db.ExecuteSQL(QStringLiteral("INSERT INTO vtlUserVars (VarID, UserVarID, [Variable Name], "
                                         "Abbrev, Decimals) VALUES (?, ?, ?, ?, ?)"),
                          {varId, userVarId, name, abbrev, decimals});
            // A catalogue row already there is updated rather than replaced, which preserves its
            // other columns.
            if (Exists(db, QStringLiteral("SELECT 1 FROM vtlClimateOptions WHERE VarID = ?"), {varId}))
                db.ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET [Variable Name] = ?, "
                                             "ShortName = ?, BinSize = ?, OptionType = 4 WHERE VarID = ?"),
                              {name, abbrev, static_cast<double>(bin), varId});
            else
                db.ExecuteSQL(QStringLiteral("INSERT INTO vtlClimateOptions ([Variable Name], "
                                             "ShortName, VarID, BinSize, OptionType) "
                                             "VALUES (?, ?, ?, ?, 4)"),
                              {name, abbrev, varId, static_cast<double>(bin)});
            // Adding a column that exists is an error in SQLite and would undo the whole save, so
            // the current columns are read first. A column name cannot be a bound parameter, hence
            // the number is put into the statement text.
            if (!ValueColumns(db).count(userVarId))
                db.ExecuteSQL(QStringLiteral("ALTER TABLE [vtlUserVals] ADD [%1] REAL").arg(userVarId));
            // An existing season-bin row is left untouched, so saving again does not reset its
            // settings.
            if (!Exists(db, QStringLiteral("SELECT 1 FROM vtlSeasonBins WHERE VarID = ?"), {varId}))
                db.ExecuteSQL(QStringLiteral("INSERT INTO vtlSeasonBins (VarID) VALUES (?)"), {varId});
        }

        // Close the gaps deletions left, lowest first.
        std::vector<int> varIds;
        {
            // The ids are gathered before any update, so the renumbering does not change
            // vtlUserVars while a query is still reading it.
            StatementHandle r(db, QStringLiteral("SELECT VarID FROM vtlUserVars ORDER BY VarID"));
            while (r.Step())
                varIds.push_back(static_cast<int>(r.Int(0)));
        }
        int e = kFirstUserVarID;
        // With ids 46, 48 and 49, the first stays, 48 moves to 47 and then 49 moves to 48.
        // Ascending order matters: each move goes to a number that an earlier step has passed or
        // freed, so two definitions never share one. UserVarID is not touched, so the value
        // columns keep their names.
        for (int v : varIds) {
            if (v > e &&
                Exists(db, QStringLiteral("SELECT 1 FROM vtlClimateOptions WHERE VarID = ?"), {v}) &&
                Exists(db, QStringLiteral("SELECT 1 FROM vtlSeasonBins WHERE VarID = ?"), {v})) {
                db.ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET VarID = ? WHERE VarID = ?"),
                              {e, v});
                db.ExecuteSQL(QStringLiteral("UPDATE vtlSeasonBins SET VarID = ? WHERE VarID = ?"),
                              {e, v});
                db.ExecuteSQL(QStringLiteral("UPDATE vtlUserVars SET VarID = ? WHERE VarID = ?"), {e, v});
            }
            ++e;
        }
        trans.Commit();
        return true;
    } catch (const std::exception& ex) {
        if (error)
            *error = ErrorText(ex);
        return false;
    }
}

// Dropping the column discards the variable's stored values for all stations. The gap left in the
// VarIDs remains until the next SaveUserVars closes it. For a row that was never saved the deletes
// simply match nothing.
bool DeleteVariableRows(Database& db, int varId, int userVarId, QString* error)
{
    try {
        Transaction trans(db);
        // Built-in variables hold VarIDs below 46: never theirs.
        if (varId >= kFirstUserVarID)
            db.ExecuteSQL(QStringLiteral("DELETE FROM vtlClimateOptions WHERE VarID = ?"), {varId});
        // Dropping a column that does not exist would throw and roll back the other deletions,
        // hence the check.
        if (userVarId > 0 && ValueColumns(db).count(userVarId))
            db.ExecuteSQL(QStringLiteral("ALTER TABLE [vtlUserVals] DROP COLUMN [%1]").arg(userVarId));
        if (varId >= kFirstUserVarID)
            db.ExecuteSQL(QStringLiteral("DELETE FROM vtlSeasonBins WHERE VarID = ?"), {varId});
        // The definition is found by UserVarID, not VarID, so this delete runs even when varId is
        // below the user range and the catalogue deletes were skipped.
        db.ExecuteSQL(QStringLiteral("DELETE FROM vtlUserVars WHERE UserVarID = ?"), {userVarId});
        trans.Commit();
        return true;
    } catch (const std::exception& ex) {
        if (error)
            *error = ErrorText(ex);
        return false;
    }
}

// ----- values browser

QString UserBrowseSort(int col, const QString& name, bool bDescending)
{
    const QString desc = bDescending ? QStringLiteral(" DESC") : QString();
    if (col == 0)
        return QStringLiteral("[StationID]%1,[ObsDate]").arg(desc);
    if (col == 1)
        return QStringLiteral("[ObsDate]%1,[StationID]").arg(desc);
    // Value columns have numbers for names, and SQLite reads a bare number in ORDER BY as a
    // position in the result, so the name must be quoted.
    return QStringLiteral("%1%2,[ObsDate],[StationID]").arg(QuoteIdentifier(name), desc);
}

// The first two headings go by position, whatever the columns are called, so the caller must pass
// station and date first.
QStringList UserBrowseHeadings(Database& db, const QStringList& columns)
{
    QStringList headings;
    for (int i = 0; i < columns.size(); ++i) {
        if (i < 2) {
            headings << (i == 0 ? QStringLiteral("StationID") : QStringLiteral("Date"));
            continue;
        }
        bool ok = false;
        const int id = columns[i].toInt(&ok);
        // A column name that is no number skips the query and yields a null value, the same as a
        // number without a definition, so both fall back to the column name below.
        const QVariant name =
            ok ? db.QueryValue(QStringLiteral("SELECT [Variable Name] FROM vtlUserVars WHERE UserVarID = ?"),
                               {id})
               : QVariant();
        headings << (name.isNull() ? columns[i] : name.toString().trimmed());
    }
    return headings;
}

QString UserBrowseCellText(const QVariant& value, bool bValueColumn)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        // Integers in a value column get decimals as well: 7 shows as 7.00, but stays 7 in other
        // columns.
        return bValueColumn ? CFormat("%.2f", value.toDouble()) : value.toString();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("MM/dd/yy HH:mm:ss"));
    case QMetaType::QByteArray:
        return {};
    case QMetaType::QString: {
        // Stored dates are text.
        const QString text = value.toString();
        const DateTime d = DateTime::FromDbText(text.toStdString());
        // The length test restricts this to full date-and-time texts, so a shorter text is not
        // reshaped even if it reads as a date. A stored 2004-07-09 13:00:00 shows as 07/09/04
        // 13:00:00.
        if (text.size() == 19 && d.GetStatus() == DateTime::valid)
            return CFormat("%02d/%02d/%02d %02d:%02d:%02d", d.GetMonth(), d.GetDay(),
                                     d.GetYear() % 100, d.GetHour(), d.GetMinute(), d.GetSecond());
        // A number stored as text is shown like a real one, 1.5 as 1.50; text that is no number
        // falls through unchanged.
        if (bValueColumn) {
            bool ok = false;
            const double v = text.toDouble(&ok);
            if (ok)
                return CFormat("%.2f", v);
        }
        return text;
    }
    default:
        return QStringLiteral("*unknown*");
    }
}

// The text is read before the database is touched, so a refused entry leaves the stored value as
// it was.
bool WriteUserValue(Database& db, qint64 rowid, const QString& column, const QString& text,
                    QString* error)
{
    try {
        const TypedNumberReading typed = ReadTyped(text);
        if (typed.kind == TypedNumberReading::Refused) {
            if (error)
                *error = typed.why;
            return false;
        }
        // A null QVariant is bound as NULL, which keeps a cleared cell distinct from a typed 0.
        const QVariant value = typed.kind == TypedNumberReading::Empty ? QVariant() : QVariant(typed.value);
        db.ExecuteSQL(QStringLiteral("UPDATE vtlUserVals SET %1 = ? WHERE rowid = ?").arg(QuoteIdentifier(column)),
                      {value, rowid});
        return true;
    } catch (const std::exception& ex) {
        if (error)
            *error = ErrorText(ex);
        return false;
    }
}
