#pragma once

#include <QString>

class Database;
class NFDRS2016Model;

// The growing season index and live fuel parameters of one station for one
// of the 2016 model's accumulators: kind 0 general GSI, 1 herbaceous,
// 2 woody. Read from the station's vtlLFI row; a station without one first
// gets a copy of the defaults row ("######"); built-in values stand in for
// empty columns and for a missing defaults row.
class CLFIengine
{
public:
    // Database errors throw DbException.
    CLFIengine(Database* pDatabase, int kind, const QString& id, bool herbAnnual);

    int m_nDaysAvg = 21;
    double m_dTMinMin = -2.0;
    double m_dTMinMax = 5.0;
    double m_dVPDMin = 900.0;
    double m_dVPDMax = 4100.0;
    double m_dDaylenMin = 36000.0;
    double m_dDaylenMax = 39600.0;
    int m_bUseVPDAvg = 1;
    double m_dHerbMaxGSI = 1.0;
    double m_dHerbGreenup = 0.5;
    double m_dHerbMax = 250.0;
    double m_dHerbMin = 30.0;
    double m_dWoodyMaxGSI = 1.0;
    double m_dWoodyGreenup = 0.5;
    double m_dWoodyMax = 200.0;
    double m_dWoodyMin = 60.0;
    bool m_bHerbAnnual = false;
    int m_nPcpDays = 30;
    double m_dPcpMin = 0.5;
    double m_dPcpMax = 1.5;
    int m_bUseRTPrecip = 0;
};

// Hands the three sets (kinds 0, 1, 2) to the model's three accumulators.
void ApplyLFIParams(NFDRS2016Model& model, const CLFIengine& gsi, const CLFIengine& herb,
                    const CLFIengine& woody);
