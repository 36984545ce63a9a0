#pragma once

#include <QSet>
#include <QString>

struct ProgramOptions;
class Database;

// Whether the live fuel index table answered the probes of the open under
// way: the upgrade of that table tells by it one that existed before this
// open from one made during it.
extern bool g_bLFITableExisted;

// The tables that answered the probes of one open. A table answers when a
// recordset on "SELECT * FROM " and its name opens; a failure of any kind
// counts as a missing table.
class TableProbes
{
public:
    // Probes the program's 37 tables in their fixed order; right after
    // vtlInit answers, brings its four newest columns in (UpgradeInitColumns).
    // Sets g_bLFITableExisted.
    void Run(Database& db);

    bool Has(const QString& table) const { return m_present.contains(table); }
    // True when one of the seventeen newer tables did not answer: the open
    // must ask before it upgrades.
    bool NewerTableMissing() const;

private:
    QSet<QString> m_present;
};

// True when "SELECT * FROM table" opens: the table (or view) is there.
bool ProbeTable(Database& db, const QString& table);

// Adds whichever of StartUpDay, FFMC, DMC and DC vtlInit lacks. Only the
// columns added here get first values (StartUpDay the row's GreenJulian, the
// Canadian codes 0); values already stored are kept. Every step drops its
// own database error.
void UpgradeInitColumns(Database& db);

// Creates the older tables that did not answer, without asking, in their
// fixed order. A creator that fails has shown its database error; the user is
// then told which table is missing, and the open goes on.
void CreateOlderTables(Database& db, const TableProbes& probes, const ProgramOptions& options);
