#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class CClimAnalysis;
class CReportOptionsSet;

// The common frame of the engine's text reports: the clock they print,
// the temporary file they are written into and where the file goes after.

// The reports' clock; tests install a fixed one (an empty one restores the
// system clock). Returns the previous one.
using ReportClock = std::function<QDateTime()>;
ReportClock SetReportClock(ReportClock clock);
QDateTime ReportNow();
// "%m/%d/%Y   at  %I:%M:%S %p" of the report clock.
QString ReportPrintedOnTime();

// The column delimiter of a report options Delimiter value: 1 a tab, 2 a
// comma, 3 and 4 a pipe, anything else one blank.
QString ReportDelimiter(long delimiter);

inline QByteArray U8(const QString& text) { return text.toUtf8(); }

// A report being written: the text is gathered here and written to the
// temporary report file by Close.
class Database;

class ReportFile
{
public:
    // Reserves the temporary file in the folder of db's project; false after
    // telling the user.
    bool Open(const Database* db);
    ReportFile& operator<<(const QString& text)
    {
        m_text += text;
        return *this;
    }
    // Writes the text whole into the reserved file; false, after telling the
    // user, when it could not be written.
    bool Close();

    QString m_strPath;
    QString m_text;
};

// How many reports could not be written since the program started; a
// caller that runs several compares the number before and after.
int ReportWriteFailures();
// For a report written without ReportFile; file, when given, is the file
// that could not be written, and reason the system's words for why.
void CountReportWriteFailure(const QString& file = QString(), const QString& reason = QString());
// A file counted as failed: its name and why.
struct ReportWriteFailure
{
    QString name;
    QString reason;
};
// The failures counted with a file, from failure number `from` on.
std::vector<ReportWriteFailure> NamedReportWriteFailures(int from);

// The heading every report shares: printed-on line, database line, "\n",
// then the options' header block. The options set is open on its row
// (none when at EOF).
QString ReportPrintedLines(CClimAnalysis& engine);
QString ReportHeaderBlock(CClimAnalysis& engine, CReportOptionsSet& options);

// The end of every report. With auto-save the text is written under
// fileName in the auto-save folder (on whatever file system that is) and
// that path is returned, or an empty one after counting the file as not
// written; the project folder is not used. Else the report is closed into
// its temporary file, which with showWindow opens in a "TextFile" window
// titled title, with helpPage the page F1 opens there, else stays; its path
// is returned (empty when it could not be written).
QString FinishReport(CClimAnalysis& engine, ReportFile& report, const QString& fileName, bool showWindow,
                     const QString& title, const QString& helpPage = QString());

// A name part that stays inside its folder: not empty, no separator, no "..".
bool IsPlainFileNamePart(const QString& name);
// The stem of an auto-saved file of a variable: its short name (a trimmed
// copy when asked) when that is a plain name part, else "Var<VarID>".
QString AutoSaveFileStem(const QString& shortName, int varIndex, bool trimmed);
