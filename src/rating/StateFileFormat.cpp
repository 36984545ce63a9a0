#include "StateFileFormat.h"

#include "RatingState.h"

#include "platform/file/WholeFileCalls.h"

#include <sys/types.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace {

// Calls visit(field) for each of the 86 lines of a state file, in file order.
// Line 67 holds a constant that is written as 1 and ignored on reading.
template <typename State, typename Visit>
void VisitStateLines(State& s, Visit&& visit)
{
    int32_t lineSixtySeven = 1;
    visit(s.m_nLastJulian);
    visit(s.m_nLastYear);
    visit(s.m_dAvgPrecip);
    visit(s.m_nClimateClass);
    visit(s.m_nFrostDays);
    visit(s.m_dTonsToLbFt2);
    visit(s.m_dCumRain);
    visit(s.m_dDepth);
    visit(s.m_nFuelModel);
    visit(s.m_nGreenUpDays);
    visit(s.m_nHerbGreen);
    visit(s.m_nWoodyGreen);
    visit(s.m_dGreenUpPct);
    visit(s.m_nHD);
    visit(s.m_nHerbAnnual);
    for (auto& v : s.m_dMC1000Hist)
        visit(v);
    for (auto& v : s.m_dBndry1000Hist)
        visit(v);
    visit(s.m_nGreenJulian);
    visit(s.m_nFreezeJulian);
    visit(s.m_nGreenStartJulian);
    visit(s.m_nKBDI);
    visit(s.m_dL1);
    visit(s.m_dL10);
    visit(s.m_dL100);
    visit(s.m_dL1000);
    visit(s.m_nLatitude);
    visit(s.m_dLDrought);
    visit(s.m_dLHerb);
    visit(s.m_dLWood);
    visit(s.m_dMC1);
    visit(s.m_dMC10);
    visit(s.m_dMC100);
    visit(s.m_dMC1000);
    visit(s.m_dMCHerb);
    visit(s.m_dMCWood);
    visit(s.m_nMXD);
    visit(s.m_nVersion);
    visit(s.m_nFM1Eq10);
    visit(s.m_dPrevPrecip);
    visit(s.m_nPrevStage);
    visit(s.m_nWetFlag);
    visit(s.m_nSCM);
    visit(s.m_nSeason);
    visit(s.m_nSG1);
    visit(s.m_nSG10);
    visit(s.m_nSG100);
    visit(s.m_nSG1000);
    visit(s.m_nSGHerb);
    visit(s.m_nSGWood);
    visit(s.m_nSOW);
    visit(s.m_nStage);
    visit(s.m_dMC100Start);
    visit(s.m_dMC1000Start);
    visit(s.m_nKBDIStart);
    visit(lineSixtySeven);
    visit(s.m_dW1);
    visit(s.m_dW10);
    visit(s.m_dW100);
    visit(s.m_dW1000);
    visit(s.m_dW1P);
    visit(s.m_dWDrought);
    visit(s.m_dWHerb);
    visit(s.m_dWHerbP);
    visit(s.m_dWindFC);
    visit(s.m_dWindFCSeason1);
    visit(s.m_dWindFCSeason3);
    visit(s.m_dWindFCOther);
    visit(s.m_nDeciduous);
    visit(s.m_dWWood);
    visit(s.m_dX1000);
    visit(s.m_dPrevMC100);
    visit(s.m_dPrevMC1000);
    visit(s.m_nPrevKBDI);
    visit(s.m_dPrevX1000);
}

// The line that holds a constant rather than a field.
constexpr int kConstantLine = 67;

// The line of the t/ac to lb/ft2 factor. Every state this library writes
// holds 0.046 there, and no fuel model resets it. A factor of 0 or less
// leaves a bed without fuel; one far above it (from about 40 on) overflows
// the spread rate of some fuel models into NaN. Only a plausible factor is
// taken, and only one that six decimals keep above 0: a smaller one would
// be saved as 0.000000, a file no load takes.
constexpr int kTonsFactorLine = 6;
constexpr double kTonsFactorMax = 1.0;

// value as a save writes it and a load reads it back.
double AsSaved(double value)
{
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    double back = 0;
    if (r.ec != std::errc() || std::from_chars(buf, r.ptr, back).ec != std::errc())
        return 0;
    return back;
}

bool PlausibleTonsFactor(double factor)
{
    return factor > 0 && factor <= kTonsFactorMax && AsSaved(factor) > 0;
}

// The longest line a state file may hold, line end included.
constexpr int kMaxLineLength = 638;

