/*
 * Computes one day of the Canadian fire weather index system. The three moisture codes, FFMC, DMC
 * and DC, each start from the previous day's value held in the object, take off the effect of rain
 * and then add drying. The spread index, buildup index, fire weather index and severity rating
 * follow from the new codes and are not carried over. One object therefore serves one station,
 * with its days passed in date order.
 */
#include "Canadian.h"

#include <algorithm>
#include <cmath>

namespace {

// Effective day lengths of the duff code and day-length adjustments of the
// drought code, January to December.
const double kDmcDayLength[12] = {6.5, 7.5, 9.0, 12.8, 13.9, 13.9, 12.4, 10.9, 9.4, 8.0, 7.0, 6.0};
const double kDcDayFactor[12] = {-1.6, -1.6, -1.6, 0.9, 3.8, 5.8, 6.4, 5.0, 2.4, 0.4, -1.6, -1.6};

}  // namespace

// All seven output pointers are written without a check, so none may be null. The humidity must
// lie in 0..100: outside it, pow would get a negative base with a fractional exponent and return
// NaN.
void Canadian::CalcDay(int julian, int month, int year, double tempF, double rh, double windMph,
                       double precipIn, double* ffmc, double* dmc, double* dc, double* isi,
                       double* bui, double* fwi, double* dsr)
{
    // More than 30 days without a call, or a skipped year, drops the carried codes for the
    // standard start values. From day 350 to day 20 of the next year is 365 + 20 - 350 = 35, so
    // the codes restart.
    if (m_nLastYear != 0 &&
        (year > m_nLastYear + 1 || (year - m_nLastYear) * 365 + julian - m_nLastJulian > 30)) {
        m_dFFMC = 85.0;
        m_dDMC = 6.0;
        m_dDC = 15.0;
    }
    // Comes after the gap test so that the station's own start values win on the start day.
    if (year == m_nStartYear && julian == m_nStartJulian) {
        m_dFFMC = m_dStartFFMC;
        m_dDMC = m_dStartDMC;
        m_dDC = m_dStartDC;
    }

    // Keep the table lookups inside the year.
    const int mon = std::clamp(month, 1, 12) - 1;
    const double t = (tempF - 32.0) * 5.0 / 9.0;
    const double h = rh;
    const double w = windMph * 1.609;
    const double ro = precipIn * 25.4;

    // Fine fuel moisture code.
    double mo = 147.2 * (101.0 - m_dFFMC) / (59.5 + m_dFFMC);
    if (ro > 0.5) {
        // The floor keeps the effective rain from nearing zero, where it is a divisor: 0.55 mm
        // counts as 0.1, not 0.05.
        const double rf = std::max(0.1, ro - 0.5);
        const double add =
            42.5 * rf * std::exp(-100.0 / (251.0 - mo)) * (1.0 - std::exp(-6.93 / rf));
        if (mo > 150.0)
            mo = mo + add + 0.0015 * (mo - 150.0) * (mo - 150.0) * std::sqrt(rf);
        else
            mo = mo + add;
    }
    mo = std::min(mo, 250.0);

    const double wetTail = std::exp((h - 100.0) / 10.0);
    const double tempTerm = 0.18 * (21.1 - t) * (1.0 - std::exp(-0.115 * h));
    const double ed = 0.942 * std::pow(h, 0.679) + 11.0 * wetTail + tempTerm;
    const double ew = 0.618 * std::pow(h, 0.753) + 10.0 * wetTail + tempTerm;
    double m;
    // Below both equilibria the fuel wets towards ew, above ed it dries towards ed, and between
    // them it stays. At 21.1 C and 50 percent, ew is about 11.8 and ed about 13.5, so a moisture
    // of 12.5 is kept.
    if (mo < ed && mo < ew) {
        const double dryness = (100.0 - h) / 100.0;
        const double k = 0.581 * std::exp(0.0365 * t) *
                         (0.424 * (1.0 - std::pow(dryness, 1.7)) +
                          0.0694 * std::sqrt(w) * (1.0 - std::pow(dryness, 8.0)));
        m = ew - (ew - mo) * std::pow(10.0, -k);
    } else if (mo > ed) {
        const double k = 0.581 * std::exp(0.0365 * t) *
                         (0.424 * (1.0 - std::pow(h / 100.0, 1.7)) +
                          0.0694 * std::sqrt(w) * (1.0 - std::pow(h / 100.0, 8.0)));
        m = ed + (mo - ed) * std::pow(10.0, -k);
    } else {
        m = mo;
    }
    m = std::max(m, 0.0);
    // Turns moisture back into a code, the inverse of the formula for mo. Fully dry fuel gives
    // 59.5 x 250 / 147.2 = 101.05, which the clamp brings to 101.
    const double newFFMC = std::clamp(59.5 * (250.0 - m) / (147.2 + m), 0.0, 101.0);

    // Duff moisture code.
    const double td = std::max(t, -1.1);
    const double dry = 1.894 * (td + 1.1) * (100.0 - h) * kDmcDayLength[mon] * 0.0001;
    double pr = m_dDMC;
    if (ro > 1.5) {
        const double re = 0.92 * ro - 1.27;
        const double mo2 = 20.0 + 280.0 / std::exp(0.023 * m_dDMC);
        double b;
        if (m_dDMC <= 33.0)
            b = 100.0 / (0.5 + 0.3 * m_dDMC);
        else if (m_dDMC <= 65.0)
            b = 14.0 - 1.3 * std::log(m_dDMC);
        else
            b = 6.2 * std::log(m_dDMC) - 17.2;
        const double mr = mo2 + 1000.0 * re / (48.77 + b * re);
        pr = 43.43 * (5.6348 - std::log(mr - 20.0));
    }
    // The rained-on code is floored before drying is added, so heavy rain can't use up the day's
    // drying.
    const double newDMC = std::max(0.0, std::max(0.0, pr) + dry);

    // Drought code.
    const double tc = t < -2.8 ? -2.8 : td;
    double dr = m_dDC;
    if (ro > 2.801) {
        const double rd = 0.83 * ro - 1.27;
        // The code is turned into a moisture equivalent, rain is added, and the logarithm turns it
        // back. A code of 15 with 10 mm gives qr = 770.6 + 27.7 = 798.2 and falls to about 0.9;
        // past 800 the floor holds it at 0.
        const double qr = 800.0 * std::exp(-m_dDC / 400.0) + 3.937 * rd;
        dr = std::max(0.0, 400.0 * std::log(800.0 / qr));
    }
    const double v = 0.36 * (tc + 2.8) + kDcDayFactor[mon];
    const double newDC = std::max(0.0, dr + 0.5 * std::max(0.0, v));

    // Initial spread index from the moisture of the day's FFMC.
    const double mf = 147.2 * (101.0 - newFFMC) / (59.5 + newFFMC);
    const double newISI = 0.208 * 91.9 * std::exp(-0.1386 * mf) *
                          (1.0 + std::pow(mf, 5.31) / 49300000.0) * std::exp(0.05039 * w);

    // Buildup index.
    double newBUI = 0.0;
    // Both codes at zero would make the quotients below 0 / 0, so the index stays 0.
    if (newDMC != 0.0 || newDC != 0.0) {
        // The two forms meet at the boundary: with DMC 40 and DC 100 both give 40.
        if (newDMC <= 0.4 * newDC)
            newBUI = 0.8 * newDMC * newDC / (newDMC + 0.4 * newDC);
        else
            newBUI = newDMC - (1.0 - 0.8 * newDC / (newDMC + 0.4 * newDC)) *
                                  (0.92 + std::pow(0.0114 * newDMC, 1.7));
        newBUI = std::max(0.0, newBUI);
    }

    // Fire weather index and daily severity rating.
    const double fd = newBUI <= 80.0 ? 0.626 * std::pow(newBUI, 0.809) + 2.0
                                     : 1000.0 / (25.0 + 108.64 * std::exp(-0.023 * newBUI));
    const double b = 0.1 * newISI * fd;
    // At b = 1 both forms give 1. Below it the logarithm is negative and its fractional power
    // would be NaN, so b is used as it is.
    const double newFWI = b > 1.0 ? std::exp(2.72 * std::pow(0.434 * std::log(b), 0.647)) : b;
    const double newDSR = 0.0272 * std::pow(newFWI, 1.77);

    // Stored last, because the steps above still need the previous day's codes and date.
    m_nLastJulian = julian;
    m_dDMC = newDMC;
    m_dFFMC = newFFMC;
    m_dDC = newDC;
    m_nLastYear = year;
    *ffmc = newFFMC;
    *dmc = newDMC;
    *dc = newDC;
    *isi = newISI;
    *bui = newBUI;
    *fwi = newFWI;
    *dsr = newDSR;
}
