/*
 * Turns station rows into delimited text, with the field number as the link between the parts: it
 * indexes kFields for the names and selects a case in StationMetadataLine for the value.
 * OpenStationsForExport sets filter and order on the record set and runs it; WriteStationMetadata
 * then walks that set, writes heading and label line, and asks StationMetadataLine for the text of
 * each row. Filter and heading both test sigName, so the two calls need the same one. A null field
 * or an unknown number still yields an empty column, which keeps values under their labels.
 */
#include "exchange/StationExport.h"

#include "database/CRunSave.h"
#include "database/CSIGStationSet.h"
#include "exchange/ExportFiles.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"

namespace {

struct StationField
{
    const char* listText;
    const char* label;
};

// The position is the field number: entry 10 is Region, and case 10 in StationMetadataLine writes
// it. Inserting or moving an entry shifts the numbers after it, so the switch has to change along
// with the table.
const StationField kFields[] = {
    {"Station ID", "Station ID"},
    {"Name", "Name"},
    {"Latitude", "Latitude"},
    {"Longitude", "Longitude"},
    {"Elevation", "Elevation"},
    {"Station Type", "Station Type"},
    {"Site #", "Site #"},
    {"State", "State"},
    {"County", "County"},
    {"Agency", "Agency"},
    {"Region", "Region"},
    {"Unit", "Unit"},
    {"NFDRS fuel model", "NFDRS fuel model"},
    {"Use 88?", "Use 88?"},
    {"Climate class", "Climate class"},
    {"Slope class", "Slope class"},
    {"Aspect", "Aspect"},
    {"Position on slope", "Position on slope"},
    {"Herb annual?", "Herb annual?"},
    {"Greenup date", "Greenup date"},
    {"Freeze date", "Freeze date"},
    {"Herb moisture", "Herb moisture"},
    {"Shrub moisture", "Shrub moisture"},
    {"Initial KBDI", "Initial KBDI"},
    {"Deciduous?", "Deciduous?"},
    {"Avg. Precip", "Avg. precip"},
    {"Initial 1000h", "Initial 1000h"},
    {"FM 1 = 10?", "FM 1=10 ?"},
    {"UseDormant", "UseDormant?"},
    {"DormantJulian", "DormantJulian"},
    {"WRCC_ID", "WRCC_ID"},
    {"RegSchdObs", "RegSchdObs"},
    {"NESDIS_ID", "NESDIS_ID"},
};

// A null query result becomes an empty string; other values lose the white space at both ends.
QString Trimmed(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

QStringList StationFieldListTexts()
{
    QStringList list;
    for (const StationField& f : kFields)
        list << QString::fromLatin1(f.listText);
    return list;
}

QStringList StationFieldLabels()
{
    QStringList list;
    for (const StationField& f : kFields)
        list << QString::fromLatin1(f.label);
    return list;
}

bool OpenStationsForExport(CSIGStationSet& stations, const QString* sigName)
{
    if (!sigName)
        stations.m_strFilter =
            QStringLiteral("[StationID] IN (SELECT DISTINCT [StationID] FROM [WXObs])");
    else if (sigName->size() >= 2)
        stations.m_strFilter =
            QStringLiteral("[StationID] IN (SELECT [StationID] FROM [vtlSIGCatalog] WHERE [SIG] = %1)")
                .arg(SqlQuote(*sigName));
    else
        stations.m_strFilter.clear();
    stations.m_strSort = QStringLiteral("[StationID]");
    // Filter and sort act when the query runs, so a set that is already open has to be run again.
    if (stations.IsOpen())
        stations.Requery();
    else
        stations.Open();
    return !stations.IsEOF();
}

QString StationMetadataLine(CSIGStationSet& s, const std::vector<int>& fields,
                            const QString& delimiter, int dateFormat)
{
    Database& db = *s.m_pDatabase;
    // IsFieldNull is asked by address, so these helpers take the field by reference; a copy would
    // have an address that belongs to no field.
    const auto text = [&](const QString& v) {
        return s.IsFieldNull(&v) ? QString() : QuoteDelimited(v, delimiter);
    };
    const auto number = [&](const long& v) {
        return s.IsFieldNull(&v) ? QString() : QString::number(v);
    };
    // The address comes separately because v is a copy. The formats pad on the left: 46.5 under
    // %10.5f becomes 46.50000 behind two spaces.
    const auto real = [&](const void* p, double v, const char* format) {
        return s.IsFieldNull(p) ? QString() : CFormat(format, v);
    };
    const auto yesNo = [&](const long& v) {
        return s.IsFieldNull(&v) ? QString() : QString(v != 0 ? QStringLiteral("Y") : QStringLiteral("N"));
    };
    // The year is dropped. A null or invalid date gives an empty value before its month and day
    // are read. 15 April becomes 0415 for formats 1 and 4, and 04/15 for the others.
    const auto monthDay = [&](const DateTime& d) {
        if (s.IsFieldNull(&d) || d.GetStatus() != DateTime::valid)
            return QString();
        const bool plain = dateFormat == 1 || dateFormat == 4;
        return CFormat(plain ? "%02d%02d" : "%02d/%02d", d.GetMonth(), d.GetDay());
    };
    QStringList values;
    // Each requested number appends exactly one value, repeats included, so the line has as many
    // columns as fields has entries.
    for (const int f : fields) {
        switch (f) {
        case 0: values << text(s.m_StationID); break;
        case 1: values << text(s.m_Name); break;
        case 2: values << real(&s.m_LatDegrees, s.m_LatDegrees, "%10.5f"); break;
        case 3: values << real(&s.m_LonDegrees, s.m_LonDegrees, "%10.5f"); break;
        case 4: values << number(s.m_Elevation); break;
        case 5: values << number(s.m_StnType); break;
        case 6: values << number(s.m_Site); break;
        case 7: values << text(s.m_State); break;
        case 8:
            // A county number is looked up together with its state, so a null in either leaves the
            // column empty. The name costs one query for each station.
            values << ((s.IsFieldNull(&s.m_State) || s.IsFieldNull(&s.m_County))
                           ? QString()
                           : QuoteDelimited(Trimmed(db.QueryValue(
                                                QStringLiteral("SELECT [CountyName] FROM [refCounty] "
                                                               "WHERE [State] = ? AND [CountyID] = ?"),
                                                {s.m_State, qlonglong(s.m_County)})),
                                            delimiter));
            break;
        case 9:
            values << (s.IsFieldNull(&s.m_ObsAgy)
                           ? QString()
                           : QuoteDelimited(Trimmed(db.QueryValue(
                                                QStringLiteral("SELECT [Name] FROM [FireAgency] "
                                                               "WHERE [AgencyID] = ?"),
                                                {qlonglong(s.m_ObsAgy)})),
                                            delimiter));
            break;
        case 10: {
            // Region names are keyed by agency and region, so both must be present.
            if (s.IsFieldNull(&s.m_ObsAgy) || s.IsFieldNull(&s.m_TolvaRegion)) {
                values << QString();
                break;
            }
            // Worked through: region 8 of agency 1 is looked up as 7, its region 6 stays 6, and
            // region 8 of another agency stays 8. The change is made on a local copy, not on the
            // record's field.
            long region = s.m_TolvaRegion;
            // Agency 1's region numbers above 6 sit one higher than its rows.
            if (s.m_ObsAgy == 1 && region >= 7 && region <= 9)
                --region;
            values << QuoteDelimited(Trimmed(db.QueryValue(
                                         QStringLiteral("SELECT [Name] FROM [FireRegions] "
                                                        "WHERE [AgencyID] = ? AND [RegionID] = ?"),
                                         {qlonglong(s.m_ObsAgy), qlonglong(region)})),
                                     delimiter);
            break;
        }
        case 11:
            // Trimming makes a new string, so the null test runs on the field itself and text()
            // cannot be used here.
            values << (s.IsFieldNull(&s.m_ObsUnit) ? QString() : QuoteDelimited(s.m_ObsUnit.trimmed(), delimiter));
            break;
        case 12: values << text(s.m_NFDRSFM); break;
        case 13: values << yesNo(s.m_Use88); break;
        case 14: values << number(s.m_ClimateCls); break;
        case 15: values << number(s.m_SlopeCls); break;
        case 16: values << text(s.m_Aspect); break;
        case 17: values << text(s.m_PsnOnSlope); break;
        case 18: values << yesNo(s.m_HerbAnnual); break;
        case 19: values << monthDay(s.m_GreenJulian); break;
        case 20: values << monthDay(s.m_FreezeJulian); break;
        case 21: values << number(s.m_StartGreenHerb); break;
        case 22: values << number(s.m_StartGreenShrub); break;
        case 23: values << number(s.m_StartKBDI); break;
        case 24: values << yesNo(s.m_Deciduous); break;
        case 25: values << real(&s.m_AvgPrecip, s.m_AvgPrecip, "%6.2f"); break;
        case 26: values << real(&s.m_Start1000, s.m_Start1000, "%6.2f"); break;
        case 27: values << yesNo(s.m_FM1Eq10); break;
        case 28: values << yesNo(s.m_UseDormant); break;
        case 29: values << monthDay(s.m_DormantJulian); break;
        case 30: values << text(s.m_WRCC_ID); break;
        case 31: values << number(s.m_RegSchedObs); break;
        case 32: values << text(s.m_NESDIS_ID); break;
        // An unknown number must still add an entry, or the values after it would move one column
        // to the left.
        default: values << QString(); break;
        }
    }
    return values.join(delimiter);
}

// Expects stations to be open, as OpenStationsForExport leaves it. The current row is moved and
// not put back.
bool WriteStationMetadata(CSIGStationSet& stations, const QString& path,
                          const std::vector<int>& fields, const QString& delimiter, int dateFormat,
                          const QString* sigName, long* written, QString* error)
{
    return FillExportFile(path, written, error, [&](ExportFile& file) {
        QString header =
            ExportHeading(QStringLiteral("Vantrel Station Metadata Export"), *stations.m_pDatabase);
        // Same length test as in OpenStationsForExport, so the heading names a SIG just when the
        // filter used one.
        if (sigName && sigName->size() >= 2)
            header += QStringLiteral("   limited to: stations in SIG '%1'\n").arg(*sigName);
        header += QLatin1Char('\n');
        const QStringList labels = StationFieldLabels();
        QStringList line;
        // A number outside the table gets an empty label, matching the empty value from the
        // default case.
        for (const int f : fields)
            line << (f >= 0 && f < labels.size() ? labels[f] : QString());
        header += line.join(delimiter) + QLatin1Char('\n');
        file.WriteText(header);
        long count = 0;
        // BOF and EOF together mean an empty set: the rewind is skipped and the output has heading
        // and labels alone. Otherwise the export starts at the first station, wherever the set
        // stood.
        if (!stations.IsBOF() || !stations.IsEOF())
            stations.MoveFirst();
        for (; !stations.IsBOF() && !stations.IsEOF(); stations.MoveNext()) {
            if (!file.WriteText(StationMetadataLine(stations, fields, delimiter, dateFormat) +
                                QLatin1Char('\n')))
                break;
            // Reached only after a successful write, so the count covers station lines written and
            // leaves out the heading.
            ++count;
        }
        return count;
    });
}
