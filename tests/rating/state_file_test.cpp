/*
 * Checks that a rating object's state survives the trip to an 86-line text file and back, and that
 * a refused load or save changes nothing. Most tests fill RatingState with values derived from
 * line numbers, save it, edit the text where needed, load it into a new CTarvex and compare fields
 * or whole files. The return codes steer the tests: SaveState gives 0 or -1, while LoadState gives
 * 1 for success, the number of the first bad line, or -1 when the file or its first line is
 * unusable. The last tests cover the helper that builds the file's path from a folder and a
 * station id. Each test works in a temporary folder of its own.
 */
#include "rating/CTarvex.h"
#include "rating/RatingState.h"
#include "rating/StateFilePath.h"
#include "state_file_fixture.h"
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One line of the state file: an integer or a double field.
struct FileLine
{
    // Counted from 1 as in the file, so the text of this line is at index line - 1 of what
    // ReadLines returns.
    int line;
    // One of the two member pointers is set and the other null. The loops test i first and take d
    // when it is null, so an entry with neither would dereference a null member pointer.
    int32_t RatingState::*i;
    double RatingState::*d;
};

// The member pointer's type has to match the field: INT_LINE on a double field does not compile,
// which guards the table below against a wrong kind.
#define INT_LINE(n, f) FileLine{n, &RatingState::f, nullptr}
#define DBL_LINE(n, f) FileLine{n, nullptr, &RatingState::f}

// Every line but the two seven-day arrays (16-29) and the constant of line 67.
const FileLine kLines[] = {
    INT_LINE(1, m_nLastJulian),      INT_LINE(2, m_nLastYear),       DBL_LINE(3, m_dAvgPrecip),
    INT_LINE(4, m_nClimateClass),    INT_LINE(5, m_nFrostDays),      DBL_LINE(6, m_dTonsToLbFt2),
    DBL_LINE(7, m_dCumRain),         DBL_LINE(8, m_dDepth),          INT_LINE(9, m_nFuelModel),
    INT_LINE(10, m_nGreenUpDays),    INT_LINE(11, m_nHerbGreen),     INT_LINE(12, m_nWoodyGreen),
    DBL_LINE(13, m_dGreenUpPct),     INT_LINE(14, m_nHD),            INT_LINE(15, m_nHerbAnnual),
    INT_LINE(30, m_nGreenJulian),    INT_LINE(31, m_nFreezeJulian),  INT_LINE(32, m_nGreenStartJulian),
    INT_LINE(33, m_nKBDI),           DBL_LINE(34, m_dL1),            DBL_LINE(35, m_dL10),
    DBL_LINE(36, m_dL100),           DBL_LINE(37, m_dL1000),         INT_LINE(38, m_nLatitude),
    DBL_LINE(39, m_dLDrought),       DBL_LINE(40, m_dLHerb),         DBL_LINE(41, m_dLWood),
    DBL_LINE(42, m_dMC1),            DBL_LINE(43, m_dMC10),          DBL_LINE(44, m_dMC100),
    DBL_LINE(45, m_dMC1000),         DBL_LINE(46, m_dMCHerb),        DBL_LINE(47, m_dMCWood),
    INT_LINE(48, m_nMXD),            INT_LINE(49, m_nVersion),       INT_LINE(50, m_nFM1Eq10),
    DBL_LINE(51, m_dPrevPrecip),     INT_LINE(52, m_nPrevStage),     INT_LINE(53, m_nWetFlag),
    INT_LINE(54, m_nSCM),            INT_LINE(55, m_nSeason),        INT_LINE(56, m_nSG1),
    INT_LINE(57, m_nSG10),           INT_LINE(58, m_nSG100),         INT_LINE(59, m_nSG1000),
    INT_LINE(60, m_nSGHerb),         INT_LINE(61, m_nSGWood),        INT_LINE(62, m_nSOW),
    INT_LINE(63, m_nStage),          DBL_LINE(64, m_dMC100Start),    DBL_LINE(65, m_dMC1000Start),
    INT_LINE(66, m_nKBDIStart),      DBL_LINE(68, m_dW1),            DBL_LINE(69, m_dW10),
    DBL_LINE(70, m_dW100),           DBL_LINE(71, m_dW1000),         DBL_LINE(72, m_dW1P),
    DBL_LINE(73, m_dWDrought),       DBL_LINE(74, m_dWHerb),         DBL_LINE(75, m_dWHerbP),
    DBL_LINE(76, m_dWindFC),         DBL_LINE(77, m_dWindFCSeason1), DBL_LINE(78, m_dWindFCSeason3),
    DBL_LINE(79, m_dWindFCOther),    INT_LINE(80, m_nDeciduous),     DBL_LINE(81, m_dWWood),
    DBL_LINE(82, m_dX1000),          DBL_LINE(83, m_dPrevMC100),     DBL_LINE(84, m_dPrevMC1000),
    INT_LINE(85, m_nPrevKBDI),       DBL_LINE(86, m_dPrevX1000),
};

