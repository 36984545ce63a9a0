#pragma once

// What the fire file readers share: the file held as lines, the progress and
// cancel check, the staging table and the lines that end a file that did not
// finish.

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class Database;
class ProgressSink;

namespace fireimport {

// A whole file split at line ends ("\n", an "\r" before it dropped); the
// last line needs no line end.
struct FileLines
{
    QByteArray bytes;
    std::vector<std::string_view> lines;
    std::vector<qint64> ends; // byte offset after each line
};

enum class FileStatus { Ok, CannotOpen, NotText };

FileStatus LoadLines(const QString& path, FileLines& f);

// Logs why the file cannot be read; true when it can.
bool OpenFile(const QString& path, FileLines& f, FILE* log);

// One comma-separated row of a line.
std::vector<std::string> CsvFields(std::string_view line);

// "\tError: Line Number n, reason\n"
QString BadInputLine(long lineNumber, const char* reason);

// Progress by bytes read, every 256 lines; the cancel request every line.
class FileProgress
{
public:
    FileProgress(ProgressSink& sink, const FileLines& f) : m_sink(sink), m_f(f) {}
    bool Cancelled(size_t lineIndex);

private:
    ProgressSink& m_sink;
    const FileLines& m_f;
};

// Thrown out of a file's loop when the user cancels.
struct Cancelled
{
};

// Ends a file that did not finish: the transaction has rolled back. 1 for a
// database error, kFireImportCancelled for a cancel.
long NotImported(FILE* log, const QString& path, long lineNumber, const QString* dbError);

// Drops a leftover staging table (an error is ignored) and creates it anew.
void StartStaging(Database& db);

} // namespace fireimport
