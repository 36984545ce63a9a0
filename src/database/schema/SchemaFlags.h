#pragma once

// What one open of a project finds while it brings the schema up to date.
// The table creators and column upgraders raise these; the end of the open
// reads them.
struct SchemaFlags
{
    bool m_bUpgraded = false;        // the schema was changed
    bool m_bCauseFlagAdded = false;  // cause-flag columns of the fire options were added
    bool m_bCheckDailyObs = false;   // weather hours and daily flags must be computed again
};
