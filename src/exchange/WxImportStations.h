#pragma once

#include <QString>

#include <cstdio>

class CSIGStationSet;
class CWxSet;
class Database;
class ProgressSink;

// The question asked when a file's short id is the WRCC id of a catalogue
// station: the window side shows the dialog, tests answer from a script.
class WrccChooser
{
public:
    enum Choice { Skip = 0, First = 1, Second = 2 };
    virtual ~WrccChooser() = default;
    // first: import to the catalogue station's id; second: to the WRCC id.
    virtual Choice Choose(const QString& message, const QString& first, const QString& second) = 0;
};

// Writes text to the import log as UTF-8; no-op without a log.
void WriteLog(FILE* log, const QString& text);

class DbException;
// True when the error is the project being held by another program.
bool IsProjectBusy(const DbException& e);

// The blank values of a station an import adds: codes " ", numbers 0, the
// green and freeze dates of 1999. Name and ids are the caller's.
void SetNewStationDefaults(CSIGStationSet& rs);

// "Warning: ..." for a staged row whose PPTAMT is above 2.00 inches.
void WarnLargePrecip(FILE* log, CWxSet& row);

// Where one station id of a file goes.
struct ResolvedStation
{
    QString listed;  // the id as staged
    QString key;     // without surrounding blanks, upper case
    QString target;  // the catalogue station that receives the rows
    bool bSkip = false;
    bool bAdded = false;
    int obsHour = 13; // regular observation hour of the target
};

// Finds or adds the catalogue station of each file id. The weather readers
// differ only in what their log lines name.
class WxStationResolver
{
public:
    enum class Style {
        Fw13, // "Using WRCC station ID" names the file id; a skip names the catalogue id
        Fwx,  // both name the WRCC id
    };

    // humid: the flag new stations get for every fuel model.
    WxStationResolver(Database& db, FILE* log, WrccChooser* chooser, ProgressSink& sink, bool humid,
                      Style style);

    // Asks the chooser when needed, writes the log lines and adds a missing
    // target. Database errors reach the caller.
    ResolvedStation Resolve(const QString& listed);
    // Takes back the station Resolve added for st when none of its rows was
    // kept (a cancel rolled them back), with a log line.
    void Forget(const ResolvedStation& st);

    int m_nAdded = 0;

private:
    void AddStation(const QString& target, const QString& key);

    Database& m_db;
    FILE* m_pLog;
    WrccChooser* m_pChooser;
    ProgressSink& m_sink;
    bool m_bHumid;
    Style m_style;
};

// Counters of the day merge of one file.
struct DayMergeCounts
{
    long appended = 0;
    long duplicates = 0;
};

// Appends a station's staged daily observations to WXObs, one a day: a day
// that already has a row of the station, or a time already taken, is a
// duplicate. Then recomputes the station's derived columns. staged is open
// on the staging table; recordCount counts the staged rows taken.
void MergeStagedDays(Database& db, CWxSet& staged, const ResolvedStation& station, FILE* log,
                     ProgressSink& sink, long& recordCount, DayMergeCounts& counts);
