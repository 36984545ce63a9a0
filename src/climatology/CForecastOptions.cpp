/*
 * Moves the projection options between memory and two database tables, one for the settings and
 * one with a row per output VarID. Load reads stored values over the current ones, while Save
 * empties both tables and writes them anew. Both pass percentiles through the same conversion, so
 * a loaded or saved percentile is a fraction.
 */
#include "climatology/CForecastOptions.h"

#include "database/CVTLfxOptsSet.h"
#include "database/CVTLfxVarsSet.h"
#include "platform/db/Database.h"

namespace {

// Percentiles are fractions; rows written with whole percents (90 for 0.9)
// are read as such.
double PercentileFraction(double stored)
{
    // 90 becomes 0.9 and 0.9 stays as it is; exactly 1.0 counts as a fraction and stays too.
    return stored > 1.0 ? stored / 100.0 : stored;
}

} // namespace

int CForecastOptions::Load(Database* pDatabase)
{
    CVTLfxOptsSet opts(pDatabase);
    opts.Open();
    // Only the first row is read; with an empty table the settings keep the values they had.
    if (!opts.IsEOF()) {
        // A null column keeps the record's value.
        auto take = [&](auto& field, auto& to, auto convert) {
            if (!opts.IsFieldNull(&field))
                to = convert(field);
        };
        auto whole = [](long v) { return int(v); };
        take(opts.m_AddType, AddType, whole);
        take(opts.m_TempPct, TempPct, PercentileFraction);
        take(opts.m_RHPct, RHPct, PercentileFraction);
        take(opts.m_WindPct, WindPct, PercentileFraction);
        take(opts.m_LineColor, LineColor, whole);
        take(opts.m_LineWidth, LineWidth, whole);
        take(opts.m_LineStyle, LineStyle, whole);
    }
    opts.Close();
    CVTLfxVarsSet vars(pDatabase);
    vars.Open();
    for (; !vars.IsEOF(); vars.MoveNext()) {
        m_outputVarIDs.push_back(int(vars.m_VarID));
    }
    vars.Close();
    return 0;
}

void CForecastOptions::Save(Database* pDatabase) const
{
    // Both tables change together or not at all.
    Transaction transaction(*pDatabase);
    CVTLfxOptsSet opts(pDatabase);
    opts.Open();
    while (!opts.IsEOF()) {
        opts.Delete();
        opts.MoveNext();
    }
    opts.AddNew();
    opts.m_AddType = AddType;
    // The member itself is not converted: a TempPct of 90 is stored as 0.9 but remains 90 in
    // memory.
    opts.m_TempPct = PercentileFraction(TempPct);
    opts.m_RHPct = PercentileFraction(RHPct);
    opts.m_WindPct = PercentileFraction(WindPct);
    opts.m_LineColor = LineColor;
    opts.m_LineWidth = LineWidth;
    opts.m_LineStyle = LineStyle;
    opts.Update();
    opts.Close();
    CVTLfxVarsSet vars(pDatabase);
    vars.Open();
    while (!vars.IsEOF()) {
        vars.Delete();
        vars.MoveNext();
    }
    // An empty list leaves the table without rows.
    for (int varID : m_outputVarIDs) {
        vars.AddNew();
        vars.m_VarID = varID;
        vars.Update();
    }
    vars.Close();
    transaction.Commit();
}
