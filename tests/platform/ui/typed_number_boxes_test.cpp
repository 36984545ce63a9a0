// Boxes and cells that take a typed number let every key of it through and
// read it the one way: a fraction's mark is never dropped, and a text read
// two ways, or a fraction where a whole number belongs, is refused in words
// that name the box.
#include "platform/grid/GridNumericEdit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TypedNumberValidator.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStringList>
#include <QtNumeric>

#include <gtest/gtest.h>

#include <string>

namespace {

class TypedNumberBoxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = SetMessageBoxHook([this](const QString& text, MsgButtons b, MsgIcon) {
            m_said << text;
            return FirstButton(b);
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook(m_previous);
        QLocale::setDefault(m_locale);
    }

    QStringList m_said;

private:
    MessageBoxHook m_previous;
    QLocale m_locale;
};

// Types key by key over what the edit holds, each key through its
// validator, as a user does.
void Type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    edit->del();
    for (const QChar c : text)
        edit->insert(QString(c));
}

enum class Box { WholeEdit, RealEdit, Spin };

struct BoxCase
{
    Box box;
    const char* locale;
    const char* typed;
    const char* said; // empty: taken
};

// An edit with a whole-number validator without a range (the dialogs' day
// and percent boxes), a real one, and a whole-number spin box with a range:
// every key stays, and OK reads the text or says why it refuses it.
TEST_F(TypedNumberBoxes, ABoxKeepsEveryKeyAndOkSaysWhyItRefuses)
{
    const BoxCase cases[] = {
        {Box::WholeEdit, "C", "7.5", "Days: \"7.5\" is not a whole number."},
        {Box::WholeEdit, "en_US", "1,500", "Days: \"1,500\" may be 1500 or 1.500: type one of them."},
        {Box::WholeEdit, "en_US", "1,500,000", ""},
        {Box::WholeEdit, "de_DE", "12", ""},
        {Box::RealEdit, "C", "0,5", ""},
        {Box::RealEdit, "de_DE", "1.000", "Days: \"1.000\" may be 1000 or 1,000: type one of them."},
        {Box::RealEdit, "de_DE", "1.500,25", ""},
        {Box::RealEdit, "C", "2,5,1", "Days: \"2,5,1\" is not a number."},
        {Box::Spin, "C", "7.5", "Days: \"7.5\" is not a whole number."},
        {Box::Spin, "en_US", "1,500", "Days: \"1,500\" may be 1500 or 1.500: type one of them."},
        {Box::Spin, "de_DE", "7,5", "Days: \"7,5\" is not a whole number."},
        {Box::Spin, "C", "250", ""},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed + " box " + std::to_string(int(c.box)));
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        QDialog dialog;
        auto* form = new QGridLayout(&dialog);
        QWidget* box = nullptr;
        QLineEdit* edit = nullptr;
        if (c.box == Box::Spin) {
            auto* spin = new QSpinBox(&dialog);
            spin->setRange(1, 30000);
            spin->setValue(10);
            box = spin;
        } else {
            box = edit = new QLineEdit(&dialog);
            edit->setValidator(c.box == Box::WholeEdit ? new TypedNumberValidator(-qInf(), qInf(), 0, edit)
                                                       : new TypedNumberValidator(edit));
        }
        form->addWidget(new QLabel(QStringLiteral("Days:"), &dialog), 0, 0);
        form->addWidget(box, 0, 1);
        KeepTypedNumbers(&dialog);
        if (!edit)
            edit = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        m_said.clear();
        Type(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text().toStdString(), c.typed);
        EXPECT_EQ(TakeTypedNumbers(&dialog), *c.said == 0);
        EXPECT_EQ(m_said.join('|').toStdString(), c.said);
    }
}

// The in-cell editor's pattern lets through every key of what the cell's
// reading reads or refuses; its reading keeps to the cell's digits in words.
TEST_F(TypedNumberBoxes, TheCellEditorKeepsEveryKeyAndItsReadingSaysWhy)
{
    struct Case
    {
        const char* locale;
        int whole, places;
        const char* typed;
        double value; // -1: refused
        const char* why;
    };
    const Case cases[] = {
        {"C", 3, 0, "7.5", -1, "\"7.5\" is not a whole number."},
        {"C", 3, 0, "75", 75, ""},
        {"C", 5, 2, "0,5", 0.5, ""},
        {"en_US", 5, 2, "1,500", -1, "\"1,500\" may be 1500 or 1.500: type one of them."},
        {"en_US", 6, 2, "1,500.5", 1500.5, ""},
        {"de_DE", 5, 2, "5,5", 5.5, ""},
        {"de_DE", 5, 2, "5.5", 5.5, ""},
        {"C", 3, 0, "1000", -1, "\"1000\" has more than 3 digits before the decimal mark."},
        {"C", 2, 2, "1.255", -1, "\"1.255\" has more than 2 decimal places."},
        {"C", 2, 2, "-0.50", -0.5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        GridNumericEdit cell;
        cell.SetMaxWholeDigits(c.whole);
        cell.SetMaxDecimalPlaces(c.places);
        QLineEdit edit;
        edit.setValidator(new QRegularExpressionValidator(
            QRegularExpression(QRegularExpression::anchoredPattern(cell.Pattern())), &edit));
        Type(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text().toStdString(), c.typed);
        const TypedNumberReading r = cell.Read(edit.text());
        EXPECT_EQ(r.kind == TypedNumberReading::Number ? r.value : -1.0, c.value);
        EXPECT_EQ(r.why.toStdString(), c.why);
    }
}

} // namespace
