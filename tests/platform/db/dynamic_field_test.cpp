/*
 * Checks how a CDBField converts the value it holds when it is read as another type, and how an
 * assignment is converted into the type the field already has. Small builders each make a non-null
 * field by setting the type tag and the one value member that goes with it, so no database is
 * needed. Table-driven tests then read such fields through the As methods, and later ones call the
 * Set methods and look at the raw members. Conversion failures show up as 0, a blank or an invalid
 * date, so the tests compare results and date statuses.
 */
#include "platform/db/CDBField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

namespace {

// A field of the given type that is not null, holding a value.
CDBField Field(unsigned type)
{
    CDBField f;
    f.m_dwType = type;
    // A new field starts out null, and the typed readers give null values for it, so the flag has
    // to be cleared before a held value can be read.
    f.m_bIsNull = false;
    return f;
}

// Takes an int, not a bool, so that a test can store values such as -1 or 7 that are neither plain
// true nor plain false.
CDBField BoolField(int v)
{
    auto f = Field(CDBField::DBVT_BOOL);
    f.m_boolVal = v;
    return f;
}
CDBField CharField(unsigned char v)
{
    auto f = Field(CDBField::DBVT_UCHAR);
    f.m_chVal = v;
    return f;
}
CDBField LongField(long v)
{
    auto f = Field(CDBField::DBVT_LONG);
    f.m_lVal = v;
    return f;
}
CDBField FloatField(float v)
{
    auto f = Field(CDBField::DBVT_SINGLE);
    f.m_fltVal = v;
    return f;
}
CDBField DoubleField(double v)
{
    auto f = Field(CDBField::DBVT_DOUBLE);
    f.m_dblVal = v;
    return f;
}
CDBField TextField(const char* v)
{
    auto f = Field(CDBField::DBVT_STRING);
    f.m_strVal = QString::fromUtf8(v);
    return f;
}
CDBField DateField(const DateTime& v)
{
    auto f = Field(CDBField::DBVT_DATE);
    f.m_date = v;
    return f;
}

// One field with the result expected from each reader. asDouble also serves AsFloat, after a cast
// to float.
struct ReadCase
{
    const char* what;
    CDBField field;
    bool asBool;
    unsigned char asChar;
    long asLong;
    double asDouble;
};

TEST(DynamicField, ReadersConvertByTheFieldsOwnType)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A BOOL is true only at exactly 1, but its other readers test for not 0, so -1 gives false
    // and yet 'T', 1 and 1.0. Bytes and texts are true when they start with 'T' or '1'. Numbers
    // going into a byte keep the low 8 bits: 300 becomes 44, and -2.9 is cut to -2 and becomes
    // 254. For " -12.75e1x" AsLong stops at the point and gives -12, while AsDouble also takes the
    // exponent and gives -127.5.
    const ReadCase cases[] = {
        {"bool 1", BoolField(1), true, 'T', 1, 1.0},
        {"bool -1 is not exactly 1", BoolField(-1), false, 'T', 1, 1.0},
        {"bool 0", BoolField(0), false, 'F', 0, 0.0},
        {"byte T", CharField('T'), true, 'T', 'T', 'T'},
        {"byte 1", CharField('1'), true, '1', '1', '1'},
        {"byte 200", CharField(200), false, 200, 200, 200.0},
        {"long 300", LongField(300), true, 300 & 0xFF, 300, 300.0},
        {"long 0", LongField(0), false, 0, 0, 0.0},
        {"double 2.9", DoubleField(2.9), true, 2, 2, 2.9},
        {"double -2.9", DoubleField(-2.9), true, static_cast<unsigned char>(-2), -2, -2.9},
        {"double NaN counts as not 0", DoubleField(nan), true, 0, 0, nan},
        {"float 0.5", FloatField(0.5f), true, 0, 0, 0.5},
        {"text T", TextField("T"), true, 'T', 0, 0.0},
        {"text Y", TextField("Y"), false, 'Y', 0, 0.0},
        {"text yes", TextField("yes"), false, 'y', 0, 0.0},
        {"text 1abc", TextField("1abc"), true, '1', 1, 1.0},
        {"text leading number", TextField(" -12.75e1x"), false, ' ', -12, -127.5},
        {"text empty", TextField(""), false, ' ', 0, 0.0},
        {"date", DateField(DateTime(2004, 3, 1, 0, 0, 0)), false, ' ', 0, 0.0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.field.AsBool(), c.asBool);
        EXPECT_EQ(c.field.AsChar(), c.asChar);
        EXPECT_EQ(c.field.AsLong(), c.asLong);
        // NaN is equal to nothing, itself included, so it needs its own check.
        if (std::isnan(c.asDouble)) {
            EXPECT_TRUE(std::isnan(c.field.AsDouble()));
        } else {
            EXPECT_DOUBLE_EQ(c.field.AsDouble(), c.asDouble);
            EXPECT_FLOAT_EQ(c.field.AsFloat(), static_cast<float>(c.asDouble));
        }
    }
}

