/*
 * Holds the text routines of the fire import to reference results: DbDate to DateTime::Format,
 * FireNumberText to printf formatting and QuickReal to ReadReal. A change to one side of a pair
 * therefore shows as a mismatch. Parsed and WithStatus supply dates that come from import text or
 * carry a bare status.
 */
#include "exchange/FireImportSupport.h"
#include "exchange/FireRowText.h"
#include "exchange/ImportDates.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

DateTime Parsed(const char* text)
{
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. A
    // failed parse is reported with its text and d is still returned.
    DateTime d;
    EXPECT_TRUE(ParseImportDate(text, d)) << text;
    return d;
}

DateTime WithStatus(DateTime::DateTimeStatus status)
{
    DateTime d;
    d.SetStatus(status);
    return d;
}

TEST(FireRowText, DatesReadAsTheStoredForm)
{
    const DateTime cases[] = {
        DateTime(1999, 7, 4, 10, 30, 0), DateTime(100, 1, 1, 0, 0, 0),   DateTime(9999, 12, 31, 23, 59, 59),
        DateTime(2000, 2, 29, 0, 0, 1),  Parsed("7/15/2019 2:30:05 PM"), Parsed("1899-12-29 06:00"),
        WithStatus(DateTime::invalid),   WithStatus(DateTime::null),     DateTime(1e9),
    };
    for (const DateTime& d : cases)
        EXPECT_EQ(fireimport::DbDate(d), QString::fromStdString(d.Format("%Y-%m-%d %H:%M:%S"))) << d.m_dt;
    // The year fills four places, so 812 reads 0812.
    EXPECT_EQ(fireimport::DbDateText(812, 3, 9, 7, 5, 0), QStringLiteral("0812-03-09 07:05:00"));
}

TEST(FireRowText, FireNumbersAsPrintfWritesThem)
{
    // Month and day are padded to two digits, the other numbers are not: the first case reads
    // 19990704-1-3-12-0-007.
    const struct
    {
        int year, month, day;
        long agency, region, unit, subunit;
        const char* code;
    } cases[] = {
        {1999, 7, 4, 1, 3, 12, 0, "007"},
        {812, 12, 31, 7, 58, 1400, 0, "2019-MTMTS-17"},
        {2024, 1, 9, 5, 40, LONG_MAX, LONG_MIN, ""},
        {1901, 10, 10, -3, 0, 9, 10, "a b#~"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FireNumberText(c.year, c.month, c.day, c.agency, c.region, c.unit, c.subunit, c.code),
                  QString::asprintf("%d%02d%02d-%ld-%ld-%ld-%ld-%s", c.year, c.month, c.day, c.agency, c.region,
                                    c.unit, c.subunit, c.code))
            << c.code;
}

TEST(FireRowText, QuickRealReadsAsReadReal)
{
    const char* const cases[] = {
        "",           " ",           "-",          "+.",         ".",          "0",          "-0",
        "-0.0",       "12.5",        "  -120.5",   "\t44.5x",    "007.50",     ".5",         "-.25",
        "5.",         "+3.75",       "0.1",        "0.3",        "1.7976931348623157", "123456789012345",
        "1234567890123456",          "0.000000000000001",      "9.99999999999999999", "1e5",
        "2.5E-3",     "7e",          "7e+",        "3.14159265358979", "0x1A",  "inf",        "nan",
        "45 30",      "- 5",         "99999999999999.9",       "1,5",
    };
    for (const char* c : cases) {
        const double quick = QuickReal(c), full = fireimport::ReadReal(c);
        // The bytes are compared because == would take -0.0 for 0.0 and would fail two identical
        // NaN results.
        EXPECT_EQ(std::memcmp(&quick, &full, sizeof quick), 0) << '"' << c << "\" " << quick << " " << full;
    }
}

} // namespace
