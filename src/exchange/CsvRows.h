#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

// Helpers of the comma-separated readers. Text is bytes; bytes 0x80 to 0xFF
// never reach a field.

// Strips blanks, tabs, line ends, vertical tabs, form feeds and bytes 0x80 to
// 0xFF from both ends, in place; returns s.
std::string& TrimString(std::string& s);

// One row of fields from the stream: commas separate fields, double quotes
// quote (two inside quotes stand for one), a line end or the end of input
// ends the row. An ended stream gives an empty list.
std::vector<std::string> ReadCsvRow(std::istream& in);
// The same over one line, its line end implied.
std::vector<std::string> ReadCsvRow(std::string_view line);
// The same into row, reusing its strings.
void ReadCsvRow(std::string_view line, std::vector<std::string>& row);

// Position of the first column named name (both trimmed, ASCII case
// ignored), or -1.
int FindCsvColumn(const std::string& name, const std::vector<std::string>& columns);
