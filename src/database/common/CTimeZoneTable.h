#pragma once

#include <string>
#include <vector>

// One known time zone.
struct TimeZoneInfo
{
    std::string m_strAbbrev;  // upper case, 3 or 4 letters
    std::string m_strName;
    int m_nUtcOffset = 0;     // standard time minus UTC, whole hours
};

// The fixed list of time zones a station can be in, with a lookup by code.
class CTimeZoneTable
{
public:
    CTimeZoneTable();

    // Exact abbreviation first, then the first zone sharing the key's first
    // character, else the first row. Never fails.
    TimeZoneInfo Find(std::string key) const;

    // Fixed order: row 0 is the default of Find.
    std::vector<TimeZoneInfo> m_zones;
};
