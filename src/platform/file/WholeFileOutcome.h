#pragma once

// How a write, a move or a copy ended, for callers that say more than
// whether it was done.
enum class WholeFileOutcome {
    NotInPlace, // the target is as it was (a move's source too)
    NotDurable, // in place, but its folder could not be synced: a power cut may still lose the name
    Durable,    // in place and synced
    Cancelled,  // the user cancelled a wait for another writer: the target is as it was
};
