#include "database/CVantrelDoc.h"

#include "database/ProjectFolder.h"
#include "database/CVantrelSet.h"
#include "database/Leftovers.h"
#include "database/QuickBatchRows.h"
#include "database/RunMaintenance.h"
#include "database/common/TempReportFile.h"
#include "database/schema/EarlyTables.h"
#include "database/schema/FiresTable.h"
#include "database/schema/GraphOptionsUpgrade.h"
#include "database/schema/OldFireTable.h"
#include "database/schema/AgencyRows.h"
#include "database/schema/ProgramOptionsTable.h"
#include "database/schema/UpgradeStage.h"
#include "database/schema/WxObsTable.h"
#include "models/NFDRS2016Model.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/TextCollationUpgrade.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

void Tell(const char* format, const QString& value)
{
    GetPrompt().Message(CFormat(format, value.toUtf8().constData()));
}

void TellNotAProject(const QString& path)
{
    Tell("Error: The file is not a Vantrel project: %s", Native(path));
}

// Every project of any version has its weather and station tables; a
// database without them is another program's, and is not touched.
bool HasProjectTables(Database& db)
{
    for (const char* table : {"WXObs", "WxStation"}) {
        const QVariant n = db.QueryValue(
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                           "name = ? COLLATE NOCASE"),
            {QString::fromLatin1(table)});
        if (n.toInt() == 0)
            return false;
    }
    return true;
}

// What the schema stage changed: its version moves with every schema change,
// the total with every row written.
struct ChangeMark
{
    explicit ChangeMark(Database& db)
        : schema(db.QueryValue(QStringLiteral("PRAGMA schema_version"), {}).toLongLong()),
          rows(db.TotalChanges())
    {
    }
    bool operator!=(const ChangeMark& o) const { return schema != o.schema || rows != o.rows; }
    qlonglong schema;
    qlonglong rows;
};

// An SQLite file starts with this; an empty file is an empty database.
bool LooksLikeProject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // let the connection say what is wrong
    const QByteArray head = file.read(16);
    return head.isEmpty() || head == QByteArray("SQLite format 3\0", 16);
}

// No upgrade without a copy to go back to. False, having said why, when the
// copy could not be made.
bool BackUp(const QString& file, QString* pBackup = nullptr)
{
    QString backup;
    QString error;
    if (MakeUpgradeBackup(file, &backup, &error)) {
        if (pBackup)
            *pBackup = backup;
        return true;
    }
    GetPrompt().Message(CFormat(
        "Error: Could not make a backup copy of the database:\n%s\n\n%s\n\n"
        "The database was not upgraded.",
        Native(backup).toUtf8().constData(), error.toUtf8().constData()));
    return false;
}

} // namespace

CVantrelDoc::CVantrelDoc(ProjectHost host) : m_host(std::move(host)) {}

CVantrelDoc::~CVantrelDoc()
{
    if (m_host.options && m_host.options->m_pOptionsOwner == this)
        m_host.options->m_pOptionsOwner = nullptr;
    m_pMainSet.reset();
}

bool CVantrelDoc::IsAccessFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("mdb") || suffix == QLatin1String("accdb");
}

bool CVantrelDoc::CheckFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        Tell("Error: File does not exist:\n%s", Native(path));
        return false;
    }
    if (IsAccessFile(path)) {
        Tell("Error: Access database files (.mdb, .accdb) cannot be opened:\n%s\n"
             "Open a Vantrel project (.vtdb) instead.",
             Native(path));
        return false;
    }
    if (!LooksLikeProject(path)) {
        TellNotAProject(path);
        return false;
    }
    if (!info.isWritable()) {
        const bool bMade = QFile::setPermissions(
            path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        if (!bMade || !QFileInfo(path).isWritable()) {
            Tell("Error: Could not gain write access to the file:\n%s", Native(path));
            return false;
        }
    }
    return true;
}