// Every integer of the state arrives through the interface as a 16-bit
// value, so a larger one never came from a saved state; refusing it keeps
// later day arithmetic from overflowing.
constexpr long long kIntMin = -32768;
constexpr long long kIntMax = 32767;
// No double of the state comes near this; it keeps products finite.
constexpr double kDoubleLimit = 1.0e7;

// The numbers are written and read with '.' whatever the process locale is
// (the host program may have switched it), as "%d" and "%f" would in "C".
int FormatLine(char* buf, size_t size, int32_t value)
{
    auto r = std::to_chars(buf, buf + size - 1, value);
    *r.ptr++ = '\n';
    return static_cast<int>(r.ptr - buf);
}

int FormatLine(char* buf, size_t size, double value)
{
    auto r = std::to_chars(buf, buf + size - 1, value, std::chars_format::fixed, 6);
    if (r.ec != std::errc())
        return -1;
    *r.ptr++ = '\n';
    return static_cast<int>(r.ptr - buf);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The lines of a state file are at most kStateLines of kMaxLineLength each:
// reading this much of a file shows every line a load looks at, or shows
// that one is too long.
constexpr int kStateLines = 86;
constexpr size_t kMostBytesRead = size_t(kStateLines) * kMaxLineLength;

} // namespace

bool ReadStateText(int fd, std::string& text)
{
    text.assign(kMostBytesRead, '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = GetWholeFileCalls().pread(fd, text.data() + got, text.size() - got, off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += size_t(n);
    }
    text.resize(got);
    return true;
}

namespace {

// Reads one line of text from at, without its end. End at the end of the
// text, TooLong for a line longer than kMaxLineLength.
enum class LineRead { Ok, End, TooLong };

LineRead ReadLine(const std::string& text, size_t& at, std::string& line)
{
    line.clear();
    if (at >= text.size())
        return LineRead::End;
    while (at < text.size() && text[at] != '\n') {
        if (static_cast<int>(line.size()) + 1 >= kMaxLineLength)
            return LineRead::TooLong;
        line.push_back(text[at++]);
    }
    if (at < text.size())
        ++at;
    return LineRead::Ok;
}

// The whole line must be one number, blanks around it allowed.
template <typename T>
bool ParseField(const std::string& line, T& out)
{
    const char* p = line.data();
    const char* end = p + line.size();
    while (p < end && IsBlank(*p))
        ++p;
    while (end > p && IsBlank(end[-1]))
        --end;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // A second sign, or a word such as "nan" or "inf", is not a number.
    if (p == end || !((*p >= '0' && *p <= '9') || *p == '.'))
        return false;
    if constexpr (std::is_floating_point_v<T>) {
        double value = 0;
        const auto r = std::from_chars(p, end, value, std::chars_format::general);
        if (r.ec != std::errc() || r.ptr != end || !std::isfinite(value) ||
            std::fabs(value) > kDoubleLimit)
            return false;
        out = negative ? -value : value;
    } else {
        long long value = 0;
        const auto r = std::from_chars(p, end, value, 10);
        if (r.ec != std::errc() || r.ptr != end)
            return false;
        if (negative)
            value = -value;
        if (value < kIntMin || value > kIntMax)
            return false;
        out = static_cast<T>(value);
    }
    return true;
}

} // namespace

bool FormatStateText(const RatingState& state, std::string& text)
{
    text.clear();
    bool formatted = true;
    VisitStateLines(state, [&](const auto& value) {
        // Room for the widest fixed-point double.
        char buf[400];
        const int n = FormatLine(buf, sizeof buf, value);
        if (n < 0)
            formatted = false;
        else
            text.append(buf, static_cast<size_t>(n));
    });
    return formatted;
}

int ParseStateText(const std::string& text, RatingState& state)
{
    // Read into a copy; the block changes only when every line came in.
    RatingState loaded = state;
    int line = 0;
    int failedLine = 0;
    size_t at = 0;
    std::string lineText;
    VisitStateLines(loaded, [&](auto& value) {
        ++line;
        if (failedLine)
            return;
        if (ReadLine(text, at, lineText) != LineRead::Ok) {
            failedLine = line;
            return;
        }
        if (line == kConstantLine) // any text: it is read and ignored
            return;
        if (!ParseField(lineText, value) || (line == kTonsFactorLine && !PlausibleTonsFactor(value)))
            failedLine = line;
    });
    if (failedLine == 0)
        state = loaded;
    return failedLine;
}
