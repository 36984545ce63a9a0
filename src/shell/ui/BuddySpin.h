#pragma once

#include <QWidget>

class BuddySpin;
class QLineEdit;

// The edit takes the keys of any text the one reader reads, and reads it as
// a whole number: what it refuses stays as typed for the form's checks to
// refuse in words.
void TypeWholeNumber(QLineEdit* edit);

// A whole-number edit of the given width with its arrows, in one row widget.
QWidget* IntSpinEdit(QWidget* parent, const char* editId, const char* spinId, int editWidth, QLineEdit** edit,
                     BuddySpin** spin);

// Up and down arrows beside an edit that step its whole number within a
// range. The range is kept as set, in its order: a reversed range steps
// nothing, and the form's checks read the two ends as they were given.
class BuddySpin : public QWidget
{
    Q_OBJECT

public:
    BuddySpin(QLineEdit* buddy, QWidget* parent = nullptr);

    void SetRange(int lower, int upper)
    {
        m_nLower = lower;
        m_nUpper = upper;
    }
    void GetRange(int& lower, int& upper) const
    {
        lower = m_nLower;
        upper = m_nUpper;
    }
    void Step(int delta);

private:
    QLineEdit* m_pBuddy;
    int m_nLower = 0;
    int m_nUpper = 100;
};
