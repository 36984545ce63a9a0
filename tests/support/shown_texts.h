#pragma once

// The texts a scripted prompt was shown, in order.

#include "platform/feedback/Prompt.h"

#include <QStringList>

inline QStringList ShownTexts(const ScriptedPrompt& prompt)
{
    QStringList texts;
    for (const ScriptedPrompt::Shown& shown : prompt.m_shown)
        texts << shown.text;
    return texts;
}
