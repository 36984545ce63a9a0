#pragma once

#include "climatology/CStatBucket.h"
#include "platform/text/TypedNumber.h"
#include "season/QuorraFreqTable.h"

#include <QString>

#include <array>
#include <vector>

class CSIGStationSet;
class CVantrelSet;
class CWxSet;

// The percentile weather of one station for the rare-event tool: the daily
// ratings at the observation hour sorted by wind sector, the classes Low,
// Moderate, High and Extreme cut from their pooled distribution by
// percentile, and the averages, indexes and report of each class.
class PercentileWeather
{
public:
    enum { Low, Mod, High, Ext, kClasses };
    // Rows of the averages: the order of the dialog's edits.
    enum { AvgFM1, AvgFM10, AvgFM100, AvgHerb, AvgWoody, AvgWind, AvgFM1000, kAvgRows };
    // Wind sector codes of [WDir]: 1 NE ... 7 NW, 8 N.
    static constexpr int kSectors = 8;

    PercentileWeather(CVantrelSet* workingSet, int varID);

    // Reads the station's weather: 1 when days were kept, 0 after a message.
    int Calculate();

    // Pools the checked sectors and cuts the classes by the breaks.
    void Reclassify();
    void BuildFrequencyText();
    // Days of class k over the checked sectors.
    int CountInBin(int k) const;
    // The class of a value in the shared layout; -1 without classes.
    int ClassOf(double value) const;

    // "Low", "Moderate", "High", "Extreme".
    static QString ClassName(int cls);
    // The text typed for a break (Low, Mod or High) as a whole number; a
    // text that is none is refused in words naming the break, a blank as
    // out of range.
    static TypedWhole ReadBreak(int which, const QString& text);
    // Break edits; an empty text when taken, else the message (the value is
    // kept, nothing else changes). Each reclassifies when taken.
    QString SetLowBreak(int value);
    QString SetModBreak(int value);
    QString SetHighBreak(int value);
    // A mid-point bound typed; the other bound follows across it and the
    // class's days are recounted.
    void SetMidPoint(int cls, bool upper, int value);
    void RecountMidPoint(int cls);

    // "Calculate (1)": the class averages; an empty text, else the message.
    QString CalculateAverages();
    // "Calculate (2)": SC and ERC of each class from its averages, with the
    // station's own fuel model. A class without days is not rated.
    void CalculateIndexes();
    // The text typed into an average's box, named as the user knows it
    // ("High 10 - Hr FM"), as a number from 0 to 200. A text that is no
    // number is refused in the reader's words naming the box; a number out
    // of range, or a blank, with the averages' range.
    static TypedNumberReading ReadAverage(const QString& box, const QString& text);
    // Averages typed over a class's: they stand for its range, and the
    // class is not rated from them until the next "Calculate (2)".
    void TypeAverages(int cls, const std::array<double, kAvgRows>& values);
    // Whether the class's averages are of its mid-point range (calculated
    // for it or typed since).
    bool IsAveraged(int cls) const { return HasDays(cls) && m_bAveraged[cls]; }
    // The message of the first break out of its range; empty when all hold.
    QString BreakError() const;
    // Days at the class's mid-point: without them the class has no averages
    // and no ratings.
    bool HasDays(int cls) const { return m_nObs[cls] > 0; }
    // Why a class without days is not rated ("Low holds no days."); empty
    // for a class with days.
    QString NoDaysText(int cls) const;
    // Whether "Calculate (2)" rated the class from its averages as they are.
    bool IsRated(int cls) const { return HasDays(cls) && m_bRated[cls]; }
    // That the counts take every year of the station's record, and the
    // working set's years where these are narrower; empty before a compile.
    QString YearsNote() const;

    QString ReportText() const;
    // Writes the report into a new report file and opens it, after the
    // averages and ratings its classes lack are calculated; false after a
    // message when a break is out of range or no file could be made.
    bool WriteReport();

    // The sector switches by code (index 1 NE ... 8 N; 0 unused).
    std::array<bool, kSectors + 1> m_bDir{};

    CVantrelSet* m_pWorkingSet;
    int m_nVarID;
    QString m_strVarName;
    QString m_strCaption = QStringLiteral("Percentile Weather");
    QString m_strStationID;
    QString m_strModelCode;
    int m_nSlopeClass = 1;
    long m_nTotalDays = 0;
    // Calendar years of the first and last record used (0 when none).
    int m_nFirstDataYear = 0, m_nLastDataYear = 0;
    long m_nDaysWithWind = 0;

    int m_nLowBreak = 15, m_nModBreak = 89, m_nHighBreak = 97;
    QString m_strModFrom = QStringLiteral("16 -"), m_strHighFrom = QStringLiteral("90 -"),
            m_strExtFrom = QStringLiteral("98");
    // Percent in Class: the differences of the breaks.
    std::array<int, kClasses> m_nPct{};
    std::array<int, kClasses> m_nMidFrom{}, m_nMidTo{}, m_nObs{};
    std::array<std::array<double, kAvgRows>, kClasses> m_dAvg{};
    std::array<double, kClasses> m_dKBDI{};
    std::array<int, kClasses> m_nSC{}, m_nERC{};
    std::array<bool, kClasses> m_bRated{};
    std::array<bool, kClasses> m_bAveraged{};
    QString m_strFreqText;

    // Sector tables by code - 1 (NE first, N last).
    std::array<QuorraFreqTable, kSectors> m_tables;
    CStatBucket m_pooled;
    std::array<CStatBucket, kClasses> m_classValues;

private:
    // The rating object or the 2016 model set up for the station.
    void SetUpRating(const CSIGStationSet& station, bool bNfdrs2016);
    // Rates the station's rows and keeps the days of the analysed variable
    // by wind sector; false after a message when no day was kept.
    bool ReadDays(CWxSet& wx, const CSIGStationSet& st, bool vz, bool recompute,
                  std::array<std::vector<QuorraObs>, kSectors>& sectors);
    // The labels and percents of the breaks.
    void FollowBreaks();
    void AverageClass(int cls);
    void RateClasses(const std::array<bool, kClasses>& which);
    QString m_strFuelModel;
};
