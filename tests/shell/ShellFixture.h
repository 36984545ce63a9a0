#pragma once

// A started main program in a temporary program folder: its own settings
// file, message boxes and file dialogs answered from scripts, and everything
// put back afterwards.
#include "app/ProgramWiring.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "shell/CVantrelApp.h"
#include "platform/feedback/ProgressSink.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CVantrelWinApp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>

#include "shell/ReportCommand.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

struct ShownBox
{
    QString text;
    MsgButtons buttons;
    MsgIcon icon;
};

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_startDir = QDir::currentPath();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Path("settings"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Path("settings"));
        QDir().mkpath(Path("bin"));
        m_previousBox = SetMessageBoxHook([this](const QString& text, MsgButtons b, MsgIcon i) {
            m_boxes.push_back({text, b, i});
            if (m_answers.empty())
                return FirstButton(b);
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
        m_previousFile = SetFileDialogHook([this](const FileDialogRequest& r) {
            m_requests.push_back(r);
            if (m_fileAnswers.empty())
                return QString();
            const QString answer = m_fileAnswers.front();
            m_fileAnswers.pop_front();
            return answer;
        });
        m_app = std::make_unique<CVantrelWinApp>(ProgramWiring());
    }

    void TearDown() override
    {
        if (m_app)
            m_app->CloseAllDocuments();
        if (m_app) {
            delete m_app->m_pMainWnd;
            m_app->m_pMainWnd = nullptr;
            m_app->ExitInstance();
        } else {
            theApp.ExitEngine();
        }
        Flush();
        m_app.reset();
        theApp.m_strDataDir.clear();
        theApp.m_strLastDir.clear();
        theApp.m_strProgramDir.clear();
        theApp.m_strStartDir.clear();
        SetMessageBoxHook(m_previousBox);
        SetFileDialogHook(m_previousFile);
        SetPrompt(nullptr);
        SetProgressRunner({});
        SetClimCompilerFactory({});
        SetDbErrorReporter({});
        QDir::setCurrent(m_startDir);
    }

    QString Path(const QString& name) const { return m_tmp.filePath(name); }

    // Starts the program with bin/ as its folder, which holds the built
    // master as an installed program does (the seven missing pocket card
    // bitmaps give their messages, which are then forgotten).
    CMainFrame* Start()
    {
        const QString master = Path("bin/vantrel5.vtl");
        if (!QFile::exists(master)) {
            EXPECT_TRUE(QFile::copy(BuiltMaster(), master))
                << "no master database at " << BuiltMaster().toStdString();
        }
        EXPECT_TRUE(m_app->InitInstance(Path("bin")));
        Flush();
        m_boxes.clear();
        return Main();
    }

    CMainFrame* Main() const { return dynamic_cast<CMainFrame*>(m_app->m_pMainWnd); }

    // The master database the build makes in the program folder.
    static QString BuiltMaster()
    {
        QString bin = qEnvironmentVariable("VANTREL_BIN_DIR");
        if (bin.isEmpty())
            bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
        return bin + QStringLiteral("/vantrel5.vtl");
    }

    // A project file: a copy of the built master, which opens as it is.
    QString MakeProject(const QString& name)
    {
        const QString path = Path(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(BuiltMaster(), path))
            << "no master database at " << BuiltMaster().toStdString();
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        return path;
    }

    // A project whose working set passes the checks of the main view: one
    // station with one day of weather, the summer of 2001.
    QString MakeStationProject(const QString& name)
    {
        const QString path = MakeProject(name);
        Database db;
        db.Open(path);
        db.ExecuteSQL(QStringLiteral("INSERT INTO WxStation (StationID, Name, NFDRSFM, SlopeCls, ClimateCls, "
                                     "LatDegrees) VALUES ('100101', 'Pine', 'G', 2, 3, 45)"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, DailyObs, Temp, RH, WS) VALUES "
                                     "('100101', '2001-07-01 13:00:00', 1, 80, 20, 5)"));
        db.ExecuteSQL(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = '100101', StartYear = 2001, "
                                     "EndYear = 2001, PeriodLength = '1', StartMonth = 'June', StartDay = 1, "
                                     "EndMonth = 'August', EndDay = 31"));
        return path;
    }

    // Puts the built master into the program folder.
    void InstallMaster()
    {
        const QString master = theApp.m_strProgramDir + QStringLiteral("/vantrel5.vtl");
        QFile::remove(master);
        ASSERT_TRUE(QFile::copy(BuiltMaster(), master));
    }

    // One value of a project file, read with a connection of its own.
    static QVariant Query(const QString& path, const QString& sql)
    {
        Database db;
        db.Open(path);
        QVariant value;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db.Handle(), sql.toUtf8().constData(), -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
        return value;
    }
    static void Execute(const QString& path, const QString& sql)
    {
        Database db;
        db.Open(path);
        db.ExecuteSQL(sql);
    }

    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Runs what the event loop has queued, deferred deletes included.
    static void Flush()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    QTemporaryDir m_tmp;
    QString m_startDir;
    std::unique_ptr<CVantrelWinApp> m_app;
    std::vector<ShownBox> m_boxes;
    std::deque<int> m_answers;
    std::vector<FileDialogRequest> m_requests;
    std::deque<QString> m_fileAnswers;
    MessageBoxHook m_previousBox;
    FileDialogHook m_previousFile;
};
