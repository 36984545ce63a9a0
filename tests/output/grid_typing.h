#pragma once

// Typing into the drop lists of a dialog's grid as a user would, and the
// warnings Qt prints meanwhile.

#include "platform/grid/GridCtrl.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace gridtyping {

// Collects the warnings about editors that reach a view not their own,
// printed while it lives.
class Warnings
{
public:
    Warnings() { m_previous = qInstallMessageHandler(&Warnings::Handle); Seen().clear(); }
    ~Warnings() { qInstallMessageHandler(m_previous); }
    static QStringList& Seen()
    {
        static QStringList seen;
        return seen;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg && text.contains(QLatin1String("does not belong to this view")))
            Seen() << text;
    }
    QtMessageHandler m_previous = nullptr;
};

// Opens the drop list of a cell, types the keys into it and presses Enter
// in its list. False when no drop list opened.
inline bool TypeIntoDropList(GridCtrl& grid, int col, long row, const QString& keys)
{
    if (!grid.StartEdit(col, row))
        return false;
    auto* combo = qobject_cast<QComboBox*>(grid.indexWidget(grid.currentIndex()));
    if (!combo)
        return false;
    QTest::keyClicks(combo, keys);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}

} // namespace gridtyping