// The typed readers look at the null flag first, but AsString does not. Code that must tell null
// from 0 has to test m_bIsNull.
TEST(DynamicField, NullFieldsReadAsNullValuesButAsStringFormatsTheHeldValue)
{
    CDBField f = FloatField(0.0f);
    f.m_bIsNull = true;
    EXPECT_FALSE(f.AsBool());
    // A non-null 0.0 would give the character code 0 here, so the blank comes from the null flag.
    EXPECT_EQ(f.AsChar(), ' ');
    EXPECT_EQ(f.AsLong(), 0);
    EXPECT_EQ(f.AsDouble(), 0.0);
    // Null is a status of its own, distinct from the invalid status that a failed conversion
    // gives.
    EXPECT_EQ(f.AsDate().GetStatus(), DateTime::null);
    EXPECT_EQ(f.AsString(), QStringLiteral("0.000000"));

    // A field of no known type is null whatever its flag says.
    CDBField none = Field(CDBField::DBVT_NULL);
    none.m_lVal = 5;
    EXPECT_EQ(none.AsLong(), 0);
    EXPECT_EQ(none.AsString(), QString());

    // A new field is null.
    EXPECT_TRUE(CDBField().m_bIsNull);
}

// Floating-point values get six decimals, a BOOL becomes a letter, and dates are written month
// first on a 12-hour clock, so 13:05 reads 1:05:00 PM.
TEST(DynamicField, AsStringFormatsEachType)
{
    struct
    {
        CDBField field;
        const char* text;
    } const cases[] = {
        {BoolField(1), "T"},
        {BoolField(0), "F"},
        {CharField('x'), "x"},
        {LongField(-42), "-42"},
        {FloatField(1.5f), "1.500000"},
        {DoubleField(-0.25), "-0.250000"},
        {TextField("abc"), "abc"},
        {DateField(DateTime(2004, 3, 1, 13, 5, 0)), "3/1/2004 1:05:00 PM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.field.AsString(), QString::fromUtf8(c.text)) << c.text;
}

TEST(DynamicField, AsDateTakesNumbersAsSecondsSince1970Utc)
{
    // The resulting date is in local time, so the expected one is built from the machine's own
    // zone: at UTC-5, second 0 is 1969-12-31 19:00:00. The tm structure counts years from 1900 and
    // months from 0, hence the two additions.
    const time_t epoch = 0;
    struct tm local = {};
    ASSERT_NE(localtime_r(&epoch, &local), nullptr);
    const DateTime expected(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                            local.tm_min, local.tm_sec);

    EXPECT_EQ(LongField(0).AsDate(), expected);
    // Fractions of a second are cut toward 0.
    EXPECT_EQ(DoubleField(0.9).AsDate(), expected);
    // 86400 is 24 * 60 * 60 seconds, exactly one day.
    const DateTime dayLater = LongField(86400).AsDate();
    EXPECT_EQ(dayLater, expected + DateTimeSpan(1, 0, 0, 0));

    // Neither 1e300 nor NaN fits an integer count of seconds, and C++ leaves such a cast
    // undefined, so the result has to be an invalid date.
    EXPECT_EQ(DoubleField(1e300).AsDate().GetStatus(), DateTime::invalid);
    EXPECT_EQ(DoubleField(std::nan("")).AsDate().GetStatus(), DateTime::invalid);
}

TEST(DynamicField, AsDateOfTextDateAndOtherTypes)
{
    EXPECT_EQ(TextField("2004-03-01 06:30:00").AsDate(), DateTime(2004, 3, 1, 6, 30, 0));
    // The month comes first, so this is 1 March, and a missing time means midnight.
    EXPECT_EQ(TextField("3/1/2004").AsDate(), DateTime(2004, 3, 1, 0, 0, 0));
    EXPECT_EQ(TextField("not a date").AsDate().GetStatus(), DateTime::invalid);
    EXPECT_EQ(DateField(DateTime(1999, 12, 31, 23, 59, 59)).AsDate(),
              DateTime(1999, 12, 31, 23, 59, 59));
    // A BOOL or byte is not taken as a count of seconds, even though it could be read as the
    // number 1.
    EXPECT_EQ(BoolField(1).AsDate().GetStatus(), DateTime::invalid);
    EXPECT_EQ(CharField('1').AsDate().GetStatus(), DateTime::invalid);
}

TEST(DynamicField, AssignmentsConvertIntoTheFieldsType)
{
    // SetChar with 'T': a long field takes its code, a BOOL field 1.
    CDBField l = LongField(0);
    l.SetChar('T');
    EXPECT_EQ(l.m_lVal, 84);
    CDBField b = BoolField(0);
    b.SetChar('T');
    EXPECT_EQ(b.m_boolVal, 1);
    b.SetChar('F');
    EXPECT_EQ(b.m_boolVal, 0);

    // SetString on a BOOL field reads a leading integer.
    struct
    {
        const char* text;
        int stored;
    } const boolTexts[] = {{"0", 0}, {"5", 1}, {"T", 0}, {"-1", 1}, {"", 0}};
    for (const auto& c : boolTexts) {
        // Starts at 7, which no case expects, so a field left untouched cannot pass. Any integer
        // other than 0 is stored as 1, the one value AsBool takes as true. "T" has no leading
        // integer and gives 0, unlike SetChar('T') above.
        CDBField f = BoolField(7);
        f.SetString(QString::fromUtf8(c.text));
        EXPECT_EQ(f.m_boolVal, c.stored) << c.text;
    }

    CDBField d = DoubleField(0);
    d.SetString(QStringLiteral("3.25 mm"));
    EXPECT_DOUBLE_EQ(d.m_dblVal, 3.25);
    CDBField fl = FloatField(0);
    fl.SetDouble(0.1);
    EXPECT_EQ(fl.m_fltVal, 0.1f);
    CDBField l2 = LongField(0);
    l2.SetDouble(-2.9);
    EXPECT_EQ(l2.m_lVal, -2);
    l2.SetString(QStringLiteral("17abc"));
    EXPECT_EQ(l2.m_lVal, 17);
    CDBField c = CharField(0);
    // 300.7 is first cut to 300, then reduced to its low byte, 44.
    c.SetDouble(300.7);
    EXPECT_EQ(c.m_chVal, 300 & 0xFF);
    // A byte field stores the letter, not the number 1, and AsBool reads 'T' back as true.
    c.SetBool(true);
    EXPECT_EQ(c.m_chVal, 'T');

    CDBField t = TextField("");
    t.SetDouble(1.5);
    EXPECT_EQ(t.m_strVal, QStringLiteral("1.500000"));
    t.SetBool(false);
    EXPECT_EQ(t.m_strVal, QStringLiteral("F"));
    t.SetChar('q');
    EXPECT_EQ(t.m_strVal, QStringLiteral("q"));
    // At midnight the time is left out of the text.
    t.SetDate(DateTime(2004, 3, 1, 0, 0, 0));
    EXPECT_EQ(t.m_strVal, QStringLiteral("3/1/2004"));

    // The null flag is left alone.
    CDBField n = DoubleField(0);
    n.m_bIsNull = true;
    n.SetDouble(4.0);
    // The new value is held, but AsDouble would still give 0.0 until the flag is cleared.
    EXPECT_TRUE(n.m_bIsNull);
    EXPECT_EQ(n.m_dblVal, 4.0);
}

TEST(DynamicField, DateFieldsTakeOnlyDatesAndDateTexts)
{
    CDBField d = DateField(DateTime(2000, 1, 1, 0, 0, 0));
    // None of these three setters touches a date field, and they can be chained.
    d.SetDouble(5.0).SetBool(true).SetChar('1');
    EXPECT_EQ(d.m_date, DateTime(2000, 1, 1, 0, 0, 0));

    d.SetString(QStringLiteral("2004-03-01 12:00:00"));
    EXPECT_EQ(d.m_date, DateTime(2004, 3, 1, 12, 0, 0));
    // Unlike a number, unreadable text does not leave the old date in place but replaces it with
    // an invalid one.
    d.SetString(QStringLiteral("junk"));
    EXPECT_EQ(d.m_date.GetStatus(), DateTime::invalid);
    d.SetDate(DateTime(1995, 6, 7, 8, 9, 10));
    EXPECT_EQ(d.m_date, DateTime(1995, 6, 7, 8, 9, 10));

    // Numbers ignore a date.
    CDBField l = LongField(3);
    l.SetDate(DateTime(1995, 6, 7, 8, 9, 10));
    EXPECT_EQ(l.m_lVal, 3);
}

} // namespace
