/*
 * Reads the station catalogue into two maps, one keyed by the id as written and one by its lower
 * case, then looks up each id that has weather in both. The first catalogue row in id order wins
 * when keys collide.
 */
#include "database/StationsWithWeather.h"

#include "platform/db/Database.h"
#include "platform/db/StatementHandle.h"

#include <QHash>

namespace {

QString TrimRight(const QString& s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

} // namespace

std::vector<StationWithWeather> StationsWithWeather(Database* db)
{
    QHash<QString, QString> exact, folded;
    {
        StatementHandle cat(*db, QStringLiteral("SELECT StationID, Name FROM WxStation ORDER BY StationID"));
        while (cat.Step()) {
            const QString id = TrimRight(cat.Text(0));
            if (!exact.contains(id))
                exact.insert(id, cat.Text(1));
            if (!folded.contains(id.toLower()))
                folded.insert(id.toLower(), cat.Text(1));
        }
    }
    std::vector<StationWithWeather> out;
    StatementHandle wx(*db, QStringLiteral("SELECT DISTINCT StationID FROM WXObs ORDER BY StationID"));
    while (wx.Step()) {
        StationWithWeather s;
        s.id = TrimRight(wx.Text(0));
        const auto it = exact.constFind(s.id);
        s.exact = it != exact.constEnd();
        if (s.exact)
            s.exactName = it.value();
        // Only the first six characters count here, while exact compares the whole id. The cut can
        // expose a blank, hence the second trim: "12345 78" becomes "12345".
        s.name = folded.value(TrimRight(s.id.left(6)).toLower());
        out.push_back(s);
    }
    return out;
}
