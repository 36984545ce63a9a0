#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <vector>

class Database;
class ProgressSink;

// One row of the variable manager's grid, as the texts of its six cells.
struct UserVarRow
{
    QString fullName;  // "Full Name"
    QString abbrev;    // "Abbreviation"
    QString decimals;  // "Decimal Places"
    QString binSize;   // "Analysis Bin Size"
    QString varId;     // hidden: id in the climatology lists
    QString userVarId; // hidden: names the value column
};

constexpr int kMaxUserVars = 55;
constexpr int kFirstUserVarID = 46;
constexpr int kMaxUserVarNameLen = 30;
constexpr int kMaxUserVarAbbrevLen = 5;

// The refusal shown when New would pass kMaxUserVars.
QString UserVarLimitMessage();

// The definitions with their catalogue bin sizes, in the table's order.
std::vector<UserVarRow> LoadUserVars(Database& db);

// The lowest positive UserVarID no row holds.
int NextUserVarID(const std::vector<UserVarRow>& rows);
// The lowest VarID from 46 no row holds.
int NextVarID(const std::vector<UserVarRow>& rows);
// A new row as New adds it; rows must hold fewer than kMaxUserVars.
UserVarRow NewUserVarRow(const std::vector<UserVarRow>& rows);

// The first failed check's message, empty when every row passes.
QString ValidateUserVars(const std::vector<UserVarRow>& rows);

// Writes the rows (definitions, catalogue and season-bin rows, value
// columns) and renumbers the VarIDs from 46, in one transaction. False with
// error set when anything fails; nothing is written then.
bool SaveUserVars(Database& db, const std::vector<UserVarRow>& rows, QString* error);

// Removes one variable: its catalogue row, value column, season-bin row and
// definition, in one transaction. A missing value column is skipped. False
// with error set when it fails; nothing is removed then.
bool DeleteVariableRows(Database& db, int varId, int userVarId, QString* error);

// ----- import from delimited text

enum class UserDateForm { Slashed = 0, MMDDYYYY = 1, YYYYMMDD = 2 };

struct UserImportOptions
{
    QString path;
    bool bSingleStation = false;
    QString station; // the single station
    UserDateForm dateForm = UserDateForm::Slashed;
    QString delimiters; // any of ", \t;"
    // Field names in column order: "StationID", "ObsDate" or a UserVarID.
    QStringList fields;
    QStringList captions; // the list items as the log names them
};

struct UserImportResult
{
    long records = 0;
    long errors = 0;
    long rejected = 0;
    long updated = 0;
    long appended = 0;
    int stations = 0;
    int newStations = 0;
    int failedStations = 0;
    bool bCancelled = false;
    QString error; // why nothing was imported
};

// Checks of the dialog's values; the message, empty when they pass.
QString CheckUserImport(const UserImportOptions& opt);

// A station id as stored: the first six characters, short ids padded on the
// left with "0".
QString UserImportStationID(const QString& field);
// A date field in the given form; false when it is no calendar date.
bool ParseUserImportDate(const QString& text, UserDateForm form, int& y, int& m, int& d);

// Stages the file's lines in vtlTempUser (cancellable), adds unknown
// stations, then merges station by station into vtlUserVals. log receives
// the import log. False when nothing was imported (result.error says why,
// or result.bCancelled).
bool ImportUserValues(Database& db, const UserImportOptions& opt, FILE* log, ProgressSink& sink,
                      UserImportResult& result);

// The completion text of a finished import.
QString UserImportDoneMessage(const UserImportResult& result);

// ----- values browser

// The sort of a browser column: 0 station, 1 date, else the value column
// named name (quoted as an identifier).
QString UserBrowseSort(int col, const QString& name, bool bDescending);
// The headings of vtlUserVals's columns: "StationID", "Date", then each value
// column's variable name, or the column's own name when no variable has it.
QStringList UserBrowseHeadings(Database& db, const QStringList& columns);
// What a cell shows of a stored value; value columns with two decimals.
QString UserBrowseCellText(const QVariant& value, bool bValueColumn);
// Stores a typed value into one value column of the row with this rowid, as
// the one reader reads it: an empty text stores NULL. False with error set
// when the reader refuses the text (in its words) or the write fails.
bool WriteUserValue(Database& db, qint64 rowid, const QString& column, const QString& text,
                    QString* error);
