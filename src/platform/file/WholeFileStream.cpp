/*
 * Gathers stdio output in a growing memory buffer, which Commit closes, checks and hands to
 * WriteWholeFile in one piece.
 */
#include "platform/file/WholeFileStream.h"

#include "platform/file/WholeFile.h"

#include <QByteArray>

#include <cerrno>
#include <cstdlib>
#include <cstring>

WholeFileStream::WholeFileStream() : m_pFile(::open_memstream(&m_pBuffer, &m_nSize)) {}

WholeFileStream::~WholeFileStream()
{
    if (m_pFile)
        std::fclose(m_pFile);
    // The buffer outlives fclose and is freed here, committed or not.
    std::free(m_pBuffer);
}

bool WholeFileStream::Commit(const QString& path, QString* reason, WholeFileOutcome* outcome)
{
    if (outcome)
        *outcome = WholeFileOutcome::NotInPlace;
    if (!m_pFile) {
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(ENOMEM));
        return false;
    }
    // Read before fclose, which ends the stream.
    const bool failed = std::ferror(m_pFile) != 0;
    const bool closed = std::fclose(m_pFile) == 0;
    // Keeps the destructor from closing twice; another Commit then returns false.
    m_pFile = nullptr;
    if (failed || !closed) {
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(ENOMEM));
        return false;
    }
    // Pointer and size are final only after fclose; the bytes are not copied.
    return WriteWholeFile(path, QByteArray::fromRawData(m_pBuffer, qsizetype(m_nSize)), reason,
                          outcome);
}
