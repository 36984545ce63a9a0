/*
 * Turns weather rows into text lines and writes them to a file. The FW13 and FW9 lines are built
 * from shared helpers that append fixed-width columns, so the order of the calls is the layout of
 * the record. The custom line picks its columns by field number instead. A separate pass over the
 * rows counts those whose rain each precipitation choice would lose, and from these counts come
 * the suggested choice and the refusal texts. WriteWxLines takes the line builder as a function
 * and so serves every format.
 */
#include "exchange/WxExport.h"

#include "database/CWxSet.h"
#include "exchange/ExportFiles.h"
#include "platform/text/CFormat.h"
#include "platform/time/DateTime.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

namespace {

// Appends printf output of a fixed short field.
template <typename... Args>
void Put(std::string& s, const char* format, Args... args)
{
    s += CFormatStd(format, args...);
}

// A long column in format, or blanks when null.
void PutLong(std::string& s, const CWxSet& row, const long& v, const char* format, int blanks,
             long floor = LONG_MIN)
{
    // The null test goes by the address of the column, so v must refer to the member of row itself
    // and not to a copy. blanks has to equal the width in format, or a null would shift the
    // columns after it. floor raises low values: with a floor of 1, a 0 is written as 1.
    if (row.IsFieldNull(&v))
        s.append(static_cast<size_t>(blanks), ' ');
    else
        Put(s, format, std::max(v, floor));
}

// Only 1 gives Y; any other value that is not null gives N.
void PutFlag(std::string& s, const CWxSet& row, const long& v)
{
    if (row.IsFieldNull(&v))
        s += ' ';
    else
        s += v == 1 ? 'Y' : 'N';
}

char TypeChar(const CWxSet& row)
{
    // The result is one byte in every case, as the record needs one column: a blank for null or
    // empty text, and '?' for a character outside ASCII.
    if (row.IsFieldNull(&row.m_ObsType) || row.m_ObsType.isEmpty())
        return ' ';
    const QChar c = row.m_ObsType.at(0);
    return c.unicode() < 128 ? char(c.unicode()) : '?';
}

// Columns 1 to 49 of both records.
std::string RecordStart(const CWxSet& row, const char* tag)
{
    // The widths add up to 49: tag 3, station 6, date and time 12, type 1, SOW 1, then 3 each for
    // temperature, humidity, direction and wind speed, 2 for OMC10, and 3 for each of the four
    // extremes.
    std::string s;
    s.reserve(80);
    s += tag;
    const QByteArray id = row.m_StationID.toUtf8();
    // Pads on the left and cuts at six bytes, so "1234" becomes "  1234" and a longer id keeps its
    // first six.
    Put(s, "%6.6s", id.constData());
    const DateTime& d = row.m_ObsDate;
    // 1 July 2023 at 13:00 gives 202307011300.
    Put(s, "%d%02d%02d%02d%02d", d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHour(), d.GetMinute());
    s += TypeChar(row);
    PutLong(s, row, row.m_SOW, "%1d", 1);
    PutLong(s, row, row.m_Temp, "%3d", 3);
    // A humidity of 0 goes out as 1, here and for the minimum below; the maximum has no such
    // floor.
    PutLong(s, row, row.m_RH, "%3d", 3, 1);
    int dir = 0;
    if (WxRecordWindDirection(row, &dir))
        Put(s, "%3d", dir);
    else
        s.append(3, ' ');
    PutLong(s, row, row.m_WS, "%3d", 3);
    if (row.IsFieldNull(&row.m_OMC10))
        s.append(2, ' ');
    else
        Put(s, "%2.0f", double(row.m_OMC10));
    // The moisture above was rounded to a whole number to fit its two columns, so 7.6 is written
    // as " 8".
    PutLong(s, row, row.m_TmpMax, "%3d", 3);
    PutLong(s, row, row.m_TmpMin, "%3d", 3);
    PutLong(s, row, row.m_RHMax, "%3d", 3);
    PutLong(s, row, row.m_RHMin, "%3d", 3, 1);
    return s;
}

void PutAmount(std::string& s, bool null, float inches)
{
    // Amounts go out in thousandths without a decimal point: 0.25 becomes "  250". A null writes a
    // zero and not blanks, unlike most columns.
    if (null)
        s += "    0";
    else
        Put(s, "%5.0f", double(inches) * 1000.0);
}

// Columns 57 to 61 of both records.
// Duration (" 0" when null) and amount of the day's precipitation.
void PutDurationAndAmount(std::string& s, const CWxSet& row)
{
    if (row.IsFieldNull(&row.m_PPTDUR))
        s += " 0";
    else
        Put(s, "%2d", row.m_PPTDUR);
    PutAmount(s, row.IsFieldNull(&row.m_PPTAMT), row.m_PPTAMT);
}

// One column for the flag and two for each greenness value, which together fill columns 57 to 61.
void PutFlagsAndGreenness(std::string& s, const CWxSet& row)
{
    PutFlag(s, row, row.m_WetFlag);
    PutLong(s, row, row.m_GreenHerb, "%2d", 2);
    PutLong(s, row, row.m_GreenShrub, "%2d", 2);
}

QString DateText(const DateTime& d, int format)
{
    // Format 0 and every unknown format share the default. The width of each text must agree with
    // DateBlanks.
    switch (format) {
    case 1: return CFormat("%02d%02d%4d", d.GetMonth(), d.GetDay(), d.GetYear());
    case 2: return CFormat("%4d%02d%02d", d.GetYear(), d.GetMonth(), d.GetDay());
    case 3: return CFormat("%02d/%02d", d.GetMonth(), d.GetDay());
    case 4: return CFormat("%02d%02d", d.GetMonth(), d.GetDay());
    default: return CFormat("%02d/%02d/%4d", d.GetMonth(), d.GetDay(), d.GetYear());
    }
}

int DateBlanks(int format)
{
    // Indexed by format: the lengths of the texts DateText makes. An unknown format gets 10, the
    // length of its default text.
    static const int blanks[] = {10, 8, 8, 5, 4};
    return format >= 0 && format < 5 ? blanks[format] : 10;
}

QString Blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

QString LongText(const CWxSet& row, const long& v, const char* format, int blanks, long floor = LONG_MIN)
{
    // The QString counterpart of PutLong, with the same rule that v must be the row's own member.
    return row.IsFieldNull(&v) ? Blanks(blanks) : CFormat(format, std::max(v, floor));
}

QString FloatText(const CWxSet& row, const void* v, double value, const char* format, int blanks)
{
    // v serves only as the column's address for the null test; the number comes in value, because
    // converting a float to double makes a copy with another address.
    return row.IsFieldNull(v) ? Blanks(blanks) : CFormat(format, value);
}

} // namespace

