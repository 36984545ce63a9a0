#pragma once

#include "database/FireCauses.h"

#include <algorithm>
#include <vector>

// The fire tallies of one analysis period of one year: the most lightning
// and human fires discovered on one day of the period, and the largest
// lightning and human fire sizes (acres).
class CFireDay
{
public:
    virtual ~CFireDay() = default;

    // Counts one fire of the size in the column the tally gives.
    void Add(FireTally tally, double acres)
    {
        if (tally == FireTally::Lightning) {
            ++m_nLightningFires;
            m_dMaxLightningAcres = std::max(m_dMaxLightningAcres, acres);
        } else if (tally == FireTally::Human) {
            ++m_nHumanFires;
            m_dMaxHumanAcres = std::max(m_dMaxHumanAcres, acres);
        }
    }

    // The day's fires the choice counts, and the largest of them; every
    // reader of a tally classifies its days by this.
    ChosenFires For(const FireCauseChoice& causes) const
    {
        return causes.DayFires(m_nLightningFires, m_dMaxLightningAcres, m_nHumanFires, m_dMaxHumanAcres);
    }

    int m_nLightningFires = 0;
    int m_nHumanFires = 0;
    double m_dMaxLightningAcres = 0.0;
    double m_dMaxHumanAcres = 0.0;
};

// [year row][period].
using CFireDayTable = std::vector<std::vector<CFireDay>>;
