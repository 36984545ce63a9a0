#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CVantrelSet;
class Database;

// The climatology compile as the report commands use it: the climatology
// engine implements it; tests give a fake.
class ClimCompiler
{
public:
    virtual ~ClimCompiler() = default;
    // Compiles the variables (VarID - 1) of the working set behind the
    // progress dialog; 1 when the compile completed.
    virtual int CompileWithProgress(const std::vector<int>& varIndexes, CVantrelSet* pSet) = 0;
    // Whether the compile builds the fire-day table (on by default).
    virtual void SetCompileFireDays(bool on) { (void)on; }
};

// Makes the compiler of a project connection; the climatology engine
// installs it. Without one no compile can run.
using ClimCompilerFactory = std::function<std::unique_ptr<ClimCompiler>(Database*)>;
ClimCompilerFactory SetClimCompilerFactory(ClimCompilerFactory factory);
bool HasClimCompiler();
// Null when no factory is installed.
std::unique_ptr<ClimCompiler> MakeClimCompiler(Database* db);

// Run saving of a report command: a new saved run with the climatology and
// fire options, when run saving is on in vtlOpts. Returns whether a run was
// saved.
bool SaveReportRun(const QString& title, CVantrelSet* pSet);

// Sets the working set's analysis period length for a computation and puts
// the old text back when it goes, whatever path the command took. bStore
// writes both changes to the row; otherwise only the member changes.
class PeriodLengthGuard
{
public:
    PeriodLengthGuard(CVantrelSet& set, const QString& periodLength, bool bStore);
    ~PeriodLengthGuard();
    PeriodLengthGuard(const PeriodLengthGuard&) = delete;
    PeriodLengthGuard& operator=(const PeriodLengthGuard&) = delete;

private:
    CVantrelSet& m_set;
    QString m_strOld;
    bool m_bStore;
};

// The same for the working set's start and end years; bStore writes both
// changes to the row.
class YearsGuard
{
public:
    YearsGuard(CVantrelSet& set, long startYear, long endYear, bool bStore = false);
    ~YearsGuard();
    YearsGuard(const YearsGuard&) = delete;
    YearsGuard& operator=(const YearsGuard&) = delete;

private:
    CVantrelSet& m_set;
    long m_nStart, m_nEnd;
    bool m_bStore;
};

// Compute step: compiles with the period length set (stored or not) for the
// compile and put back afterwards. True when the compile completed.
// Exceptions of the compiler reach the caller, with the period length put
// back.
bool CompileWorkingSet(ClimCompiler& compiler, const std::vector<int>& varIndexes,
                       CVantrelSet& set, const QString& periodLength = QString(),
                       bool bStorePeriod = false);
