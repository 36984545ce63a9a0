/*
 * Checks the per-station option rows of vtlLFI, from the calls that create them to the property
 * sheet that edits them. The row keyed ###### holds the defaults: PrepareLFIRow and CLFIengine
 * copy it for a station that has none, and the sheet's default buttons read or write it. The sheet
 * tests type into the pages and then read the table back by SQL, so they check what was stored and
 * not what the widgets show. A change of the defaults must come before the station's row is made,
 * since the copy is taken once.
 */
#include "climatology/clim_fixture.h"

#include "database/CLFISet.h"
#include "stations/CLFIengine.h"
#include "stations/LFIOptions.h"
#include "stations/ui/CLFIPropertySheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using climtest::Project;

namespace {

// Every value column of vtlLFI, in binding order.
QStringList ValueColumns()
{
    // The macro keeps only the column name of each CLFISET_COLUMNS entry, so a column added to
    // that list is compared here without further work.
    QStringList cols;
#define GSI_TEST_COL_(kind, member, column, def) cols << QStringLiteral(column);
    CLFISET_COLUMNS(GSI_TEST_COL_)
#undef GSI_TEST_COL_
    cols.removeFirst(); // SIG_Station
    return cols;
}

// A column name cannot be a bound parameter, so it goes into the SQL text in brackets. The key is
// bound, so a name such as O'Hara needs no doubled quote.
QVariant Column(Database* db, const QString& key, const QString& column)
{
    return db->QueryValue(QStringLiteral("SELECT [%1] FROM vtlLFI WHERE SIG_Station = ?").arg(column),
                          {key});
}

// Values come back in the order of the given columns, so two rows read with the same list can be
// compared position by position, NULLs included.
QVariantList Row(Database* db, const QString& key, const QStringList& columns)
{
    QVariantList out;
    for (const QString& c : columns)
        out << Column(db, key, c);
    return out;
}

// Counts rows for a key, to tell one reused row from a second insert.
long Rows(Database* db, const QString& key)
{
    return db->QueryValue(QStringLiteral("SELECT COUNT(*) FROM vtlLFI WHERE SIG_Station = ?"), {key})
        .toLongLong();
}


} // namespace

// TminMin -3 and HerbMax 240 differ from the built-in -2 and 250, so the rows can only be equal if
// the stored defaults were copied.
TEST(LFIOptionsRow, AMissingRowIsACopyOfTheDefaultsRow)
{
    Project p;
    p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlLFI SET TminMin = -3, HerbMax = 240, WoodyPcpMax = NULL, "
                                      "UseHerbRTPrecip = 1 WHERE SIG_Station = '######'"));
    CLFISet set(p.db());
    PrepareLFIRow(set, QStringLiteral("SIG - O'Hara"));
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_SIG_Station, QStringLiteral("SIG - O'Hara"));
    const QStringList cols = ValueColumns();
    // Guards the comparison below: two empty lists would also be equal. A new column in the table
    // changes this number.
    ASSERT_EQ(cols.size(), 44);
    EXPECT_EQ(Row(p.db(), QStringLiteral("SIG - O'Hara"), cols), Row(p.db(), QStringLiteral("######"), cols));

    // The row stays and is not made twice.
    CLFISet again(p.db());
    // The apostrophe matters here: a lookup that mishandled it would miss the existing row and try
    // to add another.
    PrepareLFIRow(again, QStringLiteral("SIG - O'Hara"));
    EXPECT_EQ(Rows(p.db(), QStringLiteral("SIG - O'Hara")), 1);
}

TEST(LFIOptionsRow, TheParameterSetsCopyIsTheWholeDefaultsRow)
{
    Project p;
    p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlLFI SET WoodyDaylenMax = 41000, HerbPcpMin = NULL, "
                                      "UseWoodyRTPrecip = 1 WHERE SIG_Station = '######'"));
    // Kind 2 loads the Woody columns, so WoodyDaylenMax 41000 arrives as m_dDaylenMax. Merely
    // constructing the object writes the station's row, and the comparison below covers the
    // columns this kind does not load, such as the NULL in HerbPcpMin.
    const CLFIengine woody(p.db(), 2, QStringLiteral("100001"), false);
    EXPECT_EQ(woody.m_dDaylenMax, 41000.0);
    EXPECT_EQ(woody.m_bUseRTPrecip, 1);
    const QStringList cols = ValueColumns();
    EXPECT_EQ(Row(p.db(), QStringLiteral("100001"), cols), Row(p.db(), QStringLiteral("######"), cols));
}

