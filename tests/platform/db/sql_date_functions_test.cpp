// Year, Month and Day of stored date text: the stored form is read on a
// short path, every other text through the date parser; both give NULL for
// a text that is not a date.
#include "layer_fixture.h"

#include "platform/time/DateTime.h"

#include <QString>

#include <string>

namespace {

using SqlDateFunctions = LayerDb;

TEST_F(SqlDateFunctions, PartsOfADateAndNullForTextThatIsNone)
{
    const struct
    {
        const char* text;
        const char* ymd; // "NULL" for a text that is not a date
    } cases[] = {
        // The stored forms.
        {"2020-07-01 13:00:00", "2020 7 1"},
        {"2020-02-29", "2020 2 29"},
        {"2020-12-31 23:59:59", "2020 12 31"},
        {"2020-13-45", "NULL"},
        {"2020-00-10", "NULL"},
        {"2020-04-31 00:00:00", "NULL"},
        {"2021-02-29", "NULL"},
        {"0099-01-01", "NULL"},
        {"2020-07-01 24:00:00", "NULL"},
        {"2020-07-01 12:60:00", "NULL"},
        {"2020-07-01 12:00:60", "NULL"},
        // Other forms, read by the parser.
        {"2020-7-1", "2020 7 1"},
        {"7/1/2020 1:00 PM", "2020 7 1"},
        {"2020-07-01T13:00", "2020 7 1"},
        {"2020-13-45 1:00", "NULL"},
        {"13/45/2020", "NULL"},
        {"2020-07-01 garbage", "NULL"},
        {"2020-07-01x13:00:00", "NULL"},
        {"1o2o-07-01", "NULL"},
        {"", "NULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const QString arg = QStringLiteral("'%1'").arg(text);
        const QString ymd = QStringLiteral("%1 %2 %3")
                                .arg(Value(QStringLiteral("SELECT Year(%1)").arg(arg)),
                                     Value(QStringLiteral("SELECT Month(%1)").arg(arg)),
                                     Value(QStringLiteral("SELECT Day(%1)").arg(arg)));
        const bool isDate = QString::fromUtf8(c.ymd) != QStringLiteral("NULL");
        EXPECT_EQ(ymd.toStdString(), isDate ? std::string(c.ymd) : std::string("NULL NULL NULL"));
        // The parser agrees on every text.
        const DateTime parsed = DateTime::FromDbText(text.toStdString());
        EXPECT_EQ(parsed.GetStatus() == DateTime::valid, isDate);
    }
}

} // namespace
