#pragma once

#include <QString>

// Graph line styles by name, in list order: "Solid", "Dash", "Dot",
// "DashDot", "DashDotDot" (numbers 0 to 4).
int LineStyleFromName(const QString& name);
QString LineStyleName(int style);
// The five names as a grid cell list, each followed by a line end.
QString LineStyleList();
