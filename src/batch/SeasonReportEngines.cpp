/*
 * Prepares the climatology engines that a saved run's season reports draw on. Compile walks the
 * saved report ids, RequestOf turns each into variables, period length and fire-day choice, and
 * reports with equal choices share one engine. A report ends with an engine or with a problem
 * text, which For and Problem look up afterwards; one that a cancel kept from being reached has
 * neither. Compile therefore has to run before the lookups give anything.
 */
#include "batch/SeasonReportEngines.h"

#include "batch/BatchReportOutputs.h"
#include "batch/SavedReportValues.h"
#include "climatology/CClimAnalysis.h"
#include "database/CVantrelSet.h"
#include "platform/feedback/ProgressSink.h"
#include "season/SeasonRuns.h"
#include "shell/MainViewCommands.h"
#include "shell/ReportCommand.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// The VarID saved under the name, when it names a variable of the project.
bool SavedVariable(const SavedReportValues& values, int reportID, const QString& name, Database* db, int& varID,
                   QString& problem)
{
    const std::optional<QString> text = values.Find(reportID, name);
    if (!text || text->trimmed().isEmpty()) {
        problem = QStringLiteral("no variable was saved with it");
        return false;
    }
    // Text that does not start with a number reads as 0 and fails the range check below. varID is
    // written even then, so callers use it only after a true result.
    varID = std::atoi(text->toUtf8().constData());
    if (varID < 1 || varID > 100 || VariableName(db, varID).trimmed().isEmpty()) {
        problem = QStringLiteral("the variable saved with it (number %1) is not in this project").arg(varID);
        return false;
    }
    return true;
}

// The indexes are VarID - 1, so 1 is added back for the name lookup.
QString VariableNames(Database* db, const std::vector<int>& vars)
{
    QStringList names;
    for (int v : vars)
        names << VariableName(db, v + 1).trimmed();
    return names.join(QStringLiteral(" and "));
}

QString CompileProblem(int result, Database* db, const std::vector<int>& vars)
{
    const QString names = VariableNames(db, vars);
    switch (result) {
    case -2:
        return QStringLiteral("the working set holds no values of %1").arg(names);
    case -3:
        return QStringLiteral("the working set's dates could not be cut into analysis periods");
    case -4:
        return QStringLiteral("a database error stopped the compile of %1").arg(names);
    default:
        return QStringLiteral("%1 could not be compiled for the working set").arg(names);
    }
}

} // namespace

// False means only that the id is not a season report. A season report whose variable cannot be
// resolved still gives true, with empty vars and the problem set.
bool SeasonReportEngines::RequestOf(int reportID, const SavedReportValues& values, CVantrelSet& ws,
                                    Request& request)
{
    Database* db = ws.m_pDatabase;
    request = Request();
    int varID = 0;
    switch (static_cast<BatchReport>(reportID)) {
    case BatchReport::Persistence:
        // The saved VarID becomes a zero-based index: 7 is compiled as 6.
        if (SavedVariable(values, reportID, QStringLiteral("varID"), db, varID, request.problem))
            request.vars = {varID - 1};
        return true;
    case BatchReport::SeverityList:
    case BatchReport::SeveritySummary:
        request.oneDayPeriods = true;
        if (SavedVariable(values, reportID, QStringLiteral("varID"), db, varID, request.problem))
            request.vars = {varID - 1};
        return true;
    case BatchReport::ProbabilityAnalysis: {
        int second = 0;
        // Both variables must resolve or vars stays empty. The second is not looked up when the
        // first fails, so the problem describes the first failure.
        if (SavedVariable(values, reportID, QStringLiteral("varID1"), db, varID, request.problem) &&
            SavedVariable(values, reportID, QStringLiteral("varID2"), db, second, request.problem))
            request.vars = {varID - 1, second - 1};
        return true;
    }
    case BatchReport::DailyListing:
        // As the listing command's, the listing's compile skips the fire days.
        request.oneDayPeriods = true;
        request.fireDays = false;
        // These variables are read through the database, not from the run's saved values.
        request.vars = DailyListingVariables(db);
        if (request.vars.empty())
            request.problem = QStringLiteral("no variable was chosen for its listing");
        return true;
    default:
        return false;
    }
}

void SeasonReportEngines::Compile(const SavedReportValues& values, CVantrelSet& ws, ProgressSink* progress)
{
    // Everything that changes what a compile holds: two reports share a
    // compile only when all of it is equal.
    struct Key
    {
        std::vector<int> vars;
        QString periodLength;
        bool fireDays = true;
        bool operator==(const Key&) const = default;
    };
    struct Done
    {
        Key key;
        Engine engine;
        QString problem;
    };
    std::vector<Done> done;
    for (const int reportID : values.ReportIDs()) {
        // Engines and problems stored for earlier reports stay when a cancel ends the loop.
        if (progress && progress->IsCancelled())
            return;
        Request request;
        if (!RequestOf(reportID, values, ws, request))
            continue;
        if (request.vars.empty()) {
            m_problems[reportID] = request.problem;
            continue;
        }
        // The period length is compared as text, so when the working set's own length is "1" a
        // one-day report can share a compile with one that uses the working set's periods.
        const Key key{request.vars,
                      request.oneDayPeriods ? QStringLiteral("1") : ws.m_PeriodLength.trimmed(), request.fireDays};
        const Done* same = nullptr;
        for (const Done& d : done)
            if (d.key == key)
                same = &d;
        if (!same) {
            auto engine = std::make_shared<CClimAnalysis>(ws.m_pDatabase);
            engine->m_pProgress = progress;
            engine->m_bCompileFireDays = key.fireDays ? 1 : 0;
            int result = 0;
            {
                // The key's periods for the compile only; the working set keeps its own.
                std::optional<PeriodLengthGuard> period;
                if (key.periodLength != ws.m_PeriodLength.trimmed())
                    period.emplace(ws, key.periodLength, false);
                result = engine->Compile(key.vars, &ws);
            }
            // The engine is kept after this call, so its pointers to the caller's working set and
            // progress sink are cleared.
            engine->m_pWorkingSet = nullptr;
            engine->m_pProgress = nullptr;
            // A cancel during the compile drops its result before anything is recorded, so the
            // stop does not show up as a compile problem.
            if (progress && progress->IsCancelled())
                return;
            // Failures are remembered too: a later report with the same key gets the same problem
            // text without compiling again.
            Done d{key, nullptr, QString()};
            if (result == 0)
                d.engine = std::move(engine);
            else
                d.problem = CompileProblem(result, ws.m_pDatabase, key.vars);
            done.push_back(std::move(d));
            // Points into the vector, which may move its elements on the next push_back; it is
            // used only within this pass.
            same = &done.back();
        }
        if (same->engine)
            m_engines[reportID] = same->engine;
        else
            m_problems[reportID] = same->problem;
    }
}

CClimAnalysis* SeasonReportEngines::For(int reportID) const
{
    const auto it = m_engines.find(reportID);
    return it == m_engines.end() ? nullptr : it->second.get();
}

QString SeasonReportEngines::Problem(int reportID) const
{
    const auto it = m_problems.find(reportID);
    return it == m_problems.end() ? QString() : it->second;
}

// Two reports that share a compile hold the same pointer, so it is listed once. The order follows
// the report ids, and the engines remain owned by the shared pointers held here.
std::vector<CClimAnalysis*> SeasonReportEngines::Engines() const
{
    std::vector<CClimAnalysis*> out;
    for (const auto& [id, engine] : m_engines)
        if (std::find(out.begin(), out.end(), engine.get()) == out.end())
            out.push_back(engine.get());
    return out;
}
