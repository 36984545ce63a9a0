#pragma once

#include <QString>

class CFiresSet;

// Every fire column from the fire staging table, in CFiresSet's order: the
// statement to open the staged set with.
QString StagedFiresSql();

// Appends the staged fires (a set open on the fire staging table) to the
// table of fires (a set open on Fires; it lists the new rows only once it is
// requeried), leaving out each one whose (unit, fire number) an agency's
// Fires rows, or an earlier staged row, already hold; returns how many were
// left out. agencyId 0 checks each staged row against its own agency. Fire
// numbers compare by character codes, case included. One transaction: a
// database error rolls every append back and reaches the caller.
int MoveStagedFires(CFiresSet& staged, CFiresSet& fires, long agencyId);

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Database;
class PreparedStatement;

// One fire's columns as the imports write them to Fires, in CFiresSet's
// order; a column whose bit is clear in present is null. Text is UTF-8, the
// row's texts held in one buffer.
struct FireValues
{
    enum Column : unsigned {
        kAgency, kRegion, kUnit, kSubunit, kNumber, kAcres, kName, kCause, kLat, kLon, kDiscovery, kContain,
        kMet, kForid, kIrwinid, kColumnCount
    };
    unsigned present = 0;
    long agency = 0, region = 0, unit = 0, subunit = 0, cause = 0;
    double acres = 0, lat = 0, lon = 0;

    bool Has(Column c) const { return present & (1u << c); }
    void Set(Column c) { present |= 1u << c; }
    void Clear(Column c) { present &= ~(1u << c); }
    void SetAgency(long v) { agency = v, Set(kAgency); }
    void SetRegion(long v) { region = v, Set(kRegion); }
    void SetUnit(long v) { unit = v, Set(kUnit); }
    void SetSubunit(long v) { subunit = v, Set(kSubunit); }
    void SetCause(long v) { cause = v, Set(kCause); }
    void SetAcres(double v) { acres = v, Set(kAcres); }
    void SetLat(double v) { lat = v, Set(kLat); }
    void SetLon(double v) { lon = v, Set(kLon); }
    // A text column (number, name, the dates, FORID, IRWINID): its value,
    // valid until the next SetText; setting it makes it present.
    std::string_view Text(Column c) const
    {
        const unsigned k = TextSlot(c);
        return std::string_view(m_text).substr(m_at[k], m_size[k]);
    }
    void SetText(Column c, std::string_view v);
    // Binds column c at index i of stmt, NULL when it is not present.
    void Bind(PreparedStatement& stmt, int i, Column c) const;

private:
    static unsigned TextSlot(Column c)
    {
        switch (c) {
        case kNumber: return 0;
        case kName: return 1;
        case kDiscovery: return 2;
        case kContain: return 3;
        case kMet: return 4;
        case kForid: return 5;
        default: return 6;
        }
    }
    std::string m_text;
    unsigned m_at[7] = {}, m_size[7] = {};
};

// Writes fires through statements prepared once: rows appended with their
// present columns only (one statement per set of columns), or whole rows
// through a caller's statement. The connection's write bookkeeping (open
// sets on Fires) runs before the first write. Errors throw DbException.
class FireWriter
{
public:
    explicit FireWriter(Database& db);
    ~FireWriter();
    FireWriter(const FireWriter&) = delete;
    FireWriter& operator=(const FireWriter&) = delete;

    void Append(const FireValues& row);
    // Runs sql with the row's 13 written columns (AgencyID .. StrategyMet)
    // bound first and extra, when not null, bound last.
    void Run(const char* sql, const FireValues& row, const long long* extra = nullptr);

private:
    PreparedStatement& Prepare(const std::string& sql);

    Database& m_db;
    std::vector<std::pair<std::string, std::unique_ptr<PreparedStatement>>> m_stmts; // by text
    std::vector<std::pair<unsigned, PreparedStatement*>> m_appends;                  // by columns
};

// MoveStagedFires over rows held in memory, in the same order and with the
// same result: appends each row whose (agency, unit, fire number) Fires or
// an earlier row does not already hold; returns how many were left out.
int AppendNewFires(Database& db, std::vector<FireValues>& rows, long agencyId);

// A set of fire keys (agency, region, unit, fire number) held flat: the
// numbers in one buffer, an open-addressed table of entry indices. Entries
// keep the order they were added in.
class FireKeySet
{
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    void Reserve(size_t n);
    size_t Size() const { return m_entries.size(); }
    // The key's entry, or npos.
    size_t Find(long agency, long region, long unit, std::string_view number) const;
    // The key's entry, added when it was not held; second tells which.
    std::pair<size_t, bool> Insert(long agency, long region, long unit, std::string_view number);

private:
    struct Entry
    {
        long agency, region, unit;
        size_t hash;
        size_t at, size; // the number in m_text
    };
    static size_t Hash(long agency, long region, long unit, std::string_view number);
    size_t Slot(size_t hash, long agency, long region, long unit, std::string_view number) const;
    void Rehash(size_t tableSize);

    std::vector<Entry> m_entries;
    std::string m_text;
    std::vector<size_t> m_slots; // entry index + 1; 0 is free
};
