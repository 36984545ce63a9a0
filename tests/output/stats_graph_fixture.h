#pragma once

// Statistics graphs made up for the drawing tests.
#include "output/CStatsGraph.h"

namespace statsgraphtest {

// ERC of 452701-7G3PE2 over ten years from 2011, the overall 90 % and 97 %
// lines on; no periods yet.
inline CStatsGraph ErcGraph()
{
    CStatsGraph g;
    CGraphOptions& o = g.m_options;
    o.m_nVariable = 17;
    o.m_strVarName = "Energy Release Component";
    o.m_dCP1 = 0.90;
    o.m_dCP2 = 0.97;
    o.m_nOverallCP1 = 1;
    o.m_nOverallCP2 = 1;
    g.m_strTitle = "452701-7G3PE2";
    g.m_nFirstYear = 2011;
    g.m_nYears = 10;
    return g;
}

} // namespace statsgraphtest
