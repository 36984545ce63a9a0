#include "platform/ui/TypedNumberValidator.h"

#include "platform/text/TypedNumber.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

#include <cmath>
#include <optional>

TypedNumberValidator::TypedNumberValidator(QObject* parent) : QDoubleValidator(parent)
{
    setNotation(QDoubleValidator::StandardNotation);
    setLocale(QLocale::c());
}

TypedNumberValidator::TypedNumberValidator(double bottom, double top, int decimals, QObject* parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{
    setNotation(QDoubleValidator::StandardNotation);
    setLocale(QLocale::c());
}

QValidator::State TypedNumberValidator::validate(QString& input, int&) const
{
    // Any character ReadTyped reads may be typed; what it then refuses, or a
    // number out of range, stays as typed for OK to refuse aloud.
    const QRegularExpression typed(QRegularExpression::anchoredPattern(TypedNumberPattern()));
    if (!typed.match(input.trimmed()).hasMatch())
        return Invalid;
    const TypedNumberReading r = Read(input);
    const bool inRange = !HasRange() || (r.value >= bottom() && r.value <= top());
    return r.kind == TypedNumberReading::Number && inRange ? Acceptable : Intermediate;
}

TypedNumberReading TypedNumberValidator::Read(const QString& text) const
{
    return ReadTyped(text, decimals() == 0);
}

void TypedNumberValidator::fixup(QString&) const
{
    // What was typed is never changed behind the user's back.
}

bool TypedNumberValidator::HasRange() const
{
    return std::isfinite(bottom()) && std::isfinite(top());
}

namespace {

// The number part of a spin box's text: prefix, suffix and blanks removed.
QString NumberPart(const QSpinBox* spin, QString text)
{
    text = text.trimmed();
    if (!spin->prefix().isEmpty() && text.startsWith(spin->prefix()))
        text.remove(0, spin->prefix().size());
    if (!spin->suffix().isEmpty() && text.endsWith(spin->suffix()))
        text.chop(spin->suffix().size());
    return text.trimmed();
}

TypedNumberReading ReadWhole(const QSpinBox* spin, const QString& text)
{
    return ReadTyped(NumberPart(spin, text), true);
}

bool InRange(const QSpinBox* spin, const TypedNumberReading& r)
{
    return r.kind == TypedNumberReading::Number && r.value >= spin->minimum() && r.value <= spin->maximum();
}

// The box's edit takes a whole number out of range as still being typed,
// where the box alone would drop the keystroke.
class SpinTypingValidator : public QValidator
{
public:
    explicit SpinTypingValidator(QSpinBox* spin) : QValidator(spin), m_spin(spin) {}

    State validate(QString& input, int& pos) const override
    {
        const State own = static_cast<const QAbstractSpinBox*>(m_spin)->validate(input, pos);
        if (own != Invalid)
            return own;
        const QRegularExpression typed(QRegularExpression::anchoredPattern(TypedNumberPattern()));
        return typed.match(NumberPart(m_spin, input)).hasMatch() ? Intermediate : Invalid;
    }
    void fixup(QString& input) const override { static_cast<const QAbstractSpinBox*>(m_spin)->fixup(input); }

private:
    QSpinBox* m_spin;
};

// Remembers the text as typed and shows it again where the box would put
// its last value back.
class TypedInteger : public QObject
{
public:
    explicit TypedInteger(QSpinBox* spin) : QObject(spin), m_spin(spin)
    {
        setObjectName(QStringLiteral("typedInteger"));
        QLineEdit* edit = Edit();
        edit->setValidator(new SpinTypingValidator(spin));
        connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) { m_typed = text; });
        // Arrows, the wheel and the program give a value in range.
        connect(spin, &QSpinBox::valueChanged, this, [this] {
            if (m_typed && Edit()->text() != *m_typed)
                m_typed.reset();
        });
        spin->installEventFilter(this);
    }

    bool Pending() const { return m_typed && !InRange(m_spin, ReadWhole(m_spin, *m_typed)); }
    const std::optional<QString>& Typed() const { return m_typed; }
    void Forget() { m_typed.reset(); }
    void ShowTyped()
    {
        if (!m_typed)
            return;
        const QString typed = *m_typed;
        Edit()->setText(typed);
        m_typed = typed;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_spin || !Pending())
            return false;
        if (event->type() == QEvent::FocusOut) {
            // The box puts its last value back as it loses the focus.
            static_cast<QObject*>(m_spin)->event(event);
            ShowTyped();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Passed on to the dialog, whose OK says the range.
                event->ignore();
                return true;
            }
        }
        return false;
    }

private:
    QLineEdit* Edit() const { return m_spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly); }

    QSpinBox* m_spin;
    std::optional<QString> m_typed; // as typed, until the box has a value again
};

TypedInteger* TypedOf(QSpinBox* spin)
{
    return spin->findChild<TypedInteger*>(QStringLiteral("typedInteger"), Qt::FindDirectChildrenOnly);
}

