#pragma once

// Watches the application's windows for a test: every top-level dialog that
// shows is recorded and closed again (after an optional script for its class
// ran on it), and a popup menu can be answered with the keys a user presses.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <functional>
#include <map>
#include <vector>

class DialogWatch : public QObject
{
public:
    using Script = std::function<void(QDialog*)>;

    DialogWatch() { qApp->installEventFilter(this); }
    ~DialogWatch() override { qApp->removeEventFilter(this); }

    // The next dialog of this class gets the script before it is closed.
    void OnNext(const char* className, Script script) { m_scripts[QByteArray(className)] = std::move(script); }

    // Every dialog still open after its class's script gets this one before
    // it is closed.
    void OnEvery(Script script) { m_every = std::move(script); }

    // The next popup menu: its enabled items are recorded, then the item of
    // this index (among the enabled ones) is chosen, or the menu closed (-1).
    void AnswerMenu(int index)
    {
        m_menuIndex = index;
        m_menuTexts.clear();
        m_menuSeen = false;
    }

    std::vector<QString> m_shown;    // "class: title" of each dialog shown
    std::vector<QString> m_menuTexts; // the enabled items of the last popup
    bool m_menuSeen = false;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !object->isWidgetType())
            return false;
        if (auto* menu = qobject_cast<QMenu*>(object)) {
            if (menu->parentWidget() && qobject_cast<QMenu*>(menu->parentWidget()))
                return false; // a submenu
            OnMenu(menu);
            return false;
        }
        auto* dialog = qobject_cast<QDialog*>(object);
        if (!dialog || !dialog->isWindow())
            return false;
        const QByteArray name = dialog->metaObject()->className();
        m_shown.push_back(QString::fromLatin1(name) + QStringLiteral(": ") + dialog->windowTitle());
        Script script;
        if (auto it = m_scripts.find(name); it != m_scripts.end()) {
            script = std::move(it->second);
            m_scripts.erase(it);
        }
        QPointer<QDialog> guard(dialog);
        QMetaObject::invokeMethod(
            dialog,
            [guard, script, every = m_every] {
                if (guard && script)
                    script(guard);
                if (guard && guard->isVisible() && every)
                    every(guard);
                if (guard && guard->isVisible())
                    guard->reject();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    void OnMenu(QMenu* menu)
    {
        if (m_menuSeen)
            return;
        m_menuSeen = true;
        std::vector<QPointer<QAction>> enabled;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isEnabled() && a->isVisible()) {
                m_menuTexts.push_back(a->text());
                enabled.emplace_back(a);
            }
        QPointer<QAction> chosen = m_menuIndex >= 0 && m_menuIndex < int(enabled.size()) ? enabled[m_menuIndex]
                                                                                          : nullptr;
        QPointer<QMenu> guard(menu);
        QMetaObject::invokeMethod(
            menu,
            [guard, chosen] {
                if (!guard)
                    return;
                if (!chosen) {
                    QTest::keyClick(guard, Qt::Key_Escape);
                    return;
                }
                // The item under the keyboard, then Enter.
                guard->setActiveAction(chosen);
                QTest::keyClick(guard, Qt::Key_Return);
            },
            Qt::QueuedConnection);
    }

    std::map<QByteArray, Script> m_scripts;
    Script m_every;
    int m_menuIndex = -1;
};
