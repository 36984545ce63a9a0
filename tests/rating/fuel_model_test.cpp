#include "rating/CTarvex.h"
#include "rating/RatingState.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct ModelCase
{
    char letter;
    int version;
    short alternate;
    int sg1, sg10, sg100, sg1000, sgWood, sgHerb;
    double l1, l10, l100, l1000, lWood, lHerb, lDrought, depth;
    int mxd, hd, scm;
    double windFC, season1, season3;
};

void PrintTo(const ModelCase& c, std::ostream* os)
{
    *os << c.letter << " under " << c.version << (c.alternate ? " alternate" : "");
}

class FuelModelTable : public ::testing::TestWithParam<ModelCase> {};

TEST_P(FuelModelTable, LoadsTheModelsRow)
{
    const ModelCase c = GetParam();
    CTarvex t;
    t.SetNFDRSVersion(static_cast<short>(c.version));
    ASSERT_EQ(t.iSetFuelModel(c.letter, c.alternate), 1);
    const RatingState& s = *t.State();
    EXPECT_EQ(t.GetSG1(), c.sg1);
    EXPECT_EQ(t.GetSG10(), c.sg10);
    EXPECT_EQ(t.GetSG100(), c.sg100);
    EXPECT_EQ(t.GetSG1000(), c.sg1000);
    EXPECT_EQ(t.GetSGWood(), c.sgWood);
    EXPECT_EQ(t.GetSGHerb(), c.sgHerb);
    EXPECT_DOUBLE_EQ(t.GetL1(), c.l1);
    EXPECT_DOUBLE_EQ(t.GetL10(), c.l10);
    EXPECT_DOUBLE_EQ(t.GetL100(), c.l100);
    EXPECT_DOUBLE_EQ(t.GetL1000(), c.l1000);
    EXPECT_DOUBLE_EQ(t.GetLWood(), c.lWood);
    EXPECT_DOUBLE_EQ(t.GetLHerb(), c.lHerb);
    EXPECT_DOUBLE_EQ(t.GetLDrought(), c.lDrought);
    EXPECT_DOUBLE_EQ(t.GetDepth(), c.depth);
    EXPECT_EQ(t.GetMXD(), c.mxd);
    EXPECT_EQ(t.GetHD(), c.hd);
    EXPECT_EQ(t.GetSCM(), c.scm);
    EXPECT_DOUBLE_EQ(t.GetWindFC(), c.windFC);
    EXPECT_DOUBLE_EQ(s.m_dWindFCSeason1, c.season1);
    EXPECT_DOUBLE_EQ(s.m_dWindFCSeason3, c.season3);
    if (c.version == 88) {
        EXPECT_DOUBLE_EQ(s.m_dWindFCOther, c.windFC);
    }

    // lb/ft2 loadings follow the t/ac ones at 0.046.
    EXPECT_DOUBLE_EQ(s.m_dW1, 0.046 * c.l1);
    EXPECT_DOUBLE_EQ(s.m_dW10, 0.046 * c.l10);
    EXPECT_DOUBLE_EQ(s.m_dW100, 0.046 * c.l100);
    EXPECT_DOUBLE_EQ(s.m_dW1000, 0.046 * c.l1000);
    EXPECT_DOUBLE_EQ(s.m_dWWood, 0.046 * c.lWood);
    EXPECT_DOUBLE_EQ(s.m_dWHerb, 0.046 * c.lHerb);
    EXPECT_DOUBLE_EQ(s.m_dWDrought, 0.046 * c.lDrought);

    int code = 0;
    EXPECT_EQ(t.iGetFuelModel(&code), c.letter);
    EXPECT_EQ(code, c.letter);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Models, FuelModelTable,
    ::testing::Values(
        ModelCase{'A', 78, 0, 3000, 109, 30, 8, 1, 3000, 0.2, 0, 0, 0, 0, 0.3, 0, 0.8, 15, 8000, 301, 0.6, 0, 0},
        ModelCase{'A', 88, 0, 3000, 109, 30, 8, 1, 3000, 0.2, 0, 0, 0, 0, 0.3, 0.2, 0.8, 15, 8000, 301, 0.6, 0.6, 0.6},
        ModelCase{'B', 78, 1, 700, 109, 30, 8, 1250, 1, 3.5, 4.0, 0.5, 0, 11.5, 0, 0, 4.5, 15, 9500, 58, 0.55, 0, 0},
        ModelCase{'C', 88, 1, 2000, 109, 30, 8, 1500, 2500, 0.4, 1.0, 0, 0, 0.8, 0.8, 1.8, 0.75, 20, 8000, 32, 0.25, 0.5, 0.3},
        ModelCase{'D', 88, 0, 1250, 109, 30, 8, 1500, 1500, 2.0, 1.0, 0, 0, 3.0, 1.0, 1.5, 2.0, 40, 9000, 68, 0.4, 0.4, 0.4},
        ModelCase{'E', 88, 0, 2000, 109, 30, 8, 1500, 2000, 1.0, 0.5, 0.25, 0, 1.0, 0.5, 1.5, 0.4, 25, 8000, 25, 0.4, 0.5, 0.3},
        ModelCase{'F', 88, 0, 700, 109, 30, 8, 1250, 1500, 2.5, 2.0, 1.5, 0, 7.0, 1.0, 2.5, 4.5, 15, 9500, 24, 0.5, 0.5, 0.5},
        ModelCase{'G', 78, 0, 2000, 109, 30, 8, 1500, 2000, 2.5, 2.0, 5.0, 12.0, 0.5, 0.5, 0, 1.0, 25, 8000, 30, 0.4, 0, 0},
        ModelCase{'I', 88, 0, 1500, 109, 30, 8, 1, 1, 12.0, 12.0, 10.0, 12.0, 0, 0, 12.0, 2.0, 25, 8000, 65, 0.5, 0.5, 0.5},
        ModelCase{'L', 78, 0, 2000, 109, 30, 8, 1, 2000, 0.25, 0, 0, 0, 0, 0.5, 0, 1.0, 15, 8000, 178, 0.6, 0, 0},
        ModelCase{'L', 88, 1, 2000, 109, 30, 8, 1, 2000, 0.25, 0, 0, 0, 0, 0.5, 0.25, 1.0, 15, 8000, 178, 0.5, 0.5, 0.5},
        ModelCase{'N', 88, 0, 1600, 109, 30, 8, 1500, 1, 1.5, 1.5, 0, 0, 2.0, 0, 2.0, 3.0, 40, 8700, 167, 0.5, 0.5, 0.5},
        ModelCase{'O', 88, 1, 1500, 109, 30, 8, 1500, 1500, 2.0, 3.0, 3.0, 2.0, 7.0, 0, 3.5, 4.0, 30, 9000, 99, 0.55, 0.5, 0.5},
        ModelCase{'Q', 78, 0, 1500, 109, 30, 8, 1200, 1500, 2.0, 2.5, 2.0, 1.0, 4.0, 0.5, 0, 3.0, 25, 8000, 59, 0.4, 0, 0},
        ModelCase{'Q', 88, 1, 3500, 109, 30, 8, 1500, 1500, 2.5, 5.4, 2.9, 1.0, 3.0, 1.0, 3.5, 2.0, 18, 8000, 59, 0.2, 0.3, 0.2},
        ModelCase{'S', 78, 0, 1500, 106, 30, 8, 1200, 1500, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0, 0.4, 25, 8000, 17, 0.6, 0, 0},
        ModelCase{'T', 88, 0, 2500, 109, 30, 8, 1500, 2000, 1.0, 0.5, 0, 0, 2.5, 0.5, 1.0, 1.25, 15, 8000, 96, 0.6, 0.6, 0.6},
        ModelCase{'U', 88, 1, 1750, 109, 30, 8, 1500, 2000, 1.5, 1.5, 1.0, 0, 0.5, 0.5, 2.0, 0.5, 20, 8000, 16, 0.3, 0.3, 0.3}));
