/*
 * Fills a list with window titles, preselects a row and maps the selected row back to its window
 * in Chosen. Rows and m_windows grow in step, so one row number indexes both.
 */
#include "platform/ui/WindowListDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QVBoxLayout>

WindowListDialog::WindowListDialog(const QList<QMdiSubWindow*>& windows, QMdiSubWindow* active,
                                   QWidget* parent)
    : QDialog(parent), m_pList(new QListWidget(this))
{
    setProperty("helpPage", QStringLiteral("menu-window.html#windows")); // the page F1 opens
    setWindowTitle(QStringLiteral("Select Window"));
    for (QMdiSubWindow* w : windows) {
        m_windows.append(w);
        m_pList->addItem(w->windowTitle());
        if (w == active)
            m_pList->setCurrentRow(m_pList->count() - 1);
    }
    // No row matched when active is null or not among the windows; the first is then selected so
    // that OK has something to return. An empty list stays at -1.
    if (m_pList->currentRow() < 0 && m_pList->count() > 0)
        m_pList->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    layout->addWidget(buttons);
    // Long report titles stay readable.
    resize(480, 320);
}

QMdiSubWindow* WindowListDialog::Chosen() const
{
    const int row = m_pList->currentRow();
    // Null comes back for no row and for a window destroyed since the list was filled, as QPointer
    // clears itself. Cancel is not considered here, so callers test the dialog's result first.
    return row >= 0 && row < m_windows.size() ? m_windows[row].data() : nullptr;
}
