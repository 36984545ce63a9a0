/*
 * Fills the engine's card options from a card row and works out the values the drawing reads from
 * the compiled statistics. Both kinds of card row go through one template, FillCard, which also
 * looks up the catalogue names, the locator bitmap, the fuel model and the index's value on each
 * past fire's date. PrepareCard then pools the statistics of the variable that FillCard stored in
 * engine.m_pocketCard, so it must run after it. Optional results stay empty where there is no
 * data, and the wording and drawing functions test for that.
 */
#include "season/PocketCard.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/CStatBucket.h"
#include "database/CClimateSet.h"
#include "database/CPocketCardSet.h"
#include "database/CRunPocketCardSet.h"
#include "database/CSIGStationSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CVantrelSet.h"
#include "database/ProjectFolder.h"
#include "database/common/ConstantTables.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "season/SeasonRuns.h"
#include "shell/CVantrelApp.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

// Takes blanks off the end only and keeps leading ones. A text of nothing but blanks comes out
// empty, which FillCard relies on when it tests bitmap and fire names with isEmpty.
QString TrimRight(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

// The argument is the variable index, one less than the catalogue's VarID. The fuel model is
// looked up and printed for these indexes only.
bool IsNfdrsOutput(int v)
{
    return (v >= 11 && v <= 21) || v == 39 || v == 42 || v == 43;
}

// 0 lower values are worse, 1 higher, 2 a direction.
int ExtraDirection(int varID)
{
    // These numbers are the catalogue's VarID, one more than the index used elsewhere: 5 to 10
    // here is index 4 to 9, and 17 to 23 is index 16 to 22.
    if ((varID >= 5 && varID <= 10) || (varID >= 17 && varID <= 23))
        return 0;
    if (varID == 24 || varID == 33)
        return 2;
    return 1;
}

// Reads the locator bitmap, a relative name from the project folder;
// anything that cannot be used is reported and gives no bitmap.
DibHandle ReadAreaBitmap(const QString& path, const QString& projectFolder)
{
    // QFileInfo ignores the folder when the path is absolute, so both relative and absolute names
    // work.
    const QFileInfo info(QDir(projectFolder), path);
    if (!info.isFile()) {
        GetPrompt().Message(QStringLiteral("File Not Found!\n%1\n\nThe card is drawn without the area locator.")
                                .arg(path),
                            MsgIcon::Exclamation);
        return nullptr;
    }
    // The size is tested before the file is read, so that an oversized file is never loaded into
    // memory.
    if (info.size() > kMaxAreaBitmapBytes) {
        GetPrompt().Message(QStringLiteral("The area locator bitmap is too large (over %1 MB):\n%2\n\n"
                                           "The card is drawn without it.")
                                .arg(kMaxAreaBitmapBytes / (1024 * 1024))
                                .arg(path),
                            MsgIcon::Exclamation);
        return nullptr;
    }
    DibHandle dib = ReadDIBFile(info.filePath().toLocal8Bit().constData());
    // The product is taken in 64 bits because width times height can pass the range of int. The
    // height may be negative, hence abs. An image of 5000 x 5000 is exactly at the limit and
    // passes.
    if (dib && static_cast<qint64>(dib->Width()) * std::abs(dib->Height()) > kMaxAreaBitmapPixels) {
        GetPrompt().Message(QStringLiteral("The area locator bitmap is too large (%1 x %2 pixels):\n%3\n\n"
                                           "The card is drawn without it.")
                                .arg(dib->Width())
                                .arg(std::abs(dib->Height()))
                                .arg(path),
                            MsgIcon::Exclamation);
        return nullptr;
    }
    // The null test must stay first, since the others look into the bitmap. A negative height is
    // accepted here; only zero is refused.
    if (!dib || dib->Width() <= 0 || dib->Height() == 0 || dib->Image().isNull()) {
        GetPrompt().Message(QStringLiteral("The area locator is not a readable bitmap (.bmp):\n%1\n\n"
                                           "The card is drawn without it.")
                                .arg(path),
                            MsgIcon::Exclamation);
        return nullptr;
    }
    return dib;
}

// The catalogue name of the working set's station's fuel model (the first
// member of a SIG); empty when there is none.
QString FuelModelName(const CClimAnalysis& engine, const CVantrelSet& ws)
{
    Database* db = engine.m_pDatabase;
    QString station;
    const QString key = ws.m_SIGStation;
    // A key of up to six characters is the station ID itself. In a longer one the SIG's name
    // starts at the seventh character: "SIG001North" is looked up as "North".
    if (key.size() <= 6) {
        station = key;
    } else {
        CStationInSIGSet members(db);
        members.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(key.mid(6));
        members.Open();
        if (!members.IsEOF())
            station = members.m_StationID;
        members.Close();
    }
    if (station.isEmpty())
        return {};
    CSIGStationSet stationSet(db);
    stationSet.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(station.left(6));
    stationSet.Open();
    QString code;
    if (!stationSet.IsEOF())
        code = engine.FormatModelCode(stationSet);
    stationSet.Close();
    if (code.isEmpty())
        return {};
    // The model letter is the second character of the code, unless the first is V to Z or stands
    // alone. "7G3" gives G and index 6; "X" gives X and index 23.
    const QChar first = code.at(0).toUpper();
    QChar letter = (first >= QLatin1Char('V') && first <= QLatin1Char('Z')) || code.size() < 2 ? first : code.at(1);
    int index = letter.toUpper().unicode() - 'A';
    // Anything that is not A to Z takes the first name, so the index stays within 0 to 25.
    if (index < 0 || index >= 26)
        index = 0;
    return g_strFuelModelNames[index];
}

// Moves a year into the span of the compiled periods. With a first period starting in 1990 and a
// last one ending in 2010, 1985 becomes 1990 and 2015 becomes 2010. An empty period list leaves
// that side open.
short ClampYear(long year, const CClimAnalysis& engine)
{
    long y = year;
    if (!engine.m_pPeriodStart.empty() && y < engine.m_pPeriodStart.front().GetYear())
        y = engine.m_pPeriodStart.front().GetYear();
    if (!engine.m_pPeriodEnd.empty() && y > engine.m_pPeriodEnd.back().GetYear())
        y = engine.m_pPeriodEnd.back().GetYear();
    return static_cast<short>(y);
}

// A template because the two row classes are unrelated types that share the member names used
// here. The engine has to be compiled first: the year limits, the period count and the fire values
// are all read from it.
template <class Row> void FillCard(CClimAnalysis& engine, const Row& row, int v)
{
    CPocketCardOptions& card = engine.m_pocketCard;
    card.FreeData();
    Database* db = engine.m_pDatabase;
    card.m_strDatabase = db ? db->GetDatabaseName() : QString();

    if (db) {
        CClimateSet catalogue(db);
        catalogue.m_strSort = VariableSort(theApp.m_nVarSortOrder);
        catalogue.Open();
        for (; !catalogue.IsEOF(); catalogue.MoveNext()) {
            // The index counts from 0 and VarID from 1: index 11 is the row with VarID 12.
            if (catalogue.m_VarID == v + 1) {
                card.m_strIndexVarName = catalogue.m_VariableName;
                card.m_strIndexShortName = catalogue.m_ShortName;
                break;
            }
        }
        const QString extra = row.m_ExtraVar.trimmed();
        if (!extra.isEmpty()) {
            card.m_strExtraVar = extra;
            card.m_nExtraVarKind = 1; // a name without a catalogue row counts as higher-is-worse
            // The search above left the cursor on the index's row or at the end, so the second
            // search has to start again from the first row.
            catalogue.MoveFirst();
            for (; !catalogue.IsEOF(); catalogue.MoveNext()) {
                if (catalogue.m_VariableName.trimmed().compare(extra, Qt::CaseInsensitive) == 0) {
                    card.m_nExtraVarKind = ExtraDirection(catalogue.m_VarID);
                    break;
                }
            }
        }
        catalogue.Close();
    }
    // The row holds a percent and the card a fraction: 90 becomes 0.9. The drawing multiplies by
    // 100 again for its texts.
    card.m_dCriticalPct = row.m_CP / 100.0;

    const CVantrelSet* ws = engine.m_pWorkingSet;
    card.m_nStartYear = ws ? static_cast<int>(ws->m_StartYear) : 0;
    card.m_nEndYear = ws ? static_cast<int>(ws->m_EndYear) : 0;

    card.m_strAreaName = row.m_FireDangerArea;
    card.m_strAreaBitmap = TrimRight(row.m_AreaBitmap);
    card.m_strStamp = CClimAnalysis::GetReportStamp();
    // Cleared first, so that a card without a usable bitmap does not keep the sizes of the one
    // before. The drawing skips the picture when they are 0.
    card.m_nDIBWidth = card.m_nDIBHeight = 0;
    if (!card.m_strAreaBitmap.isEmpty()) {
        card.m_hAreaDIB = ReadAreaBitmap(card.m_strAreaBitmap, ProjectFolderOf(db));
        if (card.m_hAreaDIB) {
            card.m_nDIBWidth = card.m_hAreaDIB->Width();
            // The sign of the height only tells the order of the rows; the drawing needs a
            // positive size for its proportions.
            card.m_nDIBHeight = std::abs(card.m_hAreaDIB->Height());
        }
    }

    card.m_strModelCode.clear();
    if (IsNfdrsOutput(v) && ws && db)
        card.m_strModelCode = FuelModelName(engine, *ws);

    card.m_strIndexName = row.m_Index;
    card.m_strPastExperience = row.m_PastExperience;
    card.m_nRH = static_cast<short>(row.m_RH);
    card.m_nTemp = static_cast<short>(row.m_Temp);
    card.m_nWindSpeed = static_cast<short>(row.m_WindSpeed);
    card.m_nLiveFM = static_cast<short>(row.m_LiveFM);
    card.m_nYear1 = ClampYear(row.m_Year1, engine);
    card.m_nYear2 = ClampYear(row.m_Year2, engine);

    const QString length = ws ? ws->m_PeriodLength : QString();
    // Only the digits at the start count: "10 Day" gives 10. A text without leading digits gives
    // 0, which the drawing words as "by day", the same as 1.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\s*(\\d+)")).match(length);
    card.m_nPeriodLength = m.hasMatch() ? m.captured(1).toInt() : 0;
    card.m_nPeriods = engine.m_nPeriods;
    card.m_nIndexVar = v;
    card.m_nGyVal = static_cast<int>(row.m_pcGyVal);
    card.m_nRyVal = static_cast<int>(row.m_pcRyVal);
    card.m_nYVal = static_cast<int>(row.m_pcYVal);

    card.m_strFire1 = TrimRight(row.m_Fire1);
    card.m_strFire2 = TrimRight(row.m_Fire2);
    card.m_strFire3 = TrimRight(row.m_Fire3);
    card.m_dateFire1 = row.m_Fire1Date;
    card.m_dateFire2 = row.m_Fire2Date;
    card.m_dateFire3 = row.m_Fire3Date;
    card.m_strLine1 = row.m_Line1;
    card.m_strLine2 = row.m_Line2;
    card.m_strLine3 = row.m_Line3;
    card.m_bNWCGStd = row.m_NWCGStd ? 1 : 0;
    card.m_strRespAgency = row.m_RespAgency;

    // A fire without a name is not looked up. No value, for either reason, means no marker on the
    // lower chart.
    card.m_dFire1Value = card.m_strFire1.isEmpty() ? std::nullopt : engine.GetValueOnDate(v, card.m_dateFire1);
    card.m_dFire2Value = card.m_strFire2.isEmpty() ? std::nullopt : engine.GetValueOnDate(v, card.m_dateFire2);
    card.m_dFire3Value = card.m_strFire3.isEmpty() ? std::nullopt : engine.GetValueOnDate(v, card.m_dateFire3);
}

// The description of a range of variable indexes, both ends included. In line1 the %1 takes the
// variable's full name, in wind its short name; an empty wind means no wind note.
struct IndexText
{
    int first, last;
    const char* line1;
    const char* line2;
    const char* line3;
    const char* wind;
};

// No full stop here, because the second line carries the sentence on. Rows without a second line
// write their own text with the stop.
const char* const kDayToDay = "%1 gives day-to-day fluctuations";
const char* const kSeasonal = "%1 gives seasonal trends";
const char* const kWindIn = "Wind is part of %1 calculation.";
const char* const kWindOut = "Wind is NOT part of %1 calculation.";

// The ranges do not overlap, so the order of the rows does not matter. Indexes in none of them,
// such as 0 to 10 and 22 to 24, keep the default sentence set in PrepareCard.
const IndexText kIndexTexts[] = {
    {11, 11, kDayToDay, "calculated from temperature, humidity, and wind.", "", kWindIn},
    {12, 12, kSeasonal, "calculated from temperature, humidity,",
     "daily temperature & rh ranges, and precip duration.", kWindOut},
    {13, 13, kDayToDay, "calculated from temperature, humidity, wind,",
     "daily temperature & rh ranges, and precip duration.", kWindIn},
    {14, 14, kSeasonal, "calculated from temperature and precip amount.", "", kWindOut},
    {15, 15, kDayToDay, "calculated from temperature, humidity, SOW, and wind.", "", kWindIn},
    {16, 17, kDayToDay, "calculated from temperature, humidity, and SOW.", "", kWindOut},
    {18, 21, kSeasonal, "calculated from daily temp & rh ranges, and precip duration.", "", kWindOut},
    {25, 25, kDayToDay, "calculated from temperature, humidity, wind, and precip amount.", "", kWindIn},
    {28, 28, kDayToDay, "calculated from temperature, humidity, wind, and precip amount.", "", kWindIn},
    {30, 31, kDayToDay, "calculated from temperature, humidity, wind, and precip amount.", "", kWindIn},
    {26, 26, kSeasonal, "calculated from temperature, humidity, and precip amount.", "", kWindOut},
    {29, 29, kSeasonal, "calculated from temperature, humidity, and precip amount.", "", kWindOut},
    {27, 27, kSeasonal, "calculated from temperature and precip amount.", "", kWindOut},
    {32, 34, "%1 gives day-to-day fluctuations.", "", "", ""},
    {35, 35, "%1 indicates temperature reading type.", "", "", ""},
};

} // namespace

