#pragma once

#include <QString>

#include <functional>

class QObject;

// Says why a grid refused an edited value, once the edit is over. Said
// inside the edit's commit, a message box would run an event loop that can
// end the edit and delete the editor the commit still uses; so the words
// wait for the event loop, and the same words waiting are said once. say
// (the program's prompt when empty or when context has gone) shows them.
void SayAfterEdit(const QString& text, const QObject* context = nullptr,
                  std::function<void(const QString&)> say = {});
