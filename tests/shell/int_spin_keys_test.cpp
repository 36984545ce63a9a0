// The keys a whole-number box with arrows lets through are those of any text
// the one reader reads: "7.5" is never 75, and what the reader refuses stays
// as typed for the form's checks to refuse in words.
#include "shell/WorkingSetForm.h"
#include "shell/ui/BuddySpin.h"

#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

TEST(IntSpinKeys, TheBoxKeepsEveryKeyTheReaderReads)
{
    const struct
    {
        const char* locale;
        const char* keys;
        const char* shown;
        int read;          // the whole number read, when it is one
        bool refused;
    } cases[] = {
        {"C", "7.5", "7.5", 0, true},
        {"de_DE", "7,5", "7,5", 0, true},
        {"en_US", "1,500", "1,500", 0, true},
        {"de_DE", "1.500", "1.500", 0, true},
        {"de_DE", "12,0", "12,0", 12, false},
        {"C", "-3", "-3", -3, false},
        {"C", "1x2", "12", 12, false},
    };
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.keys);
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        QWidget parent;
        QLineEdit* edit = nullptr;
        BuddySpin* spin = nullptr;
        IntSpinEdit(&parent, "1013", "1631", 60, &edit, &spin);
        QTest::keyClicks(edit, QLatin1String(c.keys));
        EXPECT_EQ(edit->text().toStdString(), c.shown);
        const TypedWhole typed = ReadTypedWhole(edit->text());
        EXPECT_EQ(typed.Refused(), c.refused);
        EXPECT_EQ(typed.value, c.read);
    }
    QLocale::setDefault(before);
}
