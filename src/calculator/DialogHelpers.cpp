/*
 * Routes message boxes and modal dialogs through replaceable handlers, falling back to the real Qt
 * calls when none is set, and keeps the register of controls by number.
 */
#include "DialogHelpers.h"

#include "platform/text/TypedNumber.h"

#include <QDialog>
#include <QMessageBox>

namespace {

// A static inside the function is built on first use, so it is ready whichever file's start-up
// code calls first.
MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}

ModalRunner& Runner()
{
    static ModalRunner runner;
    return runner;
}

} // namespace

int CalcMessageBox(QWidget* parent, const QString& text)
{
    if (Handler())
        return Handler()(parent, text);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Ketrion"), text, QMessageBox::Ok, parent);
    return box.exec();
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    Handler() = std::move(handler);
}

int RunModal(QDialog& dialog)
{
    if (Runner())
        return Runner()(dialog);
    return dialog.exec();
}

void SetModalRunner(ModalRunner runner)
{
    Runner() = std::move(runner);
}

QString NotANumber(const QString& name, const TypedNumberReading& typed)
{
    // The reading's own reason wins; the general words fill in when it is empty.
    return QStringLiteral("ERROR: %1: %2")
        .arg(name, typed.why.isEmpty() ? QStringLiteral("Please enter a number.") : typed.why);
}

void DlgItems::Register(int id, QWidget* widget)
{
    widget->setObjectName(QStringLiteral("ctl%1").arg(id));
    m_items.insert(id, widget);
}
