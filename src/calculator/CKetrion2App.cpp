/*
 * Runs the calculator program from start to exit around one settings record. InitInstance notes
 * the folder the program was started in, creates the record, fills it from the settings file and
 * then shows the main dialog, which finds the record through Instance(). ExitInstance writes the
 * record back and drops it. The file is plain text with one value to a line and no names, so
 * ReadSettings and WriteSettings depend on the same order of fields: a field added to one needs
 * the same place in the other.
 */
#include "CKetrion2App.h"

#include "CKetrion2Dlg.h"
#include "DialogHelpers.h"
#include "platform/file/WholeFile.h"
#include "platform/text/CFormat.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CKetrion2App* g_pApp = nullptr;

// Characters of a line that count; the rest of a longer line is skipped.
constexpr size_t kLineChars = 62;

// Borrows the FILE and does not close it; whoever opened it does that after the last call of Next.
class LineReader
{
public:
    explicit LineReader(std::FILE* file) : m_file(file) {}

    // Next line without its line end; false at the end of the file.
    bool Next(std::string& line)
    {
        line.clear();
        int c = std::fgetc(m_file);
        // Only an end of file met before any character means that no line is left. A last line
        // without a newline is still returned, and an empty line gives true with empty text.
        if (c == EOF)
            return false;
        while (c != EOF && c != '\n') {
            if (line.size() < kLineChars)
                line.push_back(static_cast<char>(c));
            // A long line is read to its end even when no more is kept, or its tail would be taken
            // for the next field.
            c = std::fgetc(m_file);
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    }

private:
    std::FILE* m_file;
};

// Leading integer of a text, as the C library reads it; 0 when none.
int ParseInt(const std::string& text)
{
    const long v = std::strtol(text.c_str(), nullptr, 10);
    // Where long is wider than int, 3000000000 fits the long but would be changed by the cast, so
    // it is held at INT_MAX.
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

// Leading number of a text, always with a decimal point; 0 when none.
float ParseFloat(const std::string& text)
{
    const char* first = text.c_str();
    const char* last = first + text.size();
    // from_chars, unlike strtod, neither skips white space nor accepts a leading plus, so both are
    // stepped over first.
    while (first < last && std::isspace(static_cast<unsigned char>(*first)))
        ++first;
    if (first < last && *first == '+')
        ++first;
    double value = 0;
    if (std::from_chars(first, last, value).ec != std::errc())
        return 0.0f;
    // A number too large for a double has already given 0 above. One that fits a double but not a
    // float, such as 1e300, is held at the float's limit.
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

std::string FormatFixed2(float value)
{
    // The largest float has 39 digits before the point; with sign, point and two decimals that
    // makes 43 characters, so the buffer cannot run out.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

} // namespace

CKetrion2App::CKetrion2App() : m_strBuildDate(QStringLiteral(__DATE__))
{
    g_pApp = this;
}

CKetrion2App::~CKetrion2App()
{
    // An object constructed later has taken the pointer over, and it must then stay.
    if (g_pApp == this)
        g_pApp = nullptr;
}

CKetrion2App* CKetrion2App::Instance()
{
    return g_pApp;
}

bool CKetrion2App::InitInstance()
{
    m_strWorkFolder = QDir::currentPath() + QLatin1Char('/');
    m_pSettings = std::make_unique<CalculatorSettings>();
    // The result is not needed: without a readable file the record keeps the values it was created
    // with.
    ReadSettings();
    {
        CKetrion2Dlg dlg;
        RunModal(dlg);
    }
    return false;
}

int CKetrion2App::ExitInstance()
{
    QString reason;
    WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
    if (m_pSettings && !WriteSettings(&reason, &outcome))
        CalcMessageBox(nullptr, outcome == WholeFileOutcome::NotDurable
                                    ? NotDurableMessage(SettingsPath(), reason)
                                    : CFormat("Error: The settings could not be saved to\n%s\n\n%s",
                                              qUtf8Printable(QDir::toNativeSeparators(SettingsPath())),
                                              qUtf8Printable(reason)));
    m_pSettings.reset();
    return 0;
}

QString CKetrion2App::SettingsPath() const
{
    return CFormat("%sKetrion.cfg", qUtf8Printable(m_strWorkFolder));
}

bool CKetrion2App::ReadSettings()
{
    if (!m_pSettings)
        return false;
    // Only a regular file is read: a pipe or a device at the name would keep
    // the program from starting. The open itself does not wait either.
    const int fd = ::open(QFile::encodeName(SettingsPath()).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // fdopen takes the descriptor over, so the fclose at the end closes both. When it was not
    // called or failed, the descriptor is still open and has to be closed on its own.
    std::FILE* file = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::fdopen(fd, "rb") : nullptr;
    if (!file) {
        ::close(fd);
        return false;
    }

    CalculatorSettings& s = *m_pSettings;
    LineReader reader(file);
    std::string line;

    // A file that ends early leaves the remaining fields as they were.
    int* const ints[] = {&s.m_nSlopeClass, &s.m_nUse88,  &s.m_nTemp,      &s.m_nWind,
                         &s.m_nSOW,        &s.m_nFM1,    &s.m_nFM10,      &s.m_nFM100,
                         &s.m_nFM1000,     &s.m_nHerbFM, &s.m_nWoodyFM,   &s.m_nSeason,
                         &s.m_nWoodyGreen, &s.m_nKBDI,   &s.m_nRainEvent, &s.m_nDeciduous,
                         &s.m_nKBDIPrev};
    // Once the file has ended, every further read fails.
    bool ended = false;
    auto next = [&] {
        ended = ended || !reader.Next(line);
        return !ended;
    };
    // An empty letter line has no letter to give.
    if (next() && !line.empty())
        s.m_cFuelModel = line[0];
    for (int* field : ints)
        if (next())
            *field = ParseInt(line);
    if (next())
        s.m_fRainfall = ParseFloat(line);
    if (next())
        s.m_nMaxTemp = ParseInt(line);
    if (next())
        s.m_fCumPrecip = ParseFloat(line);
    if (next())
        s.m_fAnnualPrecip = ParseFloat(line);

    if (next()) {
        // The row count only bounds the rows read; the table holds the rows
        // that are actually there.
        const int wanted = ParseInt(line);
        s.m_pTableFuelModels.clear();
        s.m_pTable88Flags.clear();
        // The count is tested before next(), so no line beyond the table is consumed. In a row "V
        // 1" the letter is V and the flag 1. An empty line ends the table: a count of 5 with three
        // rows present leaves m_nTableRows at 3.
        for (int i = 0; i < wanted && next() && !line.empty(); ++i) {
            s.m_pTableFuelModels.push_back(line[0]);
            s.m_pTable88Flags.push_back(ParseInt(line.substr(1)));
        }
        s.m_nTableRows = static_cast<int>(s.m_pTableFuelModels.size());
    }
    std::fclose(file);
    return true;
}

bool CKetrion2App::WriteSettings(QString* reason, WholeFileOutcome* outcome)
{
    if (outcome)
        *outcome = WholeFileOutcome::NotInPlace;
    if (!m_pSettings)
        return false;
    const CalculatorSettings& s = *m_pSettings;
    std::string text;
    text.push_back(s.m_cFuelModel);
    text.push_back('\n');
    auto addInt = [&text](int v) { text += std::to_string(v) + '\n'; };
    auto addFloat = [&text](float v) { text += FormatFixed2(v) + '\n'; };
    for (int v : {s.m_nSlopeClass, s.m_nUse88, s.m_nTemp, s.m_nWind, s.m_nSOW, s.m_nFM1, s.m_nFM10,
                  s.m_nFM100, s.m_nFM1000, s.m_nHerbFM, s.m_nWoodyFM, s.m_nSeason, s.m_nWoodyGreen,
                  s.m_nKBDI, s.m_nRainEvent, s.m_nDeciduous, s.m_nKBDIPrev})
        addInt(v);
    // Two decimals are kept, so 1.234 comes back as 1.23.
    addFloat(s.m_fRainfall);
    addInt(s.m_nMaxTemp);
    addFloat(s.m_fCumPrecip);
    addFloat(s.m_fAnnualPrecip);

    // Limited to the shorter of the two columns and to at least 0, so the loop stays inside both:
    // a count of 5 with 4 letters and 3 flags writes 3 rows.
    const int rows = std::max(
        0, std::min<int>(s.m_nTableRows, static_cast<int>(std::min(s.m_pTableFuelModels.size(),
                                                                   s.m_pTable88Flags.size()))));
    addInt(rows);
    for (int i = 0; i < rows; ++i) {
        text.push_back(s.m_pTableFuelModels[static_cast<size_t>(i)]);
        text.push_back(' ');
        addInt(s.m_pTable88Flags[static_cast<size_t>(i)]);
    }

    return WriteWholeFile(SettingsPath(), QByteArray::fromStdString(text), reason, outcome);
}

bool IsNFDRS2016FuelModel(char fuelModel)
{
    switch (fuelModel) {
    case 'V':
    case 'W':
    case 'X':
    case 'Y':
    case 'Z':
    case 'v':
    case 'w':
    case 'x':
    case 'y':
    case 'z':
        return true;
    default:
        return false;
    }
}
