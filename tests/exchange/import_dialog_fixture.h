#pragma once

// The import dialog tests: a project open in a document, file dialogs
// answered from m_files, messages scripted, and modal dialogs driven from
// the event loop.

#include "import_fixture.h"

#include "database/CVantrelDoc.h"
#include "database/common/TempReportFile.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/FileDialog.h"
#include "shell/CVantrelApp.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

namespace importtest {

// Runs act on the first modal dialog that shows up (one with a child of
// that name, when given), from the event loop.
inline void OnNextModal(std::function<void(QWidget*)> act, const QString& child = QString())
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act, child] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && (child.isEmpty() || w->findChild<QWidget*>(child))) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

inline void Click(QWidget* dialog, int id)
{
    dialog->findChild<QPushButton*>(QString::number(id))->click();
}

class ImportDialogDb : public ImportDb
{
protected:
    void SetUp() override
    {
        ImportDb::SetUp();
        OpenProject();
    }
    void TearDown() override
    {
        SetFileDialogHook(m_previousHook);
        ImportDb::TearDown();
    }
    // The project open in m_doc, the file dialogs answered; for a SetUp
    // that changes the project first.
    void OpenProject()
    {
        ASSERT_TRUE(m_doc.Connect(m_dir.filePath(QStringLiteral("project.vtdb"))));
        SetTempReportFolder(m_dir.path());
        m_previousHook = SetFileDialogHook([this](const FileDialogRequest& r) {
            m_requests.push_back(r);
            return m_files;
        });
    }

    CVantrelDoc m_doc{theApp.GetProjectHost()};
    QString m_files;
    std::vector<FileDialogRequest> m_requests;
    FileDialogHook m_previousHook;
    ScriptedPrompt m_prompt;
    ScopedPrompt m_usePrompt{&m_prompt};
};

} // namespace importtest
