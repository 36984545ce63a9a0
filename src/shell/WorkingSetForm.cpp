/*
 * Turns the SIG/Station entry chosen on a working-set form into list items, data years and station
 * grid rows, checks what the user typed, and writes the form back to the database. The entry text
 * is the key: IsSIGEntry, StationIdOfEntry and SIGNameOfEntry take it apart, and FindDataYears,
 * LoadStationRows and StoreWorkingSet build on them. FindDataYears derives a year range from
 * weather, user values and fuel models, which Caption, Tip, PickStartYear and PickEndYear then
 * read. StationRowOf and StoreStationRows share one fixed column numbering, so a column moved in
 * one must move in the other. Refusals of user input come back as message texts, an empty text
 * meaning success, while failed updates are thrown on to the caller.
 */
#include "shell/WorkingSetForm.h"

#include "database/StationsWithWeather.h"

#include "database/CSIGSet.h"
#include "database/CSIGStationSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CVantrelSet.h"
#include "database/common/ConstantTables.h"
#include "database/common/DateWeatherHelpers.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/db/StatementHandle.h"
#include "database/UserVarTables.h"
#include "platform/text/CFormat.h"
#include "platform/text/TypedNumber.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// A lookup bound to one id, prepared on first use.
class IdLookup
{
public:
    IdLookup(Database* db, QByteArray sql) : m_db(db), m_sql(std::move(sql)) {}

    // Bound to id and stepped once; false when there is no row.
    bool First(const QString& id)
    {
        if (!m_stmt)
            m_stmt = StatementHandle(*m_db, QString::fromUtf8(m_sql));
        // The statement is reused from id to id, so the previous run is rewound before a new id is
        // bound and stepped.
        m_stmt.Rewind();
        m_stmt.BindText(1, id);
        return m_stmt.Step();
    }
    // Goes on with the id bound by the last First, so it may be called only after First returned
    // true.
    bool Next() { return m_stmt.Step(); }
    QString Text() const { return m_stmt.Text(0); }
    // The year of the first row's date, or 0 when there is none.
    int YearOf(const QString& id)
    {
        if (!First(id))
            return 0;
        // Reading stops at the first character that is no digit, so a date text such as 2015-06-01
        // gives 2015. A text without a leading number gives 0, the same answer as no row, and
        // callers treat 0 as "no year".
        return std::atoi(std::string(m_stmt.Bytes(0)).c_str());
    }
    bool Exists(const QString& id) { return First(id); }

private:
    Database* m_db;
    QByteArray m_sql;
    StatementHandle m_stmt;
};

// Appended straight after "WHERE StationID = ?1", hence the leading blank and AND. A row counts
// only if it is hourly and has a value in every column named here, so one missing reading takes
// that hour out of the search for the first and last year.
const char* const kCompleteHourly =
    " AND DailyObs = 0 AND SolarRadiation IS NOT NULL AND ObsDate IS NOT NULL AND Temp IS NOT "
    "NULL AND RH IS NOT NULL AND PPTAMT IS NOT NULL AND WS IS NOT NULL AND TmpMax IS NOT NULL AND "
    "TmpMin IS NOT NULL AND RHMin IS NOT NULL AND HourlyPrecip IS NOT NULL";

// The one-row lookups of the data years, each prepared when first needed.
struct YearLookups
{
    explicit YearLookups(Database* db)
        : members(db, "SELECT StationID FROM vtlSIGCatalog WHERE SIG = ?1"),
          wxFirst(db, "SELECT ObsDate FROM WXObs WHERE StationID = ?1 AND ObsDate IS NOT NULL "
                      "ORDER BY ObsDate LIMIT 1"),
          wxLast(db, "SELECT ObsDate FROM WXObs WHERE StationID = ?1 ORDER BY ObsDate DESC "
                     "LIMIT 1"),
          hourlyFirst(db, QByteArray("SELECT ObsDate FROM WXObs WHERE StationID = ?1") +
                              kCompleteHourly + " ORDER BY ObsDate LIMIT 1"),
          hourlyLast(db, QByteArray("SELECT ObsDate FROM WXObs WHERE StationID = ?1") +
                             kCompleteHourly + " ORDER BY ObsDate DESC LIMIT 1"),
          anyHourly(db, "SELECT 1 FROM WXObs WHERE StationID = ?1 AND DailyObs = 0 LIMIT 1"),
          fuelModel(db, "SELECT NFDRSFM FROM WxStation WHERE StationID = ?1"),
          hasUserVals(UserVarTablesExist(db)),
          userFirst(db, "SELECT ObsDate FROM vtlUserVals WHERE StationID = ?1 AND ObsDate IS NOT "
                        "NULL ORDER BY ObsDate LIMIT 1"),
          userLast(db, "SELECT ObsDate FROM vtlUserVals WHERE StationID = ?1 ORDER BY ObsDate "
                       "DESC LIMIT 1")
    {
    }

    // A station without a catalogue row gives an empty model, which IsModernFuelModel counts as
    // not modern.
    QString FuelModel(const QString& id)
    {
        return fuelModel.First(id) ? fuelModel.Text() : QString();
    }
    QStringList MemberIds(const QString& sigName)
    {
        QStringList ids;
        for (bool row = members.First(sigName); row; row = members.Next())
            ids << members.Text().trimmed();
        return ids;
    }

