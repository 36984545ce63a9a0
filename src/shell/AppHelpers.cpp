/*
 * Helpers for the variable sort order, angle conversion and the version stamp. The order lives in
 * theApp and is saved to the options table when one is available; its text and its sort clause are
 * both looked up from the same number.
 */
#include "shell/AppHelpers.h"

#include "database/CVTLOptsSet.h"
#include "platform/text/CFormat.h"
#include "shell/CVantrelApp.h"

#include <QDateTime>

QString GetSortOrderText(int order)
{
    switch (order) {
    case 1:
        return QStringLiteral("Current variable sort order: Alphabetical");
    case 2:
        return QStringLiteral("Current variable sort order: Group (WX/NFDRS/CFDR)");
    default:
        // The order variables were numbered in, said without the table's name.
        return QStringLiteral("Current variable sort order: Variable ID");
    }
}

QString VariableSort(int order)
{
    if (order == 1)
        return QStringLiteral("[Variable Name]");
    if (order == 2)
        return QStringLiteral("[OptionType],[VarID]");
    return QStringLiteral("[VarID]");
}

// The range test comes first since the remainder of a negative number can be negative: -3 would
// give -2. With it, -3 or 7 counts as 0 and gives 1.
int NextSortOrder(int order)
{
    if (order < 0 || order > 2)
        order = 0;
    return (order + 1) % 3;
}

int StepVarSortOrder(Database* db)
{
    // The program's value is stepped before the database is looked at, so the order changes even
    // when it cannot be stored.
    theApp.m_nVarSortOrder = NextSortOrder(theApp.m_nVarSortOrder);
    const int order = theApp.m_nVarSortOrder;
    if (!db)
        return order;
    CVTLOptsSet opts(db);
    opts.Open();
    if (!opts.IsEOF()) {
        opts.Edit();
        opts.m_VarSortOrder = order;
        opts.Update();
    }
    return order;
}

void DMSToDecimal(int degrees, int minutes, int seconds, double* result)
{
    if (degrees >= 0)
        *result = degrees + minutes / 60.0 + seconds / 3600.0;
    else
        *result = degrees - minutes / 60.0 - seconds / 3600.0;
}

QString BuildVersionStamp()
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy-HH:mm"));
    return CFormat("VT+%s %s %s", "5.0 build", theApp.m_strBuildId.toUtf8().constData(),
                             now.toUtf8().constData());
}