#undef INT_LINE
#undef DBL_LINE

// Gives every field in the file a value that names its line: n for an
// integer, n + 0.125 (negative on odd lines) for a double; the tons factor,
// which must be a plausible one, n / 1000 + 0.000125.
double DoubleFor(int line)
{
    return line == 6 ? 0.006125 : (line % 2 ? -1 : 1) * (line + 0.125);
}
int IntFor(int line) { return (line % 2 ? -1 : 1) * line * 100; }

void FillByLine(RatingState& s)
{
    for (const FileLine& l : kLines) {
        if (l.i)
            s.*l.i = IntFor(l.line);
        else
            s.*l.d = DoubleFor(l.line);
    }
    for (int k = 0; k < 7; ++k) {
        s.m_dMC1000Hist[k] = DoubleFor(16 + k);
        s.m_dBndry1000Hist[k] = DoubleFor(23 + k);
    }
}

// A last line without a newline still counts, a carriage return stays in its line, and a file that
// cannot be opened gives an empty vector. Callers therefore check the size before they index.
std::vector<std::string> ReadLines(const fs::path& p)
{
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Keeps the newlines, so comparing two results compares the files' whole text. A missing or empty
// file gives an empty string.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces what the file held. The stream closes on return, so the text has been handed over
// before the caller loads it, and a NUL inside the string is written like any other character.
void WriteText(const fs::path& p, const std::string& text)
{
    std::ofstream out(p);
    out << text;
}

class StateFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The running test's name goes into the folder name, which tells whose folder it is if one
        // is left behind.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        // A slash kept here would nest the folder one level deeper, and TearDown would then remove
        // the inner folder and leave the outer one.
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised names
        // The process id and the clock keep parallel runs and repeated runs of one test apart.
        m_dir = fs::temp_directory_path() /
                ("ctarvex_state_" + name + "_" + std::to_string(getpid()) + "_" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    // Builds a name without creating anything. The string is returned by value, so its c_str() is
    // good until the end of the calling statement.
    std::string Path(const char* name) const { return (m_dir / name).string(); }

    // A valid saved state of distinctive values.
    std::string SavedState(const char* name)
    {
        // A temporary object does the saving, so the caller's own CTarvex starts without these
        // values. Calling it again with the same name overwrites the file, which the loops over
        // cases rely on.
        CTarvex t;
        FillByLine(*t.State());
        const std::string p = Path(name);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns a string.
        EXPECT_EQ(t.SaveState(p.c_str()), 0);
        return p;
    }

    fs::path m_dir;
};

TEST_F(StateFile, WritesEightySixLinesInOrder)
{
    CTarvex t;
    FillByLine(*t.State());
    const std::string p = Path("order.nfd");
    ASSERT_EQ(t.SaveState(p.c_str()), 0);
    const std::vector<std::string> lines = ReadLines(p);
    ASSERT_EQ(lines.size(), 86u);
    char want[64];
    for (const FileLine& l : kLines) {
        if (l.i)
            std::snprintf(want, sizeof want, "%d", IntFor(l.line));
        else
            std::snprintf(want, sizeof want, "%f", DoubleFor(l.line));
        EXPECT_EQ(lines[l.line - 1], want) << "line " << l.line;
    }
    for (int n = 16; n <= 29; ++n) {
        std::snprintf(want, sizeof want, "%f", DoubleFor(n));
        EXPECT_EQ(lines[n - 1], want) << "line " << n;
    }
    EXPECT_EQ(lines[66], "1");
}

TEST_F(StateFile, DoublesAreWrittenWithSixDecimals)
{
    CTarvex t;
    t.iSetFuelModel('A', 0);
    t.State()->m_dMC1 = 1.0 / 3.0;
    // The seventh decimal is lost in the text: -2.0000004 is written as -2.000000, so a value
    // finer than six decimals does not come back from a load.
    t.State()->m_dMC10 = -2.0000004;
    const std::string p = Path("six.nfd");
    ASSERT_EQ(t.SaveState(p.c_str()), 0);
    const std::vector<std::string> lines = ReadLines(p);
    ASSERT_EQ(lines.size(), 86u);
    EXPECT_EQ(lines[5], "0.046000");
    // The model is stored as the letter's character code, and 65 is 'A'.
    EXPECT_EQ(lines[8], "65");
    EXPECT_EQ(lines[41], "0.333333");
    EXPECT_EQ(lines[42], "-2.000000");
}

TEST_F(StateFile, ReloadsEveryFieldIntoAFreshObject)
{
    const std::string p = SavedState("round.nfd");
    CTarvex t;
    ASSERT_EQ(t.LoadState(p.c_str()), 1);
    // The expected state is filled directly, without a file, so a value changed on the way out or
    // on the way in shows up as a difference.
    RatingState want;
    FillByLine(want);
    const RatingState& s = *t.State();
    for (const FileLine& l : kLines) {
        if (l.i)
            EXPECT_EQ(s.*l.i, want.*l.i) << "line " << l.line;
        else
            EXPECT_DOUBLE_EQ(s.*l.d, want.*l.d) << "line " << l.line;
    }
    for (int k = 0; k < 7; ++k) {
        EXPECT_DOUBLE_EQ(s.m_dMC1000Hist[k], want.m_dMC1000Hist[k]);
        EXPECT_DOUBLE_EQ(s.m_dBndry1000Hist[k], want.m_dBndry1000Hist[k]);
    }
    // Saving again writes the same file.
    const std::string again = Path("again.nfd");
    ASSERT_EQ(t.SaveState(again.c_str()), 0);
    // Identical text shows that a load loses nothing the file can hold, including the formatting
    // of each number.
    EXPECT_EQ(ReadAll(again), ReadAll(p));
}

TEST_F(StateFile, FieldsOutsideTheFileKeepTheirValues)
{
    const std::string p = SavedState("outside.nfd");
    CTarvex t;
    // Taken before the load and read after it, so the test also needs State() to keep referring to
    // the same object.
    RatingState& s = *t.State();
    // None of these three fields has a line in the file. A load that began by resetting the whole
    // state would wipe them.
    s.m_nPrevSeason = 3;
    s.m_nShrubDormantJulian = 250;
    s.m_nGreenUpDone = 1;
    ASSERT_EQ(t.LoadState(p.c_str()), 1);
    EXPECT_EQ(s.m_nPrevSeason, 3);
    EXPECT_EQ(s.m_nShrubDormantJulian, 250);
    EXPECT_EQ(s.m_nGreenUpDone, 1);
}

// A file cut after a number of lines, and the result of loading it.
struct ShortFileCase
{
    // Whole lines kept from the start of a valid file, from 0 up to its 86.
    int keptLines;
    // One more than the lines kept, since that is the first one missing: 40 lines give 41. An
    // empty file gives -1 instead, because 1 would mean success.
    int want;
};

// GoogleTest finds this by argument lookup and uses it to describe the parameter. Without it a
// failure would show the struct's raw bytes.
void PrintTo(const ShortFileCase& c, std::ostream* os) { *os << c.keptLines << " lines"; }

class ShortStateFile : public StateFile, public ::testing::WithParamInterface<ShortFileCase> {};

TEST_P(ShortStateFile, ReportsFirstMissingLineAndChangesNothing)
{
    const ShortFileCase c = GetParam();
    const std::vector<std::string> lines = ReadLines(SavedState("full.nfd"));
    std::string cut;
    // Each kept line gets its newline back, so the cut falls between lines and never inside a
    // number.
    for (int n = 0; n < c.keptLines; ++n)
        cut += lines[n] + "\n";
    const std::string p = Path("cut.nfd");
    WriteText(p, cut);

    CTarvex t;
    // Gives the object a state of its own first. If a load stored fields as it read them, the 40
    // good lines of a cut file would overwrite part of it.
    t.iInitialize(88, 3, 300, 120, 45, 1, 1, 1, 12, 18, 150, 25);
    t.SetNFDRSVersion(88);
    t.iSetFuelModel('Q', 0);
    t.iSetMoistures(4, 6, 12, 18, 120, 90, 1, 150, 15, 15, 3, 6);
    const std::string before = Path("before.nfd");
    ASSERT_EQ(t.SaveState(before.c_str()), 0);

    EXPECT_EQ(t.LoadState(p.c_str()), c.want);

    const std::string after = Path("after.nfd");
    ASSERT_EQ(t.SaveState(after.c_str()), 0);
    // The comparison goes through saved files, so it covers the fields that have a line, to six
    // decimals.
    EXPECT_EQ(ReadAll(after), ReadAll(before));
}

// The cuts sit at the edges: 66 lines stop just before the constant, which must be present
// although its content is ignored, and 85 lines lack the last one alone.
INSTANTIATE_TEST_SUITE_P(Cases, ShortStateFile,
                         ::testing::Values(
                             // empty: nothing to load, not a success
                             ShortFileCase{0, -1}, ShortFileCase{1, 2}, ShortFileCase{40, 41},
                             ShortFileCase{66, 67}, ShortFileCase{85, 86}));

TEST_F(StateFile, LastLineWithoutNewlineStillLoads)
{
    const std::string p = SavedState("nonl.nfd");
    std::string text = ReadAll(p);
    ASSERT_EQ(text.back(), '\n');
    text.pop_back();
    WriteText(p, text);
    CTarvex t;
    EXPECT_EQ(t.LoadState(p.c_str()), 1);
    // The unterminated line must be parsed and not just tolerated: it holds 86.125.
    EXPECT_DOUBLE_EQ(t.State()->m_dPrevX1000, DoubleFor(86));
}

TEST_F(StateFile, NumbersMayHaveBlanksSignsAndExponents)
{
    // Starts from a valid file, so the replaced lines are the only unusual ones and a failed load
    // points to one of them.
    std::vector<std::string> lines = ReadLines(SavedState("conv.nfd"));
    lines[0] = "  -12 ";        // integer with blanks and a sign
    lines[1] = "+2024\r";       // explicit plus sign, CR LF line end
    lines[2] = "1.5e1";         // double with exponent
    lines[3] = "\t3";           // tab before the number
    lines[6] = ".25";           // no digit before the point
    // SavedState leaves -900 here, which is no letter. With 65 the model can be read back below as
    // 'A'.
    lines[8] = "65";            // fuel model A
    lines[66] = "anything";     // the constant line is ignored
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    text += "extra line\nand another\n";  // lines after the 86th are ignored
    const std::string p = Path("conv2.nfd");
    WriteText(p, text);

    CTarvex t;
    ASSERT_EQ(t.LoadState(p.c_str()), 1);
    const RatingState& s = *t.State();
    EXPECT_EQ(s.m_nLastJulian, -12);
    EXPECT_EQ(s.m_nLastYear, 2024);
    EXPECT_DOUBLE_EQ(s.m_dAvgPrecip, 15);
    EXPECT_EQ(s.m_nClimateClass, 3);
    EXPECT_DOUBLE_EQ(s.m_dCumRain, 0.25);
    int code = 0;
    EXPECT_EQ(t.iGetFuelModel(&code), 'A');
    EXPECT_EQ(s.m_nKBDIStart, IntFor(66));
    EXPECT_DOUBLE_EQ(s.m_dW1, DoubleFor(68));
}

// A line that cannot be a field's value fails the load with its number, and
// the object keeps its state in full.
TEST_F(StateFile, LineThatIsNoValueOfItsFieldFailsWithItsNumber)
{
    struct BadLine
    {
        int line;
        std::string text;
    };
    // The explicit length of 5 keeps the NUL and the digits behind it; without it the string would
    // end at "20" and be a valid number. The two smallest factors are above 0 but would be printed
    // as 0.000000, which a later load refuses.
    const BadLine cases[] = {
        {3, std::string(700, '1')},     // longer than a line may be
        {5, "not a number"},
        {6, ""},                        // empty
        {7, "12abc"},                   // trailing text
        {8, "--5"},
        {9, std::string("20\0" "99", 5)}, // a NUL inside
        {10, "\xff\xfe"},
        {4, "900000000"},               // integer beyond what the field holds
        {2, "2147483647"},
        {11, "-40000"},
        {12, "99999999999999999999999"},
        {13, "nan"},                    // doubles must be finite and sane
        {6, "inf"},
        {34, "-1e300"},
        {44, "12.5.3"},
        {85, "7.5"},                    // an integer field
        {6, "90"},                      // a tons factor that overflows the spread rate
        {6, "1.5"},
        {6, "0"},                       // one that leaves no fuel
        {6, "-0.046"},
        {6, "0.0000004"},               // one six decimals would save as 0
        {6, "4.9e-7"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.line);
        // Starts each case from a fresh valid file, so the faults of earlier cases do not add up
        // and the line reported can only be this one.
        std::vector<std::string> lines = ReadLines(SavedState("bad.nfd"));
        lines[c.line - 1] = c.text;
        std::string text;
        for (const std::string& l : lines)
            text += l + "\n";
        const std::string p = Path("bad2.nfd");
        WriteText(p, text);

        CTarvex t;
        t.iInitialize(88, 3, 300, 120, 45, 1, 1, 1, 12, 18, 150, 25);
        t.iSetFuelModel('Q', 0);
        const std::string before = Path("before.nfd");
        ASSERT_EQ(t.SaveState(before.c_str()), 0);
        EXPECT_EQ(t.LoadState(p.c_str()), c.line);
        const std::string after = Path("after.nfd");
        ASSERT_EQ(t.SaveState(after.c_str()), 0);
        EXPECT_EQ(ReadAll(after), ReadAll(before));
    }
}

TEST_F(StateFile, UnusableFirstLineReadsAsUnreadableNotAsSuccess)
{
    std::vector<std::string> lines = ReadLines(SavedState("first.nfd"));
    lines[0] = "x";
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    const std::string p = Path("first2.nfd");
    WriteText(p, text);
    CTarvex t;
    EXPECT_EQ(t.LoadState(p.c_str()), -1);
}

// State files that broke earlier runs, kept with the fuzz corpus: each stops
// at its first bad line.
TEST_F(StateFile, BadFilesStopAtTheirFirstBadLine)
{
    // The macro with the test folder's path is expected from the build, so the corpus is found
    // whatever the working directory is.
    const fs::path corpus = fs::path(VANTREL_TESTS_DIR) / "fuzz/corpus/state_file";
    const std::pair<const char*, int> cases[] = {
        {"climate-class-huge.nfd", 4}, {"lastjulian-max.nfd", -1}, {"livefuel-overflow.nfd", 3},
        {"long-line.nfd", 3},          {"nonutf8.nfd", 4},         {"nul-byte.nfd", 3},
        {"tons-nan.nfd", 6},           {"truncated-40-lines.nfd", 41}, {"valid-fuel-g.nfd", 1},
        {"nan-spread-rate.nfd", 6},
    };
    for (const auto& [name, want] : cases) {
        CTarvex t;
        EXPECT_EQ(t.LoadState((corpus / name).string().c_str()), want) << name;
    }
}

// Rates one ordinary summer day on fuel model G: the indexes' result.
short RateSummerDay(CTarvex& t, int* sc, int* bi)
{
    // Selects the model but must leave m_dTonsToLbFt2 alone: a later test sets the factor to 90
    // before calling this and relies on it still being there.
    t.iSetFuelModel('G', 0);
    double mc1, mc10, mc100, mc1000, mcHerb, mcWood, greenPct, x1000;
    int stage, wetFlag, kbdi;
    // Has to come before iCalcIndexes. That call is not given these moistures, so they can reach
    // it only through the object.
    t.iCalcMoistWetFlagSnowFlag(0, 85, 20, 90, 60, 55, 15, 0, 0.0, 0, 0.0, 180, 2004, 0, 0, 10, 10, 3, 0, 0,
                                &mc1, &mc10, &mc100, &mc1000, &mcHerb, &mcWood, &stage, &greenPct, &x1000,
                                &wetFlag, &kbdi);
    double ros = -1, erc = -1, flame = -1;
    int fireClass = -1;
    // The tests expect 1 for a rated day and 0 for a rejected one. The spread rate, energy release
    // and flame results are dropped here; sc and bi go back to the caller.
    return t.iCalcIndexes(10, 2, &ros, sc, &erc, &flame, &fireClass, bi);
}

// The file whose tons factor (90) made the G bed's spread rate NaN: refused
// at that line. With a plausible factor the same file loads and rates.
TEST_F(StateFile, TonsFactorThatBreaksTheSpreadRateIsRefused)
{
    const fs::path file = fs::path(VANTREL_TESTS_DIR) / "fuzz/corpus/state_file/nan-spread-rate.nfd";
    std::vector<std::string> lines = ReadLines(file);
    ASSERT_GE(lines.size(), 86u); // lines after the 86th are ignored
    // Guards the premise: if the corpus file were replaced by one with another factor, the refusal
    // below would prove nothing about 90.
    ASSERT_EQ(lines[5], "+90");
    CTarvex refused;
    refused.iInitialize(88, 2, 300, 120, 45, 0, 0, 0, 15, 20, 100, 30);
    refused.iSetFuelModel('G', 0);
    EXPECT_EQ(refused.LoadState(file.string().c_str()), 6);
    // This is the factor the object had before the load, so the refused 90 was not stored on the
    // way.
    EXPECT_DOUBLE_EQ(refused.State()->m_dTonsToLbFt2, 0.046);

    lines[5] = "0.046000";
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    const std::string p = Path("plausible.nfd");
    WriteText(p, text);
    CTarvex t;
    t.iInitialize(88, 2, 300, 120, 45, 0, 0, 0, 15, 20, 100, 30);
    ASSERT_EQ(t.LoadState(p.c_str()), 1);
    // The -1 start values make an output that was never written fail the checks below.
    int sc = -1, bi = -1;
    EXPECT_EQ(RateSummerDay(t, &sc, &bi), 1);
    EXPECT_GE(sc, 0);
    EXPECT_GE(bi, 0);
}

// A small tons factor a load takes is saved with six decimals into a file
// that loads again, and saving that state writes the same file.
TEST_F(StateFile, ASmallTonsFactorLoadedIsSavedIntoAFileThatLoads)
{
    // Six decimals round 0.0000006 up to 0.000001, while anything under 0.0000005 would become 0.
    // At the other end 0.9999996 becomes 1.000000, so a factor of exactly 1 has to load too.
    const struct
    {
        const char* read;
        const char* saved;
    } cases[] = {
        {"0.0000006", "0.000001"},
        {"1.4e-6", "0.000001"},
        {"0.9999996", "1.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        std::vector<std::string> lines = ReadLines(SavedState("small.nfd"));
        lines[5] = c.read;
        std::string text;
        for (const std::string& l : lines)
            text += l + "\n";
        const std::string p = Path("small2.nfd");
        WriteText(p, text);
        CTarvex loaded;
        ASSERT_EQ(loaded.LoadState(p.c_str()), 1);
        const std::string saved = Path("saved.nfd");
        ASSERT_EQ(loaded.SaveState(saved.c_str()), 0);
        EXPECT_EQ(ReadLines(saved)[5], c.saved);

        // This object starts from the rounded factor, whereas the first one still holds the finer
        // value in memory. From here on, saving and loading changes nothing more.
        CTarvex again;
        ASSERT_EQ(again.LoadState(saved.c_str()), 1);
        const std::string resaved = Path("resaved.nfd");
        ASSERT_EQ(again.SaveState(resaved.c_str()), 0);
        EXPECT_EQ(ReadAll(resaved), ReadAll(saved));
    }
}

// A bed no file can give now still gets no rounded NaN: the day is rejected.
TEST_F(StateFile, BedWithoutASpreadRateIsRejectedNotRounded)
{
    CTarvex t;
    t.iInitialize(88, 2, 300, 120, 45, 0, 0, 0, 15, 20, 100, 30);
    // Set directly in the state, since LoadState refuses this factor.
    t.State()->m_dTonsToLbFt2 = 90;
    int sc = -1, bi = -1;
    EXPECT_EQ(RateSummerDay(t, &sc, &bi), 0);
    // A rejected day leaves the caller's values as they were; a NaN converted to an integer would
    // have replaced them.
    EXPECT_EQ(sc, -1);
    EXPECT_EQ(bi, -1);
}

TEST_F(StateFile, MissingFileAndUnwritablePathFail)
{
    CTarvex t;
    EXPECT_EQ(t.LoadState(Path("absent.nfd").c_str()), -1);
    // The parent folder does not exist, and saving does not create it.
    EXPECT_EQ(t.SaveState(Path("no_such_dir/state.nfd").c_str()), -1);
    EXPECT_EQ(t.SaveState(m_dir.string().c_str()), -1);  // a folder, not a file
}

// On Linux this device can be opened but refuses each write for lack of space. With so little text
// the error may surface only when buffered data is flushed, so a successful open must not count as
// a successful save.
TEST_F(StateFile, FailedWriteIsReported)
{
    // Only the device is any use here: a regular file there would be
    // replaced, not refused.
    if (!fs::is_character_file("/dev/full"))
        GTEST_SKIP() << "/dev/full is not a character device";
    CTarvex t;
    EXPECT_EQ(t.SaveState("/dev/full"), -1);
}

// A refused write keeps the state saved before whole and leaves nothing
// beside it; a link at the name is replaced, not written through.
TEST_F(StateFile, RefusedWriteKeepsTheOldStateAndALinkIsNotFollowed)
{
    const std::string p = SavedState("kept.nfd");
    const std::string before = ReadAll(p);
    {
        // The block ends the size limit before the rest of the test, which writes files of its
        // own.
        CTarvex t;
        FillByLine(*t.State());
        // Makes the new content differ from the old. Otherwise a save that overwrote the file
        // would go unnoticed.
        t.State()->m_dTonsToLbFt2 = 0.5;
        // Eighty-six lines of at least one character and a newline need 172 bytes, so the save
        // cannot finish within 64.
        FileSizeLimit limit(64);
        EXPECT_EQ(t.SaveState(p.c_str()), -1);
    }
    EXPECT_EQ(ReadAll(p), before);
    // Expects kept.nfd alone; a temporary file left by the refused save would make it two. Marker
    // files recognised by the fixture helper are not counted.
    EXPECT_EQ(std::count_if(fs::directory_iterator(m_dir), fs::directory_iterator(),
                            [](const fs::directory_entry& e) {
                                return !statefiletest::IsLiveMarker(e.path().filename().string());
                            }),
              1);

    const std::string target = Path("elsewhere.txt");
    // The temporary stream closes at the end of this statement, so the text is in place before the
    // link is made.
    std::ofstream(target) << "untouched\n";
    const std::string link = Path("linked.nfd");
    fs::create_symlink(target, link);
    CTarvex t;
    FillByLine(*t.State());
    ASSERT_EQ(t.SaveState(link.c_str()), 0);
    EXPECT_EQ(ReadAll(target), "untouched\n");
    // is_symlink looks at the name itself and does not follow it, so this shows that a regular
    // file has taken the link's place.
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadLines(link).size(), 86u);
}

TEST_F(StateFile, PathHelperBuildsSixCharacterNames)
{
    struct PathCase
    {
        const char* id;
        const char* file;
    };
    // The name part is cut or padded to six characters: "42" gets four blanks in front. A single
    // dot inside an id is accepted.
    const PathCase cases[] = {
        {"ABC123", "ABC123.nfd"},
        {"ABC12345", "ABC123.nfd"},  // first six characters only
        {"42", "    42.nfd"},        // right-aligned as the engine writes it
        {"a.b", "   a.b.nfd"},
    };
    const std::string folder = m_dir.string();
    for (const PathCase& c : cases) {
        char out[512];
        ASSERT_TRUE(MakeStateFilePath(folder.c_str(), c.id, out, sizeof out)) << c.id;
        EXPECT_EQ(std::string(out), folder + "/" + c.file) << c.id;
    }

    // The path serves both ways.
    char path[512];
    ASSERT_TRUE(MakeStateFilePath(folder.c_str(), "STN001", path, sizeof path));
    CTarvex a;
    a.iSetFuelModel('G', 0);
    ASSERT_EQ(a.SaveState(path), 0);
    CTarvex b;
    ASSERT_EQ(b.LoadState(path), 1);
    // The test sets no fuel model on b, so this value can only have come with the file that a
    // saved.
    EXPECT_EQ(b.GetSCM(), 30);
}

TEST_F(StateFile, PathHelperRejectsIdsThatLeaveTheFolder)
{
    const std::string folder = m_dir.string();
    // Separators of both kinds are refused, and so are two dots in a row anywhere in the id, as in
    // "x..y". That is stricter than needed for ".." alone, but a single dot as in "a.b" still
    // passes.
    const char* bad[] = {"", ".", "..", "../x", "a/b", "/etc", "a\\b", "..\\x", "x..y", "ab..", "......"};
    for (const char* id : bad) {
        // Filled beforehand so that the test can tell an emptied buffer from an untouched one. A
        // caller that ignores the result then holds an empty path and not a stale one.
        char out[512] = "untouched";
        EXPECT_FALSE(MakeStateFilePath(folder.c_str(), id, out, sizeof out)) << id;
        EXPECT_STREQ(out, "") << id;
    }
    char out[512];
    EXPECT_FALSE(MakeStateFilePath(folder.c_str(), nullptr, out, sizeof out));
    EXPECT_FALSE(MakeStateFilePath(nullptr, "ABC123", out, sizeof out));
    EXPECT_FALSE(MakeStateFilePath("", "ABC123", out, sizeof out));
    // With no buffer there is nothing to empty, so the helper must refuse without writing.
    EXPECT_FALSE(MakeStateFilePath(folder.c_str(), "ABC123", nullptr, 0));
}

TEST_F(StateFile, PathHelperNeedsRoomForTheWholePath)
{
    char out[16];
    // "/tmp/x/ABC123.nfd" is 17 characters.
    EXPECT_FALSE(MakeStateFilePath("/tmp/x", "ABC123", out, sizeof out));
    // A path that does not fit is not handed back cut short, since a shortened name could point to
    // another file.
    EXPECT_STREQ(out, "");
    // The 17 characters plus the terminating NUL: the smallest buffer that works.
    char exact[18];
    EXPECT_TRUE(MakeStateFilePath("/tmp/x", "ABC123", exact, sizeof exact));
    EXPECT_STREQ(exact, "/tmp/x/ABC123.nfd");
}

}  // namespace
