#include "platform/db/DbException.h"

#include <sqlite3.h>

#include <cstdio>
#include <mutex>
#include <utility>

namespace {

// An extended result code carries its primary one in the low byte.
bool IsBusyCode(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY;
}

// The engine's "database is locked" says nothing a user can act on.
QString ShownText(QString error, int rc)
{
    return IsBusyCode(rc) ? DbException::BusyText() : error;
}

} // namespace

DbException::DbException(QString error, int nRetCode)
    : m_strError(ShownText(std::move(error), nRetCode)), m_nRetCode(nRetCode),
      m_what(m_strError.toStdString())
{
}

bool DbException::IsBusy() const
{
    return IsBusyCode(m_nRetCode);
}

QString DbException::BusyText()
{
    return QStringLiteral("The project is in use by another program; nothing was changed.");
}

namespace {

std::mutex g_reporterMutex;
DbErrorReporter g_reporter;

} // namespace

DbErrorReporter SetDbErrorReporter(DbErrorReporter reporter)
{
    std::lock_guard<std::mutex> lock(g_reporterMutex);
    return std::exchange(g_reporter, std::move(reporter));
}

void ReportDBException(const DbException& e)
{
    DbErrorReporter reporter;
    {
        std::lock_guard<std::mutex> lock(g_reporterMutex);
        reporter = g_reporter;
    }
    if (reporter) {
        reporter(e.m_strError);
        return;
    }
    std::fprintf(stderr, "%s\n", e.m_strError.toLocal8Bit().constData());
}
