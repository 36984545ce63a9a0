#pragma once

#include <QString>

class GridCtrl;

// The four columns of a grid of graph lines: a drop list of `choices` under
// `firstHeading`, then "Color", "Width" (1 to 10) and "Line Style".
void SetUpLineColumns(GridCtrl& grid, const char* firstHeading, const QString& choices);
