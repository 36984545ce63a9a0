#pragma once

#include <QString>

#include <cstdint>

class CFiresSet;

// What a fire's StatisticalCause means, for every reader of it. The causes
// are agency 1's statistical cause codes: 1 lightning, 2 to 32 human. The
// agencies 2 to 5 store some human causes under numbers of their own; every
// other agency, and a fire without one, stores the causes as they are.

// The cause of a stored code.
int FireCause(bool agencyNull, long agencyId, int stored);
// The code stored for a cause; the inverse of FireCause.
int StoredFireCause(bool agencyNull, long agencyId, int cause);
// The cause of the set's current fire; 0 when it has none.
int FireCause(const CFiresSet& fire);

// "Lightning", "Equipment Use", ... for causes 1 to 9; empty for the rest.
QString FireCauseName(int cause);

// Human cause flags: bit c - 1 chooses cause c.
inline constexpr std::uint32_t kAllHumanCauseFlags = 1022; // causes 2 to 10

// Whether a run of the cause type counts a fire of the cause: 1 lightning
// only; 2 the human causes of the flags (every human cause when the flags
// are 1 or less); any other type lightning and the human causes of the flags.
bool CountsForCauses(int cause, int causeType, std::uint32_t causeFlags);

// The SQL a fire filter appends for the cause type and flags, from the same
// rule; empty for any other type. Beside the flags' causes it lets code 99
// through, as the filter always has, though no choice counts it.
QString FireCauseClause(int causeType, std::uint32_t causeFlags);
