/*
 * Fills the fuel bed in the state block, either from a built-in model chosen by letter or from
 * values the caller supplies. A built-in model starts from its 1978 row, and under version 88 the
 * matching row of a second table is laid over it. Both ways finish by filling in missing ratios
 * and deriving the lb/ft2 loadings, which the index calculation reads together with the bed. The
 * version therefore has to be set before the model is loaded.
 */
#include "CTarvex.h"
#include "RatingState.h"

namespace {

// One built-in fuel model in its 1978 form. Loadings in t/ac.
struct FuelModel78
{
    // The lookup key, compared exactly, so a lower-case letter finds nothing.
    char letter;
    // Surface-to-volume ratios by class. The 10-hr, 100-hr and 1000-hr ones have no 1988
    // counterpart, so they hold for both versions.
    int sg1, sg10, sg100, sg1000, sgWood, sgHerb;
    double l1, l10, l100, l1000, lWood, lHerb;
    double depth;
    int mxd, hd, scm;
    // windFCAlt is taken instead of windFC when the caller passes a nonzero alternate.
    double windFC, windFCAlt;
};

// There is no row for M, so that letter is rejected like any unknown one. A live ratio of 1 goes
// with a zero loading in that class.
const FuelModel78 kModels78[] = {
    {'A', 3000, 109, 30, 8, 1, 3000, 0.2, 0, 0, 0, 0, 0.3, 0.8, 15, 8000, 301, 0.6, 0.36},
    {'B', 700, 109, 30, 8, 1250, 1, 3.5, 4.0, 0.5, 0, 11.5, 0, 4.5, 15, 9500, 58, 0.5, 0.55},
    {'C', 2000, 109, 30, 8, 1500, 2500, 0.4, 1.0, 0, 0, 0.5, 0.8, 0.75, 20, 8000, 32, 0.4, 0.25},
    {'D', 1250, 109, 30, 8, 1500, 1500, 2.0, 1.0, 0, 0, 3.0, 0.75, 2.0, 30, 9000, 68, 0.4, 0.12},
    {'E', 2000, 109, 30, 8, 1500, 2000, 1.5, 0.5, 0.25, 0, 0.5, 0.5, 0.4, 25, 8000, 25, 0.4, 0.25},
    {'F', 700, 109, 30, 8, 1250, 1, 2.5, 2.0, 1.5, 0, 9.0, 0, 4.5, 15, 9500, 24, 0.5, 0.42},
    {'G', 2000, 109, 30, 8, 1500, 2000, 2.5, 2.0, 5.0, 12.0, 0.5, 0.5, 1.0, 25, 8000, 30, 0.4, 0.12},
    {'H', 2000, 109, 30, 8, 1500, 2000, 1.5, 1.0, 2.0, 2.0, 0.5, 0.5, 0.3, 20, 8000, 8, 0.4, 0.17},
    {'I', 1500, 109, 30, 8, 1, 1, 12.0, 12.0, 10.0, 12.0, 0, 0, 2.0, 25, 8000, 65, 0.5, 0.46},
    {'J', 1500, 109, 30, 8, 1, 1, 7.0, 7.0, 6.0, 5.5, 0, 0, 1.3, 25, 8000, 44, 0.5, 0.43},
    {'K', 1500, 109, 30, 8, 1, 1, 2.5, 2.5, 2.0, 2.5, 0, 0, 0.6, 25, 8000, 23, 0.5, 0.36},
    {'L', 2000, 109, 30, 8, 1, 2000, 0.25, 0, 0, 0, 0, 0.5, 1.0, 15, 8000, 178, 0.6, 0.44},
    {'N', 1600, 109, 30, 8, 1500, 1, 1.5, 1.5, 0, 0, 2.0, 0, 3.0, 25, 8700, 167, 0.6, 0.55},
    {'O', 1500, 109, 30, 8, 1500, 1500, 2.0, 3.0, 3.0, 2.0, 7.0, 0, 4.0, 30, 9000, 99, 0.5, 0.55},
    {'P', 1750, 109, 30, 8, 1500, 2000, 1.0, 1.0, 0.5, 0, 0.5, 0.5, 0.4, 30, 8000, 14, 0.4, 0.12},
    {'Q', 1500, 109, 30, 8, 1200, 1500, 2.0, 2.5, 2.0, 1.0, 4.0, 0.5, 3.0, 25, 8000, 59, 0.4, 0.63},
    {'R', 1500, 109, 30, 8, 1500, 2000, 0.5, 0.5, 0.5, 0, 0.5, 0.5, 0.25, 25, 8000, 6, 0.4, 0.08},
    {'S', 1500, 106, 30, 8, 1200, 1500, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.4, 25, 8000, 17, 0.6, 0.45},
    {'T', 2500, 109, 30, 8, 1500, 2000, 1.0, 0.5, 0, 0, 2.5, 0.5, 1.25, 15, 8000, 96, 0.6, 0.42},
    {'U', 1750, 109, 30, 8, 1500, 2000, 1.5, 1.5, 1.0, 0, 0.5, 0.5, 0.5, 20, 8000, 16, 0.4, 0.12},
};

// The 1988 changes to a model, in table order with kModels78. A negative
// value (0 for the integers) keeps the 1978 value.
struct FuelModel88
{
    // These three have no "keep" value: each row gives them, and version 88 always takes them
    // over.
    double lDrought, windFCSeason1, windFCSeason3;
    // The defaults are the "keep" marks that Replace looks for. They differ because a loading of 0
    // is a real value, while a ratio or percentage of 0 is not.
    int sg1 = 0, sgWood = 0, sgHerb = 0;
    double l1 = -1, l10 = -1, l100 = -1, lWood = -1, lHerb = -1, depth = -1;
    int mxd = 0;
    double windFC = -1;
};

// A row finds its model by position alone, so an insertion or reordering here has to be repeated
// in kModels78. The trailing letters are only comments.
const FuelModel88 kModels88[] = {
    {.lDrought = 0.2, .windFCSeason1 = 0.6, .windFCSeason3 = 0.6},  // A
    {.lDrought = 3.5, .windFCSeason1 = 0.5, .windFCSeason3 = 0.5},  // B
    {.lDrought = 1.8, .windFCSeason1 = 0.5, .windFCSeason3 = 0.3, .lWood = 0.8},  // C
    {.lDrought = 1.5, .windFCSeason1 = 0.4, .windFCSeason3 = 0.4, .lHerb = 1.0, .mxd = 40},  // D
    {.lDrought = 1.5, .windFCSeason1 = 0.5, .windFCSeason3 = 0.3, .l1 = 1.0, .lWood = 1.0},  // E
    {.lDrought = 2.5, .windFCSeason1 = 0.5, .windFCSeason3 = 0.5, .sgHerb = 1500, .lWood = 7.0,
     .lHerb = 1.0},  // F
    {.lDrought = 5.0, .windFCSeason1 = 0.3, .windFCSeason3 = 0.3},   // G
    {.lDrought = 2.0, .windFCSeason1 = 0.3, .windFCSeason3 = 0.3},   // H
    {.lDrought = 12.0, .windFCSeason1 = 0.5, .windFCSeason3 = 0.5},  // I
    {.lDrought = 7.0, .windFCSeason1 = 0.5, .windFCSeason3 = 0.5},   // J
    {.lDrought = 2.5, .windFCSeason1 = 0.5, .windFCSeason3 = 0.5},   // K
    {.lDrought = 0.25, .windFCSeason1 = 0.5, .windFCSeason3 = 0.5, .windFC = 0.5},  // L
    {.lDrought = 2.0, .windFCSeason1 = 0.5, .windFCSeason3 = 0.5, .mxd = 40, .windFC = 0.5},  // N
    {.lDrought = 3.5, .windFCSeason1 = 0.5, .windFCSeason3 = 0.5},  // O
    {.lDrought = 1.0, .windFCSeason1 = 0.3, .windFCSeason3 = 0.3, .windFC = 0.3},  // P
    {.lDrought = 3.5, .windFCSeason1 = 0.3, .windFCSeason3 = 0.2, .sg1 = 3500, .sgWood = 1500,
     .l1 = 2.5, .l10 = 5.4, .l100 = 2.9, .lWood = 3.0, .lHerb = 1.0, .depth = 2.0, .mxd = 18,
     .windFC = 0.2},  // Q
    {.lDrought = 0.5, .windFCSeason1 = 0.5, .windFCSeason3 = 0.3},  // R
    {.lDrought = 1.5, .windFCSeason1 = 0.6, .windFCSeason3 = 0.6},  // S
    {.lDrought = 1.0, .windFCSeason1 = 0.6, .windFCSeason3 = 0.6},  // T
    {.lDrought = 2.0, .windFCSeason1 = 0.3, .windFCSeason3 = 0.3, .windFC = 0.3},  // U
};
// Catches a row added to just one table. It compares counts only, so two swapped rows would still
// compile.
static_assert(sizeof(kModels88) / sizeof(kModels88[0]) == sizeof(kModels78) / sizeof(kModels78[0]));

// A ratio of 0 or less stands for "not given": the class's default.
int RatioOrDefault(int value, int fallback) { return value < 1 ? fallback : value; }

// Runs after the ratios are stored and before anything divides by them, since CalcIndexes uses
// them as divisors in its exponentials.
void SetDefaultRatios(RatingState& s)
{
    s.m_nSG1 = RatioOrDefault(s.m_nSG1, 2000);
    s.m_nSG10 = RatioOrDefault(s.m_nSG10, 109);
    s.m_nSG100 = RatioOrDefault(s.m_nSG100, 30);
    s.m_nSG1000 = RatioOrDefault(s.m_nSG1000, 8);
    // The live classes default to 1, which LiveWeight leaves without weight, because -500 / 1 lies
    // below its limit of -180.218.
    s.m_nSGWood = RatioOrDefault(s.m_nSGWood, 1);
    s.m_nSGHerb = RatioOrDefault(s.m_nSGHerb, 1);
}

// Has to follow every change of the m_dL loadings. CalcIndexes recomputes most of the m_dW fields
// for itself but takes m_dWHerb and m_dWDrought as they were left here.
void DeriveLbFt2Loadings(RatingState& s)
{
    const double k = s.m_dTonsToLbFt2;
    s.m_dW1 = k * s.m_dL1;
    s.m_dW10 = k * s.m_dL10;
    s.m_dW100 = k * s.m_dL100;
    s.m_dW1000 = k * s.m_dL1000;
    s.m_dWWood = k * s.m_dLWood;
    s.m_dWHerb = k * s.m_dLHerb;
    s.m_dWDrought = k * s.m_dLDrought;
}

void Replace(double& field, double value)
{
    // Zero counts as a value and is written; only a negative one leaves the field alone.
    if (value >= 0)
        field = value;
}

void Replace(int32_t& field, int value)
{
    // Here zero also means "keep", unlike in the overload for doubles.
    if (value > 0)
        field = value;
}

}  // namespace

