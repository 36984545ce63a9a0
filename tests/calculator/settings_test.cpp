/*
 * Checks how the calculator's settings record goes to its text file and back: one value per line
 * in a fixed order, then a row count and the table rows. A round trip writes the record, puts a
 * new one in its place and reads, so nothing can survive in memory. Write failures are provoked by
 * a missing folder or record, a failing folder sync and a limit on the file size; the tests then
 * look at the return value, the message or what is left on disk. Damaged files go through one
 * table of cases.
 */
#include "calc_fixture.h"
#include "platform/file/WholeFile.h"
#include "platform/file/WholeFileCalls.h"
#include "support/file_calls.h"
#include "support/file_size_limit.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace {

class SettingsFile : public CalculatorTest
{
protected:
    void WriteFile(const std::string& text)
    {
        // Opening for writing empties an existing file, and the QFile closes at the end of the
        // function, so the text is on disk when the caller reads. A failed ASSERT leaves only this
        // helper, not the test.
        QFile file(SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    std::string ReadFile()
    {
        QFile file(SettingsPath());
        // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
        // value. If the open fails, the result is an empty string.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }
};

const char* const kDefaultsFile =
    "G\n1\n0\n80\n5\n1\n4\n5\n10\n12\n30\n60\n1\n5\n100\n0\n0\n100\n0.00\n87\n9.00\n18.00\n0\n";

TEST_F(SettingsFile, DefaultsAreWrittenLineByLine)
{
    ASSERT_TRUE(m_app->WriteSettings());
    EXPECT_EQ(ReadFile(), kDefaultsFile);
}

TEST_F(SettingsFile, WrittenRecordReadsBackTheSame)
{
    CalculatorSettings& s = Settings();
    s.m_cFuelModel = 'x';
    s.m_nSlopeClass = 4;
    s.m_nUse88 = 1;
    s.m_nTemp = -15;
    s.m_nKBDIPrev = 650;
    // Has a third decimal on purpose: the file keeps two, so 1.234 comes back as 1.23. The other
    // fractions fit into two decimals and return unchanged.
    s.m_fRainfall = 1.234f;
    s.m_nMaxTemp = 101;
    s.m_fCumPrecip = 0.5f;
    s.m_fAnnualPrecip = 42.75f;
    s.m_nTableRows = 3;
    s.m_pTableFuelModels = {'A', 'V', 'G'};
    s.m_pTable88Flags = {1, -1, 0};
    ASSERT_TRUE(m_app->WriteSettings());

    m_app->m_pSettings = std::make_unique<CalculatorSettings>();
    ASSERT_TRUE(m_app->ReadSettings());
    const CalculatorSettings& r = Settings();
    EXPECT_EQ(r.m_cFuelModel, 'x');
    EXPECT_EQ(r.m_nSlopeClass, 4);
    EXPECT_EQ(r.m_nUse88, 1);
    EXPECT_EQ(r.m_nTemp, -15);
    EXPECT_EQ(r.m_nKBDIPrev, 650);
    EXPECT_FLOAT_EQ(r.m_fRainfall, 1.23f);
    EXPECT_EQ(r.m_nMaxTemp, 101);
    EXPECT_FLOAT_EQ(r.m_fCumPrecip, 0.5f);
    EXPECT_FLOAT_EQ(r.m_fAnnualPrecip, 42.75f);
    EXPECT_EQ(r.m_nTableRows, 3);
    EXPECT_EQ(r.m_pTableFuelModels, (std::vector<char>{'A', 'V', 'G'}));
    EXPECT_EQ(r.m_pTable88Flags, (std::vector<int>{1, -1, 0}));
}

TEST_F(SettingsFile, MissingFileLeavesTheRecordAlone)
{
    Settings().m_nTemp = 33;
    EXPECT_FALSE(m_app->ReadSettings());
    EXPECT_EQ(Settings().m_nTemp, 33);
    EXPECT_EQ(Settings().m_cFuelModel, 'G');
}

TEST_F(SettingsFile, WriteFailsWithoutRecordOrFolder)
{
    // WriteSettings does not create the folder; it returns false.
    m_app->m_strWorkFolder = m_dir.filePath(QStringLiteral("missing/"));
    EXPECT_FALSE(m_app->WriteSettings());
    m_app->m_pSettings.reset();
    EXPECT_FALSE(m_app->WriteSettings());
}

// At exit a settings file that could not be written is said; one that was
// written is not.
TEST_F(SettingsFile, ExitSaysWhenTheSettingsCouldNotBeWritten)
{
    m_app->ExitInstance();
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(ReadFile(), kDefaultsFile);

    // The second exit gets a record of its own, because WriteSettings also fails without one and
    // the message has to come from the missing folder.
    m_app->m_pSettings = std::make_unique<CalculatorSettings>();
    m_app->m_strWorkFolder = m_dir.filePath(QStringLiteral("missing/"));
    m_app->ExitInstance();
    ASSERT_EQ(m_messages.size(), 1);
    // Only the start is compared, up to and including the path; more text may follow it.
    EXPECT_TRUE(m_messages[0].startsWith(QStringLiteral("Error: The settings could not be saved to\n") +
                                         m_app->SettingsPath()))
        << m_messages[0].toStdString();
}

// At exit a settings file in place whose folder could not be synced stays,
// and is said as in place but not made durable, with the file and reason.
TEST_F(SettingsFile, ExitSaysASettingsFileInPlaceButNotDurable)
{
    Settings().m_nTemp = 33;
    {
        WholeFileCalls calls;
        calls.sync = filecalls::FolderSyncFails;
        // The failing calls are in force inside this block only, so the read that follows uses the
        // normal ones.
        const filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls> failing(calls);
        m_app->ExitInstance();
    }
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0], NotDurableMessage(SettingsPath(), QString::fromLocal8Bit(std::strerror(EIO))));
    m_app->m_pSettings = std::make_unique<CalculatorSettings>();
    ASSERT_TRUE(m_app->ReadSettings());
    EXPECT_EQ(Settings().m_nTemp, 33);
}

// A disk that takes only part of the record: a failure, and the earlier
// file is left whole.
TEST_F(SettingsFile, ARefusedWriteKeepsTheEarlierFile)
{
    ASSERT_TRUE(m_app->WriteSettings());
    Settings().m_nTemp = 33;
    // Starts as true so that a false afterwards can only come from WriteSettings. It is checked
    // outside the block, where the limit no longer applies.
    bool written = true;
    {
        FileSizeLimit limit(16);
        written = m_app->WriteSettings();
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(), kDefaultsFile);
}

// Every line gets the ending, the last one too. A text without a final line end must therefore be
// written out by hand, and passing "\r\n" gives the other style of line end.
std::string Lines(std::initializer_list<const char*> lines, const char* end = "\n")
{
    std::string text;
    for (const char* l : lines)
        text += std::string(l) + end;
    return text;
}

TEST_F(SettingsFile, TableRowsFollowTheRowCount)
{
    std::string text = kDefaultsFile;
    // The defaults end in "0\n", the row count. Those two characters give way to the count 2 and
    // its two rows, each a letter and a flag.
    text.replace(text.size() - 2, 2, "2\nA 1\nV -1\n");
    WriteFile(text);
    ASSERT_TRUE(m_app->ReadSettings());
    EXPECT_EQ(Settings().m_nTableRows, 2);
    EXPECT_EQ(Settings().m_pTableFuelModels, (std::vector<char>{'A', 'V'}));
    EXPECT_EQ(Settings().m_pTable88Flags, (std::vector<int>{1, -1}));
}

// Files the program did not write: whatever they hold, what is missing or
// unreadable keeps its default and nothing is read out of bounds.
struct UntrustedCase
{
    const char* name;
    std::string text;
    // From here on the fields are what the record must hold after reading. The row count is also
    // the expected length of both table vectors.
    char fuelModel;
    int temp, wind, kbdiPrev, maxTemp, rows;
    float annual;
};

TEST_F(SettingsFile, UntrustedFilesGiveDefaultsForWhatIsMissing)
{
    // The 22 lines before the row count. Each value checked below differs from its default, for
    // example 95 against 80 for the temperature, so a value that was read can be told from one
    // that was kept.
    const std::string head =
        Lines({"A",  "2", "1", "95",  "7", "3", "6",   "7",    "11", "13",   "40",
               "70", "2", "9", "250", "1", "1", "300", "0.50", "70", "3.00", "25.00"});
    // A number of 5002 digits: it has to end at the largest int, and the line after it must still
    // be read as the wind, 7, and not as a leftover of this one.
    const std::string longTemp = "95" + std::string(5000, '7');
    // A missing line keeps its default, but a line that is there without being a number gives 0.
    // The table ends at the first blank line or the end of the text, whatever the count says:
    // 2147483647 with two rows gives 2, and -4 gives none. In the last case the final six
    // characters of head, "25.00\n", are replaced by a number beyond float, which ends at the
    // largest float.
    const UntrustedCase cases[] = {
        {"empty", "", 'G', 80, 5, 100, 87, 0, 18.0f},
        {"ends after line 5", Lines({"A", "2", "1", "95", "7"}), 'A', 95, 7, 100, 87, 0, 18.0f},
        {"ends without line end", "A\n2\n1\n95\n7", 'A', 95, 7, 100, 87, 0, 18.0f},
        {"ends before row count", head, 'A', 95, 7, 300, 70, 0, 25.0f},
        {"negative row count", head + Lines({"-4", "A 1", "B 0"}), 'A', 95, 7, 300, 70, 0, 25.0f},
        {"huge row count", head + Lines({"2147483647", "A 1", "B 0"}), 'A', 95, 7, 300, 70, 2,
         25.0f},
        {"fewer rows than counted", head + Lines({"5", "C 0"}), 'A', 95, 7, 300, 70, 1, 25.0f},
        {"blank row ends the table", head + Lines({"3", "C 0", "", "D 1"}), 'A', 95, 7, 300, 70, 1,
         25.0f},
        {"long line", Lines({"A", "2", "1", longTemp.c_str(), "7"}), 'A', 2147483647, 7, 100, 87, 0,
         18.0f},
        {"long text line", Lines({"A", "2", "1", (std::string(300, 'x') + "9").c_str(), "7"}), 'A',
         0, 7, 100, 87, 0, 18.0f},
        {"CR LF line ends",
         Lines({"A", "2", "1",   "95", "7", "3",   "6",    "7",  "11",   "13",    "40", "70",
                "2", "9", "250", "1",  "1", "300", "0.50", "70", "3.00", "25.00", "1",  "K 1"},
               "\r\n"),
         'A', 95, 7, 300, 70, 1, 25.0f},
        {"empty letter line", Lines({"", "2", "1", "95", "7"}), 'G', 95, 7, 100, 87, 0, 18.0f},
        {"huge number", head.substr(0, head.size() - 6) + "1e300\n", 'A', 95, 7, 300, 70, 0,
         3.4028235e38f},
    };
    for (const UntrustedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new record, or values read in the case before would pass for
        // defaults.
        m_app->m_pSettings = std::make_unique<CalculatorSettings>();
        WriteFile(c.text);
        // Even an empty file counts as read; false is for a file that is not there.
        ASSERT_TRUE(m_app->ReadSettings());
        const CalculatorSettings& s = Settings();
        EXPECT_EQ(s.m_cFuelModel, c.fuelModel);
        EXPECT_EQ(s.m_nTemp, c.temp);
        EXPECT_EQ(s.m_nWind, c.wind);
        EXPECT_EQ(s.m_nKBDIPrev, c.kbdiPrev);
        EXPECT_EQ(s.m_nMaxTemp, c.maxTemp);
        EXPECT_FLOAT_EQ(s.m_fAnnualPrecip, c.annual);
        EXPECT_EQ(s.m_nTableRows, c.rows);
        EXPECT_EQ(s.m_pTableFuelModels.size(), static_cast<size_t>(c.rows));
        EXPECT_EQ(s.m_pTable88Flags.size(), static_cast<size_t>(c.rows));
    }
}

TEST(FuelModelRoute, VToZInEitherCaseGoToThe2016Model)
{
    for (char c : std::string("VWXYZvwxyz"))
        EXPECT_TRUE(IsNFDRS2016FuelModel(c)) << c;
    // The length is given because the text ends in a NUL that must be tested too. '[' comes right
    // after 'Z' and '`' right before 'a', so they catch a range check that is off at its edge.
    for (char c : std::string("AGMUuma[` \0", 11))
        EXPECT_FALSE(IsNFDRS2016FuelModel(c)) << c;
}

} // namespace
