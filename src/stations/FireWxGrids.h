#pragma once

#include <QString>

// ORDER BY bodies of the column sorts of the fires browser (11 columns),
// the weather editor (32) and the NFDRS 2016 viewer (17); empty for a
// column out of range.
QString FiresSortString(int col, bool ascending);
QString WxSortString(int col, bool ascending);
QString Nfdrs2016SortString(int col, bool ascending);

// The WXObs column of each weather editor column, and its heading.
constexpr int kWxGridColumns = 32;
QString WxColumnField(int col);
QString WxColumnHeading(int col);