bool WxRecordWindDirection(const CWxSet& row, int* degrees)
{
    // A stored CORCT2 wins over WDir whatever the row type. When both are null, *degrees is left
    // as it was.
    if (!row.IsFieldNull(&row.m_CORCT2)) {
        *degrees = int(row.m_CORCT2);
        return true;
    }
    if (row.IsFieldNull(&row.m_WDir))
        return false;
    const long code = row.m_WDir;
    // Eight-point codes step by 45 degrees from north: 2 gives 45, 3 gives 90 and 8 gives 315.
    // Code 1 would come out as 0 and is written as 360. Codes of 0 or less, and those of rows of
    // another type, pass through unchanged.
    if (TypeChar(row) == 'R' && code > 0)
        *degrees = code == 1 ? 360 : int(code * 45 - 45);
    else
        *degrees = int(code);
    return true;
}

std::string Fw13Line(const CWxSet& row, int precipChoice)
{
    // Both branches below fill the same seven columns, 50 to 56, so everything after them keeps
    // its place whichever choice is made.
    std::string s = RecordStart(row, "W13");
    const bool hourly = precipChoice == kPrecipHourly;
    if (hourly) {
        const bool null = row.IsFieldNull(&row.m_HourlyPrecip);
        // The duration column only tells whether the hour had rain: an hourly amount of 0.10 gives
        // " 1" and "  100", while null or 0 gives " 0" and "    0".
        s += !null && row.m_HourlyPrecip > 0 ? " 1" : " 0";
        PutAmount(s, null, row.m_HourlyPrecip);
    } else {
        PutDurationAndAmount(s, row);
    }
    PutFlagsAndGreenness(s, row);
    s += '2';
    // This digit follows the precipitation choice and must agree with the branch taken above.
    s += hourly ? '3' : '1';
    PutLong(s, row, row.m_Season, "%1d", 1);
    PutLong(s, row, row.m_SolarRadiation, "%4d", 4);
    // A gust from the north is stored as 0, which the reader takes for no
    // gust: it goes out as 360.
    if (row.IsFieldNull(&row.m_GustDir))
        s.append(3, ' ');
    else
        Put(s, "%3d", row.m_GustDir == 0 ? 360L : row.m_GustDir);
    PutLong(s, row, row.m_GustSpd, "%3d", 3);
    PutFlag(s, row, row.m_SnowFlag);
    return s;
}

