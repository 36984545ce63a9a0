/*
 * Gives tests a throwaway SQLite project and a way to read it back as text. SetUp builds the
 * tables in a temporary folder, some through the program's own Create functions and some from
 * literal SQL, adds a few starting rows and then opens the working set on the same database. Tests
 * change data through Exec and compare it through Rows, which passes the fixture's database to
 * QueryRows; a test with its own Database can call QueryRows directly. Failed comparisons show the
 * texts in quotes, since googletest prints a QString through PrintTo.
 */
#pragma once

#include "database/CVantrelSet.h"
#include "database/schema/GraphLineTables.h"
#include "database/schema/ReportBatchTables.h"
#include "database/schema/SavedRunTables.h"
#include "platform/db/Database.h"

#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The rows of a query, one text per row with the columns joined by '|'
// (NULL as "<null>"), in the order of the query.
inline QStringList QueryRows(Database& db, const QString& select)
{
    QStringList rows;
    sqlite3_stmt* stmt = nullptr;
    // The UTF-8 bytes are a temporary that lives until this condition has been evaluated, which is
    // long enough because SQLite keeps no pointer into the text after preparing it.
    if (sqlite3_prepare_v2(db.Handle(), select.toUtf8().constData(), -1, &stmt, nullptr) !=
        SQLITE_OK) {
        // ADD_FAILURE marks the test as failed but lets it run on, so a bad query cannot pass as
        // an empty result even where a test expects no rows. A failed prepare leaves stmt null, so
        // there is nothing to finalize on this path.
        ADD_FAILURE() << sqlite3_errmsg(db.Handle()) << " in " << select.toStdString();
        return rows;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList columns;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            // NULL has to be told apart before the text is read, as sqlite3_column_text returns a
            // null pointer for it and the result would look like an empty string. A row of NULL
            // and O'Brien becomes "<null>|O'Brien". Numbers arrive in SQLite's own text form.
            columns << (sqlite3_column_type(stmt, i) == SQLITE_NULL
                            ? QStringLiteral("<null>")
                            : QString::fromUtf8(
                                  reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
        }
        rows << columns.join(QLatin1Char('|'));
    }
    // An unfinalized statement would keep the connection busy and could hold a read lock on the
    // file.
    sqlite3_finalize(stmt);
    return rows;
}

// A project with the tables that saved runs read and write, in a folder of
// its own: the run tables as the program creates them, the working set with
// one row, vtlOpts with run saving on, the batch tables, the three overlay
// lines of run 0, and empty association, fire option, climate option and
// station tables.
class RunsProject : public ::testing::Test
{
protected:
    // A failed ASSERT here leaves SetUp at once; googletest then skips the test body but still
    // runs TearDown, so m_set may be null there.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("runs.vtdb"));
        m_db.Open(m_path, Database::OpenMode::Create);
        ASSERT_TRUE(CreateRunDescriptionTable(m_db));
        ASSERT_TRUE(CreateRunClimateOptionsTable(m_db));
        ASSERT_TRUE(CreateRunFireAssociationsTable(m_db));
        ASSERT_TRUE(CreateRunFireOptionsTable(m_db));
        ASSERT_TRUE(CreateRunWxStationTable(m_db));
        ASSERT_TRUE(CreateRunsTable(m_db));
        ASSERT_TRUE(CreateRunOptionsTable(m_db));
        // The square brackets quote the names: SIG/Station has a slash and Index is an SQL
        // keyword, so neither would parse bare.
        Exec("CREATE TABLE [vtlRunPocketCard] ([runID] INTEGER,[varID] INTEGER,"
             "[FireDangerArea] CHAR(30),[AreaBitmap] CHAR(255),[Index] CHAR(50),"
             "[FuelModelName] CHAR(30),[Year1] INTEGER,[Year2] INTEGER,[Fire1] CHAR(25),"
             "[Fire2] CHAR(25),[Fire3] CHAR(25),[Fire1Value] INTEGER,[Fire2Value] INTEGER,"
             "[Fire3Value] INTEGER,[Fire1Date] DATETIME,[Fire2Date] DATETIME,"
             "[Fire3Date] DATETIME,[Line1] CHAR(25),[Line2] CHAR(25),[Line3] CHAR(25),"
             "[WindSpeed] INTEGER,[RH] INTEGER,[Temp] INTEGER,[LiveFM] INTEGER,"
             "[PastExperience] MEMO,[SIG/Station] CHAR(20),[pcRyVal] INTEGER,[pcGyVal] INTEGER,"
             "[pcYVal] INTEGER,[ExtraVar] CHAR(30),[CP] INTEGER,[RespAgency] CHAR(35),"
             "[NWCGStd] YESNO NOT NULL)");
        ASSERT_TRUE(CreateBatchTable(m_db));
        ASSERT_TRUE(CreateBatchRunsTable(m_db));
        ASSERT_TRUE(CreateBatchOptionsTable(m_db));
        ASSERT_TRUE(CreateOverlaysTable(m_db, OverlayLineValues{}));

        // The first column is written without a comma so that each name in the list can bring its
        // own: the text grows from "([CP1] INTEGER" to "([CP1] INTEGER,[CP1Color] INTEGER" and so
        // on. The closing bracket is added only when the statement is run.
        QString opts = QStringLiteral("CREATE TABLE [vtlOpts] ([CP1] INTEGER");
        for (const char* column :
             {"CP1Color",      "CP2",           "CP2Color",      "RunSaveOn",     "PctWxVarID",
              "MaxMissWx",     "LastGfxFmt",    "EventHours",    "EventDays",     "OverlayYear1",
              "OverlayYear2",  "OverlayYear3",  "OverlayColor1", "OverlayColor2", "OverlayColor3",
              "OverlayWidth1", "OverlayWidth2", "OverlayWidth3", "OverlayStyle1", "OverlayStyle2",
              "OverlayStyle3", "MergeColor1",   "MergeColor2",   "MergeColor3",   "MergeColor4",
              "MergeStyle1",   "MergeStyle2",   "MergeStyle3",   "MergeStyle4",   "MergeWidth1",
              "MergeWidth2",   "MergeWidth3",   "MergeWidth4",   "EnableFuture",  "VarSortOrder",
              "DL_Export"})
            opts += QStringLiteral(",[%1] INTEGER").arg(QLatin1String(column));
        Exec(opts + QStringLiteral(")"));
        // Columns not named here have no default and so hold NULL; a test that needs one of them
        // must set it first.
        Exec("INSERT INTO [vtlOpts] ([RunSaveOn],[VarSortOrder],[DL_Export]) VALUES (1, 2, 1)");

        Exec("CREATE TABLE [vtlDescription] ([Description] CHAR(100),[SIG/Station] CHAR(50),"
             "[StartYear] INTEGER,[EndYear] INTEGER,[StartMonth] CHAR(12),[EndMonth] CHAR(12),"
             "[StartDay] INTEGER,[EndDay] INTEGER,[PeriodLength] CHAR(20),"
             "[Use78] YESNO NOT NULL,[Use88] YESNO NOT NULL,[UseCanadian] YESNO NOT NULL)");
        // Without a column list the twelve values go by position, so a change to the table's
        // columns must be made here too, or SQLite refuses the row or fills the wrong columns. The
        // last three, 1, 0, 0, set Use78 on and Use88 and UseCanadian off.
        Exec("INSERT INTO [vtlDescription] VALUES ('Summer', '042401', 1990, 2010, 'June', "
             "'September', 1, 30, '7', 1, 0, 0)");
        Exec("CREATE TABLE [vtlFireAssociations] ([SIG/Station] CHAR(20),[AgencyID] INTEGER,"
             "[RegionID] INTEGER,[UnitID] INTEGER,[SubunitID] INTEGER)");
        Exec("CREATE TABLE [vtlFireOptions] ([SIG/Station] CHAR(20),[Lightning] YESNO NOT NULL,"
             "[Human] YESNO NOT NULL,[All] YESNO NOT NULL,[Cumulative] YESNO NOT NULL,"
             "[Probability] YESNO NOT NULL,[Both] YESNO NOT NULL,[LFAcres] INTEGER,"
             "[MFDFires] INTEGER,[VarID] BYTE,[Conditional] YESNO NOT NULL,[CauseFlag] INTEGER)");
        Exec("CREATE TABLE [vtlClimateOptions] ([Variable Name] CHAR(30),[ShortName] CHAR(20),"
             "[VarID] BYTE,[BinSize] REAL,[OptionType] INTEGER,[Stats Table] YESNO NOT NULL,"
             "[Stats Graph] YESNO NOT NULL,[Daily Freqs] YESNO NOT NULL,"
             "[Period Mins] YESNO NOT NULL,[Period Maxs] YESNO NOT NULL,"
             "[Data Count] YESNO NOT NULL,[CriticalPercentile] INTEGER,"
             "[CriticalPercentile2] INTEGER,[Daily List] INTEGER,[FilterValue] DOUBLE)");
        Exec("CREATE TABLE [WxStation] ([StationID] CHAR(6),[Name] CHAR(40),[NFDRSFM] CHAR(1),"
             "[Use88] INTEGER,[LatDegrees] DOUBLE,[LonDegrees] DOUBLE,[Elevation] INTEGER,"
             "[ClimateCls] INTEGER,[SlopeCls] INTEGER,[HerbAnnual] INTEGER,"
             "[GreenJulian] DATETIME,[FreezeJulian] DATETIME,[StartGreenHerb] INTEGER,"
             "[StartGreenShrub] INTEGER,[StartKBDI] INTEGER,[Deciduous] INTEGER,"
             "[AvgPrecip] REAL,[Start1000] REAL,[FM1Eq10] INTEGER,[Aspect] CHAR(1),"
             "[PsnOnSlope] CHAR(1),[StnType] INTEGER,[Site] INTEGER,[State] CHAR(2),"
             "[County] INTEGER,[ObsAgy] INTEGER,[ObsUnit] CHAR(20),[TolvaRegion] INTEGER,"
             "[WRCC_ID] CHAR(4),[UseStick] INTEGER,[UseDormant] INTEGER,"
             "[DormantJulian] DATETIME,[RegSchedObs] INTEGER,[NESDIS_ID] CHAR(8),"
             "[SCM_V] INTEGER,[SCM_W] INTEGER,[SCM_X] INTEGER,[SCM_Y] INTEGER,[SCM_Z] INTEGER,"
             "[MX_Humid_V] YESNO NOT NULL,[MX_Humid_W] YESNO NOT NULL,"
             "[MX_Humid_X] YESNO NOT NULL,[MX_Humid_Y] YESNO NOT NULL,"
             "[MX_Humid_Z] YESNO NOT NULL,[TimeZoneOffset] INTEGER,[KBDIThreshold] INTEGER,"
             "[MXD_Override] INTEGER)");

        // Comes last so that the tables and the vtlDescription row already exist when the set
        // opens. The set is given the address of m_db, not a database of its own.
        m_set = std::make_unique<CVantrelSet>(&m_db);
        m_set->Open();
    }

    void TearDown() override
    {
        // The set goes before the database it was given is closed. Resetting is harmless if SetUp
        // stopped before making it.
        m_set.reset();
        m_db.Close();
    }

    // vtlRunFireOptions as made before it had the Conditional column.
    void MakeOlderRunFireOptionsTable()
    {
        // SetUp has already made the current table under this name, so it must go before the
        // CREATE can succeed. Rows in it are lost, so call this before adding any.
        Exec("DROP TABLE [vtlRunFireOptions]");
        // The station column is SIG_Station here, with an underscore, while vtlFireOptions spells
        // it SIG/Station; SQL that copies between the two must name each in its own way.
        Exec("CREATE TABLE [vtlRunFireOptions] ([runID] INTEGER,[SIG_Station] CHAR(20),"
             "[Lightning] YESNO NOT NULL,[Human] YESNO NOT NULL,[All] YESNO NOT NULL,"
             "[Cumulative] YESNO NOT NULL,[Probability] YESNO NOT NULL,[Both] YESNO NOT NULL,"
             "[LFAcres] INTEGER,[MFDFires] INTEGER,[CauseFlag] INTEGER,[VarID] INTEGER)");
    }

    // A plain literal picks this overload as the exact match and is read as UTF-8; text built with
    // QString takes the next one. A failing statement is not checked for here.
    void Exec(const char* sql) { m_db.ExecuteSQL(QString::fromUtf8(sql)); }
    void Exec(const QString& sql) { m_db.ExecuteSQL(sql); }
    // The params fill the ? marks in order, which spares a test from quoting values such as
    // O'Brien itself.
    void Exec(const QString& sql, const QVariantList& params) { m_db.ExecuteSQL(sql, params); }

    QStringList Rows(const QString& select) { return QueryRows(m_db, select); }

    // Members are destroyed in reverse order, so the set goes first, then the database, and the
    // folder with its files is removed last. Keep m_dir above m_db and m_db above m_set.
    QTemporaryDir m_dir;
    QString m_path;
    Database m_db;
    std::unique_ptr<CVantrelSet> m_set; // the working set, on its one row
};
