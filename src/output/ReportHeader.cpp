/*
 * Appends the opening part of a report to the caller's text: the working set, the annual filter
 * dates and the station details, as the options ask. The working set supplies the database and a
 * value that is either a station ID or a SIG, told apart by length. Each station's row is copied
 * into a plain record before its block is written, so a station without a row still gets a block.
 * Blocks write their own opening rule; the function that lists the stations writes the closing
 * one.
 */
#include "output/ReportHeader.h"

#include "database/CReportOptionsSet.h"
#include "database/CSIGStationSet.h"
#include "database/CSowOptionsSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CVantrelSet.h"
#include "output/ReportText.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"

namespace {

const char* const kRule = "------------------------------------------------------\n";

// The bytes last until the end of the full expression, so each constData() pointer must be used up
// inside the CFormat call it is passed to.
QByteArray Utf8(const QString& s)
{
    return s.toUtf8();
}

const char* YesNo(long value)
{
    return value != 0 ? "Y" : "N";
}

// One station's catalogue values. A station without a catalogue row gets
// empty texts, zeros and null dates, never another row's values.
struct StationValues
{
    QString id, name, fuelModel, aspect, position;
    long use88 = 0, elevation = 0, climate = 0, slope = 0, herbAnnual = 0;
    long startKBDI = 0, deciduous = 0, fm1Eq10 = 0;
    double lat = 0.0, lon = 0.0;
    float avgPrecip = 0.0f, start1000 = 0.0f;
    // Kept apart from lon because a null longitude prints as NA, while a stored 0 prints as a
    // number.
    bool lonNull = false;
    // A null setting counts as used: the block says Yes for null or nonzero and No only for a
    // stored 0.
    bool stickNull = false;
    long useStick = 0;
    bool dormantUsed = false;
    DateTime green, freeze, dormant;

    StationValues()
    {
        green.SetStatus(DateTime::null);
        freeze.SetStatus(DateTime::null);
        dormant.SetStatus(DateTime::null);
    }

    // Delegating first sets the empty values and null dates, so the early return without a row
    // leaves a complete record.
    explicit StationValues(const CSIGStationSet& rs) : StationValues()
    {
        if (rs.IsEOF())
            return;
        id = rs.m_StationID;
        name = rs.m_Name;
        fuelModel = rs.m_NFDRSFM;
        use88 = rs.m_Use88;
        lat = rs.m_LatDegrees;
        lonNull = rs.IsFieldNull(&rs.m_LonDegrees);
        lon = rs.m_LonDegrees;
        elevation = rs.m_Elevation;
        climate = rs.m_ClimateCls;
        slope = rs.m_SlopeCls;
        herbAnnual = rs.m_HerbAnnual;
        green = rs.m_GreenJulian;
        freeze = rs.m_FreezeJulian;
        startKBDI = rs.m_StartKBDI;
        deciduous = rs.m_Deciduous;
        avgPrecip = rs.m_AvgPrecip;
        start1000 = rs.m_Start1000;
        fm1Eq10 = rs.m_FM1Eq10;
        aspect = rs.m_Aspect;
        position = rs.m_PsnOnSlope;
        stickNull = rs.IsFieldNull(&rs.m_UseStick);
        useStick = rs.m_UseStick;
        // The dormancy line needs a flag that is neither null nor 0 and a date that is neither
        // null nor invalid.
        dormantUsed = !rs.IsFieldNull(&rs.m_UseDormant) && rs.m_UseDormant != 0 &&
                      !rs.IsFieldNull(&rs.m_DormantJulian) &&
                      rs.m_DormantJulian.GetStatus() == DateTime::valid;
        dormant = rs.m_DormantJulian;
    }
};

QString MonthDay(const DateTime& date)
{
    return QString::fromStdString(date.Format("%m/%d"));
}

// Both sets must already be open and filtered to this station. No closing rule is written, so that
// blocks can follow each other; bSigMember changes only the spacing of the KBDI line.
void AppendStationBlock(QString* text, const QString& stationID, const CSIGStationSet& station,
                        const CSowOptionsSet& sow, bool bSigMember)
{
    StationValues v(station);
    // The record's id is empty without a row, so the requested one is put in and the block still
    // names its station.
    if (station.IsEOF())
        v.id = stationID;
    *text += QString::fromLatin1(kRule) + QStringLiteral("Station Details:\n");
    *text += CFormat("   %s %s   Fuel model: %s   (Use 88?: %s)\n\n",
                               Utf8(v.id).constData(), Utf8(FitText(v.name, 20)).constData(),
                               Utf8(v.fuelModel).constData(), YesNo(v.use88));
    *text += CFormat("   Slope class: %ld   Climate class: %ld   Greenup: %s   Freeze: %s\n",
                               v.slope, v.climate, Utf8(MonthDay(v.green)).constData(),
                               Utf8(MonthDay(v.freeze)).constData());
    *text += CFormat(bSigMember ? "   Start KBDI: %3ld  Start FM1000:  %.0f  Avg. Precip: %.2f\n"
                                          : "   Start KBDI: %3ld  Start FM1000:%.0f   Avg. Precip: %.2f\n",
                               v.startKBDI, static_cast<double>(v.start1000),
                               static_cast<double>(v.avgPrecip));
    *text += CFormat("   FM1 = FM10?  %s   Herb Annual?   %s   Deciduous?  %s\n",
                               YesNo(v.fm1Eq10), YesNo(v.herbAnnual), YesNo(v.deciduous));
    *text += CFormat("   Aspect:      %s   Slope posit.:  %s   Elevation: %4ld\n",
                               Utf8(v.aspect).constData(), Utf8(v.position).constData(),
                               v.elevation);
    *text += CFormat("   Latitude:   %3.2f   ", v.lat);
    *text += v.lonNull ? QStringLiteral("Longitude: NA\n")
                       : CFormat("Longitude: %3.2f\n", v.lon);
    *text += (v.stickNull || v.useStick != 0)
                 ? QStringLiteral("   Weighed Stick Moistures Used:   Yes\n")
                 : QStringLiteral("   Weighed Stick Moistures Used:   No\n");
    if (v.dormantUsed)
        *text += QStringLiteral("   Dormancy Date Used: %1\n").arg(MonthDay(v.dormant));

    // No options row means Never for both settings; the return keeps the switches below from
    // reading fields without a row and writing the two lines again.
    if (sow.IsEOF()) {
        *text += QStringLiteral("   SOW:       Never Use SR_SOW\n"
                                "   WetFlag:   Never Use SR_WetFlag\n");
        return;
    }
    // Any stored value other than 0 or 1, such as 2, reads as Never; WetFlag below follows the
    // same codes.
    switch (sow.m_SOW_Usage) {
    case 0: *text += QStringLiteral("   SOW:       Use SR_SOW if SOW is Missing\n"); break;
    case 1: *text += QStringLiteral("   SOW:       Use Only SR_SOW\n"); break;
    default: *text += QStringLiteral("   SOW:       Never Use SR_SOW\n"); break;
    }
    switch (sow.m_WetFlag_Usage) {
    case 0: *text += QStringLiteral("   WetFlag:   Use SR_WetFlag if WetFlag is Missing\n"); break;
    case 1: *text += QStringLiteral("   WetFlag:   Use Only SR_WetFlag\n"); break;
    default: *text += QStringLiteral("   WetFlag:   Never Use SR_WetFlag\n"); break;
    }
}

QString StationFilter(const QString& stationID)
{
    return QStringLiteral("[StationID] = ") + SqlQuote(stationID);
}

QString SowFilter(const QString& stationID)
{
    return QStringLiteral("[SIG_Station] = ") + SqlQuote(stationID);
}

// Length alone decides: "123456" has 6 characters and is a station, "SIG - North" has 11 and is a
// SIG.
bool IsSig(const QString& sigOrStation)
{
    return sigOrStation.size() > 6;
}

} // namespace

