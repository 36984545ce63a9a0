#pragma once

#include "output/GraphContext.h"
#include "platform/time/DateTime.h"

#include <QString>

#include <vector>

class QPainter;

// Up to four variables of one analysis drawn together period by period,
// each with its own colour, line and vertical axis.
class CMergedGraph
{
public:
    static constexpr double kNoValue = -9999;

    struct Slot
    {
        int variable = -1; // -1: unused
        int colour = 0;
        int width = 1;
        int style = 0;     // line style number, 0 solid
        QString name;
        double lower = 0, upper = 0.1;
        std::vector<double> values; // one per period, kNoValue for none
    };
    struct PeriodStart
    {
        int month = 1, day = 1;
    };

    Slot m_slots[4];
    std::vector<PeriodStart> m_periods;
    bool m_bModel = false;
    long m_nObservations = 0;
    int m_nYear = 0; // 0: average of all years
    QString m_strYear;
    QString m_strTitle;
    QString m_strModelCode;
    int m_nPeriodLength = 0;
    DateTime m_timeCreated;

    bool HasVariables() const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom);
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom, const GraphDrawContext& context);

    // Of the last drawing, per slot: the axis labels bottom up, and the
    // lower end the values were placed from (the first label).
    std::vector<QString> m_axisLabels[4];
    double m_drawnLower[4] = {};
};

// Dash pattern of a merged line's style at width w; empty for solid.
std::vector<int> MergedPattern(int style, int w);
