/*
 * Reads a text catalog of weather stations and writes what it finds to WxStation, updating a
 * station that is already there and inserting one that is not. ImportStationCatalog splits the
 * file into lines, looks for marker lines and hands the position after a marker to one
 * CatalogReader, which finds the labelled lines of the block, checks their values and gathers them
 * in a column map. That map becomes one UPDATE or INSERT, and the reader hands back where the scan
 * goes on. The reader is reused from block to block, so its state has to be reset at the start of
 * each. The stations are written inside one transaction that is committed after the last block,
 * and problems go to the log and into the returned error count.
 */
#include "exchange/StationCatalog.h"

#include "database/CCountySet.h"
#include "database/CSIGStationSet.h"
#include "database/CStateSet.h"
#include "database/common/CTimeZoneTable.h"
#include "exchange/WxImportStations.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/time/DateTime.h"
#include "shell/AppHelpers.h"
#include "platform/text/CFormat.h"
#include "platform/text/FileNumbers.h"

#include <QFile>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <map>
#include <string_view>
#include <string>
#include <vector>

// The import compares and cuts exactly 8 characters for this marker, so a marker of another length
// needs those numbers changed too.
const char* const StationCatalogMarker = "WLSTINV1";

namespace {

// Matched blank for blank as the start of a line; the line right after it is taken as the first
// fuel row. The first nine-dash column starts at offset 10, which is where FuelModel splits that
// row.
const char* const kFuelRule = "   - -- - --------- --------- - - - -  -- -- --- --- --- ---";

// Lines with their line ends, as the file holds them.
std::vector<std::string> RawLines(const QByteArray& bytes)
{
    // Only '\n' ends a line, so a '\r' before it stays in the text. "a\nb" gives "a\n" and "b",
    // and a final '\n' adds no empty line. Index i is therefore line number i + 1, which the error
    // messages rely on.
    std::vector<std::string> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        lines.emplace_back(bytes.constData() + start, static_cast<size_t>(end - start));
        start = end;
    }
    return lines;
}