std::string Fw9Line(const CWxSet& row)
{
    // Apart from the tag, the line matches the 24-hour FW13 line up to the solar radiation, where
    // it ends. There is no hourly form.
    std::string s = RecordStart(row, "W98");
    PutDurationAndAmount(s, row);
    PutFlagsAndGreenness(s, row);
    s += "21";
    PutLong(s, row, row.m_Season, "%1d", 1);
    PutLong(s, row, row.m_SolarRadiation, "%4d", 4);
    return s;
}

namespace {

// What the precipitation check needs of one row.
struct PrecipRow
{
    // Values are copied out of the row because the record set moves on while the list is built.
    QString station;
    DateTime when;
    QString obsType;
    bool dayRain;   // a 24-hour amount or duration above 0
    bool hourOnly;  // an hourly amount above 0 and no 24-hour amount
    // Stays false until MarkDailyRecords has run, as it depends on the neighbouring rows.
    bool daily = false;
};

// The rows an import keeps the 24-hour figures of, as the import decides
// it: the first row of a station is measured to the one after it, a lone
// row counts as a day apart. The others get theirs from the hours before.
void MarkDailyRecords(std::vector<PrecipRow>& rows)
{
    // Sorts indexes rather than rows, so the list keeps the order of the record set. The caller
    // relies on that to name the first misfit.
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Groups by station, then by time; rows equal in both keep their order from the record set.
    std::stable_sort(order.begin(), order.end(), [&rows](size_t a, size_t b) {
        if (rows[a].station != rows[b].station)
            return rows[a].station < rows[b].station;
        return rows[a].when < rows[b].when;
    });
    for (size_t k = 0; k < order.size(); ++k) {
        PrecipRow& row = rows[order[k]];
        // A neighbour counts only when it belongs to the same station, so the first and last rows
        // of a station have none on that side.
        const PrecipRow* before = k > 0 && rows[order[k - 1]].station == row.station ? &rows[order[k - 1]] : nullptr;
        const PrecipRow* after =
            k + 1 < order.size() && rows[order[k + 1]].station == row.station ? &rows[order[k + 1]] : nullptr;
        // Hourly rows give a gap of 1, and rows at 13:00 on two successive days give 24. The row
        // before is preferred, and the row after is used only for a station's first row.
        const int gap = before  ? WxHoursBetween(before->when, row.when)
                        : after ? WxHoursBetween(row.when, after->when)
                                : 24;
        row.daily = WxKeepsItsOwnValues(gap, row.obsType);
    }
}

} // namespace

PrecipMisfits FindPrecipMisfits(CWxSet& rs)
{
    std::vector<PrecipRow> rows;
    {
        // Held in its own block so that the record set is back on its row before the sorting
        // starts.
        KeepCurrentRow keep(rs);
        // At both ends at once means an empty set, on which MoveFirst is not called. A closed or
        // empty set gives counts of 0.
        if (rs.IsOpen() && (!rs.IsBOF() || !rs.IsEOF())) {
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
                const bool noHourly = rs.IsFieldNull(&rs.m_HourlyPrecip);
                const bool noAmount = rs.IsFieldNull(&rs.m_PPTAMT);
                // A 24-hour amount of 0 is still an amount, so such a row is not hour-only. A
                // duration above 0 counts as day rain even when the amount is null or 0.
                rows.push_back({rs.m_StationID, rs.m_ObsDate, rs.m_ObsType,
                                (!noAmount && rs.m_PPTAMT > 0) || (!rs.IsFieldNull(&rs.m_PPTDUR) && rs.m_PPTDUR > 0),
                                noAmount && !noHourly && rs.m_HourlyPrecip > 0});
            }
        }
    }
    MarkDailyRecords(rows);
    PrecipMisfits m;
    // The old count is tested before it goes up, so only the first misfit of each choice leaves
    // its station and time.
    const auto note = [&m](int choice, const PrecipRow& row) {
        if (m.count[choice]++ == 0)
            m.first[choice] = QStringLiteral("StationID %1 on %2")
                                  .arg(row.station, QString::fromStdString(row.when.Format("%m/%d/%Y %H:%M")));
    };
    for (const PrecipRow& row : rows) {
        // An hourly line carries the hour's amount only: a daily record's
        // rain and its duration would not come back.
        if (row.daily && row.dayRain)
            note(kPrecipHourly, row);
        if (row.hourOnly)
            note(kPrecip24Hour, row);
    }
    return m;
}

