/*
 * Computes the spread (SC), energy release (ERC), burning (BI) and ignition (IC) indexes from the
 * fuel loadings, moistures and weather held by the model. Loadings are first raised for drought,
 * then cured herbaceous fuel moves to the 1-hr class. The same bed is then weighted twice: by
 * surface area for the spread rate, and by loading, with the 1000-hr class included, for the
 * energy release. BI combines both results, while IC needs the spread rate and the fuel
 * temperature. Fuel model and moistures must be set before the call.
 */
#include "NFDRS2016Model.h"

#include <algorithm>
#include <cmath>

namespace {

const double kNetFraction = 0.9445;         // mineral-free share of a loading
const double kParticleArea = 0.03125;       // 1 / particle density (32 lb/ft3)
const double kMineralDamping = 0.4173969;

// Moisture damping for the spread part: 1 when dry, 0.5425 at half the extinction moisture and 0
// at it. The cubic turns negative beyond that, so the clamp keeps wetter fuel at 0.
double Eta(double x)
{
    return std::clamp(1.0 - 2.59 * x + 5.11 * x * x - 3.52 * x * x * x, 0.0, 1.0);
}

// The energy release counterpart of Eta, which damps harder midway: 0.3125 at half the extinction
// moisture.
double EtaE(double x)
{
    return std::clamp(1.0 - 2.0 * x + 1.5 * x * x - 0.5 * x * x * x, 0.0, 1.0);
}

}  // namespace

