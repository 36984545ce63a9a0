/*
 * Asks for the description of a run being saved and hands it back through the callback of run
 * saving. The installed callback shows the dialog, waits for the answer and returns true when it
 * replaced the text; on false the default text passed in is unchanged.
 */
#include "batch/ui/CRunSavePromptDialog.h"

#include "batch/ui/BatchUiHelpers.h"
#include "database/CRunSave.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QThread>
#include <QVBoxLayout>

CRunSavePromptDialog::CRunSavePromptDialog(QWidget* parent, const QString& text) : QDialog(parent)
{
    setProperty("helpPage", QStringLiteral("menu-batch.html#run-saving")); // the page F1 opens
    setWindowTitle(QStringLiteral("Enter a description for this report"));
    setObjectName(QStringLiteral("341"));
    auto* box = new QGroupBox(QStringLiteral("Description:"), this);
    auto* bl = new QVBoxLayout(box);
    m_pEdit = new QLineEdit(text, box);
    m_pEdit->setObjectName(QStringLiteral("1488"));
    bl->addWidget(m_pEdit);
    auto* use = batchui::Button(this, "Use this description", 1);
    use->setDefault(true);
    auto* fallback = batchui::Button(this, "Use default description", 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(use);
    buttons->addWidget(fallback);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    connect(use, &QPushButton::clicked, this, &QDialog::accept);
    // The default description goes through reject, so Escape has the same effect as this button.
    connect(fallback, &QPushButton::clicked, this, &QDialog::reject);
}

QString CRunSavePromptDialog::Text() const
{
    return m_pEdit->text();
}

void InstallRunDescriptionPrompt()
{
    SetRunDescriptionPrompt([](QString& text) {
        bool used = false;
        const auto ask = [&] {
            CRunSavePromptDialog dialog(QApplication::activeWindow(), text);
            // Blank input counts as no answer: three spaces trim to nothing, so text and used stay
            // untouched.
            if (dialog.exec() == QDialog::Accepted && !dialog.Text().trimmed().isEmpty()) {
                text = dialog.Text().trimmed();
                used = true;
            }
        };
        // Widgets may be used on the GUI thread alone. A blocking queued call to the own thread
        // would deadlock, hence the direct call; from a worker, blocking keeps the captured
        // references alive until the dialog has closed.
        if (QThread::currentThread() == qApp->thread())
            ask();
        else
            QMetaObject::invokeMethod(qApp, ask, Qt::BlockingQueuedConnection);
        return used;
    });
}
