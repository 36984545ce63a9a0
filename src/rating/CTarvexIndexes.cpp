#include "CTarvex.h"
#include "RatingState.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNetFraction = 0.9445;   // mineral-free part of every loading
constexpr double kParticleDensity = 32.0; // lb/ft3
constexpr double kMineralDamping = 0.4173969;
constexpr double kMphToFtMin = 88.0;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Moisture damping of the spread (ETA) and of the energy release (ETAE).
double Eta(double x) { return Clamp01(1.0 - 2.59 * x + 5.11 * x * x - 3.52 * x * x * x); }
double EtaE(double x) { return Clamp01(1.0 - 2.0 * x + 1.5 * x * x - 0.5 * x * x * x); }

// Whole-number results: integer part, plus one when the fraction is at least
// 0.5. A value no int holds (NaN among them) gives 0 rather than an undefined
// cast.
int RoundHalfUp(double v)
{
    if (!(v > -2147483648.0 && v < 2147483647.0))
        return 0;
    int i = static_cast<int>(v);
    if (v - i >= 0.5)
        ++i;
    return i;
}

// Optimum reaction velocity for a characteristic ratio and a packing ratio.
double GammaOpt(double sg, double betbar, double* ratio)
{
    const double betop = 3.348 * std::pow(sg, -0.8189);
    const double r = betbar / betop;
    const double ad = 133.0 * std::pow(sg, -0.7913);
    const double sg15 = std::pow(sg, 1.5);
    if (ratio)
        *ratio = r;
    return sg15 / (495.0 + 0.0594 * sg15) * std::pow(r, ad) * std::exp(ad * (1.0 - r));
}

// Live-fuel weighting term; classes with a ratio that small carry no weight.
double LiveWeight(int sg, double netLoad)
{
    if (sg <= 0 || -500 / sg < -180.218)
        return 0.0;
    return std::exp(-500.0 / sg) * netLoad;
}

double HeatOfPreignition(double moisture) { return 250.0 + 11.16 * moisture; }

// Fire class 1..6 by flame length in feet.
int FireClass(double flame)
{
    static const double kUpper[5] = {2, 4, 6, 8, 12};
    for (int i = 0; i < 5; ++i) {
        if (flame <= kUpper[i])
            return i + 1;
    }
    return 6;
}

}  // namespace

