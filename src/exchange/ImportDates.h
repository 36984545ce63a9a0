#pragma once

#include "platform/time/DateTime.h"

#include <string_view>

// Reads a date the fire files write, never by the user's locale:
// M/D/YYYY or YYYY-MM-DD, optionally followed (after a blank or "T") by
// H:MM[:SS] with an optional AM or PM. Blanks around the text are ignored.
// False when the text is empty, has anything else, or names no real moment.
bool ParseImportDate(std::string_view text, DateTime& out);
