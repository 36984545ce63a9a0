/*
 * Checks that opening an older project adds the columns its vtlInit table lacks and gives first
 * values to those columns alone. One set of missing names per case drives the table's creation,
 * the values stored in it and the values expected after the upgrade, so all three must spell the
 * columns alike. The comparison covers one row with values set and one without.
 */
#include "open_fixture.h"

#include <set>

using namespace open_test;

namespace {

using OpenInitColumnsTest = OpenTest;

// A custom initialisation table of an older release that lacks some of the
// four newest columns, with values a user set in those it has.
struct Case
{
    // Names out of FFMC, DMC, DC and StartUpDay; InitTable ignores others. An empty set gives the
    // complete table.
    std::set<QString> missing;
};

// Builds the CREATE TABLE statement, leaving out the missing columns. With DC missing it ends in
// [FFMC] REAL,[DMC] REAL,[StartUpDay] DATETIME.
QString InitTable(const std::set<QString>& missing)
{
    QString sql = QStringLiteral("CREATE TABLE [vtlInit] ([SIG_Station] CHAR(20),[Year] INTEGER,"
                                 "[GreenJulian] DATETIME,[StartKBDI] INTEGER,[Start1000] REAL,"
                                 "[Enabled] YESNO NOT NULL");
    for (const char* column : {"FFMC", "DMC", "DC"})
        if (!missing.count(QLatin1String(column)))
            sql += QStringLiteral(",[%1] REAL").arg(QLatin1String(column));
    if (!missing.count(QStringLiteral("StartUpDay")))
        sql += QStringLiteral(",[StartUpDay] DATETIME");
    return sql + QLatin1Char(')');
}

TEST_F(OpenInitColumnsTest, OnlyTheColumnsAddedGetFirstValues)
{
    const Case cases[] = {
        {{QStringLiteral("DC")}},
        {{QStringLiteral("StartUpDay"), QStringLiteral("FFMC")}},
        {{}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringList(c.missing.begin(), c.missing.end()).join(',').toStdString());
        // The counter gives each case its own file, init1.vtdb to init3.vtdb, since the tables can
        // be created only once per file. MakeFile closes its connection before the document opens
        // the path.
        const QString path = MakeFile(QStringLiteral("init%1.vtdb").arg(++n), [&](Database& db) {
            MakeOlderProject(db);
            db.ExecuteSQL(InitTable(c.missing));
            // The second row's start day and codes were never set.
            db.ExecuteSQL(
                QStringLiteral("INSERT INTO [vtlInit] ([SIG_Station],[Year],[GreenJulian],"
                               "[Enabled]) VALUES ('021207',2003,'2003-04-15 00:00:00',1),"
                               "('021208',2004,'2004-05-01 00:00:00',1)"));
            // An UPDATE naming a column the table lacks would fail, so only existing ones are set.
            // The 2004 row keeps its nulls, which the upgrade must not fill.
            for (const char* column : {"FFMC", "DMC", "DC"})
                if (!c.missing.count(QLatin1String(column)))
                    db.ExecuteSQL(QStringLiteral("UPDATE [vtlInit] SET [%1] = 80.5 "
                                                 "WHERE [Year] = 2003")
                                      .arg(QLatin1String(column)));
            if (!c.missing.count(QStringLiteral("StartUpDay")))
                db.ExecuteSQL(QStringLiteral("UPDATE [vtlInit] SET [StartUpDay] = "
                                             "'2003-03-01 00:00:00' WHERE [Year] = 2003"));
        });
        m_prompt.Answer(IDYES);
        CVantrelDoc doc(theApp.GetProjectHost());
        ASSERT_TRUE(doc.OnOpenDocument(path)) << Joined(m_reports.texts);

        const auto added = [&](const char* column) {
            return c.missing.count(QLatin1String(column)) > 0;
        };
        const QVariant code2003 = QVariant(80.5);
        // An added start day is copied from GreenJulian and an added code starts at 0; existing
        // columns keep their value or null. With StartUpDay and FFMC missing, 2003 gives
        // 2003-04-15, 0, 80.5, 80.5 and 2004 gives 2004-05-01, 0, null, null.
        std::vector<QVariantList> expected = {
            {added("StartUpDay") ? QStringLiteral("2003-04-15 00:00:00")
                                 : QStringLiteral("2003-03-01 00:00:00"),
             added("FFMC") ? QVariant(0) : code2003, added("DMC") ? QVariant(0) : code2003,
             added("DC") ? QVariant(0) : code2003},
            {added("StartUpDay") ? QVariant(QStringLiteral("2004-05-01 00:00:00")) : QVariant(),
             added("FFMC") ? QVariant(0) : QVariant(), added("DMC") ? QVariant(0) : QVariant(),
             added("DC") ? QVariant(0) : QVariant()},
        };
        // The column order and the sort by year must match the layout of the expected rows.
        const std::vector<QVariantList> rows =
            Rows(*doc.m_pDatabase, QStringLiteral("SELECT [StartUpDay],[FFMC],[DMC],[DC] "
                                                  "FROM [vtlInit] ORDER BY [Year]"));
        ASSERT_EQ(rows.size(), 2u);
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (int k = 0; k < 4; ++k) {
                // Numbers compare by value, whatever their storage.
                const QVariant got = rows[r][k];
                const QVariant want = expected[r][k];
                if (want.isNull() || got.isNull())
                    EXPECT_EQ(got.isNull(), want.isNull()) << "row " << r << " column " << k;
                else if (k == 0)
                    EXPECT_EQ(got.toString(), want.toString()) << "row " << r;
                else
                    EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble())
                        << "row " << r << " column " << k;
            }
        m_prompt.m_shown.clear();
    }
}

} // namespace
