#pragma once

#include "platform/file/WholeFile.h"

#include <QString>

#include <cstdio>

// A stdio stream for writers that write a file piece by piece: what they
// write gathers in memory, and Commit puts it into the file whole with
// WriteWholeFile, so a failed write never leaves a cut file behind.
class WholeFileStream
{
public:
    WholeFileStream();
    ~WholeFileStream(); // drops what was not committed
    WholeFileStream(const WholeFileStream&) = delete;
    WholeFileStream& operator=(const WholeFileStream&) = delete;

    // Null when no memory could be had for it.
    FILE* File() const { return m_pFile; }
    // Closes the stream and writes what it holds as the whole content of
    // path. False when the stream had failed or the file could not be
    // written (path is then as it was, unless *outcome says NotDurable);
    // *reason gets the system's words.
    bool Commit(const QString& path, QString* reason = nullptr,
                WholeFileOutcome* outcome = nullptr);

private:
    FILE* m_pFile = nullptr;
    char* m_pBuffer = nullptr;
    size_t m_nSize = 0;
};
