/*
 * Saves the text of an event locator report and passes the run's database, station, dates and
 * report file to the Add to Term dialog.
 */
#include "hourly/ui/CEventLocatorDoc.h"

#include "season/ui/TermWindows.h"
#include "shell/ui/CMainFrame.h"

CEventLocatorDoc::CEventLocatorDoc()
{
    OnCommand(32955, [this] { OnAddToTerm(); });
}

bool CEventLocatorDoc::OnSaveDocument(const QString& path)
{
    // A failed write returns before the delete flag is touched, so the temporary file's fate on
    // closing is unchanged.
    if (!WriteText(path))
        return false;
    // Saved over its own file, the report is kept when the window closes.
    if (IsSameFile(path, m_strTempFile))
        m_bDeleteTempFile = false;
    return true;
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
    source.reportPath = m_strTempFile;
    source.workingSet = m_pWorkingSet;
    OpenAddToTermDialog(CMainFrame::Get(), source);
}