// Loads the model for a letter and returns 1, or returns 0 for an unknown letter, in which case
// the ratios, loadings, depth and m_nFuelModel of the previous bed remain.
int RatingState::SetFuelModel(int letter, int alternate)
{
    // Cleared before the letter is looked at, so a rejected letter leaves them 0.
    m_dLDrought = 0;
    m_dWindFCSeason1 = 0;
    m_dWindFCSeason3 = 0;

    int index = -1;
    for (int i = 0; i < static_cast<int>(sizeof(kModels78) / sizeof(kModels78[0])); ++i) {
        if (kModels78[i].letter == letter) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return 0;

    const FuelModel78& m = kModels78[index];
    m_nSG1 = m.sg1;
    m_nSG10 = m.sg10;
    m_nSG100 = m.sg100;
    m_nSG1000 = m.sg1000;
    m_nSGWood = m.sgWood;
    m_nSGHerb = m.sgHerb;
    m_dL1 = m.l1;
    m_dL10 = m.l10;
    m_dL100 = m.l100;
    m_dL1000 = m.l1000;
    m_dLWood = m.lWood;
    m_dLHerb = m.lHerb;
    m_dDepth = m.depth;
    m_nMXD = m.mxd;
    m_nHD = m.hd;
    m_nSCM = m.scm;
    // Under version 88 this choice survives only for models whose 1988 row gives no windFC; for L,
    // N, P, Q and U the later Replace overrides it.
    m_dWindFC = alternate != 0 ? m.windFCAlt : m.windFC;
    SetDefaultRatios(*this);

    // The version is consulted only at this moment. After SetNFDRSVersion the model has to be set
    // again, or the drought loading and seasonal wind factors still belong to the old version.
    if (m_nVersion == 88) {
        const FuelModel88& r = kModels88[index];
        m_dLDrought = r.lDrought;
        m_dWindFCSeason1 = r.windFCSeason1;
        m_dWindFCSeason3 = r.windFCSeason3;
        // For Q, sg1 goes from 1500 to 3500, l1 from 2.0 to 2.5, mxd from 25 to 18 and depth from
        // 3.0 to 2.0, while l1000 stays 1.0 because the 1988 row has no such field.
        Replace(m_nSG1, r.sg1);
        Replace(m_nSGWood, r.sgWood);
        Replace(m_nSGHerb, r.sgHerb);
        Replace(m_nMXD, r.mxd);
        Replace(m_dL1, r.l1);
        Replace(m_dL10, r.l10);
        Replace(m_dL100, r.l100);
        Replace(m_dLWood, r.lWood);
        Replace(m_dLHerb, r.lHerb);
        Replace(m_dDepth, r.depth);
        Replace(m_dWindFC, r.windFC);
        // Taken after the replacement so that it holds the final factor. CalcIndexes uses it for
        // non-deciduous beds in seasons other than 3; version 78 does not touch it.
        m_dWindFCOther = m_dWindFC;
    }

    // Stored as the character code, so model A reads back as 65.
    m_nFuelModel = letter;
    // Comes last because the 1988 row may have changed the loadings, and the drought loading is
    // set only there.
    DeriveLbFt2Loadings(*this);
    return 1;
}

short CTarvex::iSetFuelModel(short letter, short alternate)
{
    return m_pState ? static_cast<short>(m_pState->SetFuelModel(letter, alternate)) : -1;
}

short CTarvex::iSetFuelBed(short sg1, short sg10, short sg100, short sg1000, short sgWood,
                           short sgHerb, double l1, double l10, double l100, double l1000,
                           double lWood, double lHerb, double lDrought, double depth, short mxd,
                           short hd, short scm, double windFC, double windFCSeason3,
                           double windFCSeason1)
{
    if (!m_pState)
        return -1;
    // CalcIndexes divides by the depth and by mxd, so neither may be zero. The test precedes the
    // first assignment, so a rejected bed leaves the old one whole.
    if (mxd <= 0 || depth <= 0 || windFC <= 0)
        return 0;

    RatingState& s = *m_pState;
    s.m_nSG1 = sg1;
    s.m_nSG10 = sg10;
    s.m_nSG100 = sg100;
    s.m_nSG1000 = sg1000;
    s.m_nSGWood = sgWood;
    s.m_nSGHerb = sgHerb;
    // A ratio passed as 0 or less becomes the class default, for example 2000 for sg1, and
    // iGetFuelBed then reports that default.
    SetDefaultRatios(s);
    s.m_dL1 = l1;
    s.m_dL10 = l10;
    s.m_dL100 = l100;
    s.m_dL1000 = l1000;
    s.m_dLWood = lWood;
    s.m_dLHerb = lHerb;
    s.m_dLDrought = lDrought;
    s.m_dDepth = depth;
    s.m_nMXD = mxd;
    s.m_nHD = hd;
    s.m_nSCM = scm;
    s.m_dWindFC = windFC;
    s.m_dWindFCSeason3 = windFCSeason3;
    s.m_dWindFCSeason1 = windFCSeason1;
    // Needs the loadings assigned above; without it the herbaceous and drought weights of the
    // previous bed would enter the next index calculation.
    DeriveLbFt2Loadings(s);
    s.m_nFuelModel = 0;  // a custom bed; m_dWindFCOther stays as it was
    return 1;
}

short CTarvex::iGetFuelBed(int* sg1, int* sg10, int* sg100, int* sg1000, int* sgWood,
                           int* sgHerb, double* l1, double* l10, double* l100, double* l1000,
                           double* lWood, double* lHerb, double* lDrought, double* depth,
                           int* mxd, int* hd, int* scm, double* windFC, double* windFCSeason3,
                           double* windFCSeason1)
{
    if (!m_pState)
        return -1;
    // Each output pointer is written without a test, so all of them must be valid. Without a block
    // none is touched.
    const RatingState& s = *m_pState;
    *sg1 = s.m_nSG1;
    *sg10 = s.m_nSG10;
    *sg100 = s.m_nSG100;
    *sg1000 = s.m_nSG1000;
    *sgWood = s.m_nSGWood;
    *sgHerb = s.m_nSGHerb;
    *l1 = s.m_dL1;
    *l10 = s.m_dL10;
    *l100 = s.m_dL100;
    *l1000 = s.m_dL1000;
    *lWood = s.m_dLWood;
    *lHerb = s.m_dLHerb;
    *lDrought = s.m_dLDrought;
    *depth = s.m_dDepth;
    *mxd = s.m_nMXD;
    *hd = s.m_nHD;
    *scm = s.m_nSCM;
    *windFC = s.m_dWindFC;
    *windFCSeason3 = s.m_dWindFCSeason3;
    *windFCSeason1 = s.m_dWindFCSeason1;
    return 1;
}

short CTarvex::iGetFuelModel(int* code)
{
    if (!m_pState)
        return -1;
    *code = m_pState->m_nFuelModel;
    // The code comes back twice, in the output and as the result: a letter's character code, or 0
    // after iSetFuelBed. Here 0 means a custom bed and not rejected input.
    return static_cast<short>(m_pState->m_nFuelModel);
}
