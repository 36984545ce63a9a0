#include "database/ProjectFiles.h"

#include "database/Leftovers.h"
#include "database/ProjectHold.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFile.h"
#include "platform/file/WholeFileRename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// What SQLite keeps beside a database while it is written to.
const char* const kSideFiles[] = {"-journal", "-wal", "-shm"};

bool Fail(QString* pError, const QString& text)
{
    if (pError)
        *pError = text;
    return false;
}

bool HasSideFiles(const QString& path)
{
    for (const char* suffix : kSideFiles) {
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            return true;
    }
    return false;
}

// The file a link names, through every link on the way: a project is
// replaced where it really is, and a link to it stays a link.
QString FollowLinks(const QString& path)
{
    QFileInfo info(path);
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

// Reserves an empty file with a name of its own in the folder of target,
// for a copy that is renamed onto target once it is complete. What killed
// runs left there goes first.
bool ReserveBeside(const QString& target, QString& reserved, QString* pError)
{
    const QFileInfo info(target);
    RemoveLeftovers(info.absolutePath());
    LeftoverTemplate name = CompactCopyTemplate(info.absoluteFilePath());
    QTemporaryFile file(name.Pattern());
    file.setAutoRemove(false);
    const bool made = file.open();
    // The copy keeps its folder's marker while it stands.
    if (made)
        name.Made(file.fileName());
    if (!made)
        return Fail(pError,
                    QStringLiteral("Could not create a file in %1:\n%2")
                        .arg(QDir::toNativeSeparators(info.absolutePath()), file.errorString()));
    reserved = file.fileName();
    return true;
}

// VACUUM INTO an empty or missing file, which is checked to open as a database.
bool VacuumInto(const QString& source, const QString& target, QString* pError)
{
    try {
        {
            Database db;
            db.Open(source);
            db.ExecuteSQL(QStringLiteral("VACUUM INTO ?"), {target});
        }
        Database copy;
        copy.Open(target);
        return true;
    } catch (const DbException& e) {
        return Fail(pError, e.m_strError);
    }
}

// Puts the finished copy under target in one step: over the file there,
// which gives the copy its mode, or only while the name is still free. The
// outcome is NotInPlace until the rename is done; the copy is then no longer
// the caller's to remove.
bool PutInPlace(const QString& copy, const QString& target, CopyOnto onto,
                QFileDevice::Permissions permissions, QString* pError, WholeFileOutcome& outcome)
{
    outcome = WholeFileOutcome::NotInPlace;
    QFile::setPermissions(copy, permissions);
    // The copy is on the disk before it takes the name.
    QString reason;
    if (!SyncWholeFile(copy, &reason))
        return Fail(pError, reason);
    // The copy lies beside target, so the rename never crosses file systems.
    const QByteArray from = QFile::encodeName(copy);
    const QByteArray to = QFile::encodeName(target);
    const int error = onto == CopyOnto::FreeNameOnly ? RenameIfFree(from.constData(), to.constData())
                                                     : RenameTakingTargetMode(from.constData(), to.constData());
    if (error == EEXIST && onto == CopyOnto::FreeNameOnly)
        return Fail(pError, QStringLiteral("A file of that name was made while the copy was written, "
                                           "and is kept:\n%1")
                                .arg(QDir::toNativeSeparators(target)));
    if (error)
        return Fail(pError, QString::fromLocal8Bit(std::strerror(error)));
    // The new name lasts a power cut only once its folder is synced.
    outcome = WholeFileOutcome::NotDurable;
    if (!SyncFolderOf(target, &reason))
        return Fail(pError, NotDurableMessage(target, reason));
    outcome = WholeFileOutcome::Durable;
    return true;
}

bool CompactInPlace(const QString& linkOrPath, QString* pError, WholeFileOutcome& outcome)
{
    const QString path = FollowLinks(linkOrPath);
    const QFileInfo info(path);
    if (!info.isFile())
        return Fail(
            pError,
            QStringLiteral("Could not find file '%1'.").arg(QDir::toNativeSeparators(linkOrPath)));
    // Held until the copy is in place: no program opens the old file meanwhile.
    ProjectHold hold;
    if (!hold.Take(path, ProjectHold::Kind::Exclusive, pError))
        return false;
    QString copy;
    if (!ReserveBeside(path, copy, pError))
        return false;
    bool bDone = VacuumInto(path, copy, pError);
    // Open and closed again, the project has no journal left unless someone
    // else is writing to it.
    if (bDone && HasSideFiles(path))
        bDone = Fail(pError, QStringLiteral("The project is in use by another program."));
    if (bDone)
        bDone = PutInPlace(copy, path, CopyOnto::Replace, info.permissions(), pError, outcome);
    if (outcome == WholeFileOutcome::NotInPlace)
        QFile::remove(copy);
    return bDone;
}

bool CopyInPlace(const QString& source, const QString& target, QString* pError, WholeFileOutcome& outcome)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (!from.isFile())
        return Fail(
            pError,
            QStringLiteral("Could not find file '%1'.").arg(QDir::toNativeSeparators(source)));
    if (to.exists() && to.canonicalFilePath() == from.canonicalFilePath())
        return Fail(pError, QStringLiteral("A project cannot be saved over itself."));
    if (!to.absoluteDir().exists())
        return Fail(pError, QStringLiteral("The folder does not exist:\n%1")
                                .arg(QDir::toNativeSeparators(to.absolutePath())));
    // A link at the target is replaced, as every writer of the program does;
    // a pipe, a device or a folder cannot take a project.
    if (!to.isSymLink() && to.exists() && !to.isFile())
        return Fail(pError,
                    QStringLiteral("Not a file:\n%1").arg(QDir::toNativeSeparators(target)));
    if (!JournalNameFits(target, pError))
        return false;
    // A file there is held until the copy has replaced it; a free name is
    // taken only while it is still free.
    ProjectHold hold;
    if (to.exists() && !hold.Take(target, ProjectHold::Kind::Exclusive, pError))
        return false;
    const CopyOnto onto = to.exists() || to.isSymLink() ? CopyOnto::Replace : CopyOnto::FreeNameOnly;

    QString copy;
    if (!ReserveBeside(target, copy, pError))
        return false;
    bool bDone = VacuumInto(source, copy, pError);
    if (bDone) {
        for (const char* suffix : kSideFiles) {
            const QString side = target + QLatin1String(suffix);
            if (QFileInfo::exists(side) && !QFile::remove(side)) {
                bDone = Fail(pError, QStringLiteral("The file is in use:\n%1")
                                         .arg(QDir::toNativeSeparators(target)));
                break;
            }
        }
    }
    // A file replaced keeps its permissions; a new one gets the project's.
    if (bDone)
        bDone = PutInPlace(copy, target, onto, from.permissions(), pError, outcome);
    if (outcome == WholeFileOutcome::NotInPlace)
        QFile::remove(copy);
    return bDone;
}

} // namespace

