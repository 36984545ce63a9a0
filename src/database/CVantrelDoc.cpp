#include "database/CVantrelDoc.h"

#include "database/CVantrelSet.h"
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
#include "platform/feedback/Prompt.h"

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
    GetPrompt().Message(QString::asprintf(format, value.toUtf8().constData()));
}

// An SQLite file starts with this; an empty file is an empty database.
bool LooksLikeProject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // let the connection say what is wrong
    const QByteArray head = file.read(16);
    return head.isEmpty() || head == QByteArray("SQLite format 3\0", 16);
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
        Tell("Error: The file is not a Vantrel project:\n%s", Native(path));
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

    // The open changes the current folder: from here on the name must not
    // depend on it.
    const QString file = QFileInfo(path).absoluteFilePath();
    m_pMainSet.reset(); // it must not outlive the connection it was built on
    if (!Connect(file))
        return false;
    Database& db = *m_pDatabase;

    if (m_host.onConnected)
        m_host.onConnected(file, m_strDbDir);
    SetTempReportFolder(m_strDbDir);
    QDir::setCurrent(m_strDbDir);

    m_flags = SchemaFlags();
    TableProbes probes;
    probes.Run(db);
    ProgramOptions defaults;
    CreateOlderTables(db, probes, m_host.options ? *m_host.options : defaults);

    if (probes.NewerTableMissing()) {
        m_flags.m_bUpgraded = true;
        const int answer = GetPrompt().Question(
            QStringLiteral("Upgrade this database to version 5?\n\n(After upgrade, this database "
                           "cannot be opened with previous versions of VTL.\nIf this is a v3 "
                           "database, a backup copy will be retained.)"),
            MsgButtons::YesNo);
        if (answer != IDYES)
            return false;
        // No upgrade without a copy to go back to.
        QString error;
        if (!MakeUpgradeBackup(file, &error)) {
            GetPrompt().Message(QString::asprintf(
                "Error: Could not make a backup copy of the database:\n%s\n\n%s\n\n"
                "The database was not upgraded.",
                Native(UpgradeBackupPath(file)).toUtf8().constData(), error.toUtf8().constData()));
            return false;
        }
    }

    if (!UpgradeSchema(probes))
        return false;
    LoadOptions();
    if (!OpenWorkingSet())
        return false;

    if (m_flags.m_bUpgraded || m_flags.m_bCauseFlagAdded) {
        IndexOldFireTable(db);
        Tell("Updated database: %s\n\nThis database has been updated to Vantrel v5 ",
             Native(db.GetDatabaseName()));
    }
    if (!probes.Has(QStringLiteral("Fires")) && !CreateFiresTable(db))
        GetPrompt().Message(QStringLiteral("Error creating Fires table"));
    return true;
}

// Tables and columns: what a step does not handle itself ends the open with
// its error shown, so no half-upgraded project is worked on.
bool CVantrelDoc::UpgradeSchema(const TableProbes& probes)
{
    Database& db = *m_pDatabase;
    try {
        CreateNewerTables(db, probes);
        UpgradeFireTable(db, m_flags);
        CreateRemainingTables(db, probes, m_host.programDir);
        RunColumnUpgraders(db, m_flags, m_host.programDir,
                           m_host.nfdrs2016 && m_host.nfdrs2016->m_bHumid);
        return RenumberAgency6(db, m_host.programDir);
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
