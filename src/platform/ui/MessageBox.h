#pragma once

#include "platform/feedback/Prompt.h"

#include <QString>

#include <functional>

class QWidget;

// The one way the program shows a message box. Returns the button chosen
// (IDOK, IDCANCEL, IDYES, IDNO, ...). GUI thread only; other threads go
// through GetPrompt(). Tests replace the box with a hook so nothing modal
// stands in their way.
int AppMessageBox(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                  MsgIcon icon = MsgIcon::None, QWidget* parent = nullptr);

// Installs a hook (an empty one restores the real box); returns the old one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Makes engine code reach the user through message boxes on the GUI thread:
// installs the GUI prompt, and a database error reporter that shows the
// error text with the exclamation icon. Call once the application exists.
void InstallGuiReporters();