void PreparePocketCard(CClimAnalysis& engine, const CPocketCardSet& row, int varIndex)
{
    FillCard(engine, row, varIndex);
}

void PrepareSavedPocketCard(CClimAnalysis& engine, const CRunPocketCardSet& row)
{
    FillCard(engine, row, static_cast<int>(row.m_varID));
}

// Takes the variable index. It decides whether the upper chart shows each period's minimum or
// maximum; the danger labels beside the charts follow m_bHigherIsWorse instead, which has its own
// list.
bool IsReversedIndex(int v)
{
    return (v >= 4 && v <= 7) || (v >= 16 && v <= 22);
}

// critPct is a fraction: 0.9 is written as "90th".
QString PocketCardLegend(bool bReversed, double critPct, int dataYears)
{
    return CFormat("%s, Average, and %.0fth Percentile, based on %d years data",
                             bReversed ? "Minimum" : "Maximum", critPct * 100.0, dataYears);
}

namespace {

// "an" before a vowel sound: a name starting with a vowel, or an acronym
// whose first letter is spoken with one ("an SC", "an ERC", "a KBDI").
QString IndefiniteArticle(const QString& name)
{
    // Only the first word counts. "Energy Release Component" begins with E and gets "an"; "KBDI"
    // is read as an acronym, and as K is not in its list it gets "a".
    const QString word = name.trimmed().section(QLatin1Char(' '), 0, 0);
    if (word.isEmpty())
        return QStringLiteral("a");
    const QChar first = word[0].toUpper();
    // A word counts as an acronym when it has at least two characters, starts with a letter and
    // holds no lower case. A single letter or a number is judged by the plain vowel list.
    const bool acronym = word.size() > 1 && word == word.toUpper() && word.front().isLetter();
    // The acronym list holds the letters whose spoken names begin with a vowel sound, such as F, M
    // and S. U is missing because it is spoken "you".
    const QString vowelSounds = acronym ? QStringLiteral("AEFHILMNORSX") : QStringLiteral("AEIOU");
    return vowelSounds.contains(first) ? QStringLiteral("an") : QStringLiteral("a");
}

} // namespace

