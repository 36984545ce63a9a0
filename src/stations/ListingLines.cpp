/*
 * Builds one line of text from the current row of a weather or fire set by walking the caller's
 * list of field numbers. The numbers index the label tables as well as the switches in WxField and
 * FireField, so a heading and its lines must be given the same list in the same order. Small
 * helpers format by type and look up the NULL state first, putting blanks in place of a missing
 * value.
 */
#include "stations/ListingLines.h"

#include "database/CFiresSet.h"
#include "database/CWxSet.h"
#include "platform/text/CFormat.h"
#include "stations/FireCauseText.h"

#include <algorithm>
#include <climits>

namespace {

// Position n labels case n of WxField: 8 is "PcpDur" and m_PPTDUR. These are not the weather
// editor's column numbers; 16 is the season here and solar radiation there.
const char* const kWxLabels[kWxListingFields] = {
    "Sta.  ", "Date      ", "Time ", "Type", "SOW", "Temp", "RH ", "PcpAmt", "PcpDur",
    "W Spd",  "W Dir",      "W Azi", "MaxTmp", "MinTmp", "MaxRH", "MinRH", "Sea", "MC10  ",
    "GrHrb",  "GrShrb",     "WetFlag", "SolRad", "G Spd", "G Dir", "HrlyPcp", "SR_SOW",
    "SR_WF",  "SnowFlag",   "FM1", "FM10", "FM100", "FM1000", "FuelTemp"};

const char* const kFireLabels[kFireListingFields] = {
    "Date      ", "Time ", "Acres     ", "Cause", "Name               ", "FireNum "};

QString Blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Takes the member by reference because IsFieldNull finds a field by its address; a copy would not
// be recognised. The same holds for the helpers below.
QString DatePart(const Recordset& rs, const DateTime& d)
{
    if (rs.IsFieldNull(&d) || d.GetStatus() != DateTime::valid)
        return Blanks(10);
    return CFormat("%02d/%02d/%4d", d.GetMonth(), d.GetDay(), d.GetYear());
}

QString TimePart(const Recordset& rs, const DateTime& d)
{
    if (rs.IsFieldNull(&d) || d.GetStatus() != DateTime::valid)
        return Blanks(5);
    return CFormat("%02d:%02d", d.GetHour(), d.GetMinute());
}

// Values under the floor are raised to it: a humidity of 0 with width 3 and floor 1 prints as "
// 1". The width is a minimum, so a longer number is printed in full and widens the line.
QString Int(const Recordset& rs, const long& v, int width, long floor = LONG_MIN)
{
    if (rs.IsFieldNull(&v))
        return Blanks(width);
    return CFormat("%*ld", width, std::max(v, floor));
}

// A width of 0 prints the number without padding, 5.5 as "5.50", so the number of blanks for NULL
// is passed separately.
template <class T>
QString Fixed(const Recordset& rs, const T& v, int width, int decimals, int nullWidth)
{
    if (rs.IsFieldNull(&v))
        return Blanks(nullWidth);
    return CFormat("%*.*f", width, decimals, static_cast<double>(v));
}

QString Str(const Recordset& rs, const QString& v, int width)
{
    if (rs.IsFieldNull(&v))
        return Blanks(width);
    // The width pads on the left and the precision cuts: with width 6, "CAMP" becomes "  CAMP" and
    // longer text ends after 6 bytes of the local encoding. The temporary byte array lives until
    // the call returns, so its pointer holds.
    return CFormat("%*.*s", width, width, v.toLocal8Bit().constData());
}

QString WxField(const CWxSet& r, int f)
{
    switch (f) {
    case 0: return Str(r, r.m_StationID, 6);
    case 1: return DatePart(r, r.m_ObsDate);
    case 2: return TimePart(r, r.m_ObsDate);
    case 3: return Str(r, r.m_ObsType, 4);
    case 4: return Int(r, r.m_SOW, 3);
    case 5: return Int(r, r.m_Temp, 4);
    case 6: return Int(r, r.m_RH, 3, 1);
    case 7: return Fixed(r, r.m_PPTAMT, 6, 2, 6);
    case 8: return Int(r, r.m_PPTDUR, 6);
    case 9: return Int(r, r.m_WS, 5);
    case 10: return Int(r, r.m_WDir, 5);
    case 11: return Int(r, r.m_CORCT2, 5);
    case 12: return Int(r, r.m_TmpMax, 6);
    case 13: return Int(r, r.m_TmpMin, 6);
    case 14: return Int(r, r.m_RHMax, 5);
    case 15: return Int(r, r.m_RHMin, 5, 1);
    case 16: return Int(r, r.m_Season, 3);
    case 17: return Fixed(r, r.m_OMC10, 6, 2, 6);
    case 18: return Int(r, r.m_GreenHerb, 5);
    case 19: return Int(r, r.m_GreenShrub, 6);
    case 20: return Int(r, r.m_WetFlag, 7);
    case 21: return Int(r, r.m_SolarRadiation, 6);
    case 22: return Int(r, r.m_GustSpd, 5);
    case 23: return Int(r, r.m_GustDir, 5);
    case 24: return Fixed(r, r.m_HourlyPrecip, 6, 2, 6);
    case 25: return Int(r, r.m_SR_SOW, 3);
    case 26: return Int(r, r.m_SR_WetFlag, 7);
    case 27: return Int(r, r.m_SnowFlag, 8);
    case 28: return Fixed(r, r.m_FM_1, 0, 2, 6);
    case 29: return Fixed(r, r.m_FM_10, 0, 2, 6);
    case 30: return Fixed(r, r.m_FM_100, 0, 2, 6);
    case 31: return Fixed(r, r.m_FM_1000, 0, 2, 6);
    case 32: return Fixed(r, r.m_FuelTemperature, 0, 2, 6);
    default: return {};
    }
}

QString FireField(const CFiresSet& r, int f)
{
    switch (f) {
    case 0: return DatePart(r, r.m_Discovery);
    case 1: return TimePart(r, r.m_Discovery);
    case 2: return Fixed(r, r.m_TotalAcres, 10, 1, 10);
    case 3: // the number the fires browser shows
        // A fire without a cause gives an empty string, which the padding turns into five blanks,
        // so no NULL test is needed.
        return FireCauseNumber(r).rightJustified(5);
    case 4:
        // Trimmed before the right alignment, since trailing blanks in the stored name would shift
        // the visible text to the left.
        return r.IsFieldNull(&r.m_FireName)
                   ? Blanks(50)
                   : CFormat("%50.50s", r.m_FireName.trimmed().toLocal8Bit().constData());
    case 5: return Str(r, r.m_FireNumber, 25);
    default: return {};
    }
}

QString Counter(long counter)
{
    // Seven characters, the length of "Record " in the heading: 12 gives "    12 ". A caller that
    // asks for the heading with record numbers must therefore pass a counter of 0 or more.
    return counter < 0 ? QString() : CFormat("%6ld ", counter);
}

} // namespace

QString WxListingLabel(int field)
{
    return field >= 0 && field < kWxListingFields ? QString::fromLatin1(kWxLabels[field])
                                                  : QString();
}

QString FireListingLabel(int field)
{
    return field >= 0 && field < kFireListingFields ? QString::fromLatin1(kFireLabels[field])
                                                    : QString();
}

QString ListingHeading(const std::vector<int>& fields, bool fires, bool recordNumbers)
{
    QString line = recordNumbers ? QStringLiteral("Record ") : QString();
    // An unknown field number has an empty label but still adds its blank, as it does in the
    // lines.
    for (int f : fields)
        line += (fires ? FireListingLabel(f) : WxListingLabel(f)) + QLatin1Char(' ');
    return line;
}

QString WxListingLine(const CWxSet& rs, const std::vector<int>& fields, long counter)
{
    QString line = Counter(counter);
    for (int f : fields)
        line += WxField(rs, f) + QLatin1Char(' ');
    return line;
}

QString FireListingLine(const CFiresSet& rs, const std::vector<int>& fields, long counter)
{
    QString line = Counter(counter);
    for (int f : fields)
        line += FireField(rs, f) + QLatin1Char(' ');
    return line;
}
