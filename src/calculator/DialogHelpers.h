#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QDialog;
class QWidget;
struct TypedNumberReading;

// Message boxes and modal runs of the calculator go through here, so that a
// test can answer them without a window blocking it.
using MessageBoxHandler = std::function<int(QWidget* parent, const QString& text)>;
using ModalRunner = std::function<int(QDialog& dialog)>;

// Shows text with an OK button; returns the button pressed.
int CalcMessageBox(QWidget* parent, const QString& text);
// An empty handler restores the real message box.
void SetMessageBoxHandler(MessageBoxHandler handler);

// Runs a dialog modally; returns its result code.
int RunModal(QDialog& dialog);
// An empty runner restores QDialog::exec.
void SetModalRunner(ModalRunner runner);

// The words that refuse an input's typed text that is no number, naming the
// input.
QString NotANumber(const QString& name, const TypedNumberReading& typed);

// A dialog's controls by their numbers; each also gets an object name that
// carries its number.
class DlgItems
{
public:
    template <class T> T* Add(int id, T* widget)
    {
        Register(id, widget);
        return widget;
    }
    QWidget* Get(int id) const { return m_items.value(id, nullptr); }

private:
    void Register(int id, QWidget* widget);
    QHash<int, QWidget*> m_items;
};
