// The candidates list: cell texts, sort clauses, CSV export and range delete.
#include "climatology/clim_fixture.h"

#include "database/CCandidateSet.h"
#include "fireanalysis/CandidatesList.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/FireStatsOutputs.h"

#include <gtest/gtest.h>

namespace {

using climtest::Project;
namespace CL = CandidatesList;

// Inserts one candidate row; an invalid QVariant stores a null. Some texts are untidy on purpose,
// such as the lower-case month with a trailing blank and the padded type, so the tests see them
// tidied. Columns not named here get no value, and the CSV test counts on that for its empty MFD
// cells.
void AddCandidate(Project& p, const QString& station, QVariant endYear, QVariant pmax,
                  QVariant comment, const char* endMonth = "December")
{
    p.Insert("vtlCandidates", {{"SIG_Station", station},
                               {"MODEL", QStringLiteral("78G12")},
                               {"VarName", QStringLiteral("ERC")},
                               {"StartYear", 1995},
                               {"EndYear", endYear},
                               {"StartMonth", QStringLiteral("june ")},
                               {"StartDay", 1},
                               {"EndMonth", QLatin1String(endMonth)},
                               {"EndDay", 30},
                               {"GreenJulian", QStringLiteral("2000-04-15 00:00:00")},
                               {"FreezeJulian", QStringLiteral("2000-10-01 00:00:00")},
                               {"FD_Type", QStringLiteral(" All ")},
                               {"FD_R2", 0.456},
                               {"FD_Chi2", 12.0},
                               {"FD_PVal", 0.00012},
                               {"FD_PMin", 0.01},
                               {"FD_PMax", pmax},
                               {"LFD_Acres", QStringLiteral("100 (C)")},
                               {"LFD_R2", 0.3},
                               {"MFD_NumFires", QStringLiteral("3")},
                               {"Comment", comment}});
}

TEST(Candidates, CellTextsAndNulls)
{
    Project p;
    // A null at one end of a range blanks the whole cell: column 1 is empty although the start
    // year is 1995, column 11 although the lower probability is 0.01. The misspelled month must
    // still show as 12.
    AddCandidate(p, QStringLiteral("42001"), QVariant(), QVariant(), QStringLiteral("keep"), "Decmber");
    CCandidateSet set(p.db());
    set.Open();
    ASSERT_FALSE(set.IsEOF());
    const struct
    {
        int col;
        const char* text;
    } cells[] = {{0, "42001"},     {1, ""},        {2, "6/1 - 12/30"}, {5, "4/15"},
                 {6, "10/1"},      {7, "All"},     {8, "0.46"},        {10, "0.0001"},
                 {11, ""},         {12, "100 (C)"}, {14, ""},          {22, "keep"}};
    for (const auto& c : cells)
        EXPECT_EQ(CL::CellText(set, c.col), QLatin1String(c.text)) << c.col;
    // The flag puts DESC on the first two keys, while the last one stays ascending. A range column
    // such as 11 sorts by its upper end first, then by its lower end.
    EXPECT_EQ(CL::SortClause(0, true), QStringLiteral("[SIG_Station] DESC,[StartYear] DESC,[EndYear]"));
    EXPECT_EQ(CL::SortClause(11, true), QStringLiteral("[FD_PMax] DESC,[FD_PMin] DESC,[SIG_Station]"));
}

TEST(Candidates, AddedRowKeepsTheGreenUpAndFreezeDatesWithoutTheClock)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    // One date with a time of day and one null, to show that the first is cut to midnight and the
    // second stays null.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [WxStation] SET [GreenJulian] = '1999-04-15 09:26:36', "
                                      "[FreezeJulian] = NULL WHERE [StationID] = 'ST1'"),
                       {});
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "June", 1, "June", 5, "1");
    // No days of any kind are needed, since only the dates taken from the station are looked at.
    CFireStats stats(QStringLiteral("ERC"), 0, 0, 0, 0, false, 17);
    AddFireAnalysisCandidate(stats, p.ws.get());
    CCandidateSet set(p.db());
    set.Open();
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_GreenJulian.ToDbText(), "1999-04-15 00:00:00");
    // The address of the member tells the set which field is meant; the member's value is not what
    // is tested.
    EXPECT_TRUE(set.IsFieldNull(&set.m_FreezeJulian));
}

