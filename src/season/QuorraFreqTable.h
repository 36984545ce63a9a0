#pragma once

#include "climatology/CStatBucket.h"

#include <array>
#include <vector>

// One day kept by the percentile weather compile: the analysed value, then
// the fuel moistures, wind and KBDI of the day.
struct QuorraObs
{
    double value = 0.0;
    double fm1 = 0.0, fm10 = 0.0, fm100 = 0.0, fm1000 = 0.0;
    double herb = 0.0, woody = 0.0;
    double wind = 0.0;
    double kbdi = 0.0;
};

// The days of one wind direction sector in classes of the analysed value.
// Class k holds the values from origin + width * k up to the next class.
class QuorraFreqTable
{
public:
    static constexpr int kMaxClasses = 50;
    // Averages of a class, in this order.
    enum Average { FM1, FM10, FM100, FM1000, Herb, Woody, Wind, KBDI, kAverages };

    // Lays the classes out over minimum..maximum on the first call (width 1
    // up to a span of 50, else span / 50 + 1), then adds the observations.
    void Fill(double minimum, double maximum, const std::vector<QuorraObs>& observations);

    // The class of a value, held within the classes; -1 without classes.
    int ClassOf(double value) const;

    double m_dOrigin = 0.0;
    int m_nWidth = 1;
    int m_nClasses = 0;
    std::array<CStatBucket, kMaxClasses> m_classes;
    std::array<std::array<double, kMaxClasses>, kAverages> m_averages{};
};
