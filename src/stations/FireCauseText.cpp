#include "stations/FireCauseText.h"

#include "database/CFiresSet.h"
#include "database/FireCauses.h"

QString FireCauseNumber(const CFiresSet& fire)
{
    if (fire.IsFieldNull(&fire.m_StatisticalCause))
        return {};
    return QString::number(FireCause(fire));
}

QString FireCauseLabel(const CFiresSet& fire)
{
    const QString number = FireCauseNumber(fire);
    if (number.isEmpty())
        return number;
    const QString name = FireCauseName(FireCause(fire));
    return name.isEmpty() ? number : number + QLatin1Char(' ') + name;
}