    IdLookup members, wxFirst, wxLast, hourlyFirst, hourlyLast, anyHourly, fuelModel;
    // Found out once, at construction. WidenByUserValues tests it before it uses userFirst or
    // userLast: their SQL names a table that may not exist, and being prepared on first use they
    // do no harm until then.
    bool hasUserVals;
    IdLookup userFirst, userLast;
};

// Reads all ids and closes its recordset before returning, so LoadStationRows can edit catalogue
// rows without this query still being open.
QStringList MemberIds(Database* db, const QString& sigName)
{
    QStringList ids;
    CStationInSIGSet members(db);
    members.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(sigName);
    members.Open();
    for (; !members.IsEOF(); members.MoveNext())
        ids << members.m_StationID.trimmed();
    members.Close();
    return ids;
}

// The month/day text of a date cell.
QString MonthDay(const DateTime& d)
{
    return d.GetStatus() == DateTime::valid ? QString::fromStdString(d.Format("%m/%d"))
                                            : QString();
}

// Cuts towards zero and holds the result in the int range: 2.9 gives 2, -2.9 gives -2 and 1e12
// gives 2147483647. The limits are applied before the cast because converting a double that does
// not fit is undefined; NaN and infinity give 0.
long WholeOf(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<long>(std::clamp(std::trunc(v), double(INT_MIN), double(INT_MAX)));
}

// Two null dates are the same and a null differs from any other date. A date that is neither null
// nor valid equals nothing, not even another such date, so StoreStationRows counts it as a change.
bool SameDate(const DateTime& a, const DateTime& b)
{
    const bool aNull = a.GetStatus() == DateTime::null;
    const bool bNull = b.GetStatus() == DateTime::null;
    if (aNull || bNull)
        return aNull && bNull;
    if (a.GetStatus() != DateTime::valid || b.GetStatus() != DateTime::valid)
        return false;
    // Compared with half a second of slack, so a rounding difference between two date values is
    // not taken for an edit.
    return std::fabs((a - b).GetTotalSeconds()) < 0.5;
}

// Update that leaves edit mode when it fails: a recordset must not be left
// editing while the exception unwinds past it.
void UpdateOrCancel(Recordset& rs)
{
    try {
        rs.Update();
    } catch (...) {
        // A failure of CancelUpdate is swallowed, so that the throw below still passes on the
        // error of Update, which tells the caller what went wrong.
        try {
            rs.CancelUpdate();
        } catch (...) {
        }
        throw;
    }
}

} // namespace

int AtoI(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return std::atoi(bytes.constData());
}

namespace {

// A box's text that is no whole number, refused in words naming the box.
QString Unreadable(const char* box, const TypedWhole& w, const char* end = "")
{
    // Gives the box name, a colon, the refusal and the tail. ValidateWorkingSet passes two line
    // breaks as the tail, ParseWhole nothing.
    return QStringLiteral("%1: %2%3").arg(QLatin1String(box), w.refusal, QLatin1String(end));
}

// An edit's whole number as the form stores it, empty being null: the words
// refusing any other text, else empty.
QString ParseWhole(const char* box, const QString& text, long& value, bool& isNull)
{
    // value and isNull are filled in even when the text is refused, so the caller must look at the
    // returned message before using them.
    const TypedWhole w = ReadTypedWhole(text);
    isNull = w.empty;
    value = w.value;
    return w.Refused() ? Unreadable(box, w) : QString();
}

} // namespace

// The comparison minds case: an entry beginning with "sig" is handled as a station.
bool IsSIGEntry(const QString& entry) { return entry.startsWith(QLatin1String("SIG")); }

// "241513 - RIDGE - EAST" gives "241513": the first separator counts, so a dash in the name does
// no harm. A bare id without a separator passes through, trimmed and then cut.
QString StationIdOfEntry(const QString& entry)
{
    const int dash = entry.indexOf(QLatin1String(" - "));
    return (dash >= 0 ? entry.left(dash) : entry).trimmed().left(6);
}

// The prefix "SIG - " is six characters long, which is why the name starts at position 6;
// BuildSIGStationList writes the same prefix. An entry of six characters or fewer gives an empty
// name.
QString SIGNameOfEntry(const QString& entry) { return entry.mid(6).left(20); }

QString FuelModelText(const QString& fuelModel)
{
    if (fuelModel.trimmed().isEmpty())
        return QStringLiteral(" ");
    // The list is one text with a line for each model, so the search is for the letter together
    // with its separator, such as "V - ", and the line is then cut out of the text.
    const int at = g_strFuelModelList.indexOf(fuelModel.left(1) + QLatin1String(" - "));
    if (at < 0)
        return QString();
    int end = g_strFuelModelList.indexOf(QLatin1Char('\n'), at);
    // The last line may have no line break after it; it then runs to the end of the list.
    if (end < 0)
        end = g_strFuelModelList.size();
    return g_strFuelModelList.mid(at, std::min(end - at, 63));
}

