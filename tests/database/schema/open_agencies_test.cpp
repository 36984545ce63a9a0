// The coordination centre agency "GACC": one per project, whether it came
// from the master with the agencies taken over at an open or was added with
// the current fire table.

#include "database/schema/FiresTable.h"
#include "open_fixture.h"

using namespace open_test;

namespace {

const QStringList kCentres = {
    QStringLiteral("AICC"), QStringLiteral("EACC"), QStringLiteral("GBCC"), QStringLiteral("NRCC"),
    QStringLiteral("NWCC"), QStringLiteral("ONCC"), QStringLiteral("OSCC"), QStringLiteral("RMCC"),
    QStringLiteral("SACC"), QStringLiteral("SWCC")};

QStringList Texts(Database& db, const QString& sql)
{
    QStringList out;
    for (const QVariantList& row : Rows(db, sql))
        out << row[0].toString();
    return out;
}

using OpenAgenciesTest = OpenTest;

TEST_F(OpenAgenciesTest, OlderProjectWithACustomAgency6GetsOneGacc)
{
    const QString path = MakeFile(QStringLiteral("custom6.vtdb"), [](Database& db) {
        MakeOlderProject(db);
        db.ExecuteSQL(QStringLiteral("INSERT INTO [Fire] ([FireID],[FireNumber],[AgencyID],"
                                     "[RegionID]) VALUES (1,'A1',6,55)"));
    });
    m_prompt.Answer(IDYES);

    CVantrelDoc doc(theApp.GetProjectHost());
    ASSERT_TRUE(doc.OnOpenDocument(path)) << Joined(m_reports.texts);
    EXPECT_TRUE(m_reports.texts.isEmpty()) << Joined(m_reports.texts);
    Database& db = *doc.m_pDatabase;

    // The custom agency moved out of the way, the master's took its place.
    EXPECT_EQ(Value(db, QStringLiteral("SELECT [Name] FROM [FireAgency] WHERE [AgencyID] = 206")),
              QVariant(QStringLiteral("Agency 6")));
    EXPECT_EQ(Value(db, QStringLiteral("SELECT [Name] FROM [FireAgency] WHERE [AgencyID] = 6")),
              QVariant(QStringLiteral("NASF")));
    // Its fire follows it, with its region, into the current fire table.
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT f.[AgencyID], r.[AgencyID], r.[Name] FROM [Fires] "
                                      "AS f JOIN [FireRegions] AS r ON r.[RegionID] = "
                                      "f.[RegionID]")),
              (std::vector<QVariantList>{{206LL, 206LL, QStringLiteral("Region 55")}}));

    const QStringList gacc =
        Texts(db, QStringLiteral("SELECT [AgencyID] FROM [FireAgency] WHERE [Name] = 'GACC'"));
    ASSERT_EQ(gacc.size(), 1) << gacc.join(',').toStdString();
    QStringList regions = Texts(db, QStringLiteral("SELECT [Name] FROM [FireRegions] WHERE "
                                                   "[AgencyID] = %1")
                                        .arg(gacc[0]));
    regions.sort();
    EXPECT_EQ(regions, kCentres);
    // No centre twice, under any agency.
    EXPECT_EQ(Value(db, QStringLiteral("SELECT COUNT(*) FROM [FireRegions] WHERE [Name] IN "
                                       "('AICC','EACC','GBCC','NRCC','NWCC','ONCC','OSCC',"
                                       "'RMCC','SACC','SWCC')")),
              QVariant(10LL));
}

// A project whose hierarchy already has an agency of some name at 7 with
// some of the centres as its regions, before the current fire table is made.
struct GaccCase
{
    const char* what;
    QString agencyName;
    QStringList regionsOf7;
    // After: the agencies from 7 up, with the centres each holds.
    std::vector<QVariantList> agencies;
    std::vector<QVariantList> addedRegions; // RegionID, AgencyID, Name, above 60
};

TEST(FiresTableGacc, AnExistingGaccGetsOnlyTheCentresItLacks)
{
    std::vector<QVariantList> allNew7;
    std::vector<QVariantList> allNew8;
    for (int i = 0; i < 10; ++i) {
        allNew7.push_back({61LL + i, 7LL, kCentres[i]});
        allNew8.push_back({61LL + i, 8LL, kCentres[i]});
    }
    const GaccCase cases[] = {
        {"whole agency",
         QStringLiteral("GACC"),
         kCentres,
         {{7LL, QStringLiteral("GACC"), 10LL}},
         {}},
        {"agency without regions",
         QStringLiteral("GACC"),
         {},
         {{7LL, QStringLiteral("GACC"), 10LL}},
         allNew7},
        {"three centres missing",
         QStringLiteral("GACC"),
         kCentres.mid(0, 7),
         {{7LL, QStringLiteral("GACC"), 10LL}},
         {{61LL, 7LL, QStringLiteral("RMCC")},
          {62LL, 7LL, QStringLiteral("SACC")},
          {63LL, 7LL, QStringLiteral("SWCC")}}},
        {"trailing blanks",
         QStringLiteral("GACC  "),
         kCentres,
         {{7LL, QStringLiteral("GACC"), 10LL}}, // stored without the blanks
         {}},
        // The imports look the agency up by its exact name.
        {"other letter case",
         QStringLiteral("Gacc"),
         {},
         {{7LL, QStringLiteral("Gacc"), 0LL}, {8LL, QStringLiteral("GACC"), 10LL}},
         allNew8},
    };
    for (const GaccCase& c : cases) {
        SCOPED_TRACE(c.what);
        Project p;
        MakeOldFire(p.db);
        MakeAgencies(p.db);
        p.db.ExecuteSQL(QStringLiteral("INSERT INTO [FireAgency] VALUES (7,?,1)"), {c.agencyName});
        // Regions 51 to 60 of agency 6 become agency 7's, as many as named.
        for (int i = 0; i < c.regionsOf7.size(); ++i)
            p.db.ExecuteSQL(QStringLiteral("UPDATE [FireRegions] SET [AgencyID] = 7, "
                                           "[Name] = ? WHERE [RegionID] = ?"),
                            {c.regionsOf7[i], 51 + i});
        CapturedReports reports;

        ASSERT_TRUE(CreateFiresTable(p.db));

        EXPECT_TRUE(reports.texts.isEmpty());
        EXPECT_EQ(Rows(p.db, QStringLiteral(
                                 "SELECT a.[AgencyID], a.[Name], (SELECT COUNT(*) FROM "
                                 "[FireRegions] AS r WHERE r.[AgencyID] = a.[AgencyID] AND "
                                 "r.[Name] IN ('AICC','EACC','GBCC','NRCC','NWCC','ONCC','OSCC',"
                                 "'RMCC','SACC','SWCC')) FROM [FireAgency] AS a WHERE "
                                 "a.[AgencyID] >= 7 ORDER BY a.[AgencyID]")),
                  c.agencies);
        EXPECT_EQ(Rows(p.db, QStringLiteral("SELECT [RegionID],[AgencyID],[Name] FROM "
                                            "[FireRegions] WHERE [RegionID] > 60 ORDER BY rowid")),
                  c.addedRegions);
    }
}

} // namespace
