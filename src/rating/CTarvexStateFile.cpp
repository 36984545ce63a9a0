#include "CTarvex.h"
#include "RatingState.h"
#include "StateFileCalls.h"
#include "StateFileReport.h"

#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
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
// taken.
constexpr int kTonsFactorLine = 6;
constexpr double kTonsFactorMax = 1.0;

bool PlausibleTonsFactor(double factor)
{
    return factor > 0 && factor <= kTonsFactorMax;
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

// Reads one line without its end. False at the end of the file, or for a
// line longer than kMaxLineLength (the rest of it is not read).
enum class LineRead { Ok, End, TooLong };

LineRead ReadLine(FILE* f, std::string& line)
{
    line.clear();
    int c = std::fgetc(f);
    if (c == EOF)
        return LineRead::End;
    while (c != EOF && c != '\n') {
        if (static_cast<int>(line.size()) + 1 >= kMaxLineLength)
            return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
        c = std::fgetc(f);
    }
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

// Who hears of a state that could not be saved; quiet after a failure was
// reported until a state is saved again, so a compile of many stations on a
// full disk says it once.
std::atomic<StateFileReporter> g_reporter{nullptr};
std::atomic<bool> g_bReported{false};

void ReportSaveFailure(const char* path, int error)
{
    const StateFileReporter reporter = g_reporter.load();
    if (!reporter || g_bReported.exchange(true))
        return;
    const std::string message =
        std::string("ERROR: The rating state could not be saved to\n") + path + "\n" +
        std::strerror(error) +
        "\n\nProjections start from this state: make room on the disk or make the folder "
        "writable, then compile the station again. Until a state is saved, further failures "
        "are not shown.";
    reporter(message.c_str());
}

// A new name in the folder of path for mkstemps, by the temporaries' rule,
// so that the program can remove what a killed save left.
std::string TemporaryBeside(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const std::string folder = slash ? std::string(path, size_t(slash - path) + 1) : std::string();
    return MakeTemporaryTemplate(folder, TemporaryKind::State);
}
constexpr int kTemporarySuffix = 4; // ".nfd"

// Opens what stands at path without waiting: a pipe nobody reads fails at
// once instead of hanging the program.
int OpenInPlace(const char* path)
{
    const int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags != -1)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

// The state files this process saved, with the file each was then: only
// those are its own to remove.
struct SavedFile
{
    dev_t dev;
    ino_t ino;
};
std::mutex g_savedMutex;
std::map<std::string, SavedFile> g_saved;

void RecordSavedState(const char* path)
{
    struct stat st {};
    if (::lstat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const std::lock_guard<std::mutex> lock(g_savedMutex);
    g_saved[path] = SavedFile{st.st_dev, st.st_ino};
}

// The folder part of path ("." for a bare name).
std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void RemoveSavedStateFiles(const char* folder)
{
    struct stat dir {};
    if (!folder || !*folder || ::stat(folder, &dir) != 0)
        return;
    const std::lock_guard<std::mutex> lock(g_savedMutex);
    for (auto it = g_saved.begin(); it != g_saved.end();) {
        struct stat in {};
        if (::stat(FolderOfPath(it->first).c_str(), &in) != 0 || in.st_dev != dir.st_dev ||
            in.st_ino != dir.st_ino) {
            ++it;
            continue;
        }
        // Another process may have saved over it since: then it is theirs.
        struct stat st {};
        if (::lstat(it->first.c_str(), &st) == 0 && st.st_dev == it->second.dev && st.st_ino == it->second.ino)
            ::unlink(it->first.c_str());
        it = g_saved.erase(it);
    }
}

StateFileReporter SetStateFileReporter(StateFileReporter reporter)
{
    g_bReported = false;
    return g_reporter.exchange(reporter);
}

namespace {

// Every byte to fd; 0 or the error that stopped it.
// Creates the temporary beside path, filling the template's six X itself:
// created as any new file is, so its mode follows the umask.
int CreateTemporary(const char* path, std::string& temp)
{
    static std::atomic<unsigned long long> s_next{0};
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::string pattern = TemporaryBeside(path);
    const size_t x = pattern.size() - kTemporarySuffix - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A mix of the pid, a counter and the clock; only uniqueness matters.
        unsigned long long v = (static_cast<unsigned long long>(::getpid()) << 32) ^ s_next++ ^
                               static_cast<unsigned long long>(std::time(nullptr)) * 0x9E3779B97F4A7C15ull;
        v ^= v >> 31;
        v *= 0xBF58476D1CE4E5B9ull;
        v ^= v >> 27;
        temp = pattern;
        for (size_t i = 0; i < 6; ++i, v /= 62)
            temp[x + i] = kLetters[v % 62];
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

short CTarvex::SaveState(const char* path)
{
    if (!m_pState || !path)
        return -1;
    const auto fail = [path](int error) -> short {
        ReportSaveFailure(path, error ? error : EIO);
        return -1;
    };
    // The lines are gathered first, so nothing is written of a state that
    // cannot be.
    std::string text;
    bool formatted = true;
    VisitStateLines(*m_pState, [&](const auto& value) {
        // Room for the widest fixed-point double.
        char buf[400];
        const int n = FormatLine(buf, sizeof buf, value);
        if (n < 0)
            formatted = false;
        else
            text.append(buf, static_cast<size_t>(n));
    });
    if (!formatted)
        return fail(EIO);

    // A regular file (or none) is replaced whole: the lines go to a fresh
    // name beside it, renamed over it once every byte is on disk, and the
    // folder is synced so the name lasts. Anything else at the path (a
    // device, a pipe) is written as it is.
    struct stat st {};
    const bool exists = ::lstat(path, &st) == 0;
    if (!exists && errno != ENOENT)
        return fail(errno);
    const bool replace = !exists || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
    const StateFileCalls& calls = GetStateFileCalls();
    if (!replace) {
        const int fd = OpenInPlace(path);
        if (fd < 0)
            return fail(errno);
        int error = WriteEveryByte(fd, text.data(), text.size());
        if (calls.close(fd) != 0 && !error)
            error = errno;
        if (error)
            return fail(error);
    } else {
        std::string temp;
        const int fd = CreateTemporary(path, temp);
        if (fd < 0)
            return fail(errno);
        // A file replaced keeps its mode; best effort, as a file system
        // without modes keeps its own.
        if (exists && S_ISREG(st.st_mode))
            (void)::fchmod(fd, st.st_mode & 07777);
        int error = WriteEveryByte(fd, text.data(), text.size());
        if (!error && calls.sync(fd) != 0 && errno != EINVAL)
            error = errno;
        if (calls.close(fd) != 0 && !error)
            error = errno;
        if (!error && calls.rename(temp.c_str(), path) != 0)
            error = errno;
        if (error) {
            ::unlink(temp.c_str());
            return fail(error);
        }
        RecordSavedState(path);
        if (const int folderError = SyncStateFolder(path))
            return fail(folderError);
    }
    g_bReported = false;
    return 0;
}

short CTarvex::LoadState(const char* path)
{
    if (!m_pState || !path)
        return -1;
    // Only a regular file is read: a pipe or a device would keep the
    // program waiting. The open itself does not wait either.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    FILE* f = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::fdopen(fd, "r") : nullptr;
    if (!f) {
        ::close(fd);
        return -1;
    }

    // Read into a copy; the block changes only when every line came in.
    // A line that is missing, too long, not a number or out of its field's
    // range (an implausible tons factor included) stops the load with its
    // number.
    RatingState loaded = *m_pState;
    int line = 0;
    int failedLine = 0;
    std::string text;
    VisitStateLines(loaded, [&](auto& value) {
        ++line;
        if (failedLine)
            return;
        if (ReadLine(f, text) != LineRead::Ok) {
            failedLine = line;
            return;
        }
        if (line == kConstantLine) // any text: it is read and ignored
            return;
        if (!ParseField(text, value) || (line == kTonsFactorLine && !PlausibleTonsFactor(value)))
            failedLine = line;
    });
    std::fclose(f);

    // Line 1 cannot be told apart from success by its number: a file whose
    // first line is unusable (an empty file too) is reported as unreadable.
    if (failedLine == 1)
        return -1;
    if (failedLine)
        return static_cast<short>(failedLine);
    *m_pState = loaded;
    return 1;
}
