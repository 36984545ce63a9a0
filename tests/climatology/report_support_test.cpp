/*
 * Checks two helpers behind the climatology reports: the list of stations in a SIG, and the
 * DL_Output table used for listings. The list is appended to the caller's text from the members
 * stored for the SIG named in the working set. The table helpers are taken through absent, created
 * and already present, with database errors caught by a reporter of the test.
 */
#include "clim_fixture.h"

#include "climatology/CClimAnalysis.h"
#include "platform/db/DbException.h"

using climtest::Project;

TEST(ClimReportSupport, SigStationListWithAndWithoutModelCodes)
{
    Project p;
    p.Station(QStringLiteral("N1"), QStringLiteral("North One"));
    p.Station(QStringLiteral("N2"), QStringLiteral("North O'Two"), QStringLiteral("V"));
    p.Member(QStringLiteral("North Zone"), QStringLiteral("N1"), 1.0);
    p.Member(QStringLiteral("North Zone"), QStringLiteral("N2"), 0.5);
    // A member missing from the station catalogue is still listed with its weight, but with an
    // empty name and model.
    p.Member(QStringLiteral("North Zone"), QStringLiteral("GHOST"), 2.0); // not in the catalogue
    // Belongs to another SIG, so N1 must appear only once, with the weight it has in North Zone.
    p.Member(QStringLiteral("Other"), QStringLiteral("N1"), 1.0);
    CClimAnalysis engine(p.db());
    engine.m_pWorkingSet = &p.WorkingSet(QStringLiteral("SIG - North Zone"), 2001, 2002, "June", 1, "June", 7, "7");

    // Switches the model column on. The text already in the string must be kept, with the list
    // starting on a new line after it.
    engine.m_bNFDRS = 1;
    QString text = QStringLiteral("head");
    engine.FormatSIGStationList(&text);
    EXPECT_EQ(text.toStdString(), std::string("head\nStations in SIG - North Zone\n"
                                   "        N1 - North One            Model: 7G      Weight: 1.00\n"
                                   "        N2 - North O'Two          Model: V      Weight: 0.50\n"
                                   "     GHOST -                      Model:       Weight: 2.00\n"));
    engine.m_bNFDRS = 0;
    text.clear();
    engine.FormatSIGStationList(&text);
    EXPECT_EQ(text.toStdString(), std::string("\nStations in SIG - North Zone\n"
                                   "        N1 - North One            Weight: 1.00\n"
                                   "        N2 - North O'Two          Weight: 0.50\n"
                                   "     GHOST -                      Weight: 2.00\n"));

    // A plain station has no members to list, so the text stays empty without even a heading.
    p.WorkingSet(QStringLiteral("N1"), 2001, 2002, "June", 1, "June", 7, "7");
    text.clear();
    engine.FormatSIGStationList(&text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(p.prompt.m_shown.empty());
}

TEST(ClimReportSupport, ListingTableAbsentCreatedFound)
{
    Project p;
    QStringList errors;
    // The reporter holds a reference to the local list, so the old one must be put back before the
    // test ends.
    const DbErrorReporter old = SetDbErrorReporter([&](const QString& t) { errors << t; });
    CClimAnalysis engine(p.db());
    EXPECT_FALSE(engine.DLOutputTableExists());
    EXPECT_TRUE(engine.CreateDLOutputTable());
    EXPECT_TRUE(engine.DLOutputTableExists());
    EXPECT_TRUE(errors.isEmpty());
    p.db()->ExecuteSQL(QStringLiteral("INSERT INTO [DL_Output] ([ID],[ObsDate]) VALUES (0, '06/01/2001')"), {});
    EXPECT_THROW(p.db()->ExecuteSQL(QStringLiteral("INSERT INTO [DL_Output] ([ID]) VALUES (1)"), {}),
                 DbException); // ObsDate is required
    // Creating the table a second time returns false and does not throw. Together with the refused
    // insert above it leaves exactly one reported message, and no prompt is shown.
    EXPECT_FALSE(engine.CreateDLOutputTable());
    EXPECT_EQ(errors.size(), 1);
    SetDbErrorReporter(old);
    EXPECT_TRUE(p.prompt.m_shown.empty());
}