TEST(LFIOptionsRow, WithoutADefaultsRowTheBuiltInValuesAreWritten)
{
    Project p;
    // The ###### row goes too, so PrepareLFIRow finds nothing to copy, even though ###### is the
    // very key it is asked for.
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM vtlLFI"));
    CLFISet set(p.db());
    PrepareLFIRow(set, QStringLiteral("######"));
    const QString key = QStringLiteral("######");
    // The row is written with WoodyMin 50, while CLFIengine gives 60 when the table is empty, so
    // the two sets of built-in values must not be taken for one another.
    EXPECT_EQ(Column(p.db(), key, QStringLiteral("WoodyMin")).toDouble(), 50.0);
    EXPECT_EQ(Column(p.db(), key, QStringLiteral("HerbMin")).toDouble(), 30.0);
    EXPECT_EQ(Column(p.db(), key, QStringLiteral("WoodyDaysAvg")).toInt(), 21);
    EXPECT_EQ(Column(p.db(), key, QStringLiteral("HerbUseVPDAvg")).toInt(), 1);
    for (const char* empty : {"PcpMin", "PcpMax", "HerbPcpMin", "WoodyPcpMax"})
        EXPECT_TRUE(Column(p.db(), key, QLatin1String(empty)).isNull()) << empty;
    // Yes/no columns hold no NULL: left unset they are off.
    for (const char* off : {"UseRTPrecip", "UseHerbRTPrecip", "UseWoodyRTPrecip"})
        EXPECT_EQ(Column(p.db(), key, QLatin1String(off)).toInt(), 0) << off;

    // The pages show 0.5, 1.5 and an unchecked box for the empty columns.
    CLFIPropertySheet sheet(QStringLiteral("GSI Options"), nullptr, p.db(), key);
    sheet.show();
    CLFIPage* page = sheet.Page(0);
    EXPECT_EQ(page->m_edits[kLfiPcpMin]->text(), QStringLiteral("0.5"));
    EXPECT_EQ(page->m_edits[kLfiPcpMax]->text(), QStringLiteral("1.5"));
    EXPECT_FALSE(page->m_rtPrecip->isChecked());
    // The days edit is grey because the unchecked box governs it.
    EXPECT_FALSE(page->m_edits[kLfiPcpDays]->isEnabled());
}

TEST(LFIOptionsSheet, OnlyShownPagesWriteAndEmptyEditsStoreNull)
{
    Project p;
    const QString key = QStringLiteral("100001");
    {
        // The row must exist before the UPDATE below, which would otherwise match nothing. The
        // braces close the recordset before the sheet opens.
        CLFISet set(p.db());
        PrepareLFIRow(set, key);
    }
    // The NULLs serve as markers: a page that writes its group replaces its NULL with the
    // displayed 5.0, and a page that does not write leaves it.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlLFI SET WoodyTMinMax = NULL, HerbTMinMax = NULL WHERE "
                                      "SIG_Station = '100001'"));
    {
        CLFIPropertySheet sheet(QStringLiteral("GSI Options"), nullptr, p.db(), key);
        sheet.show();
        // Tab 0 is shown with the sheet and tab 2 by this call, so page 1 is the one that must
        // stay out of the write.
        sheet.Tabs()->setCurrentIndex(2); // woody shown, herbaceous never
        CLFIPage* general = sheet.Page(0);
        general->m_edits[kLfiTMinMin]->setText(QStringLiteral("3.5"));
        general->m_edits[kLfiVPDMin]->clear();
        general->m_edits[kLfiDaylenMax]->setText(QStringLiteral("99999")); // out of range: as typed
        // The edits made from code are enough to enable Apply. The write is done by accept()
        // below.
        EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
        sheet.accept();
    }
    EXPECT_EQ(Column(p.db(), key, QStringLiteral("TminMin")).toDouble(), 3.5);
    EXPECT_TRUE(Column(p.db(), key, QStringLiteral("VPDMin")).isNull());
    EXPECT_EQ(Column(p.db(), key, QStringLiteral("DaylenMax")).toDouble(), 99999.0);
    // The woody page wrote its whole group, unchanged or not.
    EXPECT_EQ(Column(p.db(), key, QStringLiteral("WoodyTMinMax")).toDouble(), 5.0);
    // The herbaceous marker survives because its tab was never opened.
    EXPECT_TRUE(Column(p.db(), key, QStringLiteral("HerbTMinMax")).isNull());

    // Cancel writes nothing.
    {
        CLFIPropertySheet sheet(QStringLiteral("GSI Options"), nullptr, p.db(), key);
        sheet.show();
        // 1.0 differs from the stored 3.5, so a write on cancel would show.
        sheet.Page(0)->m_edits[kLfiTMinMin]->setText(QStringLiteral("1.0"));
        sheet.reject();
    }
    EXPECT_EQ(Column(p.db(), key, QStringLiteral("TminMin")).toDouble(), 3.5);
}

