#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// Buttons and icons of a message to the user, and the answers, numbered as
// the program has always numbered them.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Information, Exclamation, Stop, Question };
enum MsgAnswer {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7
};

// How engine code reaches the user: a message, or a question with buttons.
// The GUI answers with a message box on the GUI thread (from any thread);
// tests answer from a script.
class Prompt
{
public:
    virtual ~Prompt() = default;

    // Shows a text with an OK button.
    virtual void Message(const QString& text, MsgIcon icon = MsgIcon::None) = 0;
    // Asks and returns the button chosen (IDOK, IDCANCEL, IDYES, ...).
    virtual int Question(const QString& text, MsgButtons buttons, MsgIcon icon = MsgIcon::None) = 0;
};

// The prompt engine code uses. Never null: until one is installed, messages
// go to stderr and every question takes its first button.
Prompt& GetPrompt();
// Installs a prompt (nullptr restores the default) and returns the previous
// one; the caller keeps ownership of both.
Prompt* SetPrompt(Prompt* prompt);

// A prompt that records what it was shown and answers from a script; with
// the script used up it answers with the first button of the question.
// It may be asked from a worker thread; read m_shown once the work is done.
class ScriptedPrompt : public Prompt
{
public:
    struct Shown
    {
        QString text;
        MsgButtons buttons;
        MsgIcon icon;
    };

    void Message(const QString& text, MsgIcon icon = MsgIcon::None) override;
    int Question(const QString& text, MsgButtons buttons, MsgIcon icon = MsgIcon::None) override;

    void Answer(int answer)
    {
        std::lock_guard lock(m_mutex);
        m_answers.push_back(answer);
    }

    std::vector<Shown> m_shown; // messages and questions, in order
    std::deque<int> m_answers;

private:
    std::mutex m_mutex;
};

// Installs a prompt for the life of a scope.
class ScopedPrompt
{
public:
    explicit ScopedPrompt(Prompt* prompt) : m_previous(SetPrompt(prompt)) {}
    ~ScopedPrompt() { SetPrompt(m_previous); }
    ScopedPrompt(const ScopedPrompt&) = delete;
    ScopedPrompt& operator=(const ScopedPrompt&) = delete;

private:
    Prompt* m_previous;
};

// What stands in for the message box (tests, scripted runs): given the text,
// buttons and icon, returns the answer. The window side installs it with
// SetMessageBoxHook (platform/ui/MessageBox.h).
using MessageBoxHook = std::function<int(const QString& text, MsgButtons buttons, MsgIcon icon)>;

// The first button of a set: what a default answer means.
int FirstButton(MsgButtons buttons);
