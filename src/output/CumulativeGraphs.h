#pragma once

#include "output/GraphContext.h"
#include "platform/draw/LeastWholeSize.h"

#include <QSize>
#include <QString>

#include <vector>

struct FireDayData;
class QPainter;

// Day counts per value class of a fire analysis: all days, fire days,
// large-fire days and multi-fire days side by side.
class CCumulativeBars
{
public:
    FireDayData* m_pFireStats = nullptr; // not owned
    int m_nMaxCount = 1;
    std::vector<int> m_pAllDayCounts;
    std::vector<int> m_pFireDayCounts;
    std::vector<int> m_pLargeDayCounts;
    std::vector<int> m_pMultiDayCounts;
    int m_nClasses = 0;
    int m_nFirst = 0;
    int m_nLast = -1;

    // Counts the classes of the values the filter keeps, once; none when it
    // keeps none. Writes the statistics' filtered count.
    void OnInitialUpdate();
    // The least size at which a drawing holds every text whole and apart,
    // in a window showing `shown` of it.
    QSize LeastSize(QSize shown, const LeastSizeGuess& guess = {}) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom);
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom, const GraphDrawContext& context);

    // Click read-outs in a client area of w x h: "NA" off the plot, empty
    // for an empty area or without statistics.
    QString ReadOutX(int x, int w, int h) const;
    QString ReadOutY(int y, int w, int h) const;
};

// Cumulative distribution curves of the four day sets, of the values the
// filter keeps, as the bars count them.
class CCumulativePcnt
{
public:
    FireDayData* m_pFireStats = nullptr; // not owned

    // The values of a day set the filter keeps.
    std::vector<double> Kept(const std::vector<double>& set) const;

    // As the bars' above.
    QSize LeastSize(QSize shown, const LeastSizeGuess& guess = {}) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom);
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom, const GraphDrawContext& context);

    QString ReadOutX(int x, int w, int h) const;
    QString ReadOutY(int y, int w, int h) const;

    // Fraction of an ascending set at or below v.
    static double Fraction(const std::vector<double>& set, double v);
    // The value axis of the kept all-days values: low, high and their range
    // (never 0).
    void ValueRange(double& low, double& high, double& range) const;
};
