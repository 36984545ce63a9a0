#pragma once

// What the fire file readers share: the file held as lines, the progress and
// cancel check, the staging table and the lines that end a file that did not
// finish.

#include "platform/db/Database.h"

#include <QByteArray>
#include <QString>

#include <QVariant>

#include <cstdio>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CFireRegionSet;
class CFireSubunitSet;
class CFireUnitSet;
class Database;
class DateTime;
class PreparedStatement;
class ProgressSink;
class NullProgressSink;
struct FireImportContext;

// Units and subunits a reader added to the project, counted over a run.
struct CreatedUnits
{
    long units = 0;
    long subunits = 0;
};

namespace fireimport {

// The context with none's sink and imported's count where it has none.
FireImportContext WithDefaults(const FireImportContext& ctx, NullProgressSink& none, long& imported);

// A whole file split at line ends ("\n", an "\r" before it dropped); the
// last line needs no line end.
struct FileLines
{
    QByteArray bytes;
    std::vector<std::string_view> lines;
    std::vector<qint64> ends; // byte offset after each line
};

enum class FileStatus { Ok, CannotOpen, NotText };

FileStatus LoadLines(const QString& path, FileLines& f);

// Logs why the file cannot be read; true when it can.
bool OpenFile(const QString& path, FileLines& f, FILE* log);

// One comma-separated row of a line.
std::vector<std::string> CsvFields(std::string_view line);
// The same into fields, reusing its strings.
void CsvFields(std::string_view line, std::vector<std::string>& fields);

// "\tError: Line Number n, reason\n"
QString BadInputLine(long lineNumber, const char* reason);

// Progress by bytes read, every 256 lines; the cancel request every line.
class FileProgress
{
public:
    FileProgress(ProgressSink& sink, const FileLines& f) : m_sink(sink), m_f(f) {}
    bool Cancelled(size_t lineIndex);

private:
    ProgressSink& m_sink;
    const FileLines& m_f;
};

// Thrown out of a file's loop when the user cancels.
struct Cancelled
{
};

// Ends a file that did not finish: the transaction has rolled back, so the
// file's count of stored records becomes 0. 1 for a database error,
// kFireImportCancelled for a cancel.
long NotImported(FILE* log, const QString& path, long lineNumber, const QString* dbError, long& stored);

// Runs a file's staging and merge in one transaction, committed once `work`
// returns. After a cancel (Cancelled) or a database error it has rolled
// back and the file is logged as not imported at line(): NotImported's
// code, plus rejected() after a database error. Nothing once committed.
std::optional<long> InFileTransaction(Database& db, FILE* log, const QString& path, long& stored,
                                      const std::function<long()>& line,
                                      const std::function<long()>& rejected, const std::function<void()>& work);

// How many rows Fires holds: room to reserve.
size_t FireCount(Database& db);

// Bytes read as Latin-1, as UTF-8.
std::string Latin1ToUtf8(std::string_view text);

// Drops a leftover staging table (an error is ignored) and creates it anew.
void StartStaging(Database& db);

// Numbers as the fixed-column files write them: leading blanks, an optional
// sign, digits (ReadReal: with a fraction and an exponent); the rest of the
// text is ignored and text without digits reads 0.
long ReadWhole(std::string_view text);
double ReadReal(std::string_view text);

// A date as the project stores it.
QString DbDate(const DateTime& d);
// "YYYY-MM-DD HH:MM:SS" of fields that make a valid date.
QString DbDateText(int year, int month, int day, int hour, int minute, int second);
inline constexpr size_t kDbDateLength = 19;
void DbDateText(char* out, int year, int month, int day, int hour, int minute, int second); // kDbDateLength

// The plain decimal at the start of s ("-12.5"), read exactly as strtod
// reads it where the decimal point is '.'; nullopt for anything else.
std::optional<double> PlainDecimal(std::string_view s);

// One row of the staging table; a null QVariant is a null column.
struct StagedFire
{
    QVariant agency, region, unit, subunit, number, acres, name, cause, lat, lon, discovery, contain, met, forid,
        irwinid;
};

// Writes rows to a staging table StartStaging made.
class FireStager
{
public:
    explicit FireStager(Database& db);
    void Stage(const StagedFire& row);
    long Count() const { return m_nStaged; }

private:
    PreparedStatement m_insert;
    long m_nStaged = 0;
};

// Moves the staged fires into Fires for the agency: the rows left out as
// duplicates.
long MergeStagedFires(Database& db, long agencyId);

// Region, unit and subunit codes of the fixed-column fire files, looked up by
// name prefix once per code. A unit or subunit a code lacks is added under
// the name made from the code, and that name finds it again, whatever the
// code's length.
class UnitCodeLookup
{
public:
    UnitCodeLookup(Database& db, long agencyId);
    ~UnitCodeLookup();

    // RegionID, 0 when the agency has no such region.
    long Region(const QString& code);
    // UnitID; added is set when the unit was made for the code.
    long Unit(long regionId, const QString& code, bool& added);
    // SubunitID of a two-character code; added as for units.
    long Subunit(long unitId, const QString& code, bool& added);

private:
    long m_agency;
    std::unique_ptr<CFireRegionSet> m_pRegions;
    std::unique_ptr<CFireUnitSet> m_pUnits;
    std::unique_ptr<CFireSubunitSet> m_pSubunits;
    std::map<QString, long> m_regions;
    std::map<std::pair<long, QString>, long> m_units, m_subunits;
};

} // namespace fireimport
