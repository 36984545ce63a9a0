#pragma once

// Project files for the tests of opening a project: an empty file, a project
// of an older release with only the tables every project had from its
// creation, and the means to watch what the open says and writes.

#include "database/CSIGStationSet.h"
#include "database/CVantrelDoc.h"
#include "master_support.h"
#include "shell/CVantrelApp.h"
#include "platform/feedback/Prompt.h"
#include "upgrade_fire_fixture.h"
#include "upgrade_support.h"

#include <QDir>
#include <QFile>

// The station catalogue as its recordset binds it.
#define OPEN_TEST_TYPE_Text "CHAR(50)"
#define OPEN_TEST_TYPE_Long "INTEGER"
#define OPEN_TEST_TYPE_Int "SHORT"
#define OPEN_TEST_TYPE_Double "DOUBLE"
#define OPEN_TEST_TYPE_Single "REAL"
#define OPEN_TEST_TYPE_Date "DATETIME"
#define OPEN_TEST_TYPE_Bool "YESNO NOT NULL"
#define OPEN_TEST_COLUMN(kind, member, column, def) "[" column "] " OPEN_TEST_TYPE_##kind ","

namespace open_test {

using namespace upgrade_test;

inline const QString kUpgradeQuestion = QStringLiteral(
    "Upgrade this database to version 5?\n\n(After upgrade, this database cannot be opened with "
    "previous versions of VTL.\nIf this is a v3 database, a backup copy will be retained.)");

// The tables that a project had from its creation and that no step of the
// open creates: the working set, the graph options (before the auto-save
// columns), the fire options (before Conditional and CauseFlag), the older
// fire table with the whole reporting hierarchy, the fire associations, the
// variable catalogue with its season bins (empty), and the weather table of
// an older release.
inline void MakeOlderProject(Database& db)
{
    Transaction trans(db);
    db.ExecuteSQL(QStringLiteral(
        "CREATE TABLE [vtlDescription] ([Description] CHAR(255),[SIG/Station] CHAR(26),"
        "[StartYear] INTEGER,[EndYear] INTEGER,[StartMonth] CHAR(10),[EndMonth] CHAR(10),"
        "[StartDay] INTEGER,[EndDay] INTEGER,[PeriodLength] CHAR(10),[Use78] YESNO NOT NULL,"
        "[Use88] YESNO NOT NULL,[UseCanadian] YESNO NOT NULL)"));
    db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlDescription] VALUES "
                                 "('Ridge stations','021207',1995,2004,'May',"
                                 "'October',1,31,'1 Day',1,0,0)"));
    db.ExecuteSQL(QStringLiteral(
        "CREATE TABLE [vtlGraphOptions] ([Horizontal Lines] YESNO NOT NULL,"
        "[Vertical Lines] YESNO NOT NULL,[Range Tics] YESNO NOT NULL,[CP Tics] YESNO NOT NULL,"
        "[Line Width] INTEGER,[Horizontal Line Style] CHAR(20),[Vertical Line Style] CHAR(20),"
        "[LineColor] INTEGER,[InitBargraph] YESNO NOT NULL,[Mins] YESNO NOT NULL,"
        "[MinsColor] INTEGER,[MinsWidth] INTEGER,[Maxs] YESNO NOT NULL,[MaxsColor] INTEGER,"
        "[MaxsWidth] INTEGER,[CP1] YESNO NOT NULL,[CP1Color] INTEGER,[CP1Width] INTEGER,"
        "[CP2] YESNO NOT NULL,[CP2Color] INTEGER,[CP2Width] INTEGER,[Cause] INTEGER,"
        "[FD] YESNO NOT NULL,[LFD] YESNO NOT NULL,[MFD] YESNO NOT NULL,[LFDAcres] INTEGER,"
        "[MFDFires] INTEGER)"));
    db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlGraphOptions] ([Line Width],[LineColor]) "
                                 "VALUES (2,255)"));
    db.ExecuteSQL(QStringLiteral(
        "CREATE TABLE [vtlFireOptions] ([SIG/Station] CHAR(26),[Lightning] YESNO NOT NULL,"
        "[Human] YESNO NOT NULL,[All] YESNO NOT NULL,[Cumulative] YESNO NOT NULL,"
        "[Probability] YESNO NOT NULL,[Both] YESNO NOT NULL,[LFAcres] DOUBLE,"
        "[MFDFires] INTEGER,[VarID] INTEGER)"));
    MakeOldFire(db);
    MakeAgencies(db);
    db.ExecuteSQL(QStringLiteral(
        "CREATE TABLE [FireUnits] ([UnitID] INTEGER,[RegionID] INTEGER,[Name] CHAR(30))"));
    db.ExecuteSQL(QStringLiteral(
        "CREATE TABLE [FireSubunits] ([SubunitID] INTEGER,[UnitID] INTEGER,[Name] CHAR(30))"));
    db.ExecuteSQL(QStringLiteral(
        "CREATE TABLE [vtlFireAssociations] ([SIG/Station] CHAR(20),[AgencyID] INTEGER,"
        "[RegionID] INTEGER,[UnitID] INTEGER,[SubunitID] INTEGER)"));
    db.ExecuteSQL(QStringLiteral(
        "CREATE TABLE [vtlClimateOptions] ([Variable Name] CHAR(30),[ShortName] CHAR(20),"
        "[VarID] BYTE,[BinSize] REAL,[OptionType] INTEGER,[Stats Table] YESNO NOT NULL,"
        "[Stats Graph] YESNO NOT NULL,[Daily Freqs] YESNO NOT NULL,[Period Mins] YESNO NOT NULL,"
        "[Period Maxs] YESNO NOT NULL,[Data Count] YESNO NOT NULL,[CriticalPercentile] INTEGER,"
        "[CriticalPercentile2] INTEGER,[Daily List] INTEGER,[FilterValue] DOUBLE)"));
    db.ExecuteSQL(QStringLiteral(
        "CREATE TABLE [vtlSeasonBins] ([VarID] BYTE,[Bin1Max] DOUBLE,[Bin2Max] DOUBLE,"
        "[Bin3Max] DOUBLE,[Bin4Max] DOUBLE,[Bin5Max] DOUBLE,[Bin6Max] DOUBLE,[Bin1Min] DOUBLE,"
        "[Bin2Min] DOUBLE,[Bin3Min] DOUBLE,[Bin4Min] DOUBLE,[Bin5Min] DOUBLE,[Bin6Min] DOUBLE)"));
    db.ExecuteSQL(QStringLiteral(
        "CREATE TABLE [WXObs] ([StationID] CHAR(6),[ObsDate] DATETIME,[ObsType] CHAR(1),"
        "[UserWX] INTEGER,[SOW] INTEGER,[Temp] INTEGER,[RH] INTEGER,[WDir] INTEGER,"
        "[WS] INTEGER,[OMC10] REAL,[OMCWood] REAL,[OMCWoodDate] DATETIME,[TmpMax] INTEGER,"
        "[TmpMin] INTEGER,[RHMax] INTEGER,[RHMin] INTEGER,[PPTDUR] INTEGER,[PPTAMT] REAL,"
        "[Season] INTEGER,[GreenHerb] INTEGER,[GreenShrub] INTEGER,[MC1] REAL,[MC10] REAL,"
        "[MC100] REAL,[MC1000] REAL,[X1000] REAL,[MCHerb] REAL,[MCWood] REAL,[GREN] INTEGER,"
        "[HStage] INTEGER,[ROS] REAL,[ERC] REAL,[BI] INTEGER,[FIL] INTEGER,[CORCT2] INTEGER)"));
    db.ExecuteSQL(
        QStringLiteral("CREATE TABLE [WxStation] (" CSIGSTATIONSET_COLUMNS(OPEN_TEST_COLUMN))
            .chopped(1) +
        QLatin1Char(')'));
    db.ExecuteSQL(QStringLiteral("INSERT INTO [WxStation] ([StationID],[Name],[RegSchedObs]) "
                                 "VALUES ('021207','Ridge',13)"));
    db.ExecuteSQL(QStringLiteral("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType]) VALUES "
                                 "('021207','2004-07-01 13:00:00','O'),"
                                 "('021207','2004-07-01 22:00:00','R')"));
    trans.Commit();
}

