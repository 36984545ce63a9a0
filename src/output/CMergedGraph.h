#pragma once

#include "output/GraphContext.h"
#include "platform/draw/LaidText.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/time/DateTime.h"

#include <QFont>
#include <QRect>
#include <QSize>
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

    // Where a drawing into a rectangle puts its plot, its lines and every
    // text, from font metrics alone.
    struct Layout
    {
        int L = 0, T = 0, R = 0, B = 0;    // the frame
        int PL = 0, PR = 0, PT = 0, PB = 0; // the plot
        int lm = 0, rm = 0;                 // the side margins
        int textHeight = 0;
        int sampleLength = 0;
        int periods = 0;
        double periodStep = 0;
        struct Axis
        {
            double first = 0, range = 1, step = 1;
            int labelX = 0, edge = 0;
            std::vector<int> ticks; // rows, bottom up
            std::vector<QString> labels;
            int legendX = 0, legendY = 0, penWidth = 1;
        } axes[4];
        std::vector<LaidText> texts;
        // Every text there, whole, inside the frame and apart from the
        // others and the lines.
        bool whole = false;
    };

    bool HasVariables() const;
    Layout LayOut(int left, int top, int right, int bottom, const GraphDrawContext& context) const;
    // The least size at which a drawing holds every text whole and apart,
    // in a window showing `shown` of it.
    QSize LeastSize(QSize shown, const LeastSizeGuess& guess = {}) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom);
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom, const GraphDrawContext& context);

    // Of the last drawing, per slot: the axis labels bottom up, and the
    // lower end the values were placed from (the first label).
    std::vector<QString> m_axisLabels[4];
    double m_drawnLower[4] = {};
};

// Dash pattern of a merged line's style at width w; empty for solid.
std::vector<int> MergedPattern(int style, int w);
