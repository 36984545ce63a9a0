#pragma once

// The rating state file's text: 86 lines, one number each, in a fixed
// order. Numbers are written and read with '.' whatever the locale.

#include <string>

struct RatingState;

// The text of state; false when a value cannot be written.
bool FormatStateText(const RatingState& state, std::string& text);
// Reads text into state: 0 when every line came in, else the number of the
// first line that is missing, too long, not a number or out of its field's
// range; state is then unchanged.
int ParseStateText(const std::string& text, RatingState& state);
// Reads the start of the file fd has open, from offset 0 whoever else reads
// it: as much as shows every line a load looks at, or that one is too long.
// False on a read error.
bool ReadStateText(int fd, std::string& text);
