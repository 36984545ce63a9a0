// The arrows beside a year or day box step the number the box holds, read
// as every typed number is read; a text that is no whole number steps
// nothing, so the form's checks can say why.
#include "shell/ui/BuddySpin.h"

#include <QLineEdit>
#include <QLocale>

#include <gtest/gtest.h>

#include <string>

TEST(BuddySpin, StepsTheWholeNumberTypedAndNothingElse)
{
    const struct
    {
        const char* locale;
        const char* typed;
        int delta;
        const char* after;
    } cases[] = {
        {"C", "2015", 1, "2016"},
        {"C", " 2015 ", -1, "2014"},
        {"C", "", 1, "1990"},
        {"C", "2020", 1, "2020"},
        {"en_US", "2,015", 1, "2,015"},
        {"en_US", "1,999.0", 1, "2000"},
        {"de_DE", "2.015", -1, "2.015"},
        {"de_DE", "7,5", 1, "7,5"},
        {"de_DE", "2000,0", 1, "2001"},
    };
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.typed + "\"");
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        QLineEdit box;
        BuddySpin spin(&box);
        spin.SetRange(1990, 2020);
        box.setText(QString::fromLatin1(c.typed));
        spin.Step(c.delta);
        EXPECT_EQ(box.text().toStdString(), c.after);
    }
    QLocale::setDefault(before);
}
