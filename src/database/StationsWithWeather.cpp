#include "database/StationsWithWeather.h"

#include "platform/db/Database.h"
#include "platform/db/DbException.h"

#include <QHash>

#include <sqlite3.h>

namespace {

QString TrimRight(const QString& s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

class Query
{
public:
    Query(Database* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db->Handle(), sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            const QString err = QString::fromUtf8(sqlite3_errmsg(db->Handle()));
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw DbException(err);
        }
    }
    ~Query() { sqlite3_finalize(m_stmt); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    bool Next() { return sqlite3_step(m_stmt) == SQLITE_ROW; }
    QString Text(int col) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return text ? QString::fromUtf8(text) : QString();
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace

std::vector<StationWithWeather> StationsWithWeather(Database* db)
{
    QHash<QString, QString> exact, folded;
    {
        Query cat(db, "SELECT StationID, Name FROM WxStation ORDER BY StationID");
        while (cat.Next()) {
            const QString id = TrimRight(cat.Text(0));
            if (!exact.contains(id))
                exact.insert(id, cat.Text(1));
            if (!folded.contains(id.toLower()))
                folded.insert(id.toLower(), cat.Text(1));
        }
    }
    std::vector<StationWithWeather> out;
    Query wx(db, "SELECT DISTINCT StationID FROM WXObs ORDER BY StationID");
    while (wx.Next()) {
        StationWithWeather s;
        s.id = TrimRight(wx.Text(0));
        const auto it = exact.constFind(s.id);
        s.exact = it != exact.constEnd();
        if (s.exact)
            s.exactName = it.value();
        s.name = folded.value(TrimRight(s.id.left(6)).toLower());
        out.push_back(s);
    }
    return out;
}
