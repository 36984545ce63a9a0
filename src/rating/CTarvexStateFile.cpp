#include "CTarvex.h"
#include "RatingState.h"

#include <charconv>
#include <cstdio>
#include <cstring>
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

constexpr int kLineBufferSize = 639;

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

// Leading blanks and a sign, then digits up to the first other character;
// no digits give 0.
template <typename T>
T ParseField(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\v' || *text == '\f' ||
           *text == '\r')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    T value = 0;
    const char* end = text + std::strlen(text);
    if constexpr (std::is_floating_point_v<T>)
        std::from_chars(text, end, value, std::chars_format::general);
    else
        std::from_chars(text, end, value, 10);
    return negative ? -value : value;
}

}  // namespace

short CTarvex::SaveState(const char* path)
{
    if (!m_pState || !path)
        return -1;
    FILE* f = std::fopen(path, "w");
    if (!f)
        return -1;
    bool ok = true;
    const RatingState& s = *m_pState;
    VisitStateLines(s, [&](const auto& value) {
        // Room for the widest fixed-point double.
        char buf[400];
        const int n = FormatLine(buf, sizeof buf, value);
        if (n < 0 || std::fwrite(buf, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n))
            ok = false;
    });
    if (std::fflush(f) != 0 || std::ferror(f))
        ok = false;
    if (std::fclose(f) != 0)
        ok = false;
    return ok ? 0 : -1;
}

short CTarvex::LoadState(const char* path)
{
    if (!m_pState || !path)
        return -1;
    FILE* f = std::fopen(path, "r");
    if (!f)
        return -1;

    // Read into a copy; the block changes only when every line came in.
    RatingState loaded = *m_pState;
    int line = 0;
    int failedLine = 0;
    VisitStateLines(loaded, [&](auto& value) {
        ++line;
        if (failedLine)
            return;
        char buf[kLineBufferSize];
        if (!std::fgets(buf, sizeof buf, f)) {
            failedLine = line;
            return;
        }
        value = ParseField<std::remove_reference_t<decltype(value)>>(buf);
    });
    std::fclose(f);

    // An empty file is no state at all: report it as unreadable rather than
    // with line 1, which would read as success.
    if (failedLine == 1)
        return -1;
    if (failedLine)
        return static_cast<short>(failedLine);
    *m_pState = loaded;
    return 1;
}
