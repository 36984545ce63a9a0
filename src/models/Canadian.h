#pragma once

// One station's Canadian fire weather index codes, carried from day to day.
class Canadian
{
public:
    Canadian() = default;
    virtual ~Canadian() = default;

    // One day from noon weather in degrees F, percent, mph and inches; julian is
    // the day of the program's 366-day calendar, month 1..12.
    void CalcDay(int julian, int month, int year, double tempF, double rh, double windMph,
                 double precipIn, double* ffmc, double* dmc, double* dc, double* isi,
                 double* bui, double* fwi, double* dsr);

    int m_nLastJulian = 0;
    int m_nLastYear = 0;  // 0: no day computed yet
    double m_dFFMC = 85.0;
    double m_dDMC = 6.0;
    double m_dDC = 15.0;
    double m_dInitFFMC = 85.0;
    double m_dInitDMC = 6.0;
    double m_dInitDC = 15.0;
    int m_nStartJulian = 0;
    int m_nStartYear = 0;
    double m_dStartFFMC = 0.0;
    double m_dStartDMC = 0.0;
    double m_dStartDC = 0.0;
};
