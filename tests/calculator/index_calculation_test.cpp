/*
 * Runs CalculateIndexes on plain IndexInputs, without a dialog, to pin down three rules: the older
 * models give whole SC, BI and IC, a result does not depend on earlier calls, and an input moves
 * the ratings of its own model alone. Fresh supplies reference results from newly built model
 * objects, and Same compares two result sets. The tests alter a copy of the default inputs and
 * hold the outcome against such references.
 */
#include "calculator/IndexCalculation.h"

#include "models/NFDRS2016Model.h"
#include "rating/CTarvex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

IndexResults Fresh(const IndexInputs& in)
{
    CTarvex tarvex;
    NFDRS2016Model model;
    return CalculateIndexes(in, tarvex, model);
}

// Compares exactly, without a tolerance: equal inputs go through the same arithmetic, so even a
// difference in the last digit counts as a difference.
bool Same(const IndexResults& a, const IndexResults& b)
{
    return a.m_dSC == b.m_dSC && a.m_dERC == b.m_dERC && a.m_dBI == b.m_dBI && a.m_dIC == b.m_dIC;
}

TEST(IndexCalculation, OlderModelsGiveWholeSCBIAndIC)
{
    const IndexResults r = Fresh(IndexInputs{});
    EXPECT_GT(r.m_dSC, 0);
    EXPECT_GT(r.m_dERC, 0);
    EXPECT_GT(r.m_dBI, 0);
    // ERC is missing from this list because it need not be whole.
    for (double v : {r.m_dSC, r.m_dBI, r.m_dIC})
        EXPECT_EQ(v, std::trunc(v));
}

TEST(IndexCalculation, NoResultDependsOnAnEarlierOne)
{
    IndexInputs g;
    IndexInputs g88 = g;
    g88.m_bUse88 = true;
    g88.m_nKBDI = 600;
    IndexInputs y;
    y.m_cFuelModel = 'Y';
    y.m_dFM1000 = 8;

    CTarvex tarvex;
    NFDRS2016Model model;
    // The shared objects have just rated y and g88 when the input under test comes, so anything
    // those runs left behind would show against the fresh reference.
    for (const IndexInputs& in : {g, y, g88}) {
        const IndexResults fresh = Fresh(in);
        CalculateIndexes(y, tarvex, model);
        CalculateIndexes(g88, tarvex, model);
        EXPECT_TRUE(Same(CalculateIndexes(in, tarvex, model), fresh)) << in.m_cFuelModel;
    }
}

// Each input reaches the model it belongs to, and only that one.
TEST(IndexCalculation, InputsReachTheirModel)
{
    using Change = std::function<void(IndexInputs&)>;
    const struct
    {
        const char* what;
        char fuelModel;
        bool use88;
        Change change;
        bool matters;
    } cases[] = {
        {"wind, 1978", 'G', false, [](IndexInputs& i) { i.m_nWind = 25; }, true},
        {"100-hour, 1978", 'G', false, [](IndexInputs& i) { i.m_dFM100 = 25; }, true},
        {"temperature, 1978", 'G', false, [](IndexInputs& i) { i.m_nTemp = 30; }, true},
        {"KBDI, 1978", 'G', false, [](IndexInputs& i) { i.m_nKBDI = 700; }, false},
        {"KBDI, 1988", 'G', true, [](IndexInputs& i) { i.m_nKBDI = 700; }, true},
        {"2016 inputs, 1988", 'G', true,
         [](IndexInputs& i) {
             // Four inputs change at once; if one of them altered the 1988 rating, the case would
             // fail.
             i.m_nFuelTemp = 120;
             i.m_dGSI = 0.1;
             i.m_nKBDI2016 = 700;
             i.m_nSCM = 5;
         },
         false},
        {"wind, 2016", 'Y', false, [](IndexInputs& i) { i.m_nWind = 25; }, true},
        {"fuel temperature, 2016", 'Y', false, [](IndexInputs& i) { i.m_nFuelTemp = 30; }, true},
        {"1000-hour, 2016", 'Y', false, [](IndexInputs& i) { i.m_dFM1000 = 30; }, true},
        {"older inputs, 2016", 'Y', false,
         [](IndexInputs& i) {
             i.m_nTemp = 30;
             i.m_nSOW = 6;
             i.m_nKBDI = 700;
             // With model Y even the 1988 flag must change nothing.
             i.m_bUse88 = true;
             i.m_nSeason = 1;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IndexInputs base;
        base.m_cFuelModel = c.fuelModel;
        base.m_bUse88 = c.use88;
        IndexInputs changed = base;
        c.change(changed);
        EXPECT_EQ(!Same(Fresh(base), Fresh(changed)), c.matters);
    }
}

} // namespace
