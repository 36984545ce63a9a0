/*
 * Gathers an export in memory and puts it on disk in one step, with helpers for its text.
 * FillExportFile runs the whole path: Open checks the target, the fill callback adds bytes through
 * Write or WriteText, and Commit hands them to WriteWholeFile. m_bOpen and m_bFailed decide
 * whether writes and the commit are taken, so Open must succeed first.
 */
#include "exchange/ExportFiles.h"

#include "database/CRunSave.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Recordset.h"
#include "platform/file/WholeFile.h"
#include "platform/time/DateTime.h"

#include <QFileInfo>

#include <utility>

// m_nRow stays 0 when there is no current row, and the destructor then restores nothing. The
// recordset must outlive this object.
KeepCurrentRow::KeepCurrentRow(Recordset& rs) : m_rs(rs)
{
    if (rs.IsOpen() && !rs.IsBOF() && !rs.IsEOF())
        m_nRow = rs.GetAbsolutePosition();
}

KeepCurrentRow::~KeepCurrentRow()
{
    if (m_nRow <= 0 || !m_rs.IsOpen())
        return;
    // An exception leaving a destructor would end the program.
    try {
        m_rs.SetAbsolutePosition(m_nRow);
    } catch (const DbException&) {
        // The row went away meanwhile; the set stays where the walk left it.
    }
}

ExportFile::ExportFile(const QString& path) : m_strPath(path) {}

ExportFile::~ExportFile() = default;

bool ExportFile::Open()
{
    // A missing or read-only folder, or a folder in place of the file, fails
    // here, before anything is gathered.
    const QFileInfo target(m_strPath);
    const QFileInfo folder(target.absolutePath());
    if (m_strPath.isEmpty() || target.isDir() || !folder.isDir() || !folder.isWritable()) {
        m_strError = CreateFileError(m_strPath);
        // Nothing resets this, so after a failure a new ExportFile is needed.
        m_bFailed = true;
        return false;
    }
    m_bOpen = true;
    return true;
}

bool ExportFile::Write(const char* data, qint64 size)
{
    if (m_bFailed || !m_bOpen)
        return false;
    m_bytes.append(data, qsizetype(size));
    return true;
}

bool ExportFile::WriteText(const QString& text)
{
    const QByteArray bytes = CrLfBytes(text);
    return Write(bytes.constData(), bytes.size());
}

bool ExportFile::Commit()
{
    // Commit without Open, after Cancel or for a second time ends here. An earlier message, such
    // as Open's, is kept.
    if (m_bFailed || !m_bOpen) {
        Cancel();
        if (m_strError.isEmpty())
            m_strError = CreateFileError(m_strPath);
        return false;
    }
    m_bOpen = false;
    QString reason;
    // Starts as the plain failure, so only an explicit NotDurable counts as written.
    WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
    if (!WriteWholeFile(m_strPath, std::exchange(m_bytes, QByteArray()), &reason, &outcome)) {
        // In place but not made durable: written, with the warning.
        if (outcome == WholeFileOutcome::NotDurable) {
            m_strError = NotDurableMessage(m_strPath, reason);
            return true;
        }
        m_strError = WriteFileError(m_strPath, reason);
        m_bFailed = true;
        return false;
    }
    return true;
}

void ExportFile::Cancel()
{
    m_bOpen = false;
    m_bytes.clear();
}

QString CreateFileError(const QString& path)
{
    return QStringLiteral("ERROR: Unable to create output file:\n%1").arg(path);
}

QString WriteFileError(const QString& path, const QString& why)
{
    return QStringLiteral("ERROR: Unable to write output file:\n%1\n%2").arg(path, why);
}

QString QuoteDelimited(const QString& value, const QString& delimiter)
{
    // The empty delimiter is ruled out first because contains finds an empty string in any text,
    // which would quote every value.
    const bool quote = (!delimiter.isEmpty() && value.contains(delimiter)) ||
                       value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\n')) ||
                       value.contains(QLatin1Char('\r'));
    if (!quote)
        return value;
    QString inner = value;
    // The value a"b comes out as "a""b".
    inner.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QByteArray CrLfBytes(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // Pairs are first reduced to LF; otherwise CR LF would come out as CR CR LF.
    bytes.replace("\r\n", "\n");
    bytes.replace("\n", "\r\n");
    return bytes;
}

QString ExportPrintedOn()
{
    return QString::fromStdString(DateTime::GetCurrentTime().Format("%m/%d/%Y   at  %I:%M:%S %p"));
}

bool FillExportFile(const QString& path, long* written, QString* error, const std::function<long(ExportFile&)>& fill,
                    const QString& openError)
{
    if (written)
        *written = 0;
    ExportFile file(path);
    if (!file.Open()) {
        if (error)
            *error = openError.isEmpty() ? file.Error() : openError;
        return false;
    }
    // fill runs only after a successful Open. To give up it can call Cancel, which makes Commit
    // fail; if it throws, the gathered bytes are dropped and *written stays 0.
    const long count = fill(file);
    const bool committed = file.Commit();
    // A file written but not made durable keeps its warning.
    if (error)
        *error = file.Error();
    if (!committed)
        return false;
    if (written)
        *written = count;
    return true;
}

QString ExportHeading(const QString& title, Database& db)
{
    QString heading = title + QLatin1Char('\n');
    heading += ReportPrintedOnLine(ExportPrintedOn());
    heading += QStringLiteral("   using database: %1\n").arg(db.GetDatabaseName());
    return heading;
}
