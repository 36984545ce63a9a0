#pragma once

#include <QString>

#include <array>
#include <cstdio>
#include <string>

class Database;
class ProgressSink;

// What one fire or unit code import run needs: the project, the log, where
// progress goes (bytes read, cancel) and where the count of the rows the
// file stored goes (0 when the file was rolled back).
struct FireImportContext
{
    Database* pDb = nullptr;
    FILE* pLog = nullptr;
    ProgressSink* pSink = nullptr;
    long* pImported = nullptr;
};

// Results below zero: the command stops reading further files.
inline constexpr long kFireImportCannotOpen = -1; // also a file that is not text
inline constexpr long kFireImportBadHeader = -2;
inline constexpr long kFireImportCancelled = -3;  // the file was rolled back

// The fire type codes (fire type digit x 10 + protection type digit) a
// federal fire import can take, and which of them the user chose.
inline constexpr std::array<int, 15> kFireTypeCodes = {11, 12, 13, 14, 15, 16, 19, 21,
                                                       22, 23, 25, 26, 37, 48, 49};
struct FireTypeFilter
{
    std::array<bool, 15> selected{true}; // code 11 only
    bool Takes(int code) const;
};

// Each file is one transaction, staging table included: a database error or
// a cancel leaves the project as it was before the file.

// NASF comma-separated fires of agency 6: the rejected records, or
// kFireImportCannotOpen, kFireImportBadHeader, kFireImportCancelled.
long ImportNasfFile(const FireImportContext& ctx, const QString& path);

// WFMI/DOI bar-separated fires: the rejected records (1 for a file without
// its header or that cannot be read), or kFireImportCancelled. The units it
// adds are shown through the prompt.
long ImportWfmiFile(const FireImportContext& ctx, const QString& path, const FireTypeFilter& filter);

// DOI unit codes: replaces the refDOIUnits rows of the codes the file names
// and leaves the others. 0, 1 for a file that cannot be read, or
// kFireImportCancelled.
long ImportDoiUnitCodes(const FireImportContext& ctx, const QString& path);

// Hour and minute of a NASF time field.
void NasfTime(const std::string& field, int& hour, int& minute);

// The three names a DOI unit name is matched by.
struct DoiMatchNames
{
    std::string shortName;
    std::string fullName;
    std::string altName;
};
DoiMatchNames MakeDoiMatchNames(const std::string& unitName);
