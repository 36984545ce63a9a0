#include "import_fixture.h"

#include "exchange/Fw13Import.h"

#include <string>

using importtest::Fw13Line;

namespace fw13hour {

const DateTime kNow(2024, 6, 15, 12, 0, 0);

Fw13Record ParseAt(const QString& line)
{
    int code = 1;
    return ParseFw13Line(line, 7, code, kNow, false);
}

class Fw13HourImport : public importtest::ImportDb
{
};

} // namespace fw13hour

using fw13hour::Fw13HourImport;

// The time columns hold an hour of 0 to 23; any other hour is refused with
// its line, never moved to another day.
TEST(Fw13Hour, OutsideTheDayIsRefused)
{
    const struct
    {
        const char* time; // columns 18-21
        const char* log;  // empty: staged
        const char* obsDate;
    } cases[] = {
        {"-100", "\tError: Line Number 7, Invalid Hour in RAWS record : -1\n", nullptr},
        {"-900", "\tError: Line Number 7, Invalid Hour in RAWS record : -9\n", nullptr},
        {"-131", "\tError: Line Number 7, Invalid Hour in RAWS record : -1\n", nullptr},
        {"2400", "\tError: Line Number 7, Invalid Hour in RAWS record : 24\n", nullptr},
        {"0000", "", "2020-07-02 00:00:00"},
        {"2300", "", "2020-07-02 23:00:00"},
        {"2331", "", "2020-07-03 00:00:00"},
        {"0045", "", "2020-07-02 01:00:00"},
    };
    for (const auto& c : cases) {
        const Fw13Record r = fw13hour::ParseAt(Fw13Line("123456", "2020070213").Put(18, c.time).Q());
        EXPECT_EQ(r.logLine.toStdString(), c.log) << c.time;
        if (c.obsDate) {
            EXPECT_EQ(r.kind, Fw13Record::Staged) << c.time;
            EXPECT_EQ(r.row.Get("ObsDate").toString().toStdString(), c.obsDate) << c.time;
        } else {
            EXPECT_EQ(r.kind, Fw13Record::Rejected) << c.time;
        }
    }
}

// With overwrite chosen, a record of hour -1 leaves the day before alone.
TEST_F(Fw13HourImport, NegativeHourReplacesNothing)
{
    const QString first = WriteLines("first.fw13", {Fw13Line("123456", "2020070123").Put(24, " 75")});
    ASSERT_EQ(Import(first).errors, 0);
    const QString second = WriteLines("second.fw13", {Fw13Line("123456", "2020070213").Put(24, " 80"),
                                                      Fw13Line("123456", "2020070213").Put(18, "-100").Put(24, " 99")});
    const Fw13Counts counts = Import(second, true);
    EXPECT_EQ(counts.errors, 1);
    EXPECT_TRUE(Log().contains(QLatin1String("\tError: Line Number 2, Invalid Hour in RAWS record : -1\n")))
        << Log().toStdString();
    EXPECT_EQ(Query(QStringLiteral("SELECT group_concat(ObsDate || '=' || Temp, ',') FROM "
                                   "(SELECT ObsDate, Temp FROM WXObs ORDER BY ObsDate)")),
              "2020-07-01 23:00:00=75,2020-07-02 13:00:00=80");
}

// One blank rule for the whole-number and the decimal fields: spaces
// around the digits read, any other space refuses the record in either
// kind of field (a control character such as a tab refuses it whole).
TEST(Fw13Blanks, OneRuleForWholeAndDecimalFields)
{
    const struct
    {
        int col;
        const char* name;
        const char* digits; // three characters, the damaged one put before them
    } fields[] = {{24, "Temperature", " 75"}, {27, "Moisture", " 40"}, {52, "Precipitation Amount", " 1.50"}};
    const struct
    {
        char16_t ch;
        bool reads;
        const char* reason; // of a refusal
    } marks[] = {
        {u' ', true, ""},
        {u'\t', false, "Invalid character (not text) in record"},
        {u'\u00a0', false, "Invalid number in"},
        {u'\u2003', false, "Invalid number in"},
        {u'\u3000', false, "Invalid number in"},
        {u'\v', false, "Invalid character (not text) in record"},
        {u'\f', false, "Invalid character (not text) in record"},
    };
    for (const auto& f : fields) {
        for (const auto& m : marks) {
            QString line = Fw13Line("123456", "2020070213").Put(f.col, f.digits).Q();
            line[f.col - 1] = QChar(m.ch);
            const Fw13Record r = fw13hour::ParseAt(line);
            const std::string where = std::string(f.name) + " after U+" + QString::number(m.ch, 16).toStdString();
            if (m.reads) {
                EXPECT_EQ(r.kind, Fw13Record::Staged) << where << ": " << r.logLine.toStdString();
                continue;
            }
            EXPECT_EQ(r.kind, Fw13Record::Rejected) << where;
            EXPECT_TRUE(r.logLine.startsWith(QLatin1String("\tError: Line Number 7, ")) &&
                        r.logLine.contains(QLatin1String(m.reason)))
                << where << ": " << r.logLine.toStdString();
        }
        // The same damage after the digits.
        QString line = Fw13Line("123456", "2020070213").Put(f.col, f.digits).Q();
        line.remove(f.col - 1, 1);
        line.insert(f.col - 1 + int(std::string(f.digits).size()) - 1, QChar(u'\u00a0'));
        EXPECT_EQ(fw13hour::ParseAt(line).kind, Fw13Record::Rejected) << f.name << " followed by U+a0";
    }
}
