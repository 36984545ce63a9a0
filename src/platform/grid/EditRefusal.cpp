/*
 * Queues words on the event loop with a zero timer, dropping a text already waiting.
 */
#include "platform/grid/EditRefusal.h"

#include "platform/feedback/Prompt.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <utility>

namespace {

// The words waiting for the event loop.
QStringList g_waiting;

} // namespace

void SayAfterEdit(const QString& text, const QObject* context,
                  std::function<void(const QString&)> say)
{
    const QPointer<const QObject> guard(context);
    // The guard reads null both without a context and after its deletion; this tells the two
    // apart.
    const bool bound = context != nullptr;
    auto shown = [guard, bound, say = std::move(say)](const QString& words) {
        if (say && (!bound || guard))
            say(words);
        else
            GetPrompt().Message(words);
    };
    if (!QCoreApplication::instance()) {
        shown(text);
        return;
    }
    if (g_waiting.contains(text))
        return;
    g_waiting << text;
    QTimer::singleShot(0, QCoreApplication::instance(), [text, shown] {
        // Removed before showing, so the same refusal raised while the message is open queues
        // again.
        g_waiting.removeOne(text);
        shown(text);
    });
}