bool CVantrelDoc::OnOpenDocument(const QString& path)
{
    if (!CheckFile(path))
        return false;

    // The name is kept whole, so its folder is the project folder whatever
    // folder a relative name was given from.
    const QString file = QFileInfo(path).absoluteFilePath();
    m_pMainSet.reset(); // it must not outlive the connection it was built on
    if (!Connect(file))
        return false;
    Database& db = *m_pDatabase;

    // Nothing is written to a file before it is known to be a project.
    bool bProject = false;
    try {
        bProject = HasProjectTables(db);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    if (!bProject) {
        Disconnect();
        m_strDbDir.clear();
        TellNotAProject(file);
        return false;
    }

    // What a killed compaction or report left beside the project goes.
    RemoveLeftovers(m_strDbDir);
    const QString realFolder = QFileInfo(QFileInfo(file).canonicalFilePath()).absolutePath();
    if (QDir(realFolder) != QDir(m_strDbDir))
        RemoveLeftovers(realFolder);

    if (m_host.onConnected)
        m_host.onConnected(file, m_strDbDir);
    SetTempReportFolder(m_strDbDir);
    SetProjectFolder(m_pDatabase.get(), m_strDbDir);

    m_flags = SchemaFlags();
    TableProbes probes;
    probes.Run(db);

    // A schema naming the program's own text collation is rewritten to the
    // plain one, so that any SQLite tool can query the file.
    bool bOldCollation = false;
    try {
        bOldCollation = UsesOldTextCollation(db);
    } catch (const DbException& e) {
        ReportDBException(e);
    }

    // The question comes before any change: No leaves the file as it was.
    bool bBackedUp = false;
    if (probes.NewerTableMissing()) {
        m_flags.m_bUpgraded = true;
        const int answer = GetPrompt().Question(
            QStringLiteral("Upgrade this database to version 5?\n\n(After upgrade, this database "
                           "cannot be opened with previous versions of VTL.\nIf this is a v3 "
                           "database, a backup copy will be retained.)"),
            MsgButtons::YesNo);
        if (answer != IDYES)
            return false;
        if (!BackUp(file))
            return false;
        bBackedUp = true;
    }
    // The collation's own copy goes again when the open fails: the file is
    // then left exactly as it was.
    QString collationBackup;
    if (bOldCollation && !bBackedUp && !BackUp(file, &collationBackup))
        return false;

    // Every change of the open is one transaction: a failure anywhere leaves
    // the file exactly as it was.
    bool bChanged = false;
    bool bFiresFailed = false;
    bool bDone = false;
    try {
        db.BeginTrans();
        // Staging tables live only inside an import's transaction; one in the
        // file is a leftover of a program that stopped before its end.
        for (const char* staging : {"vtlTempWx", "vtlTempFire", "vtlTempUser"}) {
            const QVariant n = db.QueryValue(
                QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                               "name = ? COLLATE NOCASE"),
                {QString::fromLatin1(staging)});
            if (n.toInt() > 0)
                db.ExecuteSQL(QStringLiteral("DROP TABLE [%1]").arg(QLatin1String(staging)));
        }
        const ChangeMark before(db);
        bDone = UpgradeSchema(probes);
        if (bDone && bOldCollation)
            RewriteOldTextCollation(db);
        bChanged = ChangeMark(db) != before;
        if (bDone) {
            LoadOptions();
            RemoveQuickBatchRows(db);
            bDone = OpenWorkingSet();
        }
        if (bDone) {
            if (m_flags.m_bUpgraded || m_flags.m_bCauseFlagAdded) {
                const ChangeMark unindexed(db);
                IndexOldFireTable(db);
                bChanged = bChanged || ChangeMark(db) != unindexed;
            }
            if (!probes.Has(QStringLiteral("Fires")))
                bFiresFailed = !CreateFiresTable(db);
            db.CommitTrans();
        }
    } catch (const DbException& e) {
        ReportDBException(e);
        bDone = false;
    }
    if (!bDone) {
        m_pMainSet.reset();
        RollBackOpen(file);
        if (!collationBackup.isEmpty())
            QFile::remove(collationBackup);
        return false;
    }

    if ((m_flags.m_bUpgraded || m_flags.m_bCauseFlagAdded) && bChanged)
        Tell("Updated database: %s\n\nThis database has been updated to Vantrel v5 ",
             Native(db.GetDatabaseName()));
    if (bFiresFailed)
        GetPrompt().Message(QStringLiteral("Error creating Fires table"));
    return true;
}