// Looks only at the entry text, not at the database: an entry that is neither blank nor a SIG is
// reported as a station without hourly observations. Call it only once the hourly commands are
// known to be unavailable.
QString HourlyUnavailableReason(const QString& entry)
{
    if (entry.trimmed().isEmpty())
        return QStringLiteral("Choose a station with hourly observations in the SIG/Station list.");
    if (IsSIGEntry(entry))
        return QStringLiteral("Hourly commands work on one station: choose a station instead of the SIG "
                              "in the SIG/Station list.");
    return QStringLiteral("Station %1 has no hourly observations (\"R\" records) to use: import hourly "
                          "weather for it, or choose another station.")
        .arg(StationIdOfEntry(entry));
}

// The empty test must come first, since at(0) needs a character. Lower case letters do not count
// as modern models.
bool IsModernFuelModel(const QString& fuelModel)
{
    return !fuelModel.isEmpty() && fuelModel.at(0) >= QLatin1Char('V') &&
           fuelModel.at(0) <= QLatin1Char('Z');
}

// Days up to 28 fit every month and return at once, 0 included. 30 in February gives 28 in leap
// years too, and 31 in June gives 30. Outside February a day above 31 is returned unchanged;
// ValidateWorkingSet is what refuses it.
int ClampDay(int day, const QString& monthName)
{
    if (day <= 28)
        return day;
    const int month = MonthNameToNumber(monthName);
    if (month == 2)
        return 28;
    if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11))
        return 30;
    return day;
}

namespace {

// Why a blank start year is no slip of the user's: the entry gives no years
// at all. Empty when it gives some.
QString NoDataYearsReason(const WorkingSetCheck& f)
{
    // An upper year below 1 stands for "no years", just as DataYears::last is 0 when nothing was
    // found.
    if (f.yearUpper >= 1)
        return QString();
    std::vector<const WorkingSetCheck::Station*> modern;
    for (const WorkingSetCheck::Station& s : f.stations)
        if (IsModernFuelModel(s.fuelModel))
            modern.push_back(&s);
    if (modern.empty())
        return QStringLiteral("The working set's station or SIG has no weather data years to work from: import "
                              "its weather, or choose another station or SIG.\n\n");
    // Counts all stations, not just the modern ones, so a SIG with a single member also gets this
    // wording. modern.front() is then that one station.
    if (f.stations.size() == 1)
        return QStringLiteral("Station %1 is on NFDRS 2016 fuel model %2, which uses the years of complete hourly "
                              "weather records, and the station has none, so there are no years to work from.\n"
                              "Import its hourly weather with solar radiation, or choose an NFDRS 1978/1988 fuel "
                              "model.\n\n")
            .arg(modern.front()->id.trimmed(), modern.front()->fuelModel.left(1));
    return QStringLiteral("The NFDRS 2016 fuel models (V to Z) use the years of complete hourly weather records, "
                          "and a station of the SIG on one of them has none, so there are no years to work from.\n"
                          "Import its hourly weather with solar radiation, or choose an NFDRS 1978/1988 fuel "
                          "model.\n\n");
}

} // namespace

// Shared by ValidateWorkingSet and StoreWorkingSet, so the same mistake is refused in the same
// words when checking and when saving.
QString YearOrderProblem(long startYear, long endYear)
{
    if (startYear > endYear)
        return QStringLiteral("ERROR: End year can not be less then Start Year.\n\n");
    return QString();
}