int RatingState::CalcIndexes(int windMph, int slopeClass, double* ros, int* sc, double* erc,
                             double* flameLength, int* fireClass, int* bi)
{
    if (slopeClass < 1 || slopeClass > 5 || windMph < 0 || m_dDepth <= 0)
        return 0;

    const bool v88 = m_nVersion == 88;
    const double sg1 = m_nSG1, sg10 = m_nSG10, sg100 = m_nSG100, sg1000 = m_nSG1000;
    const double sgWood = m_nSGWood, sgHerb = m_nSGHerb;
    const double mxd = m_nMXD, hd = m_nHD;

    // Working loadings, lb/ft2.
    m_dW1 = m_dTonsToLbFt2 * m_dL1;
    m_dW10 = m_dTonsToLbFt2 * m_dL10;
    m_dW100 = m_dTonsToLbFt2 * m_dL100;
    m_dW1000 = m_dTonsToLbFt2 * m_dL1000;
    m_dWWood = m_dTonsToLbFt2 * m_dLWood;
    double w1 = m_dW1, w10 = m_dW10, w100 = m_dW100, w1000 = m_dW1000;
    const double wWood = m_dWWood;
    const double wHerb = m_dWHerb;
    double depth = m_dDepth;

    // Drought: the extra loading goes to the dead classes in proportion, and
    // the bed deepens at the bulk density it had without the 1000-hr class.
    if (v88 && m_nKBDI > 100) {
        const double wLive = wWood + wHerb;
        double bulk = (w1 + w10 + w100 + wLive) / depth;
        if (bulk == 0)
            bulk = 1;
        const double wTotDead = w1 + w10 + w100 + w1000;
        // A bed without dead loading has nothing to share the drought fuel by.
        if (wTotDead > 0) {
            const double k = (m_nKBDI - 100) * m_dWDrought / 700.0;
            w1 += w1 / wTotDead * k;
            w10 += w10 / wTotDead * k;
            w100 += w100 / wTotDead * k;
            w1000 += w1000 / wTotDead * k;
            m_dW1 = w1;
            m_dW10 = w10;
            m_dW100 = w100;
            m_dW1000 = w1000;
        }
        depth = (w1 + w10 + w100 + wLive) / bulk;
    }

    // Cured herbaceous fuel moves into the 1-hr class.
    const double fctcur = Clamp01(1.33 - 0.0111 * m_dMCHerb);
    double w1p = w1 + fctcur * wHerb;
    const double wHerbP = (1.0 - fctcur) * wHerb;
    double wWoodP = wWood;
    m_dW1P = w1p;
    m_dWHerbP = wHerbP;

    // Deciduous shrubs shed into the 1-hr class as they lose greenness.
    if (v88 && m_nDeciduous != 0) {
        const double g = m_nSeason == 1 ? 0.0 : m_nWoodyGreen;
        const double d = (1.0 - g / 20.0) * wWood;
        w1p += d;
        wWoodP = wWood - d;
        m_dW1P = w1p;
        m_dWWood = wWoodP;
    }

    const double wTotDead = w1p + w10 + w100 + w1000;
    const double wTotLive = wHerbP + wWoodP;
    const double wTot = wTotDead + wTotLive;
    const double w1n = kNetFraction * w1p, w10n = kNetFraction * w10,
                 w100n = kNetFraction * w100, wHerbN = kNetFraction * wHerbP,
                 wWoodN = kNetFraction * wWoodP, wTotLiveN = kNetFraction * wTotLive;
    const double rhobed = (wTot - w1000) / depth;
    const double betbar = rhobed / kParticleDensity;

    // Live fuel moisture of extinction.
    const double mc1 = m_dMC1, mc10 = m_dMC10, mc100 = m_dMC100, mc1000 = m_dMC1000;
    const double mcHerb = m_dMCHerb, mcWood = m_dMCWood;
    double mxl = 0;
    if (wTotLiveN > 0) {
        const double a1 = std::exp(-138.0 / sg1) * w1n;
        const double a10 = std::exp(-138.0 / sg10) * w10n;
        const double a100 = std::exp(-138.0 / sg100) * w100n;
        const double aHerb = LiveWeight(m_nSGHerb, wHerbN);
        const double aWood = LiveWeight(m_nSGWood, wWoodN);
        const double aDead = a1 + a10 + a100;
        const double aLive = aHerb + aWood;
        const double wrat = aLive != 0 ? aDead / aLive : 0.0;
        const double fmff = aDead != 0 ? (a1 * mc1 + a10 * mc10 + a100 * mc100) / aDead : 0.0;
        mxl = ((1.0 - fmff / mxd) * 2.9 * wrat - 0.226) * 100.0;
    }
    mxl = std::max(mxd, mxl);

    // Surface-area weights.
    const double sa1 = w1p / kParticleDensity * sg1;
    const double sa10 = w10 / kParticleDensity * sg10;
    const double sa100 = w100 / kParticleDensity * sg100;
    const double saHerb = wHerbP / kParticleDensity * sgHerb;
    const double saWood = wWoodP / kParticleDensity * sgWood;
    const double saDead = sa1 + sa10 + sa100;
    const double saLive = saHerb + saWood;
    if (saDead <= 0)
        return 0;
    const double f1 = sa1 / saDead, f10 = sa10 / saDead, f100 = sa100 / saDead;
    const double fHerb = wTotLive > 0 ? saHerb / saLive : 0.0;
    const double fWood = wTotLive > 0 ? saWood / saLive : 0.0;
    const double fDead = saDead / (saDead + saLive);
    const double fLive = saLive / (saDead + saLive);
    const double wDeadN = f1 * w1n + f10 * w10n + f100 * w100n;
    const double wLiveN = (m_nSGWood > 1200 && m_nSGHerb > 1200)
                              ? wTotLiveN
                              : fWood * wWoodN + fHerb * wHerbN;
    const double sgbrt =
        fDead * (f1 * sg1 + f10 * sg10 + f100 * sg100) + fLive * (fHerb * sgHerb + fWood * sgWood);

    // Reaction intensity for the spread.
    double r = 0;
    const double gmaop = GammaOpt(sgbrt, betbar, &r);
    const double zeta = std::exp((0.792 + 0.681 * std::sqrt(sgbrt)) * (betbar + 0.1)) /
                        (192.0 + 0.2595 * sgbrt);
    const double deadRatio = (f1 * mc1 + f10 * mc10 + f100 * mc100) / mxd;
    const double liveRatio = (fWood * mcWood + fHerb * mcHerb) / mxl;
    const double ir = gmaop * (Eta(liveRatio) * hd * wLiveN * kMineralDamping +
                               Eta(deadRatio) * hd * wDeadN * kMineralDamping);

    // Wind reduction factor; the 1988 model varies it with the season.
    double windFC = m_dWindFC;
    if (v88 && m_nSeason > 0) {
        if (m_nDeciduous != 0) {
            switch (m_nSeason) {
            case 1:
                windFC = m_dWindFCSeason1;
                break;
            case 3:
                windFC = m_dWindFCSeason3;
                break;
            case 2:
            case 4:
                windFC = m_dWindFCSeason1 -
                         (m_dWindFCSeason1 - m_dWindFCSeason3) * m_nWoodyGreen / 20.0;
                break;
            default:
                // No seasonal factor for an unknown season: the bed's own.
                windFC = m_dWindFC;
                break;
            }
        } else {
            windFC = m_nSeason == 3 ? m_dWindFCSeason3 : m_dWindFCOther;
        }
        if (m_nWetFlag != 0)
            windFC *= 0.3;
    }

    // Wind and slope.
    const double u = std::min(windMph * kMphToFtMin * windFC, 0.9 * ir);
    const double b = 0.02526 * std::pow(sgbrt, 0.54);
    const double c = 7.47 * std::exp(-0.133 * std::pow(sgbrt, 0.55));
    const double e = 0.715 * std::exp(-3.59e-4 * sgbrt);
    const double phiWind = c * std::pow(u, b) * std::pow(r, -e);
    static const double kSlope[5] = {0.267, 0.533, 1.068, 2.134, 4.273};
    const double phiSlope = kSlope[slopeClass - 1] * std::pow(betbar, -0.3);

    // Spread.
    const double qig =
        fDead * (std::exp(-138.0 / sg1) * f1 * HeatOfPreignition(mc1) +
                 std::exp(-138.0 / sg10) * f10 * HeatOfPreignition(mc10) +
                 std::exp(-138.0 / sg100) * f100 * HeatOfPreignition(mc100)) +
        fLive * (std::exp(-138.0 / sgHerb) * fHerb * HeatOfPreignition(mcHerb) +
                 std::exp(-138.0 / sgWood) * fWood * HeatOfPreignition(mcWood));
    double rate = ir * zeta * (1.0 + phiSlope + phiWind) / (rhobed * qig);
    // A fuel bed of impossible numbers (a state file's, say) gives no rate:
    // the day is rejected, as for a bed without depth, and nothing is rounded.
    const bool bRated = std::isfinite(rate);
    if (!bRated)
        rate = 0;
    int spread = RoundHalfUp(rate);

    // Energy release, weighted by loading.
    const double f1e = w1p / wTotDead, f10e = w10 / wTotDead, f100e = w100 / wTotDead,
                 f1000e = w1000 / wTotDead;
    const double fHerbE = wTotLive > 0 ? wHerbP / wTotLive : 0.0;
    const double fWoodE = wTotLive > 0 ? wWoodP / wTotLive : 0.0;
    const double fDeadE = wTotDead / wTot;
    const double fLiveE = wTotLive / wTot;
    const double sgbre = fDeadE * (f1e * sg1 + f10e * sg10 + f100e * sg100 + f1000e * sg1000) +
                         fLiveE * (fHerbE * sgHerb + fWoodE * sgWood);
    const double gmaope = GammaOpt(sgbre, betbar, nullptr);
    const double deadRatioE = (f1e * mc1 + f10e * mc10 + f100e * mc100 + f1000e * mc1000) / mxd;
    const double liveRatioE = (fWoodE * mcWood + fHerbE * mcHerb) / mxl;
    const double ire = EtaE(deadRatioE) * kNetFraction * wTotDead * fDeadE * hd * kMineralDamping +
                       EtaE(liveRatioE) * wTotLiveN * fLiveE * hd * kMineralDamping;
    const double tau = 384.0 / sgbrt;
    const double energy = 0.04 * ire * gmaope * tau;

    // Flame length, burning index and fire class.
    double flame = 0.301 * std::pow(spread * energy, 0.46);
    int burning = RoundHalfUp(10.0 * flame);
    int cls = FireClass(flame);

    // Wet fuels do not spread; the energy release still counts.
    if (m_nSOW == 5 || m_nSOW == 6 || m_nSOW == 7) {
        rate = 0;
        spread = 0;
        burning = 0;
        flame = 0;
        cls = 1;
    }

    // Undo the drought and shrub transfers.
    m_dW1 = m_dTonsToLbFt2 * m_dL1;
    m_dW10 = m_dTonsToLbFt2 * m_dL10;
    m_dW100 = m_dTonsToLbFt2 * m_dL100;
    m_dW1000 = m_dTonsToLbFt2 * m_dL1000;
    m_dWWood = m_dTonsToLbFt2 * m_dLWood;
    if (!bRated)
        return 0;

    *ros = rate;
    *sc = spread;
    *erc = energy;
    *flameLength = flame;
    *fireClass = cls;
    *bi = burning;
    return 1;
}

short CTarvex::iCalcIndexes(short windMph, short slopeClass, double* ros, int* sc,
                            double* erc, double* flameLength, int* fireClass, int* bi)
{
    if (!m_pState)
        return -1;
    return static_cast<short>(
        m_pState->CalcIndexes(windMph, slopeClass, ros, sc, erc, flameLength, fireClass, bi));
}

short CTarvex::iCalcIndexes(short windMph, short slopeClass, double* ros, double* sc,
                            double* erc, double* flameLength, double* fireClass, double* bi)
{
    if (!m_pState)
        return -1;
    double r = 0, e = 0, fl = 0;
    int isc = 0, ifc = 0, ibi = 0;
    const int rc = m_pState->CalcIndexes(windMph, slopeClass, &r, &isc, &e, &fl, &ifc, &ibi);
    if (rc == 1) {
        *ros = r;
        *sc = isc;
        *erc = e;
        *flameLength = fl;
        *fireClass = ifc;
        *bi = ibi;
    }
    return static_cast<short>(rc);
}