// clang-format on

TEST(FuelModel, ModelAPoundsPerSquareFoot)
{
    CTarvex t;
    ASSERT_EQ(t.iSetFuelModel('A', 0), 1);
    EXPECT_NEAR(t.State()->m_dW1, 0.0092, 1e-12);
    EXPECT_NEAR(t.State()->m_dWHerb, 0.0138, 1e-12);
    t.SetNFDRSVersion(88);
    ASSERT_EQ(t.iSetFuelModel('A', 0), 1);
    EXPECT_NEAR(t.State()->m_dWDrought, 0.0092, 1e-12);
}

TEST(FuelModel, EveryTableLetterLoadsAndMIsMissing)
{
    CTarvex t;
    for (char letter = 'A'; letter <= 'U'; ++letter)
        EXPECT_EQ(t.iSetFuelModel(letter, 0), letter == 'M' ? 0 : 1) << letter;
}

TEST(FuelModel, RejectedLetterKeepsBedButClearsDroughtAndSeasons)
{
    for (short letter : {short('M'), short('V'), short('a'), short(0), short(-65)}) {
        CTarvex t;
        t.SetNFDRSVersion(88);
        ASSERT_EQ(t.iSetFuelModel('B', 0), 1);
        EXPECT_EQ(t.iSetFuelModel(letter, 0), 0) << letter;
        const RatingState& s = *t.State();
        EXPECT_DOUBLE_EQ(t.GetLDrought(), 0);
        EXPECT_DOUBLE_EQ(s.m_dWindFCSeason1, 0);
        EXPECT_DOUBLE_EQ(s.m_dWindFCSeason3, 0);
        // The rest of B stays, lb/ft2 drought loading included.
        EXPECT_DOUBLE_EQ(s.m_dWDrought, 0.046 * 3.5);
        EXPECT_DOUBLE_EQ(t.GetLWood(), 11.5);
        EXPECT_DOUBLE_EQ(t.GetWindFC(), 0.5);
        EXPECT_DOUBLE_EQ(s.m_dWindFCOther, 0.5);
        int code = 0;
        EXPECT_EQ(t.iGetFuelModel(&code), 'B');
    }
}

