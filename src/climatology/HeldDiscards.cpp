#include "climatology/HeldDiscards.h"

#include "climatology/ClimReportFrame.h"
#include "climatology/DiscardsFile.h"
#include "database/common/TempReportFile.h"
#include "platform/file/FileIdentity.h"
#include "platform/file/ShownFile.h"
#include "platform/file/WholeFileCalls.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class ReadBack { Same, Failed, Other };

// Whether the file fd has open holds exactly bytes; *reason gets why not.
ReadBack ReadBackFrom(int fd, const QByteArray& bytes, QString* reason)
{
    QByteArray read;
    char buffer[16384];
    for (;;) {
        const ssize_t n = GetWholeFileCalls().read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *reason = QString::fromLocal8Bit(std::strerror(errno));
            return ReadBack::Failed;
        }
        if (n == 0)
            break;
        read.append(buffer, qsizetype(n));
        if (read.size() > bytes.size())
            break;
    }
    if (read == bytes)
        return ReadBack::Same;
    *reason = QStringLiteral("Another file stands at its name.");
    return ReadBack::Other;
}

// Removes the file pin holds while path still names it and it has the size
// written: what this run wrote and could not read back is not kept.
bool RemovePinned(const QByteArray& path, int pin, qsizetype size)
{
    struct stat st {};
    if (pin < 0 || GetWholeFileCalls().fstat(pin, &st) != 0 || st.st_size != size ||
        !PathIsHeldFile(path.constData(), pin))
        return false;
    return GetWholeFileCalls().unlink(path.constData()) == 0;
}

void Close(int fd)
{
    if (fd >= 0)
        GetWholeFileCalls().close(fd);
}

} // namespace

HeldDiscards::~HeldDiscards()
{
    LetGo();
}

HeldDiscards::HeldDiscards(HeldDiscards&& other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1))
{
}

HeldDiscards& HeldDiscards::operator=(HeldDiscards&& other) noexcept
{
    if (this != &other) {
        LetGo();
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void HeldDiscards::LetGo()
{
    if (m_fd >= 0)
        GetWholeFileCalls().close(m_fd);
    m_fd = -1;
    m_path.clear();
}

HeldDiscards HeldDiscards::Write(const QString& claimedPath, const QByteArray& listing)
{
    HeldDiscards held;
    QString reason;
    if (!WriteShownFile(claimedPath, listing, &reason)) {
        AbandonTempReportFileName(claimedPath);
        SayDiscardsNotWritten(claimedPath, reason);
        return held;
    }
    ReleaseTempReportFileName(claimedPath);
    // From here the file is known by a descriptor on it, and only the
    // bytes just written are taken for the listing. The name is pinned
    // first, without reading, so a listing that cannot be read back goes
    // again rather than staying in the folder for good.
    const QByteArray path = QFile::encodeName(claimedPath);
    const int pin = GetWholeFileCalls().open(path.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0);
    const int fd = GetWholeFileCalls().open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    const ReadBack got = fd < 0 ? ReadBack::Failed : ReadBackFrom(fd, listing, &reason);
    if (got == ReadBack::Same) {
        Close(pin);
        held.m_path = claimedPath;
        held.m_fd = fd;
        return held;
    }
    Close(fd);
    // Another program's file at the name is left as it is.
    const bool removed = got == ReadBack::Failed && RemovePinned(path, pin, listing.size());
    Close(pin);
    SayDiscardsNotReadBack(claimedPath, reason, removed);
    return held;
}

bool HeldDiscards::StillHeld() const
{
    return m_fd >= 0 && PathIsHeldFile(QFile::encodeName(m_path).constData(), m_fd);
}

void HeldDiscards::Remove()
{
    if (StillHeld())
        GetWholeFileCalls().unlink(QFile::encodeName(m_path).constData());
    LetGo();
}
