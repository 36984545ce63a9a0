#include "hourly/ui/CEventLocatorDoc.h"

#include "season/ui/TermWindows.h"
#include "shell/ui/CMainFrame.h"

CEventLocatorDoc::CEventLocatorDoc()
{
    OnCommand(32955, [this] { OnAddToTerm(); });
}

void CEventLocatorDoc::OnAddToTerm()
{
    TermEventSource source;
    source.db = m_pDatabase;
    source.sigStation = m_strSIGStation;
    source.startYear = m_nStartYear;
    source.startMonth = m_nStartMonth;
    source.startDay = m_nStartDay;
    source.endYear = m_nEndYear;
    // A report saved elsewhere is read from where it now is.
    source.reportPath = GetPathName().isEmpty() ? m_strTempFile : GetPathName();
    source.workingSet = m_pWorkingSet;
    OpenAddToTermDialog(CMainFrame::Get(), source);
}
