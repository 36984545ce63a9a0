/*
 * Replaces the stored overlay rows of a run and of run 0 inside one transaction. For each run,
 * DeleteRows opens the set on that run's rows and empties it, then AddRow fills the same open set.
 * Commit comes last, so an exception on the way skips it and its text is returned in error.
 */
#include "database/OverlayStore.h"

#include "database/CVTLOptsSet.h"
#include "database/CVTLOverlaysSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"

namespace {

bool RunSaveOn(Database& db)
{
    CVTLOptsSet opts(&db);
    opts.Open();
    const bool on = !opts.IsEOF() && opts.m_RunSaveOn != 0;
    opts.Close();
    return on;
}

void DeleteRows(CVTLOverlaysSet& set, int runID)
{
    set.m_strFilter = QStringLiteral("[runID] = %1").arg(runID);
    set.Open();
    while (!set.IsEOF()) {
        set.Delete();
        set.MoveNext();
    }
}

void AddRow(CVTLOverlaysSet& set, int runID, const OverlaySlot& slot, bool yearOnly)
{
    set.AddNew();
    set.m_runID = runID;
    set.m_Year = slot.year;
    // A filler row sets just its run and year 0, leaving the drawing columns unassigned.
    if (!yearOnly) {
        set.m_Color = slot.color;
        set.m_Width = slot.width;
        set.m_Style = slot.style;
    }
    set.Update();
}

} // namespace

bool StoreOverlays(Database& db, int runID, const std::vector<OverlaySlot>& lines,
                   const OverlaySlot (&current)[3], QString& error)
{
    try {
        Transaction trans(db);
        const bool runSave = RunSaveOn(db);
        if (runSave) {
            CVTLOverlaysSet run(&db);
            DeleteRows(run, runID);
            // With one line given, k = 0 stores it and k = 1 and 2 add fillers.
            for (size_t k = 0; k < 3; ++k)
                AddRow(run, runID, k < lines.size() ? lines[k] : OverlaySlot{}, k >= lines.size());
            run.Close();
        }
        CVTLOverlaysSet now(&db);
        DeleteRows(now, 0);
        for (const OverlaySlot& slot : current)
            AddRow(now, 0, slot, false);
        now.Close();
        trans.Commit();
        return true;
    } catch (const DbException& e) {
        error = e.m_strError;
        return false;
    }
}