int NFDRS2016Model::CalcIndexes(int windMph, int slopeClass, double* sc, double* erc, double* bi,
                                double* ic, double gsi, double kbdi)
{
    // Slope class indexes a five-entry table below and depth is a divisor, so bad values stop
    // here. A return of 0 leaves the four outputs unwritten.
    if (slopeClass < 1 || slopeClass > 5 || windMph < 0 || m_dDepth <= 0)
        return 0;

    const double toLb = m_dTonsToLbFt2;
    double w1 = m_dW1 = toLb * m_dL1;
    double w10 = m_dW10 = toLb * m_dL10;
    double w100 = m_dW100 = toLb * m_dL100;
    double w1000 = m_dW1000 = toLb * m_dL1000;
    const double wWood = m_dWWood = toLb * m_dLWood;
    const double wHerb = m_dWHerb = toLb * m_dLHerb;
    m_dWDrought = toLb * m_dLDrought;
    double depth = m_dDepth;

    // A kbdi outside 0 to 800 selects the model's own value, so a caller can pass -1 for it.
    const double useKbdi = kbdi >= 0 && kbdi <= 800 ? kbdi : static_cast<double>(m_nKBDI);
    const double threshold = m_nKBDIThreshold;

    // Drought adds dead fuel in proportion to the dead loadings, and deepens
    // the bed at the bulk density it had without the 1000-hr class.
    if (useKbdi > threshold) {
        const double wLive = wWood + wHerb;
        double bulk = (w1 + w10 + w100 + wLive) / depth;
        if (bulk == 0)
            bulk = 1;
        const double wDead = w1 + w10 + w100 + w1000;
        m_dDroughtPerKBDI = m_dWDrought / (800.0 - threshold);
        // The addition grows linearly from the threshold to 800: with a threshold of 100, a KBDI
        // of 450 adds 350 / 700, half of m_dWDrought.
        const double added = (useKbdi - threshold) * m_dDroughtPerKBDI;
        w1 = m_dW1 = w1 / wDead * added + w1;
        w10 = m_dW10 = w10 / wDead * added + w10;
        w100 = m_dW100 = w100 / wDead * added + w100;
        w1000 = m_dW1000 = w1000 / wDead * added + w1000;
        m_dWTot = w1 + w10 + w100 + w1000 + wLive;
        depth = (m_dWTot - w1000) / bulk;
    }

    // Herbaceous curing from the growing season index.
    const double g = gsi >= 0 && gsi <= 1 ? gsi : m_herbAcc.Mean();
    const double greenup = m_herbAcc.m_dGreenupThreshold;
    const double maxGsi = m_herbAcc.m_dMaxGSI;
    // A maximum GSI of 0 counts every GSI as fully green, as the live moisture does.
    const double scaled = maxGsi == 0 ? 1.0 : g / maxGsi;
    // With a maximum of 1 and a threshold of 0.5, a GSI of 0.75 gives 0.25 / 0.5, half cured.
    // SetMoistureLine stores 0.9999 for a threshold of 1, which keeps this divisor off zero too.
    const double cured = g < greenup ? 1.0 : (1.0 - scaled) / (1.0 - greenup);
    m_dFctCur = std::clamp(cured, 0.0, 1.0);
    const double fctCur = m_dFctCur;

    // Curing only moves load from live to dead; the sum of w1p and wHerbP stays w1 + wHerb.
    const double w1p = m_dW1P = w1 + fctCur * wHerb;
    const double wHerbP = m_dWHerbP = (1.0 - fctCur) * wHerb;
    const double wTotD = w1p + w10 + w100 + w1000;
    const double wTotL = wWood + wHerbP;
    const double wTot = m_dWTot = wTotD + wTotL;

    const double w1n = kNetFraction * w1p;
    const double w10n = kNetFraction * w10;
    const double w100n = kNetFraction * w100;
    const double wHerbN = kNetFraction * wHerbP;
    const double wWoodN = kNetFraction * wWood;
    const double wTotLN = kNetFraction * wTotL;
    // The 1000-hr class is left out of the bed's density, matching the depth worked out under
    // drought.
    const double rhoBed = (wTot - w1000) / depth;
    const double rhoBar = (32.0 * wTotL + 32.0 * wTotD) / wTot;
    const double betBar = rhoBed / rhoBar;

    const double sg1 = m_nSG1, sg10 = m_nSG10, sg100 = m_nSG100, sg1000 = m_nSG1000;
    const double sgWood = m_nSGWood, sgHerb = m_nSGHerb;
    const double mxd = m_nMXD;
    const double hd = m_nHD;

    // Live fuel moisture of extinction.
    double mxl = 0.0;
    if (wTotLN > 0) {
        const double h1 = std::exp(-138.0 / sg1) * w1n;
        const double h10 = std::exp(-138.0 / sg10) * w10n;
        const double h100 = std::exp(-138.0 / sg100) * w100n;
        const double hHerb = -500 / m_nSGHerb < -180.218 ? 0.0 : std::exp(-500.0 / sgHerb) * wHerbN;
        const double hWood = -500 / m_nSGWood < -180.218 ? 0.0 : std::exp(-500.0 / sgWood) * wWoodN;
        const double hLive = hHerb + hWood;
        const double wRat = hLive == 0 ? 0.0 : (h1 + h10 + h100) / hLive;
        const double fmff = (h1 * m_dMC1 + h10 * m_dMC10 + h100 * m_dMC100) / (h1 + h10 + h100);
        // The more fine dead fuel per live fuel, and the drier it is, the wetter live fuel can
        // burn: wRat 1, fmff 10 and mxd 25 give (2.9 * 0.6 - 0.226) * 100 = 151.4.
        mxl = (2.9 * wRat * (1.0 - fmff / mxd) - 0.226) * 100.0;
    }
    // Live extinction is never below the dead one. This also replaces the negative result of a
    // zero wRat and gives beds without live fuel a nonzero divisor.
    mxl = std::max(mxd, mxl);

    // Surface-area weights.
    const double sa1 = w1p * kParticleArea * sg1;
    const double sa10 = w10 * kParticleArea * sg10;
    const double sa100 = w100 * kParticleArea * sg100;
    const double saHerb = wHerbP * kParticleArea * sgHerb;
    const double saWood = wWood * kParticleArea * sgWood;
    const double saDead = sa1 + sa10 + sa100;
    const double saLive = saHerb + saWood;
    // The dead shares below divide by saDead, so a bed without fine dead fuel ends here, before an
    // output is written.
    if (saDead <= 0)
        return 0;
    const double f1 = sa1 / saDead, f10 = sa10 / saDead, f100 = sa100 / saDead;
    // Without live fuel saLive is 0, and the test avoids 0/0.
    const double fHerb = wTotL > 0 ? saHerb / saLive : 0.0;
    const double fWood = wTotL > 0 ? saWood / saLive : 0.0;
    const double fDead = saDead / (saDead + saLive);
    const double fLive = saLive / (saDead + saLive);
    const double wDeadN = f1 * w1n + f10 * w10n + f100 * w100n;
    // With the ratios SetFuelModel sets, 1500 and 2000, the whole net live load counts.
    const double wLiveN =
        m_nSGWood > 1200 && m_nSGHerb > 1200 ? wTotLN : fWood * wWoodN + fHerb * wHerbN;
    const double sgbrd = fDead * (f1 * sg1 + f10 * sg10 + f100 * sg100) +
                         fLive * (fHerb * sgHerb + fWood * sgWood);

    // Reaction intensity.
    const double betOp = 3.348 * std::pow(sgbrd, -0.8189);
    const double ratio = betBar / betOp;
    const double ad = 133.0 * std::pow(sgbrd, -0.7913);
    const double sg15 = std::pow(sgbrd, 1.5);
    // The last two factors equal 1 when the packing ratio is optimal (ratio 1) and fall off on
    // either side.
    const double gmaOp = sg15 / (495.0 + 0.0594 * sg15) * std::pow(ratio, ad) * std::exp(ad * (1.0 - ratio));
    const double zeta = std::exp((0.792 + 0.681 * std::sqrt(sgbrd)) * (betBar + 0.1)) /
                        (192.0 + 0.2595 * sgbrd);
    const double deadRatio = (f1 * m_dMC1 + f10 * m_dMC10 + f100 * m_dMC100) / mxd;
    const double liveRatio = (fHerb * m_dMCHerb + fWood * m_dMCWood) / mxl;
    const double ir = gmaOp * (Eta(liveRatio) * hd * wLiveN * kMineralDamping +
                               Eta(deadRatio) * hd * wDeadN * kMineralDamping);

    // Wind, limited by the reaction intensity, and slope.
    double u = windMph * 88.0 * m_dWindFC;
    if (u > 0.9 * ir)
        u = 0.9 * ir;
    const double b = 0.02526 * std::pow(sgbrd, 0.54);
    const double c = 7.47 * std::exp(-0.133 * std::pow(sgbrd, 0.55));
    const double e = 0.715 * std::exp(-3.59e-4 * sgbrd);
    const double phiWind = c * std::pow(ratio, -e) * std::pow(u, b);
    static const double kSlope[5] = {0.267, 0.533, 1.068, 2.134, 4.273};
    const double phiSlope = kSlope[slopeClass - 1] * std::pow(betBar, -0.3);

    // Rate of spread.
    const double qig =
        fDead * (std::exp(-138.0 / sg1) * f1 * (250.0 + 11.16 * m_dMC1) +
                 std::exp(-138.0 / sg10) * f10 * (250.0 + 11.16 * m_dMC10) +
                 std::exp(-138.0 / sg100) * f100 * (250.0 + 11.16 * m_dMC100)) +
        fLive * (std::exp(-138.0 / sgHerb) * fHerb * (250.0 + 11.16 * m_dMCHerb) +
                 std::exp(-138.0 / sgWood) * fWood * (250.0 + 11.16 * m_dMCWood));
    const double ros = ir * zeta * (1.0 + phiSlope + phiWind) / (rhoBed * qig);
    *sc = ros;

    // Energy release, weighted by loading.
    const double f1e = w1p / wTotD, f10e = w10 / wTotD, f100e = w100 / wTotD,
                 f1000e = w1000 / wTotD;
    const double fHerbE = wTotL > 0 ? wHerbP / wTotL : 0.0;
    const double fWoodE = wTotL > 0 ? wWood / wTotL : 0.0;
    const double fDeadE = wTotD / wTot;
    const double fLiveE = wTotL / wTot;
    const double sgbre = fDeadE * (f1e * sg1 + f10e * sg10 + f100e * sg100 + f1000e * sg1000) +
                         fLiveE * (fWoodE * sgWood + fHerbE * sgHerb);
    const double adE = 133.0 * std::pow(sgbre, -0.7913);
    const double betOpE = 3.348 * std::pow(sgbre, -0.8189);
    const double ratioE = betBar / betOpE;
    const double deadRatioE =
        (f1e * m_dMC1 + f10e * m_dMC10 + f100e * m_dMC100 + f1000e * m_dMC1000) / mxd;
    const double liveRatioE = (fHerbE * m_dMCHerb + fWoodE * m_dMCWood) / mxl;
    const double irE =
        EtaE(deadRatioE) * wTotD * kNetFraction * fDeadE * hd * kMineralDamping +
        EtaE(liveRatioE) * wTotLN * fLiveE * hd * kMineralDamping;
    const double sgE15 = std::pow(sgbre, 1.5);
    const double gmaOpE =
        sgE15 / (495.0 + 0.0594 * sgE15) * std::pow(ratioE, adE) * std::exp(adE * (1.0 - ratioE));
    // The burning time 384 / sgbrd uses the surface-area ratio from the spread part, not sgbre.
    const double ercValue = 0.04 * irE * gmaOpE * 384.0 / sgbrd;
    *erc = ercValue;

    // A product of ERC and spread rate of 100 gives 100^0.46, about 8.32, and a BI of about 25.
    const double biValue = 10.0 * 0.301 * std::pow(ercValue * ros, 0.46);
    *bi = biValue;
    m_dERC = ercValue;
    m_dBI = biValue;
    m_dSC = ros;

    // Ignition component from the fuel temperature and the 1-hr moisture.
    const double tf = m_dFuelTemp;
    const double qign = 144.5 - 0.266 * tf - 0.00058 * tf * tf - 0.01 * tf * m_dMC1 +
                        18.54 * (1.0 - std::exp(-0.151 * m_dMC1)) + 6.4 * m_dMC1;
    double icValue = 0.0;
    // Above 344 the base of pow would be negative and the result NaN; such fuel is too wet or cold
    // to ignite.
    if (qign < 344.0) {
        const double pi = std::pow((344.0 - qign) / 10.0, 3.66) * 0.000923 / 50.0;
        if (pi > 0.00232) {
            // An SCM of 0 or less sets no limit: any spread counts in full.
            const double scn = m_nSCM > 0 ? std::min(100.0, ros * 100.0 / m_nSCM) : 100.0;
            // Hot dry fuel can overshoot: at 0 C and 0% moisture the raw value is about 105.7, cut
            // to 100.
            const double p = std::clamp((pi - 0.00232) * 100.0 / 0.99767, 0.0, 100.0);
            // A spread at half of SCM gives scn 50 and a factor of about 0.71; at SCM or above the
            // factor is 1.
            icValue = std::sqrt(scn) * 0.1 * p;
        }
    }
    if (ros < 0.00001)
        icValue = 0.0;
    m_dIC = icValue;
    *ic = icValue;

    // Undo the drought additions.
    m_dW1 = toLb * m_dL1;
    m_dW10 = toLb * m_dL10;
    m_dW100 = toLb * m_dL100;
    m_dW1000 = toLb * m_dL1000;
    m_dWWood = toLb * m_dLWood;
    m_dWDrought = toLb * m_dLDrought;
    return 1;
}