TEST(LFIOptionsSheet, DefaultButtonsTouchOnlyTheirGroup)
{
    Project p;
    const QString key = QStringLiteral("100001");
    const QString defaults = QStringLiteral("######");
    const QStringList cols = ValueColumns();
    CLFIPropertySheet sheet(QStringLiteral("GSI Options"), nullptr, p.db(), key);
    sheet.show();
    // Both other tabs are visited so that all three pages count as shown before the buttons are
    // tried.
    sheet.Tabs()->setCurrentIndex(1);
    sheet.Tabs()->setCurrentIndex(2);
    CLFIPage* general = sheet.Page(0);
    CLFIPage* herb = sheet.Page(1);
    CLFIPage* woody = sheet.Page(2);

    // Standard values: "VPD Max" on the general page only.
    general->m_vpdUsage->setCurrentIndex(1);
    herb->m_vpdUsage->setCurrentIndex(0);
    general->m_edits[kLfiTMinMin]->setText(QStringLiteral("7"));
    general->OnLoadStandardDefaults();
    herb->OnLoadStandardDefaults();
    EXPECT_EQ(general->m_vpdUsage->currentText(), QStringLiteral("VPD Max"));
    EXPECT_EQ(herb->m_vpdUsage->currentText(), QStringLiteral("VPD Avg"));
    // The typed 7 gives way to the standard -2, shown with one decimal.
    EXPECT_EQ(general->m_edits[kLfiTMinMin]->text(), QStringLiteral("-2.0"));
    EXPECT_EQ(woody->m_edits[kLfiFMMin]->text(), QStringLiteral("60.0")); // untouched: as read

    // Save As Defaults from the woody page: only the Woody columns change.
    const QVariantList before = Row(p.db(), defaults, cols);
    // One changed value and one cleared edit: 55 must arrive as a number and the empty edit as
    // NULL, this time in the defaults row.
    woody->m_edits[kLfiFMMin]->setText(QStringLiteral("55"));
    woody->m_edits[kLfiTMinMax]->clear();
    woody->OnSaveAsDefaults();
    const QVariantList after = Row(p.db(), defaults, cols);
    for (int i = 0; i < cols.size(); ++i) {
        // UseWoodyRTPrecip belongs to the woody group but does not begin with Woody, so the prefix
        // test alone would take it for a foreign column. Woody columns other than the two edited
        // ones pass the loop unchecked.
        const bool woodyColumn = cols[i].startsWith(QLatin1String("Woody")) ||
                                 cols[i] == QLatin1String("UseWoodyRTPrecip");
        if (cols[i] == QLatin1String("WoodyMin")) {
            EXPECT_EQ(after[i].toDouble(), 55.0);
        } else if (cols[i] == QLatin1String("WoodyTMinMax")) {
            EXPECT_TRUE(after[i].isNull());
        } else if (!woodyColumn) {
            EXPECT_EQ(after[i], before[i]) << cols[i].toStdString();
        }
    }
    EXPECT_EQ(Column(p.db(), key, QStringLiteral("WoodyMin")).toDouble(), 60.0); // not until Apply

    // Load Saved Defaults fills only its page.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlLFI SET HerbTMinMin = -4, TminMin = -1 WHERE SIG_Station = '######'"));
    // 2.0 differs from the -1 now saved in TminMin, so loading the general group by mistake would
    // show.
    general->m_edits[kLfiTMinMin]->setText(QStringLiteral("2.0"));
    herb->OnLoadSavedDefaults();
    EXPECT_EQ(herb->m_edits[kLfiTMinMin]->text(), QStringLiteral("-4.0"));
    EXPECT_EQ(general->m_edits[kLfiTMinMin]->text(), QStringLiteral("2.0"));
}

TEST(LFIOptionsSheet, TheRunningPrecipitationBoxGreysItsControls)
{
    Project p;
    const QString key = QStringLiteral("100001");
    // Set before the sheet opens, so the station's new row is copied with the box on.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlLFI SET UseRTPrecip = 1 WHERE SIG_Station = '######'"));
    {
        CLFIPropertySheet sheet(QStringLiteral("GSI Options"), nullptr, p.db(), key);
        sheet.show();
        CLFIPage* general = sheet.Page(0);
        ASSERT_TRUE(general->m_rtPrecip->isChecked());
        EXPECT_TRUE(general->m_edits[kLfiPcpMin]->isEnabled());
        // click() acts as a user's click does and emits the signals that go with it.
        general->m_rtPrecip->click();
        for (LFIField f : {kLfiPcpMin, kLfiPcpMax, kLfiPcpDays})
            EXPECT_FALSE(general->m_edits[f]->isEnabled());
        // Grey does not mean skipped: a value in a disabled edit is still stored, so 2.5 reaches
        // PcpMax while UseRTPrecip goes to 0.
        general->m_edits[kLfiPcpMax]->setText(QStringLiteral("2.5"));
        sheet.accept();
    }
    EXPECT_EQ(Column(p.db(), key, QStringLiteral("UseRTPrecip")).toInt(), 0);
    EXPECT_EQ(Column(p.db(), key, QStringLiteral("PcpMax")).toDouble(), 2.5);
}
