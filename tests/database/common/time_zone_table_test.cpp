/*
 * Checks a table of nine time zones, first its rows by position and then its lookup by text key.
 * Both tests read a freshly built table, so the rows come from its constructor.
 */
#include <gtest/gtest.h>

#include "database/common/CTimeZoneTable.h"

namespace {

TEST(TimeZoneTable, RowsInOrder)
{
    const CTimeZoneTable table;
    const struct { const char* abbrev; int offset; } rows[] = {
        {"EST", -5}, {"CST", -6},  {"MST", -7},   {"PST", -8}, {"HST", -10},
        {"AKST", -9}, {"AST", -4}, {"CHST", 10}, {"SST", -11},
    };
    ASSERT_EQ(table.m_zones.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(table.m_zones[i].m_strAbbrev, rows[i].abbrev);
        EXPECT_EQ(table.m_zones[i].m_nUtcOffset, rows[i].offset);
    }
    EXPECT_EQ(table.m_zones[4].m_strName, "Hawaii-Aleutian Standard Time");
    EXPECT_EQ(table.m_zones[7].m_strName, "Chamorro Standard Time");
}

// An exact abbreviation wins, then the first row sharing the key's first letter, then row 0. So
// "CH" gives CST, which stands before CHST, and "ATL" gives AKST, which stands before AST. Case
// counts: "hst" matches no letter and falls to EST.
TEST(TimeZoneTable, Find)
{
    const CTimeZoneTable table;
    const struct { const char* key; const char* abbrev; int offset; } cases[] = {
        {"", "EST", -5},     {"EST", "EST", -5},   {"AST", "AST", -4},   {"CHST", "CHST", 10},
        {"A", "AKST", -9},   {"ATL", "AKST", -9},  {"CH", "CST", -6},    {"est", "EST", -5},
        {"hst", "EST", -5},  {"HSTX", "HST", -10}, {"EDT", "EST", -5},   {"PDT", "PST", -8},
        {"ADT", "AKST", -9}, {"CA", "CST", -6},    {"AZ", "AKST", -9},   {"WA", "EST", -5},
        {"1", "EST", -5},    {"Z", "EST", -5},     {"SST", "SST", -11},  {"M", "MST", -7},
    };
    for (const auto& c : cases) {
        const TimeZoneInfo zone = table.Find(c.key);
        EXPECT_EQ(zone.m_strAbbrev, c.abbrev) << '"' << c.key << '"';
        EXPECT_EQ(zone.m_nUtcOffset, c.offset) << '"' << c.key << '"';
    }
}

} // namespace
