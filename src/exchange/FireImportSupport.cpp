#include "exchange/FireImportSupport.h"

#include "database/schema/StagingTables.h"
#include "exchange/CsvRows.h"
#include "exchange/FireImport.h"
#include "exchange/WxImportStations.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/feedback/ProgressSink.h"

#include <QFile>

#include <sstream>

namespace fireimport {

FileStatus LoadLines(const QString& path, FileLines& f)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileStatus::CannotOpen;
    f.bytes = file.readAll();
    if (f.bytes.contains('\0'))
        return FileStatus::NotText;
    const std::string_view all(f.bytes.constData(), static_cast<size_t>(f.bytes.size()));
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        const size_t next = end == std::string_view::npos ? all.size() : end + 1;
        if (end == std::string_view::npos)
            end = all.size();
        std::string_view line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        f.lines.push_back(line);
        f.ends.push_back(static_cast<qint64>(next));
        start = next;
    }
    return FileStatus::Ok;
}

bool OpenFile(const QString& path, FileLines& f, FILE* log)
{
    switch (LoadLines(path, f)) {
    case FileStatus::Ok:
        return true;
    case FileStatus::CannotOpen:
        WriteLog(log, QStringLiteral("Error opening %1 as input\n").arg(path));
        return false;
    case FileStatus::NotText:
        WriteLog(log, QStringLiteral("Error opening %1 as input: not a text file (binary or UTF-16)\n").arg(path));
        return false;
    }
    return false;
}

std::vector<std::string> CsvFields(std::string_view line)
{
    std::istringstream in(std::string(line) + '\n');
    return ReadCsvRow(in);
}

QString BadInputLine(long lineNumber, const char* reason)
{
    return QStringLiteral("\tError: Line Number %1, %2\n").arg(lineNumber).arg(QLatin1String(reason));
}

bool FileProgress::Cancelled(size_t lineIndex)
{
    if ((lineIndex & 0xFF) == 0 && !m_f.bytes.isEmpty())
        m_sink.SetProgress(static_cast<int>(m_f.ends[lineIndex] * 100 / m_f.bytes.size()));
    return m_sink.IsCancelled();
}

long NotImported(FILE* log, const QString& path, long lineNumber, const QString* dbError)
{
    if (dbError)
        WriteLog(log, QStringLiteral("\tError: Line Number %1, %2\n").arg(lineNumber).arg(*dbError));
    else
        WriteLog(log, QStringLiteral("\n****** Import Cancelled by user. **********\n"));
    WriteLog(log, QStringLiteral("File %1 was not imported.\n").arg(path));
    return dbError ? 1 : kFireImportCancelled;
}

void StartStaging(Database& db)
{
    if (TempFireTableExists(db)) {
        try {
            db.ExecuteSQL(QStringLiteral("DROP TABLE [vtlTempFire]"));
        } catch (const DbException&) {
        }
    }
    CreateTempFireTable(db);
}

} // namespace fireimport
