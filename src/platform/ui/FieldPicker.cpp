/*
 * Lets the user choose fields and order them by moving list items between two lists. Each item
 * carries its index in the labels given to SetFields, so Selected can report the choice however
 * the items were moved. Buttons, double-clicks and the public methods end in MoveItem or
 * MoveSelected, which take an item out before inserting it, so it is in one list at a time.
 */
#include "platform/ui/FieldPicker.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void MoveItem(QListWidget* from, int row, QListWidget* to)
{
    // currentRow is -1 when a list has no current entry, so Add and Remove then do nothing.
    if (row < 0 || row >= from->count())
        return;
    // takeItem gives up ownership and addItem takes it over; the item lands at the end of the
    // other list.
    to->addItem(from->takeItem(row));
}

} // namespace

FieldPicker::FieldPicker(QWidget* parent)
    : QWidget(parent), m_available(new QListWidget(this)), m_selected(new QListWidget(this))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(tr("Available Fields"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Selected Fields"), this), 0, 2);
    m_available->setObjectName(QStringLiteral("1351"));
    m_selected->setObjectName(QStringLiteral("1353"));
    grid->addWidget(m_available, 1, 0);
    grid->addWidget(m_selected, 1, 2);
    auto* middle = new QVBoxLayout;
    auto* order = new QVBoxLayout;
    const auto button = [this](QVBoxLayout* box, const QString& text, int id, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        // Keeps Enter in a surrounding dialog from pressing one of these buttons.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        box->addWidget(b);
        return b;
    };
    button(middle, QStringLiteral(">>>>"), 1055, [this] { Add(); });
    button(middle, QStringLiteral("<<<<"), 1042, [this] { Remove(); });
    button(middle, tr("Select All"), 1118, [this] { AddAll(); });
    button(middle, tr("Remove All"), 1117, [this] { RemoveAll(); });
    middle->addStretch();
    // The order buttons show arrows; their names stay as tool tips.
    const auto arrow = [&](const char* name, const char* icon, int id, int how) {
        QPushButton* b = button(order, QString(), id, [this, how] { MoveSelected(how); });
        b->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
        b->setIconSize(QSize(16, 16));
        b->setToolTip(QLatin1String(name));
        b->setAccessibleName(QLatin1String(name));
    };
    order->addStretch();
    arrow("TOP", "field-top", 1361, Top);
    arrow("UP", "field-up", 1359, Up);
    arrow("DOWN", "field-down", 1360, Down);
    arrow("BOTTOM", "field-bottom", 1362, Bottom);
    order->addStretch();
    grid->addLayout(middle, 1, 1);
    grid->addLayout(order, 1, 3);
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { Add(); });
    connect(m_selected, &QListWidget::itemDoubleClicked, this, [this] { Remove(); });
}

void FieldPicker::SetFields(const QStringList& labels)
{
    m_available->clear();
    m_selected->clear();
    for (int i = 0; i < labels.size(); ++i) {
        auto* item = new QListWidgetItem(labels[i].trimmed());
        // The index refers to the caller's list, so it stays valid when the item changes row or
        // list.
        item->setData(Qt::UserRole, i);
        m_available->addItem(item);
    }
}

void FieldPicker::SetFields(const QStringList& labels, int nChosen)
{
    SetFields(labels);
    // Row 0 is taken each time because the next item moves up into it; an nChosen above the number
    // of labels stops at the empty list.
    for (int i = 0; i < nChosen && m_available->count() > 0; ++i)
        MoveItem(m_available, 0, m_selected);
}

std::vector<int> FieldPicker::Selected() const
{
    // With labels A, B, C, adding C and then A gives {2, 0}.
    std::vector<int> fields;
    for (int i = 0; i < m_selected->count(); ++i)
        fields.push_back(m_selected->item(i)->data(Qt::UserRole).toInt());
    return fields;
}

void FieldPicker::Add()
{
    MoveItem(m_available, m_available->currentRow(), m_selected);
}

void FieldPicker::Remove()
{
    MoveItem(m_selected, m_selected->currentRow(), m_available);
}

void FieldPicker::AddAll()
{
    while (m_available->count() > 0)
        MoveItem(m_available, 0, m_selected);
}

void FieldPicker::RemoveAll()
{
    while (m_selected->count() > 0)
        MoveItem(m_selected, 0, m_available);
}

void FieldPicker::MoveSelected(int how)
{
    const int row = m_selected->currentRow();
    const int last = m_selected->count() - 1;
    if (row < 0)
        return;
    int to = row;
    switch (how) {
    case Up: to = row - 1; break;
    case Down: to = row + 1; break;
    case Top: to = 0; break;
    case Bottom: to = last; break;
    default: break;
    }
    // Up on the first row gives -1 and Down on the last gives last + 1; both leave the list as it
    // is.
    if (to < 0 || to > last || to == row)
        return;
    // The item is taken out before the insertion, so the target counts rows of the shortened list:
    // for B in A, B, C, D, Bottom gives 3, which appends B after A, C, D.
    m_selected->insertItem(to, m_selected->takeItem(row));
    // The moved entry stays current, so repeated clicks keep moving the same field.
    m_selected->setCurrentRow(to);
}
