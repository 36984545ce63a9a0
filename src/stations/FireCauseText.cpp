#include "stations/FireCauseText.h"

#include "database/CFiresSet.h"
#include "database/FireCauses.h"
#include "platform/db/Database.h"

#include <QVariant>

namespace {

// The cause's short description in the cause code table; empty when the
// table has no such row or leaves it blank.
QString TableCauseName(Database& db, int cause)
{
    return db
        .QueryValue(QStringLiteral("SELECT [Descr] FROM [refFStatisticalCause] WHERE [StatisticalCause] = ?"),
                    {cause})
        .toString()
        .trimmed();
}

} // namespace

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
    const int cause = FireCause(fire);
    QString name = FireCauseName(cause);
    if (name.isEmpty() && fire.m_pDatabase)
        name = TableCauseName(*fire.m_pDatabase, cause);
    return name.isEmpty() ? number : number + QLatin1Char(' ') + name;
}
