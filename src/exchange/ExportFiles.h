#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>

class Database;
class Recordset;

// Shared pieces of the export writers: the output file, row keeping and
// delimited values.

// Remembers a recordset's current row and makes it current again when it
// goes out of scope, so the window showing the set keeps its place.
class KeepCurrentRow
{
public:
    explicit KeepCurrentRow(Recordset& rs);
    ~KeepCurrentRow();
    KeepCurrentRow(const KeepCurrentRow&) = delete;
    KeepCurrentRow& operator=(const KeepCurrentRow&) = delete;

private:
    Recordset& m_rs;
    long m_nRow = 0;
};

// An export file: gathered in memory and written whole by Commit, so a
// failed export leaves an older file as it was. Lines are written with CR LF
// ends.
class ExportFile
{
public:
    explicit ExportFile(const QString& path);
    ~ExportFile(); // an uncommitted file is dropped

    // False with Error() set ("ERROR: Unable to create output file:\n<path>").
    bool Open();
    // Raw bytes; false when the file is not open or failed.
    bool Write(const char* data, qint64 size);
    bool Write(const std::string& bytes) { return Write(bytes.data(), qint64(bytes.size())); }
    // Text whose "\n" become CR LF, written as UTF-8.
    bool WriteText(const QString& text);
    // Writes the file; false with Error() set when it could not be written.
    // A file in place but not made durable is written, with Error() saying
    // so.
    bool Commit();
    void Cancel();

    QString Error() const { return m_strError; }
    const QString& Path() const { return m_strPath; }

private:
    QString m_strPath;
    QByteArray m_bytes;
    QString m_strError;
    bool m_bOpen = false;
    bool m_bFailed = false;
};

// Writes an export file: opened, filled by `fill` (which returns the
// records it wrote) and committed. False with *error set when the file
// cannot be made (`openError` when one is given) or written; *written is 0
// until the file is committed. A file in place but not made durable is
// written, with *error saying so.
bool FillExportFile(const QString& path, long* written, QString* error, const std::function<long(ExportFile&)>& fill,
                    const QString& openError = QString());

// "ERROR: Unable to create output file:\n<path>".
QString CreateFileError(const QString& path);
// "ERROR: Unable to write output file:\n<path>\n<why>".
QString WriteFileError(const QString& path, const QString& why);

// A text value for a delimited line: in double quotes, inner quotes
// doubled, when it holds the delimiter (when there is one), a double quote
// or a line break; else unchanged.
QString QuoteDelimited(const QString& value, const QString& delimiter);

// "\n" as CR LF, as UTF-8 bytes.
QByteArray CrLfBytes(const QString& text);

// Now, as the export headers print it: "%m/%d/%Y   at  %I:%M:%S %p".
QString ExportPrintedOn();
// The first lines of an export's header: the title, when and from which
// run it was printed, and the database.
QString ExportHeading(const QString& title, Database& db);
