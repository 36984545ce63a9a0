#pragma once

#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"

#include <QPushButton>
#include <QString>

class QWidget;

namespace batchui {

// Runs a slot's body: a database error is shown, never thrown on.
template <class F> void Guarded(F&& f)
{
    try {
        f();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

inline void Say(QWidget* parent, const QString& text)
{
    AppMessageBox(text, MsgButtons::Ok, MsgIcon::None, parent);
}

// A push button named by its control id.
inline QPushButton* Button(QWidget* parent, const char* text, int id)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    return b;
}

} // namespace batchui
