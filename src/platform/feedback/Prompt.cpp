/*
 * Routes messages and questions to one process-wide prompt, falling back to stderr while none is
 * installed. The scripted prompt records each call and hands out its queued answers in order.
 */
#include "platform/feedback/Prompt.h"

#include <atomic>
#include <cstdio>

namespace {

class StderrPrompt : public Prompt
{
public:
    void Message(const QString& text, MsgIcon) override
    {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    }
    int Question(const QString& text, MsgButtons buttons, MsgIcon icon) override
    {
        Message(text, icon);
        return FirstButton(buttons);
    }
};

StderrPrompt g_stderrPrompt;
// Not owned: an installed prompt must outlive every use of the reference GetPrompt returns.
std::atomic<Prompt*> g_prompt{nullptr};

} // namespace

int FirstButton(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return IDYES;
    case MsgButtons::RetryCancel:
        return IDRETRY;
    default:
        return IDOK;
    }
}

Prompt& GetPrompt()
{
    Prompt* p = g_prompt.load();
    return p ? *p : g_stderrPrompt;
}

Prompt* SetPrompt(Prompt* prompt)
{
    // Swapped in one atomic step, so the pointer returned is exactly the one replaced, even with
    // several threads installing.
    return g_prompt.exchange(prompt);
}

void ScriptedPrompt::Message(const QString& text, MsgIcon icon)
{
    std::lock_guard lock(m_mutex);
    m_shown.push_back({text, MsgButtons::Ok, icon});
}

int ScriptedPrompt::Question(const QString& text, MsgButtons buttons, MsgIcon icon)
{
    std::lock_guard lock(m_mutex);
    m_shown.push_back({text, buttons, icon});
    // The queued answer is not checked against the buttons offered.
    if (m_answers.empty())
        return FirstButton(buttons);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}
