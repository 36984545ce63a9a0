/*
 * Translates the program's icon, button and answer codes to and from QMessageBox and shows the box
 * modally, unless an installed hook answers in its place. Engine prompts and database errors are
 * carried to the GUI thread first and end in the same AppMessageBox call, so a hook sees them too.
 */
#include "platform/ui/MessageBox.h"

#include "platform/db/DbException.h"
#include "platform/ui/GuiCall.h"

#include <QApplication>
#include <QMessageBox>

#include <mutex>

namespace {

std::mutex g_hookMutex;
MessageBoxHook g_hook;

QMessageBox::Icon ToIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Stop:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ToButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

// Cancel falls to the default along with any button not listed, so an unexpected result counts as
// a refusal, not as consent.
int ToAnswer(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Retry:
        return IDRETRY;
    default:
        return IDCANCEL;
    }
}

// Engine prompts: a message box on the GUI thread, whichever thread asks.
class GuiPrompt : public Prompt
{
public:
    void Message(const QString& text, MsgIcon icon) override
    {
        CallOnGuiThread([&] { AppMessageBox(text, MsgButtons::Ok, icon); });
    }
    int Question(const QString& text, MsgButtons buttons, MsgIcon icon) override
    {
        int answer = IDCANCEL;
        // The lambda writes answer by reference, so the call must not return before the box is
        // closed.
        CallOnGuiThread([&] { answer = AppMessageBox(text, buttons, icon); });
        return answer;
    }
};

GuiPrompt g_guiPrompt;

} // namespace

int AppMessageBox(const QString& text, MsgButtons buttons, MsgIcon icon, QWidget* parent)
{
    MessageBoxHook hook;
    {
        // Copied under the lock but called after its release: the mutex is not recursive, so a
        // hook that itself calls AppMessageBox or SetMessageBoxHook would otherwise deadlock.
        std::lock_guard lock(g_hookMutex);
        hook = g_hook;
    }
    if (hook)
        return hook(text, buttons, icon);
    QMessageBox box(ToIcon(icon), QApplication::applicationName(), text, ToButtons(buttons),
                    parent ? parent : QApplication::activeWindow());
    return ToAnswer(box.exec());
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    std::lock_guard lock(g_hookMutex);
    // After the swap the parameter holds the previous hook, which the caller can pass back later
    // to restore it.
    std::swap(g_hook, hook);
    return hook;
}

void InstallGuiReporters()
{
    SetPrompt(&g_guiPrompt);
    SetDbErrorReporter([](const QString& text) {
        CallOnGuiThread([&] { AppMessageBox(text, MsgButtons::Ok, MsgIcon::Exclamation); });
    });
}
