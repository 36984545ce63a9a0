#pragma once

// Pocket cards: the card options filled from a card row after the compile,
// the card's own values from the compiled statistics, and the drawing of
// the whole card into any painter (window, printer page, image).

#include <QImage>
#include <QString>

#include <optional>

class CClimAnalysis;
class CPocketCardSet;
class CRunPocketCardSet;
class QPainter;

// Largest area locator file read, in bytes.
inline constexpr qint64 kMaxAreaBitmapBytes = 32 * 1024 * 1024;
// Largest area locator drawn, in pixels.
inline constexpr qint64 kMaxAreaBitmapPixels = 25'000'000;

// Fills engine.m_pocketCard from the card row for the variable index
// (VarID - 1). The engine must be compiled for that variable with its
// working set attached. A locator bitmap that cannot be used is reported
// and left out.
void PreparePocketCard(CClimAnalysis& engine, const CPocketCardSet& row, int varIndex);
// The same from a saved run's card row (its varID is the variable index).
void PrepareSavedPocketCard(CClimAnalysis& engine, const CRunPocketCardSet& row);

// The values the drawing takes from the compiled statistics.
struct PocketCardValues
{
    int m_nDataYears = 0;  // years with at least one value
    int m_nValueCount = 0; // values over all periods and years
    QString m_strWindNote;
    QString m_strAbout[3]; // first, second, third description line
    bool m_bHigherIsWorse = true;
    // The critical percentile of every value; none without values.
    std::optional<double> m_dCritValue;
    // The catalogue's critical direction of the index: nullopt without a
    // row, true when CriticalPercentile < CriticalPercentile2.
    std::optional<bool> m_bCritAbove;
};

PocketCardValues PrepareCard(const CClimAnalysis& engine);

// Low values are the dangerous end (humidities, fuel moistures, snow flag).
bool IsReversedIndex(int varIndex);
// The chart legend as one text, e.g. "Maximum, Average, and 90th
// Percentile, based on 25 years data".
QString PocketCardLegend(bool bReversed, double critPct, int dataYears);
// The critical value's line, e.g. "had a Burning Index above 62" or "had an
// Energy Release Component above 71".
QString PocketCardCriticalLine(const QString& varName, bool bAbove, std::optional<double> critValue);

// Draws the card with its top-left corner at 0, 0 and the given size.
void DrawPocketCard(QPainter& dc, int right, int bottom, const CClimAnalysis& engine,
                    const PocketCardValues& values);
// Draws one fire marker.
void DrawAsterisk(QPainter& dc, int x, int y, int size);
// The card drawn into a white image; a null image when one that large
// cannot be made.
QImage RenderPocketCard(const CClimAnalysis& engine, const PocketCardValues& values, int width, int height);