// The checks run in a fixed order and the first failure ends them, so the user gets one message at
// a time. Later checks rely on earlier ones: the year order is tested only when both years are
// readable and not zero, as a blank end year would otherwise be reported as lying before the start
// year.
QString ValidateWorkingSet(const WorkingSetCheck& f)
{
    if (f.entryIndex < 0)
        return QStringLiteral("ERROR: No SIG or Station selected for Active Working Set.\n\n");
    const TypedWhole startYear = ReadTypedWhole(f.startYear);
    const TypedWhole endYear = ReadTypedWhole(f.endYear);
    const int start = startYear.value;
    const int end = endYear.value;
    if (startYear.Refused())
        return Unreadable("ERROR: Start year", startYear, "\n\n");
    // Only here is the reason from NoDataYearsReason added: when the entry offers no years, the
    // blank box is a result of the data and the user needs to hear what to import or choose.
    if (start == 0)
        return QStringLiteral("ERROR: Start year can not zero or blank.\n\n") + NoDataYearsReason(f);
    if (endYear.Refused())
        return Unreadable("ERROR: End year", endYear, "\n\n");
    if (end == 0)
        return QStringLiteral("ERROR: End year can not zero or blank.\n\n");
    // Needed besides the range tests below: with data years 2000 to 2020, a start of 2010 and an
    // end of 2005 both lie in range.
    if (const QString order = YearOrderProblem(start, end); !order.isEmpty())
        return order;
    // Both limits are allowed years. If the lower limit is above the upper one, as with the unset
    // DataYears values 2030 and 0, no year passes.
    if (start < f.yearLower || start > f.yearUpper)
        return CFormat("ERROR: Start year must be from %d - %d\n\n", f.yearLower,
                                 f.yearUpper);
    if (end < f.yearLower || end > f.yearUpper)
        return CFormat("ERROR: End year must be from %d - %d\n\n", f.yearLower,
                                 f.yearUpper);
    if (f.periodIndex < 0)
        return QStringLiteral("ERROR: Analysis period length can not be blank.\n\n");
    if (f.startMonthIndex < 0)
        return QStringLiteral("ERROR: Start month can not be blank.\n\n");
    if (f.endMonthIndex < 0)
        return QStringLiteral("ERROR: End month can not be blank.\n\n");
    const TypedWhole startDay = ReadTypedWhole(f.startDay);
    if (startDay.Refused())
        return Unreadable("ERROR: Start day", startDay, "\n\n");
    if (startDay.value == 0)
        return QStringLiteral("ERROR: Start day can not be zero or blank.\n\n");
    // The month is not considered, so 30 February passes this check; ClampDay brings the day down
    // to the month when StoreWorkingSet saves it.
    if (startDay.value > 31)
        return QStringLiteral("ERROR: Start day can not be greater than 31.\n\n");
    const TypedWhole endDay = ReadTypedWhole(f.endDay);
    if (endDay.Refused())
        return Unreadable("ERROR: End day", endDay, "\n\n");
    if (endDay.value == 0)
        return QStringLiteral("ERROR: End day can not be zero or blank.\n\n");
    if (endDay.value > 31)
        return QStringLiteral("ERROR: End day can not be greater than 31.\n\n");
    for (const auto& s : f.stations) {
        // Kept in a named variable because the messages below pass CFormat a pointer into its
        // bytes.
        const QByteArray id = s.id.toUtf8();
        if (s.name.trimmed().isEmpty())
            return CFormat("ERROR: No name for Station %s!", id.constData());
        // A single blank, which FuelModelText gives for a station without a model, sorts below 'A'
        // and is refused here as well. The empty test protects at(0).
        if (s.fuelModel.isEmpty() || s.fuelModel.at(0) < QLatin1Char('A') ||
            s.fuelModel.at(0) > QLatin1Char('Z'))
            return CFormat("ERROR: No NFDRS fuel model for Station %s!", id.constData());
        // A class text that does not begin with a number reads as 0 and so fails the range test;
        // blank classes need no test of their own. The climate class below works the same way.
        const short slope = static_cast<short>(AtoI(s.slopeClass));
        if (slope < 1 || slope > 5)
            return CFormat("ERROR: No slope class for Station %s!", id.constData());
        const short climate = static_cast<short>(AtoI(s.climateClass));
        if (climate < 1 || climate > 4)
            return CFormat("ERROR: No climate class for Station %s!", id.constData());
    }
    return QString();
}

