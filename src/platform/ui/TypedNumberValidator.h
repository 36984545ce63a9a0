#pragma once

#include "platform/text/TypedNumber.h"

#include <QDoubleValidator>
#include <QString>

#include <initializer_list>

// A number edit's validator: any text on the way to one ReadTyped reads may
// be typed, and read with Read. A text it refuses, or a number out of its
// range, stays as typed (TakeTypedNumbers says why), and nothing typed is
// ever changed by it.
class TypedNumberValidator : public QDoubleValidator
{
public:
    explicit TypedNumberValidator(QObject* parent);
    TypedNumberValidator(double bottom, double top, int decimals, QObject* parent);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    // The edit's reading of text: a whole number where it has no decimals
    // (a whole number without a range: bottom and top infinite).
    TypedNumberReading Read(const QString& text) const;
    // Whether the edit's number has a range to keep to.
    bool HasRange() const;
};

class QSpinBox;
class QWidget;

// A spin box that keeps what the user typed until the dialog takes it: a
// whole number out of range may be typed, and neither leaving the box nor
// Enter puts the last good value back in its place.
void KeepTypedInteger(QSpinBox* spin);
// Takes what was typed into a box made with KeepTypedInteger: true, with the
// value set, when it is a whole number in range or nothing was typed since
// the box last had a value. Otherwise says the range in a message box that
// names the box ("Large Fire (Acres): Please enter an integer between 1 and
// 30000."), shows the typed text again, brings the box's page forward,
// gives the box the focus and answers false. A disabled box is not read.
bool TakeTypedInteger(QSpinBox* spin);
// The boxes in order; stops at the first refused.
bool TakeTypedIntegers(std::initializer_list<QSpinBox*> spins);

// Every number box of a window: its spin boxes are made with
// KeepTypedInteger. Called once its boxes exist.
void KeepTypedNumbers(QWidget* root);
// Takes every number box of root in order, as TakeTypedInteger does: the
// spin boxes, and the edits whose TypedNumberValidator has a range ("Please
// enter a number between -180 and 180." for a real). Boxes of another
// window inside root are not read. False at the first refused.
bool TakeTypedNumbers(QWidget* root);
// What the user knows a box by: its accessible name, else the text of its
// label (a buddy label, its form row's label, the text to its left in its
// grid row with the column's heading, or the label before it in its row),
// without the mnemonic and the colon. Empty when it has none.
QString NumberBoxName(const QWidget* box);
