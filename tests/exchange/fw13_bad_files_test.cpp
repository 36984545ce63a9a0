#include "import_fixture.h"

namespace {

// Damaged FW13 files, kept with the fuzz corpus: one day of 24 hourly
// records of one station, spoiled one way each. A refused file leaves the
// project as it was, no station added; otherwise exactly the good records
// are stored and each bad one is logged with its line.
struct BadFile
{
    const char* name;
    const char* logPart;
    long rows; // weather rows stored
};

const BadFile kBadFiles[] = {
    {"empty.fw13", "\tError: The file is empty\n", 0},
    {"nul_only.fw13", "\tError: The file is not text\n", 0},
    {"binary_garbage.fw13", "\tError: The file is not text\n", 0},
    {"no_precip_code.fw13", "\tError: Can not determine precipitation code (column 63)\n", 0},
    {"short_lines.fw13", "\tError: Can not determine precipitation code (column 63)\n", 0},
    {"utf8_bom.fw13", "Processed 24 weather records for 1 stations:\n", 24},
    {"utf16le_bom.fw13", "Processed 24 weather records for 1 stations:\n", 24},
    {"utf16be_bom.fw13", "Processed 24 weather records for 1 stations:\n", 24},
    {"crlf_control.fw13", "Processed 24 weather records for 1 stations:\n", 24},
    {"nul_bytes.fw13", "\tError: Line Number 25, Invalid character (not text) in record\n", 24},
    {"feb30.fw13", "\tError: Line Number 25, Invalid date: 2/30/2020\n", 24},
    {"hour25.fw13", "\tError: Line Number 25, Invalid Hour in RAWS record : 25\n", 24},
    {"month13_day00.fw13", "\tError: Line Number 26, Invalid date: 1/0/2020\n", 24},
    {"mixed_precip_codes.fw13", "\tError: Line Number 25, Change in Precipitation Measurement code mid stream", 24},
    {"truncated_line.fw13", "\tError: Line Number 25, Line is short: 40 characters, a record needs 63\n", 24},
    {"unicode_blanks.fw13",
     "\tError: Line Number 2, Invalid number in Shrub Greenness (columns 60-61): '<C2><A0>'\n", 1},
};

class Fw13BadFile : public importtest::ImportDb, public ::testing::WithParamInterface<BadFile>
{
};

TEST_P(Fw13BadFile, RefusedWithItsMessageOrGoodRowsOnly)
{
    const BadFile& c = GetParam();
    const QString path =
        QStringLiteral(VANTREL_TESTS_DIR "/fuzz/corpus/fw13/") + QString::fromLatin1(c.name);
    ASSERT_TRUE(QFileInfo::exists(path));
    const Fw13Counts counts = Import(path);
    const QString log = Log();
    EXPECT_TRUE(log.contains(QLatin1String(c.logPart))) << log.toStdString();
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM WXObs")), std::to_string(c.rows));
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM WxStation")), c.rows ? "1" : "0");
    if (c.rows == 0) {
        EXPECT_GE(counts.errors, 1);
    }
    // A bad record's bytes reach the log escaped: the log is text.
    for (const QChar ch : log)
        EXPECT_FALSE(ch.unicode() < 0x20 && ch != QLatin1Char('\n') && ch != QLatin1Char('\t') &&
                     ch != QLatin1Char('\r'))
            << "control character in the log";
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'vtlTempWx'")), "0");
}

using Fw13DamagedLines = importtest::ImportDb;

// A line cut short and a field holding a no-break space (a Latin-1 byte) are
// each logged by their line for what they are, in FW13 and FW9 records
// alike; the good record beside them is stored.
TEST_F(Fw13DamagedLines, CutLinesAndNoBreakSpacesAreNamedByTheirLines)
{
    using importtest::Fw13Line;
    const auto withNoBreakSpace = [](std::string line) {
        line[51] = '\xA0'; // the first column of the precipitation amount
        return line;
    };
    const std::string fw13 = Fw13Line("452918", "2020070113").Put(52, "    0").Str();
    const std::string fw9 = Fw13Line("452918", "2020070114").Put(1, "W98").Put(52, "    0").Str();
    const std::string lines[] = {fw13, fw13.substr(0, 30), withNoBreakSpace(fw13), fw9.substr(0, 30),
                                 withNoBreakSpace(fw9), fw9};
    QByteArray bytes;
    for (const std::string& line : lines)
        bytes += QByteArray::fromStdString(line) + "\n";

    const Fw13Counts counts = Import(WriteFile("damaged.fw13", bytes));
    const QString log = Log();
    for (const char* expected : {
             "\tError: Line Number 2, Line is short: 30 characters, a record needs 63\n",
             "\tError: Line Number 3, Invalid number in Precipitation Amount (columns 52-56): '<A0>   0'\n",
             "\tError: Line Number 4, Line is short: 30 characters, a record needs 63\n",
             "\tError: Line Number 5, Invalid number in Precipitation Amount (columns 52-56): '<A0>   0'\n",
         }) {
        EXPECT_TRUE(log.contains(QLatin1String(expected))) << expected << "\nin\n" << log.toStdString();
    }
    EXPECT_FALSE(log.contains(QLatin1String("mid stream"))) << log.toStdString();
    EXPECT_EQ(counts.errors, 4);
    EXPECT_EQ(Query(QStringLiteral("SELECT group_concat(ObsDate, ',') FROM (SELECT ObsDate FROM WXObs ORDER BY ObsDate)")),
              "2020-07-01 13:00:00,2020-07-01 14:00:00");
}

INSTANTIATE_TEST_SUITE_P(Repro, Fw13BadFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                             std::string n = info.param.name;
                             n = n.substr(0, n.find('.'));
                             for (char& ch : n)
                                 if (ch == '-')
                                     ch = '_';
                             return n;
                         });

} // namespace