SIGStationList BuildSIGStationList(Database* db, const QString& sigStation)
{
    SIGStationList list;
    QString chosen;
    CSIGStationSet catalogue(db);
    // A condition that is never true opens the recordset without rows. nameOf then sets a filter
    // and requeries this one recordset for each station instead of opening a new one.
    catalogue.m_strFilter = QStringLiteral("1 = 0");
    catalogue.Open();
    auto nameOf = [&](const QString& id) {
        catalogue.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(id.left(6));
        catalogue.Requery();
        // A station missing from the catalogue gets an empty name and is still listed, as its id
        // and the separator.
        return catalogue.IsEOF() ? QString() : catalogue.m_Name;
    };
    // The choice is remembered by text, not by position, because the sort at the end moves the
    // items.
    auto add = [&](const QString& text, int data, bool select) {
        list.items.push_back({text, data});
        if (select)
            chosen = text;
    };

    // A database error while reading the weather stations is not passed on: the list is then built
    // from the user values and the SIGs alone. Other kinds of exception, and database errors
    // further down, still reach the caller.
    try {
        for (const StationWithWeather& st : StationsWithWeather(db))
            add(st.id + QLatin1String(" - ") + st.name, 0,
                !st.id.isEmpty() && st.id == sigStation.trimmed());
    } catch (const DbException&) {
    }

    if (UserVarTablesExist(db)) {
        StatementHandle s(*db, QStringLiteral("SELECT DISTINCT StationID FROM vtlUserVals ORDER BY StationID"));
        while (s.Step()) {
            const QString id = s.Text(0).trimmed();
            // Item texts begin with the station id, so a prefix test without regard to case finds
            // the stations that the weather loop has already listed.
            const bool listed = std::any_of(list.items.begin(), list.items.end(), [&](auto& i) {
                return i.text.startsWith(id, Qt::CaseInsensitive);
            });
            if (!listed)
                add(id + QLatin1String(" - ") + nameOf(id), 0,
                    !id.isEmpty() && id == sigStation.trimmed());
        }
    }

    CSIGSet sigs(db);
    sigs.Open();
    for (; !sigs.IsEOF(); sigs.MoveNext()) {
        // Built in the same form in which StoreWorkingSet stores a SIG, prefix included, so the
        // stored text can be compared whole. Stations are stored as the bare id and are compared
        // by id above.
        const QString text = QStringLiteral("SIG - ") + sigs.m_SIG;
        add(text, 1, text == sigStation);
    }
    sigs.Close();
    catalogue.Close();

    // Stable, so items whose texts differ only in case keep the order in which they were added,
    // stations ahead of SIGs.
    std::stable_sort(list.items.begin(), list.items.end(), [](const auto& a, const auto& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    // chosen stays null until add selects something, and selected then keeps its -1. If two items
    // have the chosen text, the later one is selected.
    if (!chosen.isNull()) {
        for (size_t i = 0; i < list.items.size(); ++i)
            if (list.items[i].text == chosen)
                list.selected = static_cast<int>(i);
    }
    return list;
}

// The hourly test comes first because FindDataYears sets both years to 0 in that case, which would
// otherwise read as having no weather at all.
QString DataYears::Caption() const
{
    if (anyModern && !hourlyComplete)
        return QStringLiteral("No Suitable Hourly Data");
    if (first < 1 || last < 1)
        return QStringLiteral("No Weather Data");
    return CFormat("Data Years (%d - %d)", first, last);
}

QString DataYears::Tip() const
{
    if (!anyModern)
        return QString();
    if (!hourlyComplete)
        return QStringLiteral("The NFDRS 2016 fuel models (V to Z) use the years of complete hourly weather "
                              "records, and a station on one of them has none.\nImport its hourly weather with "
                              "solar radiation, or choose an NFDRS 1978/1988 fuel model.");
    // With merging, hourly years only widen the weather years and exclude none, so there is
    // nothing to explain. The warning above still applies, as missing hourly records leave no
    // years in either mode.
    if (mergedHourly)
        return QString();
    if (sig)
        return QStringLiteral("Stations on the NFDRS 2016 fuel models (V to Z) give the years of their complete "
                              "hourly weather records;\nthe other stations give their daily weather years.");
    return QStringLiteral("The NFDRS 2016 fuel models (V to Z) use the years of complete hourly weather records;\n"
                          "daily weather of other years is not used.");
}

namespace {

// Takes year y as a first (last) year: the range only widens, and an unset
// end (0 or less) takes it.
void MergeFirst(int& first, int y)
{
    // Merging 1995 into 2000 gives 1995, while 2005 leaves 2000. y itself is not tested: a 0 would
    // pass for the earliest year and wipe out the real one, so WidenByUserValues tests its years
    // before calling.
    if (first <= 0 || first >= y)
        first = y;
}

void MergeLast(int& last, int y)
{
    if (last <= 0 || last <= y)
        last = y;
}

// What one station can give. Its weather years, widened by its user values;
// on an NFDRS 2016 model the years of its complete hourly records instead
// (bMergeHourly: those widen the weather years). hourlyFound false: a 2016
// model without complete hourly records, which gives no years.
struct StationSpan
{
    int first = 0;
    int last = 0;
    bool modern = false;
    bool hourlyFound = true;
};

// Must run after WidenByUserValues, since without merging the hourly years replace the whole span,
// user values included. Take a span of 1990 to 2020 and complete hourly records from 2005 to 2018:
// the result is 2005 to 2018, or 1990 to 2020 when merging. For other models the span stays as it
// is.
void ApplyModel(YearLookups& q, const QString& id, bool bModern, bool bMergeHourly, StationSpan& s)
{
    if (!bModern)
        return;
    s.modern = true;
    const int hf = q.hourlyFirst.YearOf(id);
    if (hf <= 0) {
        s.hourlyFound = false;
        // Clears years already found from daily weather and user values, because a modern model
        // cannot use them.
        s.first = s.last = 0;
    } else if (bMergeHourly) {
        s.first = std::min(s.first, hf);
        s.last = std::max(s.last, q.hourlyLast.YearOf(id));
    } else {
        s.first = hf;
        s.last = q.hourlyLast.YearOf(id);
    }
}

void WidenByUserValues(YearLookups& q, const QString& id, StationSpan& s)
{
    if (!q.hasUserVals)
        return;
    // Either year may be missing on its own; a 0 is left out of the merge, so it cannot disturb a
    // weather year.
    const int uf = q.userFirst.YearOf(id);
    const int ul = q.userLast.YearOf(id);
    if (uf > 0)
        MergeFirst(s.first, uf);
    if (ul > 0)
        MergeLast(s.last, ul);
}

} // namespace

DataYears FindDataYears(Database* db, const QString& entry, const ShownFuelModels& shown,
                        bool bMergeHourly)
{
    DataYears y;
    y.mergedHourly = bMergeHourly;
    YearLookups q(db);
    // A model shown in the grid wins even if it is empty, and the catalogue is asked only for
    // stations that are not in the map. Ids are trimmed for the search, so the map's keys must be
    // trimmed as well.
    auto modernModel = [&](const QString& id) {
        const auto it = shown.constFind(id.trimmed());
        return IsModernFuelModel(it != shown.constEnd() ? it.value() : q.FuelModel(id));
    };

    if (!IsSIGEntry(entry)) {
        const QString id = StationIdOfEntry(entry);
        const int wf = q.wxFirst.YearOf(id);
        // Without a dated weather row the defaults 2030 and 0 stand, and Caption reports no
        // weather data. User values can widen a weather span but do not open one here.
        if (wf > 0 || q.wxLast.YearOf(id) > 0) {
            StationSpan s;
            // When no usable first year is found, the starting value 2030 stays in place as a high
            // mark, which an earlier user or hourly year can then lower.
            s.first = wf > 0 && wf <= 2030 ? wf : y.first;
            s.last = q.wxLast.YearOf(id);
            WidenByUserValues(q, id, s);
            ApplyModel(q, id, modernModel(id), bMergeHourly, s);
            y.first = s.first;
            y.last = s.last;
            y.anyModern = s.modern;
            y.hourlyComplete = s.hourlyFound;
            // Asks for any hourly row, complete or not, so it can be true while hourlyComplete is
            // false. A SIG never reaches this line and keeps false.
            y.hourlyAvailable = q.anyHourly.Exists(id);
        }
        return y;
    }

    // A SIG gives the years its members give, each by its own model's rule.
    y.sig = true;
    for (const QString& id : q.MemberIds(SIGNameOfEntry(entry))) {
        // Once a modern member has no complete hourly records the SIG has no years, and no later
        // member may bring them back.
        if (y.anyModern && !y.hourlyComplete)
            break;
        const int wf = q.wxFirst.YearOf(id);
        // Members without weather are passed over before their model is looked at, so they neither
        // add years nor rule out those of the others.
        if (wf <= 0)
            continue;
        StationSpan s;
        s.first = wf;
        s.last = q.wxLast.YearOf(id);
        WidenByUserValues(q, id, s);
        ApplyModel(q, id, modernModel(id), bMergeHourly, s);
        y.anyModern = y.anyModern || s.modern;
        if (!s.hourlyFound) {
            // One 2016 member without complete hourly records: no years.
            y.hourlyComplete = false;
            y.first = y.last = 0;
            continue;
        }
        // The result spans all members rather than the years they have in common: 1995 to 2010 and
        // 2001 to 2020 give 1995 to 2020.
        MergeFirst(y.first, s.first);
        MergeLast(y.last, s.last);
    }
    return y;
}

// The box text only decides whether the stored year is kept; the text itself is not returned. With
// data years 1990 to 2020 and 2000 stored, an empty box gives 2000, while a box holding 1985 gives
// 1990. The limits are exclusive, so a tested year equal to the first or last data year gives the
// first.
int PickStartYear(const QString& boxText, long stored, bool bStoredNull, const DataYears& y)
{
    const long s = bStoredNull ? y.first : stored;
    const long w = boxText.isEmpty() ? s : ReadTypedWhole(boxText).value;
    return (y.first < w && w < y.last) ? static_cast<int>(s) : y.first;
}

// Mirrors PickStartYear with the last data year as the fallback: for 1990 to 2020 with 2015
// stored, an empty box gives 2015 and a box holding 2025 gives 2020.
int PickEndYear(const QString& boxText, long stored, bool bStoredNull, const DataYears& y)
{
    const long s = bStoredNull ? y.last : stored;
    const long e = boxText.isEmpty() ? s : ReadTypedWhole(boxText).value;
    return (y.first < e && e < y.last) ? static_cast<int>(s) : y.last;
}

double GridValue::Number() const
{
    // Decided by the flag and not by the value, so a cell that really holds 0 does not fall back
    // to its text.
    if (hasNumber)
        return number;
    const QByteArray bytes = text.toLatin1();
    return bytes.isEmpty() ? 0.0 : CStrtod(bytes.constData(), nullptr);
}

// The column numbers here are the ones StoreStationRows reads back. Columns filled through num
// carry no text, and those filled through date carry both the full date and a month/day text.
StationGridRow StationRowOf(const CSIGStationSet& st)
{
    StationGridRow r;
    auto num = [&](int col, double v) {
        r[col].number = v;
        r[col].hasNumber = true;
    };
    // Storing uses the date and not the text, so an edit of such a cell must change the date to
    // have any effect. The year is kept but not shown.
    auto date = [&](int col, const DateTime& d) {
        r[col].date = d;
        r[col].text = MonthDay(d);
    };
    r[0].text = st.m_StationID;
    r[1].text = st.m_Name;
    r[2].text = st.IsFieldNull(&st.m_NFDRSFM) ? QStringLiteral(" ") : FuelModelText(st.m_NFDRSFM);
    num(3, st.m_Use88);
    r[4].text = QString::number(st.m_SlopeCls);
    r[5].text = QString::number(st.m_ClimateCls);
    date(6, st.m_GreenJulian);
    date(7, st.m_FreezeJulian);
    num(8, st.m_StartKBDI);
    num(9, st.m_Start1000);
    num(10, st.m_AvgPrecip);
    num(11, st.m_FM1Eq10);
    num(12, st.m_HerbAnnual);
    num(13, st.m_Deciduous);
    r[14].text = st.m_Aspect;
    r[15].text = st.m_PsnOnSlope;
    num(16, st.m_Elevation);
    num(17, st.m_LatDegrees);
    date(18, st.m_DormantJulian);
    num(19, st.m_UseDormant);
    // A station that never set it uses the sticks, as everywhere else.
    num(20, st.IsFieldNull(&st.m_UseStick) ? 1 : st.m_UseStick);
    // Other models leave columns 21 and 22 unset. The test also guarantees that there is a first
    // letter and that it lies between V and Z.
    if (IsModernFuelModel(st.m_NFDRSFM)) {
        const char letter = st.m_NFDRSFM.at(0).toLatin1();
        num(21, st.GetSCM(letter));
        num(22, st.GetMXHumid(letter));
    }
    return r;
}

std::vector<StationGridRow> LoadStationRows(Database* db, const QString& entry)
{
    std::vector<StationGridRow> rows;
    CSIGStationSet st(db);
    st.m_strFilter = QStringLiteral("1 = 0");
    st.Open();
    auto show = [&](const QString& id) {
        st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(id.left(6));
        st.Requery();
        // An id without a catalogue row adds no grid row, so a SIG can give fewer rows than it has
        // members.
        if (st.IsEOF())
            return;
        struct Default
        {
            DateTime CSIGStationSet::*field;
            int month, day;
        };
        // Pointers to members let one loop treat the three date fields alike: green-up falls back
        // to 1 January, freeze to 31 December and dormancy to 15 September.
        const Default defaults[] = {{&CSIGStationSet::m_GreenJulian, 1, 1},
                                    {&CSIGStationSet::m_FreezeJulian, 12, 31},
                                    {&CSIGStationSet::m_DormantJulian, 9, 15}};
        for (const Default& d : defaults) {
            // Only a date that is not valid is replaced, each in an update of its own, so loading
            // a station a second time writes nothing more.
            if ((st.*d.field).GetStatus() != DateTime::valid) {
                st.Edit();
                st.*d.field = DateTime(2008, d.month, d.day, 13, 0, 0);
                UpdateOrCancel(st);
            }
        }
        // Taken after the defaults are written, so the grid shows the same dates as the catalogue.
        rows.push_back(StationRowOf(st));
    };
    if (IsSIGEntry(entry)) {
        for (const QString& id : MemberIds(db, SIGNameOfEntry(entry)))
            show(id);
    } else {
        show(StationIdOfEntry(entry));
    }
    st.Close();
    return rows;
}

bool StoreStationRows(Database* db, const std::vector<StationGridRow>& rows)
{
    bool changed = false;
    if (rows.empty())
        return false;
    // Declared before the recordset, so when an exception unwinds, the recordset is destroyed
    // first and the transaction after it. Commit is not reached in that case and none of the rows
    // is kept.
    Transaction tx(*db);
    CSIGStationSet st(db);
    st.m_strFilter = QStringLiteral("1 = 0");
    st.Open();
    for (const StationGridRow& r : rows) {
        st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(r[0].text.trimmed().left(6));
        st.Requery();
        if (st.IsEOF())
            continue;
        // Compare before Edit: null fields hold markers while editing.
        const QString model = r[2].text.trimmed().isEmpty() ? QString() : r[2].text.left(1);
        // The values are converted once and then used both for the comparison and for the write,
        // so what is reported as changed matches what is stored. Fractions are dropped: an
        // elevation of 1200.7 becomes 1200.
        const long use88 = WholeOf(r[3].Number()), slope = AtoI(r[4].text),
                   climate = AtoI(r[5].text), kbdi = WholeOf(r[8].Number()),
                   fm1 = WholeOf(r[11].Number()), herb = WholeOf(r[12].Number()),
                   deciduous = WholeOf(r[13].Number()), elevation = WholeOf(r[16].Number()),
                   useDormant = WholeOf(r[19].Number()), useStick = WholeOf(r[20].Number());
        // Narrowed before comparing, because 0.1 as a double is not equal to 0.1 as a float and an
        // untouched value would look changed.
        const float start1000 = static_cast<float>(r[9].Number());
        const float precip = static_cast<float>(r[10].Number());
        const double lat = r[17].Number();
        // The name and the columns 21 and 22 are written below but do not count as a change. An
        // unset stick field is compared as 1, the value StationRowOf shows for it; otherwise
        // loading and saving alone would report a change.
        if (st.m_NFDRSFM.left(1) != model || st.m_Use88 != use88 || st.m_SlopeCls != slope ||
            st.m_ClimateCls != climate || !SameDate(st.m_GreenJulian, r[6].date) ||
            !SameDate(st.m_FreezeJulian, r[7].date) || st.m_StartKBDI != kbdi ||
            st.m_Start1000 != start1000 || st.m_AvgPrecip != precip || st.m_FM1Eq10 != fm1 ||
            st.m_HerbAnnual != herb || st.m_Deciduous != deciduous || st.m_Aspect != r[14].text ||
            st.m_PsnOnSlope != r[15].text || st.m_Elevation != elevation ||
            st.m_LatDegrees != lat || !SameDate(st.m_DormantJulian, r[18].date) ||
            st.m_UseDormant != useDormant ||
            (st.IsFieldNull(&st.m_UseStick) ? 1 : st.m_UseStick) != useStick)
            changed = true;

        // Every row found is written, changed or not; the flag only informs the caller.
        st.Edit();
        st.m_Name = r[1].text;
        st.m_NFDRSFM = model.isNull() ? QStringLiteral("") : model;
        st.m_Use88 = use88;
        st.m_SlopeCls = slope;
        st.m_ClimateCls = climate;
        st.m_GreenJulian = r[6].date;
        st.m_FreezeJulian = r[7].date;
        st.m_StartKBDI = kbdi;
        st.m_Start1000 = start1000;
        st.m_AvgPrecip = precip;
        st.m_FM1Eq10 = fm1;
        st.m_HerbAnnual = herb;
        st.m_Deciduous = deciduous;
        st.m_Aspect = r[14].text;
        st.m_PsnOnSlope = r[15].text;
        st.m_Elevation = elevation;
        st.m_LatDegrees = lat;
        st.m_DormantJulian = r[18].date;
        st.m_UseDormant = useDormant;
        st.m_UseStick = useStick;
        // For any other model the V to Z fields are left alone, so a station switched to an older
        // model and back finds its earlier values again.
        if (IsModernFuelModel(model)) {
            const long scm = WholeOf(r[21].Number());
            const int humid = WholeOf(r[22].Number()) != 0 ? 1 : 0;
            switch (model.at(0).toLatin1()) {
            case 'V': st.m_SCM_V = scm; st.m_MX_Humid_V = humid; break;
            case 'W': st.m_SCM_W = scm; st.m_MX_Humid_W = humid; break;
            case 'X': st.m_SCM_X = scm; st.m_MX_Humid_X = humid; break;
            case 'Y': st.m_SCM_Y = scm; st.m_MX_Humid_Y = humid; break;
            // Stands for Z, as IsModernFuelModel lets nothing but V to Z in here.
            default: st.m_SCM_Z = scm; st.m_MX_Humid_Z = humid; break;
            }
        }
        UpdateOrCancel(st);
    }
    st.Close();
    tx.Commit();
    return changed;
}

QString StoreWorkingSet(CVantrelSet& set, const WorkingSetEntries& f, bool* pChanged)
{
    // Set before any check, so a refusal also reports "no change". The pointer may be null when
    // the caller does not care.
    if (pChanged)
        *pChanged = false;
    long startYear = 0, endYear = 0, startDay = 0, endDay = 0;
    bool nStartYear = false, nEndYear = false, nStartDay = false, nEndDay = false;
    // The list is built completely, from left to right, before the loop starts: all four values
    // are filled in, and the first refusal in this order is returned. The row has not been touched
    // yet.
    for (const QString& refused : {ParseWhole("Start year", f.startYear, startYear, nStartYear),
                                   ParseWhole("End year", f.endYear, endYear, nEndYear),
                                   ParseWhole("Start day", f.startDay, startDay, nStartDay),
                                   ParseWhole("End day", f.endDay, endDay, nEndDay)})
        if (!refused.isEmpty())
            return refused;
    if (f.description.size() > 100)
        return QStringLiteral("Please enter no more than 100 characters.");
    // Years in the wrong order are kept out of the row; a year not yet
    // given (blank or 0) is for the check of the commands to name.
    if (!nStartYear && !nEndYear && startYear != 0 && endYear != 0)
        if (const QString order = YearOrderProblem(startYear, endYear); !order.isEmpty())
            return order;

    // The old values are copied before Edit, because the assignments below overwrite them in the
    // recordset itself.
    const QString oldStartMonth = set.m_StartMonth;
    const QString oldEndMonth = set.m_EndMonth;
    const long old[4] = {set.m_StartYear, set.m_EndYear, set.m_StartDay, set.m_EndDay};

    set.Edit();
    set.m_Description = f.description;
    // Takes the field by reference since SetFieldNull is given its address: it must be passed the
    // recordset's own member, not a copy. A blank box is stored as null and a typed 0 as 0.
    auto put = [&](long& field, long v, bool isNull) {
        if (isNull)
            set.SetFieldNull(&field);
        else
            field = v;
    };
    put(set.m_StartYear, startYear, nStartYear);
    put(set.m_EndYear, endYear, nEndYear);
    put(set.m_StartDay, startDay, nStartDay);
    put(set.m_EndDay, endDay, nEndDay);
    set.m_StartMonth = f.startMonth;
    set.m_EndMonth = f.endMonth;
    set.m_PeriodLength = f.periodLength;
    UpdateOrCancel(set);

    // The description and the period length are left out, so editing those alone does not count as
    // a change.
    const bool changed = set.m_StartYear != old[0] || set.m_EndYear != old[1] ||
                         set.m_StartDay != old[2] || set.m_EndDay != old[3] ||
                         set.m_StartMonth != oldStartMonth || set.m_EndMonth != oldEndMonth;
    if (pChanged)
        *pChanged = changed;

    // With no entry chosen the row keeps its former station or SIG, and the days stay as typed,
    // without being cut to their months.
    if (f.entry.isEmpty())
        return QString();
    set.Edit();
    // A SIG is stored with its prefix, such as "SIG - North", and a station as its bare id.
    // BuildSIGStationList depends on this difference when it looks for the entry to select.
    set.m_SIGStation = IsSIGEntry(f.entry) ? f.entry : StationIdOfEntry(f.entry);
    UpdateOrCancel(set);
    // The cut uses the month just stored, so 31 with June becomes 30. The row is edited again only
    // when the day really changes, and the end day below is handled the same way.
    const int clampedStart = ClampDay(set.m_StartDay, set.m_StartMonth);
    if (clampedStart != set.m_StartDay) {
        set.Edit();
        set.m_StartDay = clampedStart;
        UpdateOrCancel(set);
    }
    const int clampedEnd = ClampDay(set.m_EndDay, set.m_EndMonth);
    if (clampedEnd != set.m_EndDay) {
        set.Edit();
        set.m_EndDay = clampedEnd;
        UpdateOrCancel(set);
    }
    return QString();
}
