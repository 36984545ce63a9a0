/*
 * Stores thirteen cause codes and a null one under each of three agencies, then takes a single
 * recordset through the view's model, the listing line and the text writer in turn. Results are
 * matched by position, so all three must keep the FireNumber order in which OpenFires sorts. What
 * is expected comes from two small tables written out here, one from agency and stored code to the
 * number shown, the other from that number to its name.
 */
#include "export_fixture.h"

#include "exchange/FireExport.h"
#include "platform/grid/RecordsetTableModel.h"
#include "stations/ListingLines.h"
#include "stations/ui/CFiresView.h"

namespace {

using exporttest::Values;

using FireCauseShown = exporttest::ExportDb;

// Agency 3 numbers some human causes its own way; agencies 1 and 8 do not.
int ExpectedCause(int agency, int stored)
{
    if (agency != 3)
        return stored;
    // The changed codes form a ring, 2 to 4 to 5 to 7 to 6 and back to 2, so no two causes fall
    // together. The change must be made once only: a stored 4 shows as 5, and a second pass would
    // make it 7.
    switch (stored) {
    case 2: return 4;
    case 4: return 5;
    case 5: return 7;
    case 6: return 2;
    case 7: return 6;
    default: return stored;
    }
}

// Causes 1 to 9 keep their fixed names whatever the code table says; the
// others take the table's short description, as the test sets it up.
QString ExpectedName(int cause)
{
    static const char* const names[] = {"Lightning", "Equipment Use", "Smoking",
                                        "Campfire",  "Debris Burning", "Railroad",
                                        "Arson",     "Children",      "Miscellaneous"};
    if (cause >= 1 && cause <= 9)
        return QString::fromLatin1(names[cause - 1]);
    // Code 12 has a row but no short description, so like 10 and 99 it gets no name and shows as a
    // bare number.
    return cause == 11 ? QStringLiteral("Fireworks") : QString();
}

// Every fire shows one cause in the browser, the printed listing and the
// text export: the number, with the name in the browser where there is one.
TEST_F(FireCauseShown, BrowserListingAndTextExportAgree)
{
    // Cause 3 lost its row; 11 is a user's code with a name, 12 one with
    // only a long description; 10 and 99 have no row.
    m_db.ExecuteSQL(QStringLiteral("DELETE FROM [refFStatisticalCause] WHERE [StatisticalCause] = 3 "
                                   "OR [StatisticalCause] >= 10"));
    Insert("refFStatisticalCause", {{"StatisticalCause", 11},
                                    {"Abbr", QStringLiteral("FWK")},
                                    {"Descr", QStringLiteral("Fireworks")},
                                    {"Description", QStringLiteral("Fireworks and flares")}});
    Insert("refFStatisticalCause", {{"StatisticalCause", 12}, {"Abbr", QStringLiteral("USER")},
                                    {"Description", QStringLiteral("Long text only")}});
    struct Fire
    {
        int agency;
        QVariant stored;
    };
    std::vector<Fire> fires;
    for (int agency : {1, 3, 8}) {
        for (int stored : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 99})
            fires.push_back({agency, stored});
        fires.push_back({agency, QVariant()});
    }
    // Two digits keep the text order equal to the order of insertion, F02 before F10, for up to
    // 100 fires; there are 42.
    for (size_t i = 0; i < fires.size(); ++i)
        Insert("Fires", {{"FireNumber", QString::asprintf("F%02zu", i)},
                         {"AgencyID", fires[i].agency},
                         {"StatisticalCause", fires[i].stored},
                         {"Discovery", "2020-07-01 12:00:00"}});
    Insert("vtlFireAssociations", {{"SIG/Station", "######"}, {"AgencyID", 1}, {"RegionID", 1}});

    const auto set = OpenFires();
    CFiresView view;
    view.SetRecordset(set.get(), nullptr);
    RecordsetTableModel* model = view.Model();
    ASSERT_EQ(model->rowCount(), int(fires.size()));
    QStringList browser;
    for (int row = 0; row < model->rowCount(); ++row)
        browser << model->data(model->index(row, 2), Qt::DisplayRole).toString();
    QStringList listing;
    // Leaves the set at its end, and the export below must still give every fire from there.
    for (set->MoveFirst(); !set->IsEOF(); set->MoveNext())
        listing << FireListingLine(*set, {3}, -1);

    FireExportChoices choices;
    choices.fields = {2, 3};
    QString error;
    ASSERT_TRUE(WriteFireText(*set, Path("causes.txt"), choices, QStringLiteral(","),
                              QStringLiteral("######"), nullptr, nullptr, &error))
        << error.toStdString();
    QStringList lines = QString::fromUtf8(ReadAll(Path("causes.txt"))).split(QStringLiteral("\r\n"));
    // Lines ahead of the column heading are skipped; the fires start right after it.
    const qsizetype columns = lines.indexOf(QStringLiteral("FireNumber,Cause(ZOLT)"));
    ASSERT_GE(columns, 0);
    lines = lines.mid(columns + 1, qsizetype(fires.size()));
    ASSERT_EQ(lines.size(), qsizetype(fires.size()));

    for (size_t i = 0; i < fires.size(); ++i) {
        const Fire& f = fires[i];
        QString number, label;
        // A null cause leaves both texts empty: a blank browser cell, six spaces in the listing
        // and a line such as "F13,".
        if (!f.stored.isNull()) {
            const int cause = ExpectedCause(f.agency, f.stored.toInt());
            number = QString::number(cause);
            // Agency 3 with a stored 4 gives "5 Debris Burning" here, "    5 " in the listing and
            // "F17,5" in the export.
            label = ExpectedName(cause).isEmpty() ? number : number + QLatin1Char(' ') + ExpectedName(cause);
        }
        SCOPED_TRACE(QStringLiteral("agency %1, stored %2").arg(f.agency).arg(f.stored.toString()).toStdString());
        EXPECT_EQ(browser[qsizetype(i)].toStdString(), label.toStdString());
        EXPECT_EQ(listing[qsizetype(i)].toStdString(), (number.rightJustified(5) + QLatin1Char(' ')).toStdString());
        EXPECT_EQ(lines[qsizetype(i)].toStdString(), QString::asprintf("F%02zu,", i).toStdString() + number.toStdString());
    }
}

} // namespace