// Without a value the line says so instead of printing a number. The texts go in through one
// multi-argument arg call, so a percent sign and digit within the variable's name is not taken for
// a place marker.
QString PocketCardCriticalLine(const QString& varName, bool bAbove, std::optional<double> critValue)
{
    if (!critValue)
        return QStringLiteral("had no %1 values").arg(varName);
    return QStringLiteral("had %1 %2 %3 %4")
        .arg(IndefiniteArticle(varName), varName, bAbove ? QStringLiteral("above") : QStringLiteral("below"),
             CFormat("%.0f", *critValue));
}

// Reads the variable and the percentile from engine.m_pocketCard. Without statistics the counts
// stay 0 and the critical value empty, while the description texts are still set.
PocketCardValues PrepareCard(const CClimAnalysis& engine)
{
    PocketCardValues values;
    const CPocketCardOptions& card = engine.m_pocketCard;
    const int v = card.m_nIndexVar;
    if (engine.m_pStats && engine.m_pStats->Has(v)) {
        const std::vector<CPeriodStats>& stats = (*engine.m_pStats)[v];
        // One flag per year, sized by the first period. The max keeps a negative count from
        // becoming a huge unsigned size.
        std::vector<bool> seen(static_cast<size_t>(std::max(0, stats.front().m_nYears)), false);
        CStatBucket all;
        for (const CPeriodStats& s : stats) {
            for (size_t k = 0; k < s.m_pBuckets.size(); ++k) {
                const CStatBucket& b = s.m_pBuckets[k];
                // Bounded by the count as well as by the values actually stored, so it never reads
                // past the vector.
                for (int i = 0; i < b.m_nCount && i < static_cast<int>(b.m_pValues.size()); ++i)
                    all.Add(b.m_pValues[static_cast<size_t>(i)]);
                // The flag counts a year once, at the first period where it has values: a year
                // with values in twenty periods adds 1, not 20.
                if (b.m_nCount > 0 && k < seen.size() && !seen[k]) {
                    seen[k] = true;
                    ++values.m_nDataYears;
                }
            }
        }
        // PercentileOfSorted expects sorted values, so the pooled bucket is finalized before its
        // values are handed on.
        all.Finalize();
        values.m_nValueCount = all.m_nCount;
        values.m_dCritValue = PercentileOfSorted(all.m_pValues, card.m_dCriticalPct);
    }

    if (v >= 0 && v <= 35) {
        // The sentence for indexes without a row in the table; a matching row replaces it. Above
        // index 35 all three lines stay empty.
        values.m_strAbout[0] = QStringLiteral("%1 gives day-to-day fluctuations.").arg(card.m_strIndexVarName);
        for (const IndexText& t : kIndexTexts) {
            if (v < t.first || v > t.last)
                continue;
            values.m_strAbout[0] = QString::fromLatin1(t.line1).arg(card.m_strIndexVarName);
            values.m_strAbout[1] = QString::fromLatin1(t.line2);
            values.m_strAbout[2] = QString::fromLatin1(t.line3);
            if (*t.wind)
                values.m_strWindNote = QString::fromLatin1(t.wind).arg(card.m_strIndexShortName);
            break;
        }
    }
    // By variable index. Where this is false, the drawing puts "Extreme" at the low end of the
    // charts and "Moderate" at the high end.
    values.m_bHigherIsWorse = !((v >= 4 && v <= 9) || (v >= 16 && v <= 22) || v == 24 || v == 35 ||
                                v == 36 || v == 41);

    if (engine.m_pDatabase) {
        CClimateSet catalogue(engine.m_pDatabase);
        catalogue.m_strFilter = QStringLiteral("[VarID]=%1").arg(v + 1);
        catalogue.Open();
        // Without a database or a row m_bCritAbove stays unset, and the drawing falls back on its
        // own rule for the direction.
        if (!catalogue.IsEOF())
            values.m_bCritAbove = catalogue.m_CriticalPercentile < catalogue.m_CriticalPercentile2;
        catalogue.Close();
    }
    return values;
}
