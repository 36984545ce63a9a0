// The number boxes of a dialog as OK takes them: a ranged box takes every
// value of its range, both ends included, and refuses what lies beyond with
// the box's name, which for a box in a grid of boxes is its row's label and
// its column's heading.
#include "platform/ui/MessageBox.h"
#include "platform/ui/TypedNumberValidator.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// Message boxes are recorded, not shown.
class NumberBoxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = SetMessageBoxHook([this](const QString& text, MsgButtons b, MsgIcon) {
            m_said << text;
            return FirstButton(b);
        });
    }
    void TearDown() override { SetMessageBoxHook(m_previous); }

    QStringList m_said;

private:
    MessageBoxHook m_previous;
};

// Types over what the edit holds, as a user does.
void Type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

QLineEdit* EditOf(QSpinBox* spin)
{
    return spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

struct RangeCase
{
    const char* typed;
    bool taken;
};

TEST_F(NumberBoxes, AWholeNumberBoxTakesBothEndsOfItsRange)
{
    const RangeCase cases[] = {
        {"1", true}, {"30000", true}, {"250", true}, {"0", false}, {"30001", false}};
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.typed);
        QDialog dialog;
        auto* form = new QGridLayout(&dialog);
        auto* spin = new QSpinBox(&dialog);
        spin->setRange(1, 30000);
        spin->setValue(10);
        form->addWidget(new QLabel(QStringLiteral("Large Fire (Acres):"), &dialog), 0, 0);
        form->addWidget(spin, 0, 1);
        KeepTypedNumbers(&dialog);
        m_said.clear();
        Type(EditOf(spin), QString::fromLatin1(c.typed));
        EXPECT_EQ(TakeTypedNumbers(&dialog), c.taken);
        if (c.taken) {
            EXPECT_EQ(spin->value(), QString::fromLatin1(c.typed).toInt());
            EXPECT_TRUE(m_said.isEmpty()) << m_said.join('|').toStdString();
        } else {
            EXPECT_EQ(m_said.join('|').toStdString(),
                      "Large Fire (Acres): Please enter an integer between 1 and 30000.");
        }
    }
}

TEST_F(NumberBoxes, ARealNumberEditTakesBothEndsOfItsRange)
{
    const RangeCase cases[] = {{"-180", true}, {"180", true},      {"180.0", true},
                               {"0.25", true}, {"-180.01", false}, {"180.5", false}};
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.typed);
        QDialog dialog;
        auto* form = new QGridLayout(&dialog);
        auto* edit = new QLineEdit(&dialog);
        edit->setValidator(new TypedNumberValidator(-180, 180, 4, edit));
        form->addWidget(new QLabel(QStringLiteral("Latitude (Deg):"), &dialog), 0, 0);
        form->addWidget(edit, 0, 1);
        m_said.clear();
        Type(edit, QString::fromLatin1(c.typed));
        ASSERT_EQ(edit->text().toStdString(), c.typed);
        EXPECT_EQ(TakeTypedNumbers(&dialog), c.taken);
        EXPECT_EQ(m_said.isEmpty(), c.taken) << m_said.join('|').toStdString();
        if (!c.taken) {
            EXPECT_EQ(m_said.join('|').toStdString(),
                      "Latitude (Deg): Please enter a number between -180 and 180.");
        }
    }
}

// A grid of boxes: the row's label at the left, the column's heading above.
// The refusal names the box by both; a box's own accessible name comes first.
TEST_F(NumberBoxes, ABoxInAGridIsNamedByItsRowAndItsColumnHeading)
{
    QDialog dialog;
    auto* grid = new QGridLayout(&dialog);
    const char* const headings[] = {"V", "W", "X", "Z"};
    QSpinBox* boxes[4] = {};
    grid->addWidget(new QLabel(QStringLiteral("Max SC:"), &dialog), 1, 0);
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(headings[i]), &dialog), 0, i + 1);
        boxes[i] = new QSpinBox(&dialog);
        boxes[i]->setRange(1, 300);
        boxes[i]->setValue(50);
        grid->addWidget(boxes[i], 1, i + 1);
    }
    boxes[3]->setAccessibleName(QStringLiteral("Spread Limit"));
    const char* const names[] = {"Max SC V", "Max SC W", "Max SC X", "Spread Limit"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(NumberBoxName(boxes[i]).toStdString(), names[i]);

    KeepTypedNumbers(&dialog);
    Type(EditOf(boxes[1]), QStringLiteral("301"));
    EXPECT_FALSE(TakeTypedNumbers(&dialog));
    EXPECT_EQ(m_said.join('|').toStdString(),
              "Max SC W: Please enter an integer between 1 and 300.");
}

} // namespace