// Each section depends on its own option, but the blank line at the end is written even when all
// are off. With a null text or working set nothing is written.
void AppendReportHeader(const CReportOptionsSet& options, QString* text, CVantrelSet* workingSet)
{
    if (!text || !workingSet)
        return;
    if (options.m_WorkingSet)
        FormatWorkingSetHeader(text, workingSet);
    if (options.m_AnnualFilter)
        *text += CFormat("   Annual filter dates:  %s %ld  thru  %s %ld\n",
                                   Utf8(workingSet->m_StartMonth).constData(),
                                   workingSet->m_StartDay,
                                   Utf8(workingSet->m_EndMonth).constData(), workingSet->m_EndDay);
    if (options.m_SIGStation)
        FormatStationDetailsHeader(text, workingSet->m_SIGStation, workingSet);
    *text += QLatin1Char('\n');
}

void FormatWorkingSetHeader(QString* text, CVantrelSet* workingSet)
{
    if (!text || !workingSet)
        return;
    const QString& value = workingSet->m_SIGStation;
    *text += QString::fromLatin1(kRule) + QStringLiteral("Active Working Set:\n");
    if (IsSig(value)) {
        *text += QStringLiteral("   SIG:     %1\n").arg(FitText(value, 20));
    } else {
        CSIGStationSet station(workingSet->m_pDatabase);
        station.m_strFilter = StationFilter(value.left(6));
        station.Open();
        // The name is copied out before Close; a station without a row gets an empty one.
        const QString name = station.IsEOF() ? QString() : station.m_Name;
        station.Close();
        *text += QStringLiteral("   Station: %1  - %2\n").arg(value, FitText(name, 20));
    }
    *text += CFormat("   Data years:  %ld - %ld\n", workingSet->m_StartYear,
                               workingSet->m_EndYear);
    *text += QStringLiteral("   Analysis Period Length: %1 days\n").arg(workingSet->m_PeriodLength);
}

// sigOrStation picks the branch, but a SIG's name is read from the working set: "SIG - North"
// loses its first 6 characters and leaves "North".
void FormatStationDetailsHeader(QString* text, const QString& sigOrStation,
                                CVantrelSet* workingSet)
{
    if (!text || !workingSet)
        return;
    Database* db = workingSet->m_pDatabase;
    if (!IsSig(sigOrStation)) {
        const QString id = sigOrStation.left(6);
        CSIGStationSet station(db);
        station.m_strFilter = StationFilter(id);
        station.Open();
        CSowOptionsSet sow(db);
        sow.m_strFilter = SowFilter(id);
        sow.Open();
        AppendStationBlock(text, id, station, sow, false);
        *text += QString::fromLatin1(kRule);
        return;
    }
    // "SIG - " and the name; members are kept under the name cut to 20.
    const QString sigName = workingSet->m_SIGStation.mid(6);
    // Opened once without a filter, then narrowed for each member in the loop, so one set serves
    // them all.
    CSowOptionsSet sow(db);
    sow.Open();
    CStationInSIGSet members(db);
    members.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(FitText(sigName, 20));
    members.Open();
    // A SIG without members skips the loop and gets just the closing rule.
    while (!members.IsEOF()) {
        const QString id = members.m_StationID;
        CSIGStationSet station(db);
        station.m_strFilter = StationFilter(id);
        station.Open();
        // The new filter takes effect at Requery; without it the block would show settings left
        // from the query before.
        sow.m_strFilter = SowFilter(id);
        sow.Requery();
        AppendStationBlock(text, id, station, sow, true);
        members.MoveNext();
    }
    *text += QString::fromLatin1(kRule);
}
