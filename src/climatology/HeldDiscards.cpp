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
#include <unistd.h>

namespace {

// Whether the file fd has open holds exactly bytes; *reason gets why not.
bool HoldsExactly(int fd, const QByteArray& bytes, QString* reason)
{
    QByteArray read;
    char buffer[16384];
    for (;;) {
        const ssize_t n = GetWholeFileCalls().read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *reason = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (n == 0)
            break;
        read.append(buffer, qsizetype(n));
        if (read.size() > bytes.size())
            break;
    }
    if (read == bytes)
        return true;
    *reason = QStringLiteral("Another file stands at its name.");
    return false;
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
    // bytes just written are taken for the listing.
    const int fd = GetWholeFileCalls().open(QFile::encodeName(claimedPath).constData(),
                                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0) {
        SayDiscardsNotWritten(claimedPath, QString::fromLocal8Bit(std::strerror(errno)));
        return held;
    }
    if (!HoldsExactly(fd, listing, &reason)) {
        GetWholeFileCalls().close(fd);
        SayDiscardsNotWritten(claimedPath, reason);
        return held;
    }
    held.m_path = claimedPath;
    held.m_fd = fd;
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