// The label text as the user reads it: no mnemonic, no colon.
QString LabelText(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

QString TextOf(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return LabelText(label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return LabelText(button->text());
    return QString();
}

// The layout, at any depth under top, that holds w itself.
QLayout* Holding(QLayout* top, const QWidget* w)
{
    if (!top)
        return nullptr;
    if (top->indexOf(const_cast<QWidget*>(w)) >= 0)
        return top;
    for (int i = 0; i < top->count(); ++i)
        if (QLayout* found = Holding(top->itemAt(i)->layout(), w))
            return found;
    return nullptr;
}

QWidget* WidgetAt(QGridLayout* grid, int row, int column)
{
    QLayoutItem* item = grid->itemAtPosition(row, column);
    return item ? item->widget() : nullptr;
}

// The name a layout gives w: its form label, the text left of it in its grid
// row (with the column's heading above), or the label just before it.
QString NameInLayout(QLayout* layout, const QWidget* w)
{
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        QWidget* label = form->labelForField(const_cast<QWidget*>(w));
        return label ? TextOf(label) : QString();
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(const_cast<QWidget*>(w)), &row, &column, &rows, &columns);
        QString name;
        for (int c = column - 1; c >= 0 && name.isEmpty(); --c)
            name = TextOf(WidgetAt(grid, row, c));
        if (name.isEmpty())
            return name;
        if (row > 0 && qobject_cast<QLabel*>(WidgetAt(grid, 0, column))) {
            const QString heading = TextOf(WidgetAt(grid, 0, column));
            if (!heading.isEmpty())
                name += QLatin1Char(' ') + heading;
        }
        return name;
    }
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        const int at = box->indexOf(const_cast<QWidget*>(w));
        for (int i = at - 1; i >= 0; --i) {
            QWidget* before = box->itemAt(i)->widget();
            if (before)
                return qobject_cast<QLabel*>(before) ? TextOf(before) : QString();
        }
    }
    return QString();
}

// Whether box belongs to root's own window, not to a dialog inside it.
bool OwnBox(const QWidget* root, const QWidget* box)
{
    for (const QWidget* w = box; w && w != root; w = w->parentWidget())
        if (w->isWindow())
            return false;
    return true;
}

// Shows the tab page that holds w, so that it can take the focus.
void BringForward(QWidget* w)
{
    for (QWidget* page = w; page && !page->isWindow(); page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (!stack)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(page);
        else
            stack->setCurrentWidget(page);
    }
}

// Says what the box takes, naming it, and gives it the focus.
void Refuse(QWidget* box, QLineEdit* edit, const QString& range)
{
    const QString name = NumberBoxName(box);
    AppMessageBox(name.isEmpty() ? range : name + QStringLiteral(": ") + range, MsgButtons::Ok, MsgIcon::None,
                  box->window());
    BringForward(box);
    box->setFocus();
    if (edit)
        edit->selectAll();
}

QString Bound(double v)
{
    return QString::number(v, 'g', 12);
}

// A number edit: true when what it holds is a number ReadTyped reads, in its
// range when it has one, or it is empty; else says why.
bool TakeNumberEdit(QLineEdit* edit)
{
    const auto* validator = dynamic_cast<const TypedNumberValidator*>(edit->validator());
    if (!validator || !edit->isEnabled() || edit->isReadOnly())
        return true;
    const TypedNumberReading r = validator->Read(edit->text());
    if (r.kind == TypedNumberReading::Refused) {
        Refuse(edit, edit, r.why);
        return false;
    }
    if (r.kind == TypedNumberReading::Empty || !validator->HasRange() ||
        (r.value >= validator->bottom() && r.value <= validator->top()))
        return true;
    const QString kind = validator->decimals() == 0 ? QStringLiteral("an integer") : QStringLiteral("a number");
    Refuse(edit, edit,
           QStringLiteral("Please enter %1 between %2 and %3.")
               .arg(kind, Bound(validator->bottom()), Bound(validator->top())));
    return false;
}

} // namespace

QString NumberBoxName(const QWidget* box)
{
    if (!box)
        return QString();
    if (!box->accessibleName().isEmpty())
        return LabelText(box->accessibleName());
    for (const QLabel* label : box->window()->findChildren<QLabel*>())
        if (label->buddy() == box)
            return TextOf(label);
    // The box, or the row widget that holds it with its arrows.
    for (const QWidget* w = box; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        if (!parent)
            break;
        if (QLayout* layout = Holding(parent->layout(), w)) {
            const QString name = NameInLayout(layout, w);
            if (!name.isEmpty())
                return name;
        }
        if (qobject_cast<QGroupBox*>(parent) || qobject_cast<QDialog*>(parent))
            break;
    }
    return QString();
}

void KeepTypedInteger(QSpinBox* spin)
{
    if (!TypedOf(spin))
        new TypedInteger(spin);
}

bool TakeTypedInteger(QSpinBox* spin)
{
    TypedInteger* typed = TypedOf(spin);
    if (!spin->isEnabled() || !typed || !typed->Typed())
        return true;
    const TypedNumberReading value = ReadWhole(spin, *typed->Typed());
    if (!InRange(spin, value)) {
        // Refused aloud: what was typed stays for the user to mend.
        typed->ShowTyped();
        Refuse(spin, spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly),
               value.kind == TypedNumberReading::Refused
                   ? value.why
                   : QStringLiteral("Please enter an integer between %1 and %2.").arg(spin->minimum()).arg(spin->maximum()));
        typed->ShowTyped();
        return false;
    }
    spin->setValue(int(value.value));
    typed->Forget();
    return true;
}

bool TakeTypedIntegers(std::initializer_list<QSpinBox*> spins)
{
    for (QSpinBox* spin : spins)
        if (!TakeTypedInteger(spin))
            return false;
    return true;
}

void KeepTypedNumbers(QWidget* root)
{
    for (QSpinBox* spin : root->findChildren<QSpinBox*>())
        if (OwnBox(root, spin))
            KeepTypedInteger(spin);
}

bool TakeTypedNumbers(QWidget* root)
{
    for (QWidget* box : root->findChildren<QWidget*>()) {
        if (!OwnBox(root, box))
            continue;
        if (auto* spin = qobject_cast<QSpinBox*>(box)) {
            if (!TakeTypedInteger(spin))
                return false;
        } else if (auto* edit = qobject_cast<QLineEdit*>(box)) {
            if (!TakeNumberEdit(edit))
                return false;
        }
    }
    return true;
}
