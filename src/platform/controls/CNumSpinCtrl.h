#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

// Up-down arrows for a real number. The value lives only in the buddy edit's
// text; the arrows keep an integer position that merely approximates it.
class CNumSpinCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit CNumSpinCtrl(QWidget* parent = nullptr);

    void SetRangeAndDelta(double lower, double upper, double step);
    void SetPos(double value);
    // The buddy's number as ReadTyped reads it; 0 for what it refuses.
    double GetPos() const;
    void SetBuddyValue(double value);
    QString ValueText(double value) const;

    void SetBuddy(QLineEdit* buddy);
    QLineEdit* GetBuddy() const;
    // Arrows run past either end round to the other.
    void SetWrap(bool wrap) { m_wrap = wrap; }
    bool HasWrap() const { return m_wrap; }

    // Arrow click(s): delta steps, negative downward.
    void OnDeltaPos(int delta);

    double Lower() const { return m_lower; }
    double Upper() const { return m_upper; }
    double Step() const { return m_step; }
    int IntegerRange() const { return m_integerRange; }
    int IntegerPosition() const { return m_position; }

    // Dialogs set these before the first value is shown.
    int m_decimals = -1; // -1: general format
    bool m_trimZeros = true;
    char m_decimalPoint;

signals:
    // After an arrow click has been handled.
    void deltaPos(int delta);

private:
    void SetIntegerRange(int upper);
    void SetIntegerPosition(int pos);
    int PositionFor(double value) const;

    double m_lower = 0.0;
    double m_upper = 100.0;
    double m_step = 1.0;
    int m_integerRange = 100;

    int m_rangeMax = 100; // arrows' own integer range 0 .. m_rangeMax
    int m_position = 0;
    bool m_wrap = false;
    QPointer<QLineEdit> m_buddy;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};