TEST(FuelModel, VersionIsReadAtLoadTimeOnly)
{
    CTarvex t;
    ASSERT_EQ(t.iSetFuelModel('Q', 0), 1);
    t.SetNFDRSVersion(88);
    EXPECT_EQ(t.GetSG1(), 1500);
    EXPECT_DOUBLE_EQ(t.GetLDrought(), 0);
    ASSERT_EQ(t.iSetFuelModel('Q', 0), 1);
    EXPECT_EQ(t.GetSG1(), 3500);
    EXPECT_DOUBLE_EQ(t.GetLDrought(), 3.5);
}

TEST(FuelModel, ConversionFactorOfTheBlockIsUsed)
{
    CTarvex t;
    t.State()->m_dTonsToLbFt2 = 0.05;
    ASSERT_EQ(t.iSetFuelModel('I', 0), 1);
    EXPECT_DOUBLE_EQ(t.State()->m_dW1000, 0.6);
}

// A full custom bed, in the argument order of iSetFuelBed.
struct Bed
{
    short sg1 = 1800, sg10 = 110, sg100 = 31, sg1000 = 9, sgWood = 1400, sgHerb = 1600;
    double l1 = 1.1, l10 = 2.2, l100 = 3.3, l1000 = 4.4, lWood = 5.5, lHerb = 6.6,
           lDrought = 7.7, depth = 1.5;
    short mxd = 22, hd = 8500, scm = 40;
    double windFC = 0.45, season3 = 0.35, season1 = 0.55;

    short SetOn(CTarvex& t) const
    {
        return t.iSetFuelBed(sg1, sg10, sg100, sg1000, sgWood, sgHerb, l1, l10, l100, l1000,
                             lWood, lHerb, lDrought, depth, mxd, hd, scm, windFC, season3,
                             season1);
    }

    static Bed GetFrom(CTarvex& t)
    {
        int sg[6], ints[3];
        double l[8], w[3];
        EXPECT_EQ(t.iGetFuelBed(&sg[0], &sg[1], &sg[2], &sg[3], &sg[4], &sg[5], &l[0], &l[1],
                                &l[2], &l[3], &l[4], &l[5], &l[6], &l[7], &ints[0], &ints[1],
                                &ints[2], &w[0], &w[1], &w[2]),
                  1);
        Bed b;
        b.sg1 = short(sg[0]), b.sg10 = short(sg[1]), b.sg100 = short(sg[2]);
        b.sg1000 = short(sg[3]), b.sgWood = short(sg[4]), b.sgHerb = short(sg[5]);
        b.l1 = l[0], b.l10 = l[1], b.l100 = l[2], b.l1000 = l[3], b.lWood = l[4];
        b.lHerb = l[5], b.lDrought = l[6], b.depth = l[7];
        b.mxd = short(ints[0]), b.hd = short(ints[1]), b.scm = short(ints[2]);
        b.windFC = w[0], b.season3 = w[1], b.season1 = w[2];
        return b;
    }

    bool operator==(const Bed&) const = default;
};