int Fw13PrecipChoiceFor(const PrecipMisfits& misfits)
{
    // With 5 hourly misfits and none for 24 hours the answer is the 24-hour choice. When both have
    // misfits it stays hourly, and Fw13PrecipRefusal then gives a text for it.
    return misfits.count[kPrecipHourly] > 0 && misfits.count[kPrecip24Hour] == 0 ? kPrecip24Hour
                                                                                  : kPrecipHourly;
}

namespace {

// The refusal of a record whose precipitation is `precip`; `other` says
// what writes the rows instead when the other choice would.
QString PrecipRefusal(const PrecipMisfits& m, int precip, const QString& what, const QString& other)
{
    // No misfits under this choice means no refusal, and callers get an empty text.
    if (m.count[precip] == 0)
        return QString();
    const QString why = precip == kPrecipHourly
                            ? QStringLiteral("would lose the rain of %1 records: they are daily records with a "
                                             "24-hour amount or duration, and an hourly line carries the hour's "
                                             "amount only")
                            : QStringLiteral("would write the rain of %1 records as 0: they hold an hourly "
                                             "amount but no 24-hour amount");
    // 1 - precip turns one choice into the other, which works only while the two enumerators are 0
    // and 1.
    const QString instead = m.count[1 - precip] == 0
                                ? other
                                : QStringLiteral("No FW13 choice writes every record's rain; a Custom Format "
                                                 "with PcpAmt, PcpDur and HrlyPcp does.");
    // The count is put into the reason first; the four texts are then filled in by one call, so a
    // percent sign within one of them is not taken for a placeholder.
    return QStringLiteral("ERROR: %1 %2 (the first: %3).\n%4\nNothing was written.")
        .arg(what, why.arg(m.count[precip]), m.first[precip], instead);
}

} // namespace

QString Fw13PrecipRefusal(const PrecipMisfits& misfits, int precipChoice)
{
    // Each choice offers the other as the way out, which is used only when the other has no
    // misfits.
    if (precipChoice == kPrecipHourly)
        return PrecipRefusal(misfits, kPrecipHourly, QStringLiteral("FW13 with \"Hourly Precipitation\""),
                             QStringLiteral("\"24 Hour Precipitation\" writes them."));
    return PrecipRefusal(misfits, kPrecip24Hour, QStringLiteral("FW13 with \"24 Hour Precipitation\""),
                         QStringLiteral("\"Hourly Precipitation\" writes them."));
}

QString Fw9PrecipRefusal(const PrecipMisfits& misfits)
{
    // FW9 carries the 24-hour figures, so it is judged by the 24-hour count, and the way out is
    // the hourly form of FW13.
    return PrecipRefusal(misfits, kPrecip24Hour, QStringLiteral("FW9"),
                         QStringLiteral("FW13 with \"Hourly Precipitation\" writes them."));
}

QStringList WxCustomFieldLabels()
{
    // The position in this list is the field number that WxCustomLine switches on. Adding or
    // moving an entry means changing both together.
    static const char* const labels[] = {
        "Sta.  ",  "Date      ", "Time ",   "Type",    "SOW",      "Temp",   "RH ",
        "PcpAmt",  "PcpDur",     "W Spd",   "W Dir",   "W Azi",    "MaxTmp", "MinTmp",
        "MaxRH",   "MinRH",      "Sea",     "MC10  ",  "GrHrb",    "GrShrb", "WetFlag",
        "SolRad",  "G Spd",      "G Dir",   "HrlyPcp", "SR_SOW",   "SR_WF",  "SnowFlag",
        "FM1",     "FM10",       "FM100",   "FM1000",  "FuelTemp"};
    QStringList list;
    for (const char* l : labels)
        list << QString::fromLatin1(l);
    return list;
}

