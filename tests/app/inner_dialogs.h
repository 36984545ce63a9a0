#pragma once

// The dialogs reached from a dialog: each button that may open another is
// clicked, a row chosen in each list first, once for each class and title.
#include <QAbstractItemView>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLatin1String>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <utility>

class InnerDialogs
{
public:
    // flush runs the events a click leaves behind.
    explicit InnerDialogs(std::function<void()> flush) : m_flush(std::move(flush)) {}

    void Open(QDialog* d)
    {
        // Buttons that end the dialog or change the project rather than
        // open another dialog.
        static const char* const kNotClicked[] = {"ok",     "cancel", "close", "done", "delete",
                                                  "remove", "clear",  "run",   "save"};
        if (m_depth >= 6 ||
            !m_opened.insert(QString::fromLatin1(d->metaObject()->className()) + d->windowTitle()).second)
            return;
        ++m_depth;
        for (QAbstractItemView* list : d->findChildren<QAbstractItemView*>())
            if (list->isVisibleTo(d) && list->model() && list->model()->rowCount() > 0 &&
                !list->currentIndex().isValid())
                list->setCurrentIndex(list->model()->index(0, 0));
        QList<QPointer<QPushButton>> buttons;
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (!qobject_cast<QDialogButtonBox*>(b->parentWidget()) && !b->isDefault())
                buttons << b;
        const QPointer<QDialog> guard(d);
        for (const QPointer<QPushButton>& b : buttons) {
            if (!guard || !guard->isVisible())
                break;
            if (!b || !b->isVisibleTo(d) || !b->isEnabled())
                continue;
            const QString text = b->text().remove(QLatin1Char('&')).trimmed().toLower();
            if (std::any_of(std::begin(kNotClicked), std::end(kNotClicked),
                            [&](const char* no) { return text.startsWith(QLatin1String(no)); }))
                continue;
            b->click();
            m_flush();
        }
        --m_depth;
    }

private:
    std::function<void()> m_flush;
    std::set<QString> m_opened;
    int m_depth = 0;
};
