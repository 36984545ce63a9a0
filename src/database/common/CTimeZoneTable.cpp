/*
 * The constructor fills a fixed list of zones, and lookups scan it in row order, so that order
 * settles the inexact matches.
 */
#include "database/common/CTimeZoneTable.h"

CTimeZoneTable::CTimeZoneTable()
    : m_zones{
          {"EST", "Eastern Standard Time", -5},
          {"CST", "Central Standard Time", -6},
          {"MST", "Mountain Standard Time", -7},
          {"PST", "Pacific Standard Time", -8},
          {"HST", "Hawaii-Aleutian Standard Time", -10},
          {"AKST", "Alaska Standard Time", -9},
          {"AST", "Atlantic Standard Time", -4},
          {"CHST", "Chamorro Standard Time", 10},
          {"SST", "Samoa Standard Time", -11},
      }
{
}

TimeZoneInfo CTimeZoneTable::Find(std::string key) const
{
    // The first-letter pass below calls front() on the key, which is undefined for an empty
    // string.
    if (key.empty())
        return m_zones.front();
    for (const TimeZoneInfo& zone : m_zones) {
        if (zone.m_strAbbrev == key)
            return zone;
    }
    // A daylight or state code still lands on a zone of its first letter.
    for (const TimeZoneInfo& zone : m_zones) {
        // "CDT" gives CST, which is listed before CHST; "cdt" matches nothing and gets row 0.
        if (zone.m_strAbbrev.front() == key.front())
            return zone;
    }
    return m_zones.front();
}
