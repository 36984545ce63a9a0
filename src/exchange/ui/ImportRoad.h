#pragma once

#include <utility>
#include <vector>

#include "exchange/WxImportStations.h"
#include "platform/file/WholeFileStream.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <memory>

class Database;
class QWidget;

// The pieces every file import of the import dialog shares: choosing the
// files, the import log, and the completion dialog.

// Opens the multi-file dialog in the last-used folder; the chosen full paths
// in the dialog's order, empty when cancelled. Updates the last-used folder.
QStringList ChooseImportFiles(QWidget* parent, const QString& defExt, const QString& filter);

// The import log: gathered in memory while the run goes on and written
// whole onto its reserved "VTL%05d.txt" report name when it ends, in the
// folder of db's project (without one, the temporary report folder).
class ImportLog
{
public:
    explicit ImportLog(const Database* db = nullptr) : m_pDb(db) {}
    ~ImportLog(); // finishes
    ImportLog(const ImportLog&) = delete;
    ImportLog& operator=(const ImportLog&) = delete;

    // Reserves the name and writes title (a format with one %s for the
    // start time). When no log can be made, says so, naming the folder and
    // the reason; false then.
    bool Open(const char* title);
    // Writes text with %s replaced by the current time.
    void WriteStamped(const char* format);
    // Writes the log onto the reserved name. When it cannot, says so,
    // removes the name and leaves Path() empty; false then.
    bool Finish();

    FILE* File() const { return m_pStream ? m_pStream->File() : nullptr; }
    // The log's file; empty when there is none.
    const QString& Path() const { return m_strPath; }

private:
    const Database* m_pDb;
    QString m_strPath; // the reserved name
    std::unique_ptr<WholeFileStream> m_pStream;
};

// The current local time as the logs write it.
QString ImportLogTime();

// Runs one file's import. A database error is logged with the file as not
// imported, sets *stored (the file's count of stored records) to 0 and counts
// as one error; when it is the project being held by another program,
// busyFile is set to path and the run is to stop there.
long GuardedFileImport(const QString& path, FILE* log, QString& busyFile, const std::function<long()>& import,
                       long* stored = nullptr);

// The closing message of a run of paths: summary, unless the project was
// busy at busyFile. Then the plain busy text when that was the run's first
// file, else the summary and the files left out.
QString RunOutcomeMessage(const QStringList& paths, const QString& busyFile, const QString& summary);

// "Records imported: <total>\n" of a run's files, each with the records it
// stored (appended or updated, never those read), then for more than one
// file a line "   <file name>: <count>" for each, in the order read;
// "Nothing was imported.\n" when the total is 0.
QString ImportedCountsText(const std::vector<std::pair<QString, long>>& files);

// The completion summary of a run: "Import Complete.", the error count and
// the counts of ImportedCountsText, without a closing newline.
QString ImportCompleteText(long errors, const std::vector<std::pair<QString, long>>& files);

// Asks the WRCC question on the GUI thread, from any thread.
class GuiWrccChooser : public WrccChooser
{
public:
    explicit GuiWrccChooser(QWidget* raiseAfter = nullptr) : m_pRaise(raiseAfter) {}
    Choice Choose(const QString& message, const QString& first, const QString& second) override;

private:
    QWidget* m_pRaise;
};