QString WxCustomLine(const CWxSet& row, const std::vector<int>& fields, const QString& delimiter,
                     int dateFormat, int timeFormat)
{
    QString line;
    bool first = true;
    for (const int field : fields) {
        // The delimiter goes before every field except the first. A field number the switch does
        // not know adds no text but still gets its delimiter.
        if (!first)
            line += delimiter;
        first = false;
        const DateTime& d = row.m_ObsDate;
        const bool noDate = row.IsFieldNull(&row.m_ObsDate);
        switch (field) {
        case 0:
            // The station and the type are the text columns, and the only fields that go through
            // QuoteDelimited.
            line += QuoteDelimited(CFormat("%6.6s", row.m_StationID.toUtf8().constData()),
                                   delimiter);
            break;
        case 1: line += noDate ? Blanks(DateBlanks(dateFormat)) : DateText(d, dateFormat); break;
        case 2:
            // A null date blanks the time too, as both come from the same column: 4 blanks for
            // HHMM, 5 with the colon.
            line += noDate ? Blanks(timeFormat == 1 ? 4 : 5)
                           : CFormat(timeFormat == 1 ? "%02d%02d" : "%02d:%02d",
                                               d.GetHour(), d.GetMinute());
            break;
        case 3: line += QuoteDelimited(QString(QLatin1Char(TypeChar(row))), delimiter); break;
        case 4: line += LongText(row, row.m_SOW, "%1d", 1); break;
        case 5: line += LongText(row, row.m_Temp, "%3d", 3); break;
        case 6: line += LongText(row, row.m_RH, "%3d", 3, 1); break;
        // Amounts keep their decimal point here: 0.25 is " 0.25", where the fire weather records
        // write 250.
        case 7: line += FloatText(row, &row.m_PPTAMT, row.m_PPTAMT, "%5.2f", 5); break;
        case 8: line += LongText(row, row.m_PPTDUR, "%2d", 2); break;
        case 9: line += LongText(row, row.m_WS, "%3d", 3); break;
        // The stored code is written as it is, without turning eight-point codes into degrees;
        // CORCT2 has a field of its own.
        case 10: line += LongText(row, row.m_WDir, "%d", 1); break;
        case 11: line += LongText(row, row.m_CORCT2, "%3d", 3); break;
        case 12: line += LongText(row, row.m_TmpMax, "%3d", 3); break;
        case 13: line += LongText(row, row.m_TmpMin, "%3d", 3); break;
        case 14: line += LongText(row, row.m_RHMax, "%3d", 3); break;
        case 15: line += LongText(row, row.m_RHMin, "%3d", 3, 1); break;
        case 16: line += LongText(row, row.m_Season, "%1d", 1); break;
        case 17: line += FloatText(row, &row.m_OMC10, row.m_OMC10, "%6.2f", 6); break;
        case 18: line += LongText(row, row.m_GreenHerb, "%3d", 4); break;
        case 19: line += LongText(row, row.m_GreenShrub, "%3d", 4); break;
        // The flags are written as numbers here and not as Y or N. A null takes 7 blanks, the
        // length of the label.
        case 20: line += LongText(row, row.m_WetFlag, "%1d", 7); break;
        case 21: line += LongText(row, row.m_SolarRadiation, "%6d", 6); break;
        case 22: line += LongText(row, row.m_GustSpd, "%3d", 5); break;
        // A gust direction of 0 stays 0 here, while Fw13Line writes it as 360.
        case 23: line += LongText(row, row.m_GustDir, "%3d", 5); break;
        case 24: line += FloatText(row, &row.m_HourlyPrecip, row.m_HourlyPrecip, "%5.2f", 6); break;
        case 25: line += LongText(row, row.m_SR_SOW, "%1d", 6); break;
        case 26: line += LongText(row, row.m_SR_WetFlag, "%1d", 6); break;
        case 27: line += LongText(row, row.m_SnowFlag, "%1d", 6); break;
        case 28: line += FloatText(row, &row.m_FM_1, row.m_FM_1, "%6.2f", 6); break;
        case 29: line += FloatText(row, &row.m_FM_10, row.m_FM_10, "%6.2f", 6); break;
        case 30: line += FloatText(row, &row.m_FM_100, row.m_FM_100, "%6.2f", 6); break;
        case 31: line += FloatText(row, &row.m_FM_1000, row.m_FM_1000, "%6.2f", 6); break;
        case 32:
            line += FloatText(row, &row.m_FuelTemperature, row.m_FuelTemperature, "%6.2f", 6);
            break;
        default: break;
        }
    }
    return line;
}

bool WriteWxLines(CWxSet& rs, const QString& path,
                  const std::function<std::string(const CWxSet&)>& line, long* written,
                  QString* error)
{
    // The function passed in does the writing and returns its line count to FillExportFile, which
    // looks after the file itself.
    return FillExportFile(path, written, error, [&](ExportFile& file) {
        long count = 0;
        KeepCurrentRow keep(rs);
        if (!rs.IsBOF() || !rs.IsEOF()) {
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
                // line gets the record set itself and reads its current row, so it must not move
                // the set.
                std::string text = line(rs);
                text += "\r\n";
                // A failed write ends the loop, and the line that failed is not counted.
                if (!file.Write(text))
                    break;
                ++count;
            }
        }
        return count;
    });
}
