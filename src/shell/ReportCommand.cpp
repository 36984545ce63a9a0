/*
 * Runs the climatology compile for report commands through a replaceable factory, and saves the
 * finished report as a run. The factory is one object shared by the whole program. The guards
 * change the working set for the length of a scope and undo it in their destructors, so they must
 * not outlive the set they refer to.
 */
#include "shell/ReportCommand.h"

#include "database/CRunSave.h"
#include "database/CVantrelSet.h"

#include <optional>

namespace {

ClimCompilerFactory& Factory()
{
    // Built on first use, so a factory can be installed even while other static objects are still
    // being initialised.
    static ClimCompilerFactory factory;
    return factory;
}

} // namespace

ClimCompilerFactory SetClimCompilerFactory(ClimCompilerFactory factory)
{
    // The previous factory goes back to the caller, who can install it again later.
    ClimCompilerFactory old = std::move(Factory());
    Factory() = std::move(factory);
    return old;
}

bool HasClimCompiler()
{
    return bool(Factory());
}

std::unique_ptr<ClimCompiler> MakeClimCompiler(Database* db)
{
    // An empty std::function throws when called, hence the test first.
    return Factory() ? Factory()(db) : nullptr;
}

bool SaveReportRun(const QString& title, CVantrelSet* pSet)
{
    CRunSave save(pSet->m_pDatabase);
    if (!save.IsSaveOn())
        return false;
    // The returned value is SaveRun's alone; saving the options does not alter it.
    const bool saved = save.SaveRun(title, pSet);
    save.SaveClimateOptions(pSet);
    save.SaveFireOptions(pSet);
    return saved;
}

PeriodLengthGuard::PeriodLengthGuard(CVantrelSet& set, const QString& periodLength, bool bStore)
    : m_set(set), m_strOld(set.m_PeriodLength), m_bStore(bStore)
{
    if (m_bStore)
        m_set.Edit();
    m_set.m_PeriodLength = periodLength;
    if (m_bStore)
        m_set.Update();
}

PeriodLengthGuard::~PeriodLengthGuard()
{
    try {
        if (m_bStore)
            m_set.Edit();
        m_set.m_PeriodLength = m_strOld;
        if (m_bStore)
            m_set.Update();
    } catch (...) {
        // Never from a destructor; the member holds the old text at least.
        try {
            m_set.CancelUpdate();
        } catch (...) {
        }
        // Set after CancelUpdate, so the member ends with the old text whatever that call did.
        m_set.m_PeriodLength = m_strOld;
    }
}

YearsGuard::YearsGuard(CVantrelSet& set, long startYear, long endYear, bool bStore)
    : m_set(set), m_nStart(set.m_StartYear), m_nEnd(set.m_EndYear), m_bStore(bStore)
{
    // Both years change within one Edit and Update, so the row never holds a new start with an old
    // end.
    if (m_bStore)
        m_set.Edit();
    m_set.m_StartYear = startYear;
    m_set.m_EndYear = endYear;
    if (m_bStore)
        m_set.Update();
}

YearsGuard::~YearsGuard()
{
    try {
        if (m_bStore)
            m_set.Edit();
        m_set.m_StartYear = m_nStart;
        m_set.m_EndYear = m_nEnd;
        if (m_bStore)
            m_set.Update();
    } catch (...) {
        try {
            m_set.CancelUpdate();
        } catch (...) {
        }
        m_set.m_StartYear = m_nStart;
        m_set.m_EndYear = m_nEnd;
    }
}

bool CompileWorkingSet(ClimCompiler& compiler, const std::vector<int>& varIndexes,
                       CVantrelSet& set, const QString& periodLength, bool bStorePeriod)
{
    // Declared outside the if so that the guard lasts through the compile; the result is worked
    // out before it is destroyed. An empty period length leaves the set's own in force.
    std::optional<PeriodLengthGuard> period;
    if (!periodLength.isEmpty())
        period.emplace(set, periodLength, bStorePeriod);
    return compiler.CompileWithProgress(varIndexes, &set) == 1;
}