// Text without its line end.
std::string Bare(const std::string& line)
{
    std::string s = line;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// The longest leading decimal number after blanks; 0 without one.
long LeadingLong(const std::string& s, size_t pos)
{
    if (pos >= s.size())
        return 0;
    // strtol stops at the first character that is no digit, so "12/PST" gives 12. A missing number
    // reads as 0, which range checks starting at 1 then turn down.
    return std::strtol(s.c_str() + pos, nullptr, 10);
}

// The word that starts after the blanks from pos on.
std::string_view WordAt(const std::string& s, size_t pos)
{
    size_t i = pos;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r' && s[j] != '\n')
        ++j;
    // The view points into s, so s must outlive it. The min keeps substr from throwing when pos
    // lies past the end; the word is then empty.
    return std::string_view(s).substr(std::min(i, s.size()), j - std::min(i, s.size()));
}

// Characters after pos, or none when the line ends.
std::string After(const std::string& s, size_t pos, size_t count)
{
    // The guard matters because substr throws when pos is greater than the length. The result can
    // include the line end, which is why callers that store text pass it through Bare.
    return pos < s.size() ? s.substr(pos, count) : std::string();
}

// Characters after label when at least least follow it (line end excluded);
// npos otherwise. Gives the position just after the label.
size_t LabelAt(const std::string& line, const char* label, size_t least)
{
    const size_t at = line.find(label);
    if (at == std::string::npos)
        return std::string::npos;
    const size_t after = at + std::strlen(label);
    // Measuring without the line end keeps a bare "\r\n" from passing as a value. With least 2,
    // "Unit:" needs a blank and at least one more character after it.
    return Bare(line).size() >= after + least ? after : std::string::npos;
}

// Splits at blanks and tabs; a run of them gives no empty token. Line ends are not separators, so
// the caller has to strip them or they stick to the last token.
std::vector<std::string> Tokens(const std::string& s)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ' ' || c == '\t') {
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

// Latin-1 maps each byte to one character, so no byte is lost and the lengths stay those of the
// file's columns.
QString Q(const std::string& s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// The state's text for a numeric code, or an empty string when no row has it; Station treats empty
// as an invalid code.
QString StateOf(Database& db, long code)
{
    CStateSet rs(&db);
    rs.m_strFilter = QStringLiteral("[StateCode] = %1").arg(code);
    rs.Open();
    return rs.IsEOF() ? QString() : rs.m_State;
}

// County numbers are looked up together with their state, so the state code has to be known to be
// valid first.
bool CountyExists(Database& db, long state, long county)
{
    CCountySet rs(&db);
    rs.m_strFilter = QStringLiteral("[StateCode] = %1 AND [CountyID] = %2").arg(state).arg(county);
    rs.Open();
    return !rs.IsEOF();
}

// Decides between UPDATE and INSERT. It asks the same connection that does the writing, so a
// station appended earlier in the run is found and a second block for it becomes an update.
bool StationExists(Database& db, const QString& id)
{
    CSIGStationSet rs(&db);
    rs.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(id);
    rs.Open();
    return !rs.IsEOF();
}

// Holds the state of one station block at a time. It keeps references to the database and the
// lines, so both must outlive it, and the lines must not change while it runs because Find returns
// pointers into them.
class CatalogReader
{
public:
    CatalogReader(Database& db, const std::vector<std::string>& lines, const QString& path, FILE* log,
                  bool bHumid)
        : m_db(db), m_lines(lines), m_path(path), m_log(log), m_bHumid(bHumid)
    {
    }

    // One station block from line start; returns its errors and sets next
    // to where the reading stopped. Only a bad id or a line that is not text
    // leaves the block unwritten; other errors drop just their value.
    long Station(size_t start, size_t& next);
    bool Written() const { return m_bWritten; }

private:
    // The first line from start that begins with prefix; sets m_pos after it
    // and m_line to its number. Without one, m_line stays where it was.
    const std::string* Find(size_t start, const char* prefix)
    {
        // The search begins at the given start and not at m_pos, so the labelled lines of a block
        // may come in any order.
        for (size_t i = start; i < m_lines.size(); ++i) {
            if (m_lines[i].compare(0, std::strlen(prefix), prefix) == 0) {
                m_pos = i + 1;
                m_line = static_cast<long>(i + 1);
                // A NUL would cut a name short unseen.
                if (HasControlCharacter(std::string_view(Bare(m_lines[i])))) {
                    Error(QStringLiteral("\tError: Invalid character (not text) in line.\n"));
                    m_bNotText = true;
                }
                return &m_lines[i];
            }
        }
        m_pos = m_lines.size();
        m_line = m_stationLine;
        return nullptr;
    }
    // An error entry naming the line it is about (for a missing line, the
    // block's "Station:" line): the number goes after its "Error: ".
    void Error(const QString& text)
    {
        WriteLog(m_log, WithLine(text, m_line));
        ++m_errors;
    }
    static QString WithLine(QString text, long line)
    {
        const qsizetype at = text.indexOf(QLatin1String("Error: "));
        if (at >= 0)
            text.insert(at + 7, QStringLiteral("Line Number %1, ").arg(line));
        return text;
    }
    // A column that is not set here does not appear in the SQL at all: an update keeps its stored
    // value and an insert leaves it to the table's default. Setting a column twice keeps the last
    // value.
    void Set(const char* column, const QVariant& v) { m_values[column] = v; }
    void FuelModel(const std::string& line);

    Database& m_db;
    const std::vector<std::string>& m_lines;
    QString m_path;
    FILE* m_log;
    bool m_bHumid;
    size_t m_pos = 0;
    long m_line = 0;        // number of the line an error is about
    long m_stationLine = 0; // the block's "Station:" line
    long m_errors = 0;
    std::map<std::string, QVariant> m_values;
    bool m_bWritten = false;
    bool m_bNotText = false;
};

// Reads the first fuel row: the first 10 characters hold the row number and model, the rest holds
// up to two dates followed by the single fields. The line end must go first, as Tokens would keep
// it.
void CatalogReader::FuelModel(const std::string& raw)
{
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    const std::vector<std::string> head = Tokens(line.substr(0, std::min<size_t>(line.size(), 10)));
    const std::vector<std::string> rest = Tokens(After(line, 10, std::string::npos));
    if (head.size() < 2) {
        Error(QStringLiteral("\tError: Fuel model line 1 appears invalid.\n"));
        return;
    }
    const std::string& model = head[1];
    bool b2016 = false;
    QString fm;
    int use88 = 0;
    // Two characters are a set digit and a letter: "8G" gives Use88 1 and model G, "7G" gives 0
    // and G. Three characters, such as "16Y", give the last one as the model with Use88 0, and
    // relax the greenup and climate checks below.
    if (model.size() == 2) {
        use88 = model[0] == '8' ? 1 : 0;
        fm = Q(model.substr(1, 1));
    } else if (model.size() == 3) {
        b2016 = true;
        fm = Q(model.substr(2, 1));
    } else {
        Error(QStringLiteral("\tError: Unable to determine fuel model, set to Y\n"));
        fm = QStringLiteral("Y");
    }
    // The dates can be absent, so a field of 6 or more characters is taken as one. k ends up as
    // the index of the first field after them, and of two dates the second is the greenup date.
    // For "01-APR-05 15-MAY-05 D 2 P 3", green is "15-MAY-05" and k is 2.
    size_t k = 0;
    std::string green;
    if (!rest.empty() && rest[0].size() >= 6) {
        green = rest[0];
        k = 1;
        if (rest.size() > 1 && rest[1].size() >= 6) {
            green = rest[1];
            k = 2;
        }
    }
    // Checked before the first Set, since fields k to k + 3 are read below without further bounds
    // checks.
    if (rest.size() < k + 4) {
        // Too few fields to place them: nothing of the table is stored.
        Error(QStringLiteral("\tError: Fuel model line 1 appears invalid.\n"));
        return;
    }
    Set("NFDRSFM", fm);
    Set("Use88", use88);
    if (green.empty() && !b2016)
        Error(QStringLiteral("\tError: No greenup date given.\n"));
    if (!green.empty() && !b2016) {
        static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        // The month is cut at a fixed place, so the day needs two digits: "15-MAY-05" gives day 15
        // and "MAY". The year in the text is not used; the date is stored in 2000, a leap year, so
        // 29 February is a real date.
        const std::string nine = green.substr(0, 9);
        const int day = static_cast<int>(LeadingLong(nine, 0));
        std::string mon = After(nine, 3, 3);
        for (char& c : mon)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        int month = 0;
        for (int m = 0; m < 12; ++m)
            if (mon == months[m])
                month = m + 1;
        DateTime date;
        if (month == 0 || date.SetDateTime(2000, month, day, 13, 0, 0) != 0 ||
            date.GetStatus() != DateTime::valid)
            Error(QStringLiteral("\tError: Invalid greenup date: %1\n").arg(Q(nine)));
        else
            Set("GreenJulian", QString::fromStdString(date.ToDbText()));
    }
    // From k on the fields are deciduous, slope class, herb type and climate class. "D 2 P 3"
    // stores Deciduous 1, SlopeCls 2, HerbAnnual 0 and ClimateCls 3.
    Set("Deciduous", !rest[k].empty() && rest[k][0] == 'D' ? 1 : 0);
    const long slope = LeadingLong(rest[k + 1], 0);
    if (slope >= 1 && slope <= 5)
        Set("SlopeCls", static_cast<qlonglong>(slope));
    else
        Error(QStringLiteral("\tError: Invalid Slope Class: %1\n").arg(slope));
    Set("HerbAnnual", !rest[k + 2].empty() && rest[k + 2][0] == 'P' ? 0 : 1);
    const long climate = LeadingLong(rest[k + 3], 0);
    if (climate >= 1 && climate <= 4) {
        Set("ClimateCls", static_cast<qlonglong>(climate));
        // Follows from the climate class: 1 gives 15, 2 gives 20, 3 gives 25 and 4 gives 30.
        Set("Start1000", 5.0 * climate + 10.0);
    } else if (!b2016) {
        Error(QStringLiteral("\tError: Invalid Climate Class: %1\n").arg(climate));
    }
}

long CatalogReader::Station(size_t start, size_t& next)
{
    // The reader is shared by the blocks of a file, so values left from the last station would
    // otherwise be written to this one.
    m_errors = 0;
    m_values.clear();
    m_bWritten = false;
    m_bNotText = false;
    // Until the "Station:" line is found, errors name the marker line.
    m_stationLine = static_cast<long>(start);
    const std::string* line = Find(start, "Station:");
    if (!line) {
        next = m_pos;
        Error(QStringLiteral("\tError: Could not find StationID line\n\t%1\n\tFile does not appear to "
                             "be a station catalog.\n")
                  .arg(m_path));
        return 1;
    }
    m_stationLine = m_line;
    next = m_pos;
    // The id is taken by position: "Station:" fills offsets 0 to 7, a blank follows, and the id is
    // the 6 characters from offset 9. A short line gives fewer characters and fails the length
    // check.
    const std::string id = After(*line, 9, 6);
    bool bValid = id.size() == 6;
    for (char c : id)
        bValid = bValid && std::isalnum(static_cast<unsigned char>(c));
    if (!bValid) {
        Error(QStringLiteral("\tError: \tStationID '%1' is invalid.\n").arg(Q(id)));
        // next already points past the "Station:" line, so the caller goes on from there to look
        // for the next marker.
        return 1;
    }
    const QString stationID = Q(id);
    Set("Name", Q(Bare(After(*line, 24, 20))));
    // A shorter line is taken to have no NESDIS field, and that is not an error. The length
    // counted here includes the line end.
    if (line->size() >= 57) {
        const size_t at = line->find("NESDIS: ");
        if (at == std::string::npos) {
            Error(QStringLiteral("\tError: Could not find NESDIS ID in line:\n\t%1\n").arg(Q(*line)));
        } else {
            const std::string nesdis = After(*line, at + 8, 8);
            // A field of underscores or blanks is an unfilled form field. It is reported but not
            // set, so an update does not overwrite an id already stored.
            if (nesdis == "________" || nesdis == "        " || Bare(nesdis).empty())
                Error(QStringLiteral("\tError: Blank NESDIS ID in line:\n\t%1\n").arg(Q(*line)));
            else
                Set("NESDIS_ID", Q(nesdis));
        }
    }

    if (!(line = Find(start, "Type:"))) {
        Error(QStringLiteral("\tError: Could not find station type line.\n"));
    } else {
        const long type = LeadingLong(*line, 6);
        if (type >= 1 && type <= 8)
            Set("StnType", static_cast<qlonglong>(type));
        else
            Error(QStringLiteral("\tError: Invalid Station Type in line:\n\t%1\n").arg(Q(*line)));
        const size_t at = line->find("Obs Time/Z: ");
        if (at == std::string::npos) {
            Error(QStringLiteral("\tError: Could not find Obs Time in line:\n\t%1\n").arg(Q(*line)));
        } else {
            const long hour = LeadingLong(After(*line, at + 12, 2), 0);
            if (hour >= 12 && hour <= 14)
                Set("RegSchedObs", static_cast<qlonglong>(hour));
            else
                Error(QStringLiteral("\tError: Invalid Obs Time in line:\n\t%1\n").arg(Q(*line)));
            // The search starts behind "Obs Time/Z: ", because that label has a slash of its own.
            // In "Obs Time/Z: 13/PST" the hour is 13 and the zone "PST"; the 4 characters taken
            // may include the line end, hence Bare.
            const size_t slash = line->find('/', at + 12);
            if (slash != std::string::npos) {
                // Static, so the table is built once for the whole run and not for each station.
                static const CTimeZoneTable zones;
                const TimeZoneInfo zone = zones.Find(Bare(After(*line, slash + 1, 4)));
                Set("TimeZoneOffset", zone.m_nUtcOffset);
            }
        }
    }

    if (!(line = Find(start, "State:"))) {
        Error(QStringLiteral("\tError: Could not find State, County, Lat/Lon line.\n"));
    } else {
        const long code = LeadingLong(*line, 7);
        const QString state = StateOf(m_db, code);
        if (state.isEmpty()) {
            Error(QStringLiteral("\tError: Invalid State code: %1\n").arg(code));
        } else {
            Set("State", state);
            const size_t county = LabelAt(*line, "County:", 1);
            if (county == std::string::npos) {
                Error(QStringLiteral("\tError: Missing County code in line:\n\t%1\n").arg(Q(*line)));
            } else {
                const long c = LeadingLong(*line, county);
                if (CountyExists(m_db, code, c))
                    Set("County", static_cast<qlonglong>(c));
                else
                    Error(QStringLiteral("\tError: Invalid County code: %1\n").arg(c));
            }
        }
        const size_t latlon = LabelAt(*line, "Lat/Lon:", 18);
        int d[6] = {0, 0, 0, 0, 0, 0};
        char label[16];
        // Steps back over the 8 characters of "Lat/Lon:" so that the label is the first of the 7
        // items scanned. A blank must follow the label and a comma the third number, as in
        // "Lat/Lon: 45 30 00, 115 15 00"; otherwise fewer than 7 items match. The width 15 leaves
        // room for the terminating NUL in label.
        if (latlon == std::string::npos ||
            std::sscanf(line->c_str() + latlon - 8, "%15s %d %d %d, %d %d %d", label, &d[0], &d[1], &d[2], &d[3],
                        &d[4], &d[5]) != 7) {
            Error(QStringLiteral("\tError: Missing Lat/Lon fields in line:\n\t%1\n").arg(Q(*line)));
        } else {
            double lat = 0, lon = 0;
            DMSToDecimal(d[0], d[1], d[2], &lat);
            DMSToDecimal(d[3], d[4], d[5], &lon);
            // The catalog may give longitude without a sign; a positive one is taken as west, so
            // 115.25 is stored as -115.25.
            if (lon > 0)
                lon = -lon;
            if (lat < -90 || lat > 90)
                Error(CFormat("\tError: Invalid Latitude degrees: %f\n", lat));
            else
                Set("LatDegrees", lat);
            if (lon < -180 || lon > 180)
                Error(CFormat("\tError: Invalid Longitude degrees: %f\n", lon));
            else
                Set("LonDegrees", lon);
        }
    }

    if (!(line = Find(start, "Obs Agy:"))) {
        Error(QStringLiteral("\tError: Could not find Observation Agency, Unit and Region line.\n"));
    } else {
        const long agy = LeadingLong(*line, 9);
        if (agy >= 1 && agy <= 9)
            Set("ObsAgy", static_cast<qlonglong>(agy));
        else
            Error(QStringLiteral("\tError: Invalid Agency ID in line:\n\t%1\n").arg(Q(*line)));
        const size_t unit = LabelAt(*line, "Unit:", 2);
        if (unit == std::string::npos)
            Error(QStringLiteral("/tError: Missing Unit field in line:\n\t%1\n").arg(Q(*line)));
        else
            Set("ObsUnit", Q(Bare(After(*line, unit + 1, 12))));
        const size_t reg = LabelAt(*line, "Tolva Reg:", 2);
        if (reg == std::string::npos) {
            Error(QStringLiteral("\tError: Tolva Region field in line:\n\t%1\n").arg(Q(*line)));
        } else {
            const long r = LeadingLong(*line, reg + 1);
            if (r >= 1 && r <= 9)
                Set("TolvaRegion", static_cast<qlonglong>(r));
            else
                Error(QStringLiteral("\tError: Invalid Tolva Region in line:\n\t%1\n").arg(Q(*line)));
        }
    }

    if (!(line = Find(start, "Site:"))) {
        Error(QStringLiteral("\tError: Could not find Site, Elevation, Aspect, and Annual Precip line.\n"));
    } else {
        const std::string site = After(*line, 6, 1);
        // Indexes the string by the digit: "1" stores L, "2" M and "3" U. The test before it keeps
        // the index within 0 to 2.
        if (site == "1" || site == "2" || site == "3")
            Set("PsnOnSlope", QString(QLatin1Char("LMU"[site[0] - '1'])));
        else
            Error(QStringLiteral("\tError: Invalid Site value: %1\n").arg(Q(site)));
        const size_t elev = LabelAt(*line, "Elev:", 1);
        if (elev == std::string::npos)
            Error(QStringLiteral("\tError: Missing Elevation field in line:\n\t%1\n").arg(Q(*line)));
        else if (long long e = 0; ReadPlainInteger(WordAt(*line, elev), e))
            Set("Elevation", static_cast<qlonglong>(e));
        else
            Error(QStringLiteral("\tError: Invalid Elevation in line:\n\t%1\n").arg(Q(*line)));
        const size_t asp = LabelAt(*line, "Asp:", 1);
        if (asp == std::string::npos) {
            Error(QStringLiteral("\tError: Missing Aspect field in line:\n\t%1\n").arg(Q(*line)));
        } else {
            // Only the one character after the label and its blank is read, and it is stored as
            // text, not as a number.
            const std::string a = After(*line, asp + 1, 1);
            if (a.size() == 1 && std::isdigit(static_cast<unsigned char>(a[0])))
                Set("Aspect", Q(a));
            else
                Error(QStringLiteral("\tError: Invalid Aspect code: %1\n").arg(Q(a)));
        }
        const size_t prec = LabelAt(*line, "Ann Prec:", 1);
        if (prec == std::string::npos)
            Error(QStringLiteral("\tError: Missing Annual Precip field in line:\n\t%1\n").arg(Q(*line)));
        else if (double p = 0; ReadPlainNumber(WordAt(*line, prec), p) && p >= 0)
            Set("AvgPrecip", p);
        else
            Error(QStringLiteral("\tError: Invalid Annual Precip in line:\n\t%1\n").arg(Q(*line)));
    }

    if (!(line = Find(start, "   Wind Spd code:"))) {
        Error(QStringLiteral("\tError: Could not find Start KBDI and One/Ten line.\n"));
    } else {
        const size_t kbdi = LabelAt(*line, "KBDI:", 1);
        if (kbdi == std::string::npos)
            Error(QStringLiteral("\tError: Missing Start KBDI field in line:\n\t%1\n").arg(Q(*line)));
        else if (long long k = 0; ReadPlainInteger(WordAt(*line, kbdi), k) && k >= 0 && k <= 800)
            Set("StartKBDI", static_cast<qlonglong>(k));
        else
            Error(QStringLiteral("\tError: Invalid Start KBDI in line:\n\t%1\n").arg(Q(*line)));
        const size_t oneTen = LabelAt(*line, "One/Ten Fl:", 2);
        if (oneTen == std::string::npos)
            Error(QStringLiteral("\tError: Missing FM1 equals FM10 field in line:\n\t%1\n").arg(Q(*line)));
        else
            Set("FM1Eq10", After(*line, oneTen + 1, 1) == "Y" ? 1 : 0);
    }

    if (!Find(start, kFuelRule)) {
        Error(QStringLiteral("\tError: Could not find fuel model section.\n"));
    } else if (m_pos < m_lines.size()) {
        const std::string& fuel = m_lines[m_pos++];
        m_line = static_cast<long>(m_pos);
        if (LeadingLong(fuel, 0) != 1)
            Error(QStringLiteral("\tError: Fuel model line 1 appears invalid.\n"));
        else
            FuelModel(fuel);
    } else {
        Error(QStringLiteral("\tError: Fuel model line 1 appears invalid.\n"));
    }
    next = m_pos;

    // These columns are the same for each station written and do not come from the catalog, so an
    // update overwrites whatever the station held in them.
    static const char* const scm[] = {"SCM_V", "SCM_W", "SCM_X", "SCM_Y", "SCM_Z"};
    static const int scmValues[] = {108, 62, 104, 5, 19};
    for (int i = 0; i < 5; ++i)
        Set(scm[i], scmValues[i]);
    for (const char* h : {"MX_Humid_V", "MX_Humid_W", "MX_Humid_X", "MX_Humid_Y", "MX_Humid_Z"})
        Set(h, m_bHumid ? 1 : 0);

    // Comes after the whole block has been read, so its other errors are logged too and next is
    // already set. m_bWritten stays false, which keeps the station out of the imported count.
    if (m_bNotText) {
        WriteLog(m_log, QStringLiteral("\tRefused station %1\n\t%2 errors encountered.\n").arg(stationID).arg(m_errors));
        return m_errors;
    }
    const bool bExists = StationExists(m_db, stationID);
    QStringList names;
    QVariantList values;
    // Names and values are filled in the same pass and must stay in step, as the placeholders are
    // bound by position. The column names are this code's own literals; the catalog's text goes in
    // as bound values.
    for (const auto& [column, value] : m_values) {
        names << QStringLiteral("[%1]").arg(QLatin1String(column.c_str()));
        values << value;
    }
    if (bExists) {
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral(" = ?");
        // Must be the last value, since its placeholder stands in the WHERE clause behind those of
        // the SET list.
        values << stationID;
        m_db.ExecuteSQL(QStringLiteral("UPDATE [WxStation] SET %1 WHERE [StationID] = ?").arg(sets.join(", ")), values);
    } else {
        // The freeze date is a starting value for new stations only; an update leaves the stored
        // one alone.
        names << QStringLiteral("[StationID]") << QStringLiteral("[FreezeJulian]");
        values << stationID << QString::fromStdString(DateTime(1999, 10, 15, 14, 0, 0).ToDbText());
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO [WxStation] (%1) VALUES (%2)").arg(names.join(", "), marks.join(", ")),
                        values);
    }
    WriteLog(m_log, QStringLiteral("\t%1 station %2\n\t%3 errors encountered.\n")
                        .arg(bExists ? QStringLiteral("Updated") : QStringLiteral("Appended"), stationID,
                             QString::number(m_errors)));
    m_bWritten = true;
    return m_errors;
}

} // namespace

