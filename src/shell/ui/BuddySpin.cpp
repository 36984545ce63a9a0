/*
 * Builds a whole-number edit with two arrow buttons beside it. The edit's text is the only store
 * of the number: a click reads it, moves it by one, brings it into the range and writes it back.
 * The range binds the arrows alone, so a typed number outside it stays as it is until an arrow is
 * clicked.
 */
#include "shell/ui/BuddySpin.h"

#include "platform/text/TypedNumber.h"
#include "platform/ui/TypedNumberValidator.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

BuddySpin::BuddySpin(QLineEdit* buddy, QWidget* parent) : QWidget(parent), m_pBuddy(buddy)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* up = new QToolButton(this);
    auto* down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    connect(up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void BuddySpin::Step(int delta)
{
    if (m_nLower > m_nUpper)
        return;
    // A text that is no whole number steps nothing: the form's checks say
    // why. An empty one steps from 0, into the range.
    const TypedNumberReading typed = ReadTyped(m_pBuddy->text(), true);
    if (typed.kind == TypedNumberReading::Refused)
        return;
    const double from = typed.kind == TypedNumberReading::Number ? typed.value : 0;
    // Converting a double to int is defined only for values an int can hold, so a larger typed
    // number steps nothing.
    if (from < std::numeric_limits<int>::min() || from > std::numeric_limits<int>::max())
        return;
    int v = static_cast<int>(from) + delta;
    // With a range of 1 to 10, an empty edit gives 1 for either arrow, and a typed 50 drops to 10.
    if (v < m_nLower)
        v = m_nLower;
    if (v > m_nUpper)
        v = m_nUpper;
    m_pBuddy->setText(QString::number(v));
}

void TypeWholeNumber(QLineEdit* edit)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The infinite bounds leave range checking to the form. The edit is the validator's parent and
    // so deletes it.
    edit->setValidator(new TypedNumberValidator(-inf, inf, 0, edit));
}

QWidget* IntSpinEdit(QWidget* parent, const char* editId, const char* spinId, int editWidth, QLineEdit** edit,
                     BuddySpin** spin)
{
    auto* box = new QWidget(parent);
    auto* lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    *edit = new QLineEdit(box);
    (*edit)->setObjectName(QLatin1String(editId));
    TypeWholeNumber(*edit);
    (*edit)->setFixedWidth(editWidth);
    *spin = new BuddySpin(*edit, box);
    (*spin)->setObjectName(QLatin1String(spinId));
    (*spin)->setFixedSize(18, (*edit)->sizeHint().height());
    lay->addWidget(*edit);
    lay->addWidget(*spin);
    lay->addStretch();
    return box;
}
