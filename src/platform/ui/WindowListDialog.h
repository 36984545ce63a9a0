#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class QListWidget;
class QMdiSubWindow;

// "Select Window": every open document window by title, the active one
// chosen; a double click or OK picks one.
class WindowListDialog : public QDialog
{
    Q_OBJECT

public:
    WindowListDialog(const QList<QMdiSubWindow*>& windows, QMdiSubWindow* active, QWidget* parent = nullptr);

    QListWidget* GetList() const { return m_pList; }
    // The window picked, or null.
    QMdiSubWindow* Chosen() const;

private:
    QListWidget* m_pList;
    QList<QPointer<QMdiSubWindow>> m_windows;
};