// Returns the total number of errors, 0 when there were none, and 1 when the file cannot be opened
// or has no marker line. Stations can have been written even when the result is not 0.
long ImportStationCatalog(Database& db, const QString& path, FILE* log, bool bHumid)
{
    WriteLog(log, QStringLiteral("\n***************************************************\nImporting %1\n").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        WriteLog(log, QStringLiteral("\tError: Could not open file:\n\t%1\n").arg(path));
        return 1;
    }
    const std::vector<std::string> lines = RawLines(file.readAll());
    file.close();
    long errors = 0;
    int count = 0;
    bool bFound = false;
    std::string lastMarker;
    CatalogReader reader(db, lines, path, log, bHumid);
    // Opened before the first lookup and committed once after the loop, so an exception on the way
    // skips the commit for the stations already processed as well.
    Transaction trans(db);
    for (size_t i = 0; i < lines.size();) {
        const std::string& line = lines[i];
        if (line.compare(0, 8, StationCatalogMarker) != 0 || line.size() < 8) {
            ++i;
            continue;
        }
        // Leaves out the character at offset 8, so marker lines that differ only there count as
        // the same one. "WLSTINV1A X" directly followed by "WLSTINV1B X" starts one block, not
        // two. Only the marker last acted on is compared, so the same key may return after a
        // different one.
        const std::string key = line.substr(0, 8) + (line.size() > 9 ? line.substr(9) : std::string());
        if (bFound && key == lastMarker) {
            ++i;
            continue;
        }
        bFound = true;
        lastMarker = key;
        size_t next = i + 1;
        errors += reader.Station(i + 1, next);
        if (reader.Written())
            ++count;
        // The max guarantees that the loop moves on by at least one line.
        i = std::max(next, i + 1);
    }
    trans.Commit();
    WriteLog(log, QStringLiteral("\n***************************************************\nImported %1 stations from %2\n")
                      .arg(count)
                      .arg(path));
    if (!bFound) {
        WriteLog(log, QStringLiteral("\tError: Could not find catalog header in file:\n\t%1\n\tFile does not appear to "
                                     "be a station catalog.\n\n")
                          .arg(path));
        return 1;
    }
    return errors;
}
