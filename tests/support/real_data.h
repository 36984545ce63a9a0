#pragma once

// The real station and fire files kept beside the project's checkout, in
// shared/data/real; a test that reads one skips where they are not.

#include <QDir>
#include <QString>

inline QString RealDataFile(const QString& name)
{
    return QDir::cleanPath(QStringLiteral(VANTREL_TESTS_DIR "/../../shared/data/real/") + name);
}