TEST(Candidates, CsvOfTheShownColumns)
{
    Project p;
    // With no rows the text is still the header line, and with all three flags off it has none of
    // the model columns.
    CCandidateSet empty(p.db());
    empty.Open();
    EXPECT_EQ(CL::CsvText(empty, false, false, false),
              QStringLiteral("SIG/Station,Years,Annual_Filter,Variable,Model,Greenup,Freeze,FD_Type,"
                             "Comment\r\n"));

    // The comment holds a comma, quotes and outer blanks: the blanks are trimmed, the cell is
    // quoted and each inner quote is doubled.
    AddCandidate(p, QStringLiteral("42001"), 2010, 0.9, QStringLiteral(" wet, \"cool\" year "));
    CCandidateSet set(p.db());
    set.Open();
    // The flags stand for the FD, LFD and MFD columns in that order. The row does have LFD values,
    // so their absence from the text comes from the middle flag.
    const QString text = CL::CsvText(set, true, false, true);
    EXPECT_EQ(text,
              QStringLiteral("SIG/Station,Years,Annual_Filter,Variable,Model,Greenup,Freeze,FD_Type,"
                             "FD_R^2,FD_Chi^2,FD_P-Val,FD_P-Range,MFD_Fires,MFD_R^2,MFD_Chi^2,"
                             "MFD_P-Val,MFD_P-Range,Comment\r\n"
                             "42001,1995 - 2010,6/1 - 12/30,ERC,78G12,4/15,10/1,All,0.46,12.00,"
                             "0.0001,0.01 - 0.90,3,,,,,\"wet, \"\"cool\"\" year\"\r\n"));
}

TEST(Candidates, RangeDeleteStopsAtTheLastRow)
{
    Project p;
    for (int i = 1; i <= 4; ++i)
        AddCandidate(p, QStringLiteral("S%1").arg(i), 2010, 0.5, QVariant());
    CCandidateSet set(p.db());
    // Set before Open so that the rows are read in station order, which the row numbers below
    // depend on.
    set.m_strSort = CL::SortClause(0, false);
    set.Open();
    // Rows count from 1 and both ends are included: 3 to 9 takes S3 and S4, and the end past the
    // last row does no harm. Counting from 0 would have taken S4 alone.
    CL::DeleteRange(set, 3, 9);
    ASSERT_EQ(set.GetRecordCount(), 2);
    set.MoveFirst();
    EXPECT_EQ(set.m_SIG_Station, QStringLiteral("S1"));
    set.MoveNext();
    EXPECT_EQ(set.m_SIG_Station, QStringLiteral("S2"));
}

} // namespace

// A model's goodness of fit from no classes is no figure: its candidate
// cells stay blank, as the report prints NA, never 0.00; below three
// classes there is no p-value, and without differing deviances no
// R(L)-squared.
TEST(Candidates, FiguresOfNoClassesStayBlank)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "June", 1, "June", 5, "1");
    CFireStats stats(QStringLiteral("ERC"), 10, 4, 2, 0, false, 17);
    // Fire days: two classes, R(L)-squared formed; large fire days: four
    // classes, R(L)-squared not formed; multiple fire days: none.
    stats.m_nClasses[0] = 2;
    stats.m_bRLSquared[0] = true;
    stats.m_nClasses[1] = 4;
    // All three models get the same usable figures, so a blank cell can only come from the class
    // count or the R(L)-squared flag, not from the number itself.
    for (int m = 0; m < 3; ++m) {
        stats.m_dRLSquared[m] = 0.5;
        stats.m_dChiSquare[m] = 3.0;
        stats.m_dChiSquareP[m] = 0.25;
        stats.m_dProbMin[m] = 0.1;
        stats.m_dProbMax[m] = 0.9;
    }
    AddFireAnalysisCandidate(stats, p.ws.get());
    CCandidateSet set(p.db());
    set.Open();
    ASSERT_FALSE(set.IsEOF());
    // FD has two classes, so it loses only its p-value. LFD has four and keeps its p-value, but
    // its R-squared is blank for want of the flag. MFD has none and loses everything.
    struct Case
    {
        const char* name;
        const double* field;
        bool blank;
    } cases[] = {
        {"FD_R2", &set.m_FD_R2, false},    {"FD_Chi2", &set.m_FD_Chi2, false},  {"FD_PVal", &set.m_FD_PVal, true},
        {"FD_PMax", &set.m_FD_PMax, false}, {"LFD_R2", &set.m_LFD_R2, true},    {"LFD_PVal", &set.m_LFD_PVal, false},
        {"MFD_R2", &set.m_MFD_R2, true},   {"MFD_Chi2", &set.m_MFD_Chi2, true}, {"MFD_PVal", &set.m_MFD_PVal, true},
        {"MFD_PMin", &set.m_MFD_PMin, true}, {"MFD_PMax", &set.m_MFD_PMax, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(set.IsFieldNull(c.field), c.blank) << c.name;
}
