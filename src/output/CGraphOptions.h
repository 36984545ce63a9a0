/*
 * Holds the settings of one statistics graph as plain public values with usable defaults, and lets
 * two sets be compared as a whole. Nothing here checks or links the values, so code that sets them
 * must keep them consistent.
 */
#pragma once

#include <QString>

// One statistics graph's option values.
class CGraphOptions
{
public:
    virtual ~CGraphOptions() = default;

    // Compares every member in turn, so a member added later takes part by itself. Doubles must
    // match exactly: 0.9 and 0.9000001 make two sets differ.
    bool operator==(const CGraphOptions&) const = default;

    int m_nOverallCP2Color = 0;
    int m_nOverallCP1Color = 0;
    int m_nOverallCP2 = 0;     // drawn when 1
    int m_nOverallCP1 = 0;
    unsigned char m_nGraphType = 1; // 1 statistical bars, 0 line at average
    int m_nOptionType = 0;     // 1 adds the "Model: " line
    // 0.9 means 90 percent; 90 would be out of scale.
    double m_dCP1 = 0.9;       // fractions
    double m_dCP2 = 0.97;
    QString m_strVarName;
    int m_nVariable = 0;       // variable index
    bool m_bHorizontalLines = false;
    bool m_bVerticalLines = false;
    bool m_bRangeTics = false;
    bool m_bCPTics = false;
    bool m_bCP1Line = false;
    bool m_bCP2Line = false;
    bool m_bMaxsLine = false;
    bool m_bMinsLine = false;
    short m_nAvgWidth = 1;
    short m_nCP1Width = 1;
    short m_nCP2Width = 1;
    short m_nMaxsWidth = 1;
    short m_nMinsWidth = 1;
    QString m_strHorizontalLineStyle;
    QString m_strVerticalLineStyle;
    int m_nAvgColor = 0;
    int m_nCP1Color = 0;
    int m_nCP2Color = 0;
    int m_nMaxsColor = 0;
    int m_nMinsColor = 0;
    short m_nCause = 0;        // 0 all, 1 lightning, 2 human
    bool m_bFireDays = false;
    bool m_bLargeFireDays = false;
    int m_nLargeFireSize = 0;
    bool m_bMultiFireDays = false;
    int m_nMultiFireCount = 0;
    short m_nProjWidth = 1;
    int m_nProjColor = 0;
    int m_nProjStyle = 0;
};
