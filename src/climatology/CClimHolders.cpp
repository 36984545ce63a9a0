/*
 * Sets a graph hand-off block's overlay defaults and frees the data a pocket card owns.
 */
#include "climatology/CClimHolders.h"

#include "shell/CVantrelApp.h"

CPDOptions::CPDOptions()
{
    for (int i = 0; i < 3; ++i) {
        m_nOverlayStyle[i] = theApp.m_nOverlayStyle[i];
        m_nOverlayColor[i] = theApp.m_nOverlayColor[i];
    }
}

void CPocketCardOptions::FreeData()
{
    m_pOwned.reset();
    m_hAreaDIB.reset();
    m_pYearStats.reset();
}
