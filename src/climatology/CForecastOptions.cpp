#include "climatology/CForecastOptions.h"

#include "database/CVTLfxOptsSet.h"
#include "database/CVTLfxVarsSet.h"

int CForecastOptions::Load(Database* pDatabase)
{
    CVTLfxOptsSet opts(pDatabase);
    opts.Open();
    if (!opts.IsEOF()) {
        AddType = int(opts.m_AddType);
        TempPct = opts.m_TempPct;
        RHPct = opts.m_RHPct;
        WindPct = opts.m_WindPct;
        LineColor = int(opts.m_LineColor);
        LineWidth = int(opts.m_LineWidth);
        LineStyle = int(opts.m_LineStyle);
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
    CVTLfxOptsSet opts(pDatabase);
    opts.Open();
    while (!opts.IsEOF()) {
        opts.Delete();
        opts.MoveNext();
    }
    opts.AddNew();
    opts.m_AddType = AddType;
    opts.m_TempPct = TempPct;
    opts.m_RHPct = RHPct;
    opts.m_WindPct = WindPct;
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
    for (int varID : m_outputVarIDs) {
        vars.AddNew();
        vars.m_VarID = varID;
        vars.Update();
    }
    vars.Close();
}
