/*
 * Checks and stores edits to weather stations, to SIGs with their members and weights, and to the
 * four levels of fire agencies, regions, units and subunits. Checks return a message, with an
 * empty string meaning that the input passed; SaveAgency and SaveUnitRow check and write in one
 * call, while station and SIG checks are separate and belong before the write. Changes made of
 * several statements run inside a Transaction that ends with Commit. After a station is written,
 * the registered listeners are told. SQL for the unit levels is put together from the names that
 * UnitTable, UnitIdColumn and UnitParentColumn return.
 */
#include "stations/StationEdits.h"

#include "database/CSIGStationSet.h"
#include "database/CWxSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/db/StatementHandle.h"
#include "platform/text/TypedNumber.h"

#include <QHash>

#include <map>

namespace {

// Unlike trimmed(), this keeps leading blanks, so they still count when stored ids and names are
// compared.
QString TrimRight(const QString& s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

std::map<int, StationWrittenListener>& StationWrittenListeners()
{
    // Created at the first call, so a listener can register during static initialisation
    // elsewhere. The map is ordered by key, which makes the calling order the order of
    // registration.
    static std::map<int, StationWrittenListener> listeners;
    return listeners;
}

} // namespace

int AddStationWrittenListener(StationWrittenListener listener)
{
    // Keys start at 1 and are not handed out again after a removal, so an old key cannot remove
    // someone else's listener.
    static int lastKey = 0;
    StationWrittenListeners()[++lastKey] = std::move(listener);
    return lastKey;
}

void RemoveStationWrittenListener(int key)
{
    StationWrittenListeners().erase(key);
}

std::vector<StationListRow> StationListRows(Database* db, bool showAll)
{
    std::vector<StationListRow> rows;
    try {
        if (!showAll) {
            std::vector<StationWithWeather> withWx;
            // A failure here is caught on its own so that the full station list below can still be
            // tried.
            try {
                withWx = StationsWithWeather(db);
            } catch (const DbException&) {
            }
            // The full list is the fallback when no station with weather was found. If some were
            // found but none is exact, the result is an empty list, not the fallback.
            if (!withWx.empty()) {
                for (const auto& s : withWx)
                    if (s.exact)
                        rows.push_back({s.id, s.exactName});
                return rows;
            }
        }
        StatementHandle cat(*db, QStringLiteral("SELECT StationID, Name FROM WxStation ORDER BY StationID"));
        while (cat.Step())
            rows.push_back({cat.Text(0), cat.Text(1)});
    } catch (const DbException&) {
    }
    // After a database error this holds the rows read up to that point, possibly none.
    return rows;
}

QString ValidateStation(Database* db, bool isNew, const QString& stationId, const QString& name)
{
    // The id is checked for a new station only; an edit has just its name tested.
    if (isNew) {
        if (stationId.size() != 6)
            return QStringLiteral("ERROR: StationID must contain 6 digits.\n");
        // Compared with '0' to '9' because QChar::isDigit would also accept the digits of other
        // scripts.
        for (QChar c : stationId)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return QStringLiteral("ERROR: StationID must contain 6 digits.\nNo blanks or characters.");
        StatementHandle same(*db, QStringLiteral("SELECT 1 FROM WxStation WHERE StationID = ?1"));
        same.BindText(1, stationId);
        if (same.Step())
            return QStringLiteral("ERROR: StationID %1 already exists!\n").arg(stationId);
    }
    if (name.trimmed().isEmpty())
        return QStringLiteral("ERROR: Station name can not be blank.\n");
    return {};
}

long RegularObsHourToStore(const QString& chosen, bool isNew, bool oldHourNull, long oldHour)
{
    bool ok = false;
    // "13:00" gives 13 and " 9" gives 9. Text whose first two characters are no number, an empty
    // choice included, falls back to the old hour, or to the default when there is none.
    const long hour = chosen.left(2).trimmed().toLong(&ok);
    if (ok)
        return hour;
    return isNew || oldHourNull ? kDefaultRegularObsHour : oldHour;
}

void StoreObsHourFlags(Database* db, const QString& stationId, int obsHour)
{
    CWxSet wx(db);
    // Set before Open so that the flags are worked out on this station's observations and no
    // others.
    wx.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(stationId);
    wx.Open();
    wx.SetDailyObsFlags(obsHour);
    wx.Close();
}

void WriteStationRow(Database* db, CSIGStationSet& stations, bool isNew, long oldHour,
                     bool oldHourNull)
{
    Transaction trans(*db);
    // Taken before Update, because the set's members need not describe the written row afterwards.
    const bool hourNull = stations.IsFieldNull(&stations.m_RegSchedObs);
    const long hour = stations.m_RegSchedObs;
    const QString id = stations.m_StationID;
    try {
        stations.Update();
    } catch (...) {
        // Takes the set out of its edit or add state before the error travels on to the caller.
        stations.CancelUpdate();
        throw;
    }
    // The flags depend on the hour, so they are redone for a new station, when the hour goes to or
    // from NULL, and when its value changes. NULL counts as the default hour.
    if (isNew || hourNull != oldHourNull || (!hourNull && hour != oldHour))
        StoreObsHourFlags(db, id, int(hourNull ? kDefaultRegularObsHour : hour));
    // Row and flags become permanent together. Listeners run after this, so they can read the
    // stored data, and an exception from one of them no longer undoes the write.
    trans.Commit();
    // A copy: a listener may remove itself.
    const std::map<int, StationWrittenListener> listeners = StationWrittenListeners();
    for (const auto& [key, listener] : listeners)
        listener(db, id);
}

void DeleteStationWeather(Database* db, const QString& stationId)
{
    // Removes the observations and the station's SIG memberships together; the WxStation row is
    // not touched here.
    Transaction trans(*db);
    db->ExecuteSQL(QStringLiteral("DELETE FROM WXObs WHERE StationID = ?"), {stationId});
    db->ExecuteSQL(QStringLiteral("DELETE FROM vtlSIGCatalog WHERE StationID = ?"), {stationId});
    trans.Commit();
}

QString CheckNewSIGName(Database* db, const QString& typedName)
{
    const QString name = typedName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("ERROR: SIG Name can not be blank.\n");
    // Measured after trimming, so blanks around the typed name do not count towards the 14.
    if (name.size() > 14)
        return QStringLiteral("ERROR: SIG Name can not exceed 14 characters.\n");
    // Stored names compare as fixed-width text: case and trailing blanks
    // do not count.
    StatementHandle same(*db, QStringLiteral("SELECT SIG FROM vtlSIGS"));
    while (same.Step())
        if (TrimRight(same.Text(0)).compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("ERROR: SIG %1 already exists.\nSIG Name must be unique.\n")
                .arg(name);
    return {};
}

void SaveSIG(Database* db, bool isNew, const QString& name, const QString& description,
             const QStringList& memberIds)
{
    Transaction trans(*db);
    // An existing name is used exactly as given because it has to match the stored key; only a new
    // one is trimmed.
    const QString sig = isNew ? name.trimmed() : name;
    if (isNew)
        db->ExecuteSQL(QStringLiteral("INSERT INTO vtlSIGS (SIG, DESCRIPTION, WEIGHTED) VALUES (?, ?, 0)"),
                       {sig, description});
    else
        db->ExecuteSQL(QStringLiteral("UPDATE vtlSIGS SET DESCRIPTION = ? WHERE SIG = ?"),
                       {description, sig});

    QStringList existing;
    {
        // The inner block ends this query before rows of the same table are deleted and inserted.
        StatementHandle members(*db, QStringLiteral("SELECT StationID FROM vtlSIGCatalog WHERE SIG = ?1"));
        members.BindText(1, sig);
        while (members.Step())
            existing << TrimRight(members.Text(0));
    }
    for (const QString& id : existing) {
        // An item may carry text after the id, so a stored id stays when some item begins with it:
        // "123456 North Fork" keeps 123456.
        const bool stays = std::any_of(memberIds.begin(), memberIds.end(), [&](const QString& m) {
            return m.startsWith(id, Qt::CaseInsensitive);
        });
        // Just the dropped members are deleted. Emptying the list and inserting it anew would
        // reset the weights of the remaining ones to 1.0.
        if (!stays)
            db->ExecuteSQL(QStringLiteral("DELETE FROM vtlSIGCatalog WHERE SIG = ? AND StationID = ?"),
                           {sig, id});
    }
    for (const QString& item : memberIds) {
        const QString id = item.left(6);
        // Skips members already stored as well as repeats within the list, since ids inserted
        // below join the same list.
        if (existing.contains(TrimRight(id)))
            continue;
        db->ExecuteSQL(QStringLiteral("INSERT INTO vtlSIGCatalog (SIG, StationID, WeightFactor) "
                                      "VALUES (?, ?, 1.0)"),
                       {sig, id});
        existing << TrimRight(id);
    }
    trans.Commit();
}

void DeleteSIG(Database* db, const QString& name)
{
    Transaction trans(*db);
    // Members go before the SIG itself, so at no step does a membership name a SIG that is gone.
    db->ExecuteSQL(QStringLiteral("DELETE FROM vtlSIGCatalog WHERE SIG = ?"), {name});
    db->ExecuteSQL(QStringLiteral("DELETE FROM vtlSIGS WHERE SIG = ?"), {name});
    trans.Commit();
}

QString CheckWeights(const QStringList& weights)
{
    for (const QString& w : weights) {
        double v = 0.0;
        const bool ok = ReadTypedNumber(w, v);
        // The negated test refuses NaN along with zero and negative numbers. An empty list passes.
        if (!ok || !(v > 0.0))
            return QStringLiteral("ERROR: All weights must be greater than zero!");
    }
    return {};
}

void SaveWeights(Database* db, const QString& sig,
                 const std::vector<std::pair<QString, double>>& weights)
{
    Transaction trans(*db);
    for (const auto& [id, w] : weights)
        db->ExecuteSQL(QStringLiteral("UPDATE vtlSIGCatalog SET WeightFactor = ? WHERE SIG = ? AND "
                                      "StationID = ?"),
                       {w, sig, id});
    trans.Commit();
}

const char* UnitTable(UnitLevel level)
{
    switch (level) {
    case UnitLevel::Agency: return "FireAgency";
    case UnitLevel::Region: return "FireRegions";
    case UnitLevel::Unit: return "FireUnits";
    case UnitLevel::Subunit: return "FireSubunits";
    }
    return "";
}

const char* UnitIdColumn(UnitLevel level)
{
    switch (level) {
    case UnitLevel::Agency: return "AgencyID";
    case UnitLevel::Region: return "RegionID";
    case UnitLevel::Unit: return "UnitID";
    case UnitLevel::Subunit: return "SubunitID";
    }
    return "";
}

const char* UnitParentColumn(UnitLevel level)
{
    switch (level) {
    // An agency has no parent, so callers must branch on the level before using the result as
    // text, as UnitListRows does.
    case UnitLevel::Agency: return nullptr;
    case UnitLevel::Region: return "AgencyID";
    case UnitLevel::Unit: return "RegionID";
    case UnitLevel::Subunit: return "UnitID";
    }
    return nullptr;
}

long NextUnitId(Database* db, UnitLevel level)
{
    const QByteArray sql = QByteArray("SELECT MAX(") + UnitIdColumn(level) + ") FROM " +
                           UnitTable(level);
    StatementHandle q(*db, QString::fromLatin1(sql));
    // MAX over an empty table still returns one row, holding NULL, so the null test is what
    // recognises the first id. The maximum covers the whole table, not one parent: with 7 as the
    // highest id the result is 8. Nothing is reserved until the caller inserts the row.
    if (!q.Step() || q.IsNull(0))
        return 1;
    return long(q.Int(0)) + 1;
}

std::vector<std::pair<long, QString>> UnitListRows(Database* db, UnitLevel level, long parentId)
{
    QByteArray sql = QByteArray("SELECT ") + UnitIdColumn(level) + ", Name FROM " + UnitTable(level) +
                     " WHERE ";
    // Agencies ignore parentId and are limited to those not marked permanent, which is how
    // SaveAgency inserts them.
    if (level == UnitLevel::Agency)
        sql += "Permanent = 0";
    else
        sql += QByteArray(UnitParentColumn(level)) + " = " + QByteArray::number(qlonglong(parentId));
    sql += QByteArray(" ORDER BY ") + UnitIdColumn(level);
    std::vector<std::pair<long, QString>> rows;
    StatementHandle q(*db, QString::fromLatin1(sql));
    while (q.Step())
        rows.emplace_back(long(q.Int(0)), q.Text(1));
    return rows;
}

QString UnitRowName(Database* db, UnitLevel level, long id)
{
    StatementHandle q(*db, QStringLiteral("SELECT Name FROM %1 WHERE %2 = ?1")
                               .arg(QLatin1String(UnitTable(level)), QLatin1String(UnitIdColumn(level))));
    q.BindInt(1, id);
    // An empty result stands for a missing row as well as for an empty name.
    return q.Step() ? q.Text(0) : QString();
}

namespace {

// Works depth first: an agency's regions, their units and their subunits go before the agency's
// own row. It opens no transaction, so the caller has to hold one around the whole tree.
void DeleteBelow(Database* db, UnitLevel level, long id)
{
    if (level != UnitLevel::Subunit) {
        // Counts on UnitLevel being declared from agency down to subunit without gaps.
        const auto child = UnitLevel(int(level) + 1);
        // The ids are collected and the query closed before the recursion starts, so no open read
        // is left on a table whose rows are being deleted.
        std::vector<long> ids;
        {
            const QByteArray sql = QByteArray("SELECT ") + UnitIdColumn(child) + " FROM " +
                                   UnitTable(child) + " WHERE " + UnitParentColumn(child) + " = ?1";
            StatementHandle q(*db, QString::fromLatin1(sql));
            q.BindInt(1, id);
            while (q.Step())
                ids.push_back(long(q.Int(0)));
        }
        for (long c : ids)
            DeleteBelow(db, child, c);
    }
    db->ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                       .arg(QLatin1String(UnitTable(level)), QLatin1String(UnitIdColumn(level))),
                   {qlonglong(id)});
}

} // namespace

void DeleteUnitCascade(Database* db, UnitLevel level, long id)
{
    Transaction trans(*db);
    DeleteBelow(db, level, id);
    trans.Commit();
}

QString SaveAgency(Database* db, bool isNew, long id, const QString& typedName)
{
    const QString name = typedName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("ERROR: Agency Name can not be blank!\n");
    {
        StatementHandle same(*db, QStringLiteral("SELECT AgencyID FROM FireAgency WHERE Name = ?1"));
        same.BindText(1, name);
        // When renaming, the agency's own row is passed over, so saving an unchanged name
        // succeeds.
        while (same.Step())
            if (isNew || same.Int(0) != id)
                return QStringLiteral("ERROR: Agency Name '%1' already exists!\n").arg(name);
    }
    // The caller supplies the id for a new agency too, for example from NextUnitId.
    if (isNew)
        db->ExecuteSQL(QStringLiteral("INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (?, ?, 0)"),
                       {qlonglong(id), name});
    else
        db->ExecuteSQL(QStringLiteral("UPDATE FireAgency SET Name = ? WHERE AgencyID = ?"),
                       {name, qlonglong(id)});
    return {};
}

QString SaveUnitRow(Database* db, UnitLevel level, bool isNew, long id, long parentId,
                    const QString& typedCode, const QString& typedName)
{
    const QString code = typedCode.trimmed();
    const QString name = typedName.trimmed();
    if (code.isEmpty())
        return QStringLiteral("ERROR: The code field can not be blank!");
    if (name.isEmpty())
        return QStringLiteral("ERROR: The name field can not be blank!");
    // Code and name share the Name column: "05" and "North Fork" are stored as "05 North Fork".
    // SplitUnitName cuts at the first blank, so a code gets back whole only if it contains none.
    const QString stored = code + QLatin1Char(' ') + name;
    const QLatin1String table(UnitTable(level)), idCol(UnitIdColumn(level)),
        parentCol(UnitParentColumn(level));
    // Needs a level below agency, since an agency has no parent column. An update changes the name
    // alone and leaves the row under its present parent.
    if (isNew)
        db->ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2, %3, Name) VALUES (?, ?, ?)")
                           .arg(table, idCol, parentCol),
                       {qlonglong(id), qlonglong(parentId), stored});
    else
        db->ExecuteSQL(QStringLiteral("UPDATE %1 SET Name = ? WHERE %2 = ?").arg(table, idCol),
                       {stored, qlonglong(id)});
    return {};
}

std::pair<QString, QString> SplitUnitName(const QString& stored)
{
    // Trimmed first, so that a code followed by nothing but blanks does not yield a name made of
    // blanks.
    const QString s = TrimRight(stored);
    const int blank = s.indexOf(QLatin1Char(' '));
    // Without a blank the whole text is the code and the name is empty.
    if (blank < 0)
        return {s, QString()};
    return {s.left(blank), s.mid(blank + 1)};
}