// The option values the application starts with.
inline void ResetOptionValues(CVantrelApp& app)
{
    app.m_nCP1 = 1;
    app.m_nCP1Color = 0;
    app.m_nCP2 = 1;
    app.m_nCP2Color = 0;
    app.m_nPctWxVarID = 12;
    app.m_nMaxMissWx = 5;
    app.m_nLastGfxFmt = 0;
    app.m_nEnableFuture = 0;
    app.m_nVarSortOrder = 0;
    for (int k = 0; k < 3; ++k) {
        app.m_nOverlayYear[k] = 0;
        app.m_nOverlayColor[k] = 0;
        app.m_nOverlayWidth[k] = 1;
        app.m_nOverlayStyle[k] = 0;
    }
    for (int k = 0; k < 4; ++k) {
        app.m_nMergeColor[k] = 0;
        app.m_nMergeWidth[k] = 1;
        app.m_nMergeStyle[k] = 0;
    }
    app.m_pOptionsOwner = nullptr;
}

// A folder of the test's own, a scripted user, captured database errors, the
// built master as the program's, and the application's option values,
// program folder and current folder put back afterwards.
class OpenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_startDir = QDir::currentPath();
        m_startProgramDir = theApp.m_strProgramDir;
        // The open reads reference rows from the master the build makes.
        theApp.m_strProgramDir = master_test::BuiltProgramDir();
        ResetOptionValues(theApp);
    }
    void TearDown() override
    {
        QDir::setCurrent(m_startDir);
        theApp.m_strProgramDir = m_startProgramDir;
        ResetOptionValues(theApp);
    }

    QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    // A project file made by hand; the connection is closed when it returns.
    template <class Make> QString MakeFile(const QString& name, Make make)
    {
        const QString path = PathOf(name);
        Database db;
        db.Open(path, Database::OpenMode::Create);
        make(db);
        return path;
    }
    QString MakeOlderFile(const QString& name = QStringLiteral("ridge.vtdb"))
    {
        return MakeFile(name, [](Database& db) { MakeOlderProject(db); });
    }
    // An older project that one accepted open has brought up to date. The
    // application's option values are back at their start-up values after.
    QString MakeCurrentFile(const QString& name = QStringLiteral("ridge.vtdb"))
    {
        const QString path = MakeOlderFile(name);
        m_prompt.Answer(IDYES);
        {
            CVantrelDoc doc(theApp.GetProjectHost());
            EXPECT_TRUE(doc.OnOpenDocument(path));
        }
        m_prompt.m_shown.clear();
        m_prompt.m_answers.clear();
        m_reports.texts.clear();
        ResetOptionValues(theApp);
        return path;
    }

    // What the user was shown, in order, one text after another.
    std::string Shown() const
    {
        QStringList texts;
        for (const ScriptedPrompt::Shown& s : m_prompt.m_shown)
            texts << s.text;
        return texts.join(QStringLiteral("\n--\n")).toStdString();
    }
    static std::string Joined(const QStringList& texts)
    {
        return texts.join(QStringLiteral("\n--\n")).toStdString();
    }

    QTemporaryDir m_dir;
    QString m_startDir;
    QString m_startProgramDir;
    ScriptedPrompt m_prompt;
    ScopedPrompt m_scoped{&m_prompt};
    CapturedReports m_reports;
};

} // namespace open_test