void CVantrelDoc::RollBackOpen(const QString& file)
{
    Database& db = *m_pDatabase;
    bool bRolledBack = !db.InTransaction();
    if (!bRolledBack) {
        try {
            while (db.InTransaction())
                db.Rollback();
            bRolledBack = true;
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    }
    // Closing ends whatever the engine still holds of the transaction.
    Disconnect();
    if (bRolledBack)
        Tell("Error: The project could not be opened. The file was left as it was:\n%s",
             Native(file));
}

// Tables and columns: every step runs, in the fixed order, inside the open's
// transaction. A table that cannot be created, or an error a step does not
// handle itself, ends the open so that no half-upgraded project is kept.
bool CVantrelDoc::UpgradeSchema(const TableProbes& probes)
{
    Database& db = *m_pDatabase;
    try {
        if (probes.Has(QStringLiteral("vtlInit")))
            UpgradeInitColumns(db);
        ProgramOptions defaults;
        bool bAll = CreateOlderTables(db, probes, m_host.options ? *m_host.options : defaults);
        bAll = CreateNewerTables(db, probes) && bAll;
        bAll = CreateFireSubunitsTable(db, m_flags) && bAll;
        UpgradeFireTable(db, m_flags);
        bAll = CreateRemainingTables(db, probes, m_host.programDir) && bAll;
        RunColumnUpgraders(db, m_flags, m_host.programDir,
                           m_host.nfdrs2016 && m_host.nfdrs2016->m_bHumid);
        return bAll && RenumberAgency6(db, m_host.programDir);
    } catch (const DbException& e) {
        ReportDBException(e);
        return false;
    }
}

// Options: an error is shown and the project opens with the values it has.
void CVantrelDoc::LoadOptions()
{
    Database& db = *m_pDatabase;
    ProgramOptions unowned;
    ProgramOptions& options = m_host.options ? *m_host.options : unowned;
    options.m_pOptionsOwner = this;
    try {
        LoadProgramOptions(db, options, m_bRunSaveOn);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    try {
        CheckBatchAutoSaveDir(db, m_strDbDir);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

bool CVantrelDoc::OpenWorkingSet()
{
    Database& db = *m_pDatabase;
    try {
        if (m_flags.m_bCheckDailyObs && RecomputeObservationHours(db))
            FlagDailyObservations(db);
        PurgeSavedRuns(db);

        auto set = std::make_unique<CVantrelSet>(&db);
        FitDescriptionColumn(db);
        set->Open(Recordset::dynaset);
        m_pMainSet = std::move(set);
        return true;
    } catch (const DbException& e) {
        ReportDBException(e);
        return false;
    }
}

void CVantrelDoc::OnCloseDocument()
{
    // The values belong to the project that loaded them last; another
    // project's row must not get them.
    if (m_host.options && m_host.options->m_pOptionsOwner == this) {
        if (IsConnected()) {
            try {
                WriteOptionsOnClose(*m_pDatabase, *m_host.options, m_bRunSaveOn);
            } catch (const DbException& e) {
                // The close goes on: the project must still close.
                ReportDBException(e);
            }
        }
        m_host.options->m_pOptionsOwner = nullptr;
    }
    DeleteRatingStateFiles(m_strDbDir);
}

int CVantrelDoc::DeleteRun(int runID)
{
    return DeleteSavedRun(*m_pDatabase, runID);
}

void CVantrelDoc::OnBatchEnableRunSaving()
{
    const BOOL bOn = m_bRunSaveOn ? 0 : 1;
    StoreRunSaving(*m_pDatabase, bOn);
    m_bRunSaveOn = bOn;
}