bool WriteCompactedCopy(const QString& source, const QString& target, QString* pError)
{
    if (QFileInfo::exists(target))
        return Fail(
            pError,
            QStringLiteral("The file already exists:\n%1").arg(QDir::toNativeSeparators(target)));
    if (VacuumInto(source, target, pError))
        return true;
    QFile::remove(target);
    return false;
}


bool CompactProject(const QString& linkOrPath, QString* pError, WholeFileOutcome* pOutcome)
{
    WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
    const bool bDone = CompactInPlace(linkOrPath, pError, outcome);
    if (pOutcome)
        *pOutcome = outcome;
    return bDone;
}

bool CopyProjectTo(const QString& source, const QString& target, QString* pError, WholeFileOutcome* pOutcome)
{
    WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
    const bool bDone = CopyInPlace(source, target, pError, outcome);
    if (pOutcome)
        *pOutcome = outcome;
    return bDone;
}

bool JournalNameFits(const QString& path, QString* pError)
{
    // SQLite keeps its journal beside the file a link names.
    const QFileInfo info(path);
    const QString file = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QFileInfo real(file);
    const long longest = ::pathconf(QFile::encodeName(real.absolutePath()).constData(), _PC_NAME_MAX);
    const long nameMax = longest > 0 ? longest : 255;
    const qsizetype suffix = qstrlen("-journal");
    const qsizetype bytes = QFile::encodeName(real.fileName()).size();
    if (bytes + suffix <= nameMax)
        return true;
    return Fail(pError,
                QStringLiteral("The project name is too long:\n%1\n\nThe project needs a journal file beside it "
                               "named like it with \"-journal\" added, and this folder takes names of at most "
                               "%2 bytes. Choose a name of at most %3 bytes.")
                    .arg(QDir::toNativeSeparators(path))
                    .arg(nameMax)
                    .arg(nameMax - suffix));
}
