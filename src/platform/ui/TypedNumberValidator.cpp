#include "platform/ui/TypedNumberValidator.h"

#include "platform/ui/MessageBox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QSpinBox>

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

QValidator::State TypedNumberValidator::validate(QString& input, int& pos) const
{
    const QString point = QLocale().decimalPoint();
    if (point == QLatin1String(".") || !input.contains(point))
        return QDoubleValidator::validate(input, pos);
    QString c = input;
    c.replace(point, QLatin1String("."));
    return QDoubleValidator::validate(c, pos);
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

std::optional<int> ReadWhole(const QSpinBox* spin, const QString& text)
{
    const QString number = NumberPart(spin, text);
    bool ok = false;
    int value = number.toInt(&ok);
    if (!ok)
        value = spin->locale().toInt(number, &ok);
    if (!ok)
        value = QLocale().toInt(number, &ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool InRange(const QSpinBox* spin, const std::optional<int>& value)
{
    return value && *value >= spin->minimum() && *value <= spin->maximum();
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
        static const QRegularExpression whole(QStringLiteral("^[+-]?\\d{1,9}$"));
        return whole.match(NumberPart(m_spin, input)).hasMatch() ? Intermediate : Invalid;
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

} // namespace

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
    const std::optional<int> value = ReadWhole(spin, *typed->Typed());
    if (!InRange(spin, value)) {
        // Refused aloud: what was typed stays for the user to mend.
        AppMessageBox(QStringLiteral("Please enter an integer between %1 and %2.")
                          .arg(spin->minimum())
                          .arg(spin->maximum()),
                      MsgButtons::Ok, MsgIcon::None, spin->window());
        typed->ShowTyped();
        spin->setFocus();
        spin->selectAll();
        return false;
    }
    spin->setValue(*value);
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
