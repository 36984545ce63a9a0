/*
 * Gives a test a writable project database of its own, copied from the built master into a
 * temporary folder.
 */
#pragma once

#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A project file copied from the built master, in a folder of its own.
class ProjectDb
{
public:
    ProjectDb()
    {
        EXPECT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("project.vtdb"));
        EXPECT_TRUE(QFile::copy(Master(), path)) << "no master at " << Master().toStdString();
        // The copy inherits the master's permissions, so a read-only master would give a project
        // that cannot be written.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        m_db.Open(path);
    }

    static QString Master()
    {
        QString bin = qEnvironmentVariable("VANTREL_BIN_DIR");
        if (bin.isEmpty())
            bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
        return bin + QStringLiteral("/vantrel5.vtl");
    }

    Database* db() { return &m_db; }
    void Exec(const QString& sql) { m_db.ExecuteSQL(sql); }
    QString Dir() const { return m_dir.path(); }

private:
    // Declared before m_db so that the database is destroyed first and the folder removed after
    // it.
    QTemporaryDir m_dir;
    Database m_db;
};
