#pragma once

// Ends a cell's edit each way a user can, with every message shown in a
// real message box: its own event loop runs while the edit ends.

#include "platform/feedback/Prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

enum class EditEnd { Enter, Tab, ShiftTab, ClickElsewhere, Escape, CloseWindow };

struct EditEndCase
{
    const char* name;
    EditEnd end;
    bool commits; // whether the typed value reaches the cell
};

inline const EditEndCase kEditEnds[] = {
    {"Enter", EditEnd::Enter, true},
    {"Tab", EditEnd::Tab, true},
    {"Shift+Tab", EditEnd::ShiftTab, true},
    {"a click elsewhere", EditEnd::ClickElsewhere, true},
    {"Escape", EditEnd::Escape, false},
    {"closing the window", EditEnd::CloseWindow, true},
};

// Messages through the program's prompt, each in a real modal box.
class RealBoxPrompt : public Prompt
{
public:
    void Message(const QString& text, MsgIcon) override
    {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vantrel"), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }
    int Question(const QString& text, MsgButtons buttons, MsgIcon icon) override
    {
        Message(text, icon);
        return FirstButton(buttons);
    }
};

// While it lives, presses OK on every message box that shows, as soon as it
// is the modal window, and keeps its text.
class BoxPresser
{
public:
    BoxPresser()
    {
        m_poll.setInterval(0);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == m_last)
                return;
            // First the box takes the focus, as a window manager gives it,
            // and the focus leaves the cell's editor; OK at the next look.
            if (box != m_focused) {
                m_focused = box;
                if (onShow)
                    onShow();
                QApplication::setActiveWindow(box);
                box->setFocus(Qt::ActiveWindowFocusReason);
                return;
            }
            m_last = box;
            texts << box->text().trimmed();
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
        });
        m_poll.start();
    }
    QStringList texts;
    // Runs as each box first shows, while it is up.
    std::function<void()> onShow;

private:
    QTimer m_poll;
    QPointer<QMessageBox> m_last;
    QPointer<QMessageBox> m_focused;
};

// A key pressed and let go in a widget, as a user types it.
inline void KeyClick(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &release);
}

// A left click in the middle of a widget, which takes the focus.
inline void MouseClick(QWidget* on)
{
    const QPointF at = QRectF(on->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, on->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(on, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, on->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(on, &release);
    on->setFocus(Qt::MouseFocusReason);
}

// Ends the edit open in editor the given way; elsewhere takes a click,
// window is closed (and deleted by the caller).
inline void EndEdit(EditEnd end, QWidget* editor, QWidget* elsewhere, QWidget* window)
{
    switch (end) {
    case EditEnd::Enter:
        KeyClick(editor, Qt::Key_Return);
        break;
    case EditEnd::Tab:
        KeyClick(editor, Qt::Key_Tab);
        break;
    case EditEnd::ShiftTab:
        KeyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case EditEnd::ClickElsewhere:
        MouseClick(elsewhere);
        break;
    case EditEnd::Escape:
        KeyClick(editor, Qt::Key_Escape);
        break;
    case EditEnd::CloseWindow:
        window->close();
        break;
    }
    // The refusal comes after the edit, from the event loop.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Types text into a line editor, key by key.
inline void TypeKeys(QWidget* editor, const QString& text)
{
    for (const QChar ch : text)
        KeyClick(editor, Qt::Key_unknown, Qt::NoModifier, QString(ch));
}

struct TypedCell
{
    int row, col;
    const char* text;
    const char* words; // in the refusal
};

// Ends an edit of the cell each way; the window is made anew for each.
// make returns the window, its grid and what the cell shows and stores.
struct EditWindow
{
    std::unique_ptr<QWidget> widget;
    QAbstractItemView* grid = nullptr;
    std::function<QString()> shown;
    std::function<QString()> stored;
};

inline void EndEachWay(const std::function<EditWindow()>& make, const TypedCell& t)
{
    RealBoxPrompt prompt;
    const ScopedPrompt scoped(&prompt);
    for (const EditEndCase& way : kEditEnds) {
        SCOPED_TRACE(std::string(way.name) + " " + t.text);
        EditWindow w = make();
        auto* elsewhere = new QLineEdit(w.widget.get());
        w.widget->show();
        w.widget->activateWindow();
        QApplication::processEvents();
        const QString shown = w.shown();
        const QString stored = w.stored();
        BoxPresser presser;
        const QModelIndex index = w.grid->model()->index(t.row, t.col);
        w.grid->setCurrentIndex(index);
        w.grid->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(w.grid->indexWidget(index));
        ASSERT_TRUE(editor);
        editor->setFocus();
        editor->clear();
        TypeKeys(editor, QLatin1String(t.text));
        EndEdit(way.end, editor, elsewhere, w.widget.get());
        EXPECT_EQ(w.stored(), stored);
        EXPECT_EQ(w.shown(), shown);
        if (way.commits && way.end != EditEnd::CloseWindow) {
            ASSERT_EQ(presser.texts.size(), 1) << presser.texts.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(presser.texts[0].contains(QLatin1String(t.words))) << presser.texts[0].toStdString();
        } else {
            EXPECT_LE(presser.texts.size(), 1);
        }
        w.widget.reset();
        QApplication::processEvents();
    }
}