TEST(FuelBed, StoresEveryValueInItsField)
{
    CTarvex t;
    t.SetNFDRSVersion(88);
    ASSERT_EQ(t.iSetFuelModel('C', 1), 1);
    const Bed bed;
    ASSERT_EQ(bed.SetOn(t), 1);
    const RatingState& s = *t.State();
    EXPECT_EQ(s.m_nSG1, 1800);
    EXPECT_EQ(s.m_nSGHerb, 1600);
    EXPECT_DOUBLE_EQ(s.m_dL1000, 4.4);
    EXPECT_DOUBLE_EQ(s.m_dLDrought, 7.7);
    EXPECT_DOUBLE_EQ(s.m_dDepth, 1.5);
    EXPECT_EQ(s.m_nMXD, 22);
    EXPECT_EQ(s.m_nHD, 8500);
    EXPECT_EQ(s.m_nSCM, 40);
    EXPECT_DOUBLE_EQ(s.m_dWindFC, 0.45);
    // The last two arguments: season 3, then season 1.
    EXPECT_DOUBLE_EQ(s.m_dWindFCSeason3, 0.35);
    EXPECT_DOUBLE_EQ(s.m_dWindFCSeason1, 0.55);
    EXPECT_DOUBLE_EQ(s.m_dWindFCOther, 0.25);  // only iSetFuelModel sets it
    EXPECT_DOUBLE_EQ(s.m_dW1, 0.046 * 1.1);
    EXPECT_DOUBLE_EQ(s.m_dWHerb, 0.046 * 6.6);
    EXPECT_DOUBLE_EQ(s.m_dWDrought, 0.046 * 7.7);
    int code = -1;
    EXPECT_EQ(t.iGetFuelModel(&code), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Bed::GetFrom(t), bed);
}

TEST(FuelBed, RatiosOfZeroOrLessTakeTheirDefaults)
{
    CTarvex t;
    Bed bed;
    bed.sg1 = 0, bed.sg10 = -1, bed.sg100 = 0, bed.sg1000 = 0, bed.sgWood = -5, bed.sgHerb = 0;
    ASSERT_EQ(bed.SetOn(t), 1);
    EXPECT_EQ(t.GetSG1(), 2000);
    EXPECT_EQ(t.GetSG10(), 109);
    EXPECT_EQ(t.GetSG100(), 30);
    EXPECT_EQ(t.GetSG1000(), 8);
    EXPECT_EQ(t.GetSGWood(), 1);
    EXPECT_EQ(t.GetSGHerb(), 1);
}

TEST(FuelBed, RejectsUnusableBedAndKeepsTheOldOne)
{
    struct Reject
    {
        const char* what;
        short mxd;
        double depth, windFC;
    };
    const Reject cases[] = {{"mxd 0", 0, 1.0, 0.4},     {"mxd negative", -3, 1.0, 0.4},
                            {"depth 0", 25, 0.0, 0.4},  {"depth negative", 25, -1.0, 0.4},
                            {"wind 0", 25, 1.0, 0.0},   {"wind negative", 25, 1.0, -0.1}};
    for (const Reject& c : cases) {
        CTarvex t;
        ASSERT_EQ(t.iSetFuelModel('G', 0), 1);
        const Bed before = Bed::GetFrom(t);
        Bed bed;
        bed.mxd = c.mxd;
        bed.depth = c.depth;
        bed.windFC = c.windFC;
        EXPECT_EQ(bed.SetOn(t), 0) << c.what;
        EXPECT_EQ(Bed::GetFrom(t), before) << c.what;
        int code = 0;
        EXPECT_EQ(t.iGetFuelModel(&code), 'G') << c.what;
    }
}

TEST(FuelBed, ReadBackAndWrittenWithNewMxdChangesOnlyMxdAndModel)
{
    CTarvex t;
    t.SetNFDRSVersion(88);
    ASSERT_EQ(t.iSetFuelModel('Q', 0), 1);
    const RatingState before = *t.State();
    const Bed original = Bed::GetFrom(t);
    Bed bed = original;
    bed.mxd = 30;
    ASSERT_EQ(bed.SetOn(t), 1);
    EXPECT_EQ(Bed::GetFrom(t), bed);
    const RatingState& s = *t.State();
    EXPECT_EQ(s.m_nFuelModel, 0);
    EXPECT_DOUBLE_EQ(s.m_dW1, before.m_dW1);
    EXPECT_DOUBLE_EQ(s.m_dW10, before.m_dW10);
    EXPECT_DOUBLE_EQ(s.m_dW100, before.m_dW100);
    EXPECT_DOUBLE_EQ(s.m_dW1000, before.m_dW1000);
    EXPECT_DOUBLE_EQ(s.m_dWWood, before.m_dWWood);
    EXPECT_DOUBLE_EQ(s.m_dWHerb, before.m_dWHerb);
    EXPECT_DOUBLE_EQ(s.m_dWDrought, before.m_dWDrought);
    EXPECT_DOUBLE_EQ(s.m_dWindFCOther, before.m_dWindFCOther);
}

}  // namespace
