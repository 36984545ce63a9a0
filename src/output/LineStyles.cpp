/*
 * Maps the numbers 0 to 4 to style names and back through one table; an unknown name or number
 * falls back to entry 0, Solid.
 */
#include "output/LineStyles.h"

namespace {
const char* const kNames[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot"};
}

int LineStyleFromName(const QString& name)
{
    for (int i = 1; i < 5; ++i) {
        if (name == QLatin1String(kNames[i])) {
            return i;
        }
    }
    return 0;
}

QString LineStyleName(int style)
{
    return QString::fromLatin1(style >= 0 && style < 5 ? kNames[style] : kNames[0]);
}

QString LineStyleList()
{
    QString list;
    for (const char* name : kNames) {
        list += QLatin1String(name) + '\n';
    }
    return list;
}
