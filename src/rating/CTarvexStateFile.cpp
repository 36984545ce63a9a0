#include "CTarvex.h"
#include "RatingState.h"
#include "StateFileCalls.h"
#include "StateFileReport.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNames.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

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

// The lines of a state file are at most kStateLines of kMaxLineLength each:
// reading this much of a file shows every line a load looks at, or shows
// that one is too long.
constexpr int kStateLines = 86;
constexpr size_t kMostBytesRead = size_t(kStateLines) * kMaxLineLength;

// Reads the start of the file fd has open, from offset 0 whoever else reads
// it, into text. False on a read error.
bool ReadStateText(int fd, std::string& text)
{
    text.assign(kMostBytesRead, '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::pread(fd, text.data() + got, text.size() - got, off_t(got));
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

// Who hears of a state that could not be saved; quiet after a failure was
// reported until a state is saved again, so a compile of many stations on a
// full disk says it once.
std::atomic<StateFileReporter> g_reporter{nullptr};
std::atomic<bool> g_bReported{false};

void ReportOnce(const std::string& message)
{
    const StateFileReporter reporter = g_reporter.load();
    if (!reporter || g_bReported.exchange(true))
        return;
    reporter(message.c_str());
}

void ReportSaveFailure(const char* path, int error)
{
    ReportOnce(std::string("ERROR: The rating state could not be saved to\n") + path + "\n" +
               std::strerror(error) +
               "\n\nProjections start from this state: make room on the disk or make the folder "
               "writable, then compile the station again. Until a state is saved, further failures "
               "are not shown.");
}

// The state is in place but its folder could not be synced: a power cut may
// still take the new name away.
void ReportNotDurable(const char* path, int error)
{
    ReportOnce(std::string("ERROR: The rating state is in place but not made durable:\n") + path +
               "\n" + std::strerror(error) +
               "\n\nA power cut may lose it; compile the station again to save it anew. Until a "
               "state is saved, further failures are not shown.");
}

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

// The folder part of path ("." for a bare name).
std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder of path as temporaries beside it are named: up to and with
// its last '/', or "" for a bare name.
std::string FolderPrefixOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder that holds path as it stands now (a link to a folder followed).
FileIdentity FolderIdentityOf(const std::string& path)
{
    return IdentityAtPath((FolderOfPath(path) + "/.").c_str());
}

// The state files this process saved. A load of such a path reads the text
// this process wrote, whatever now stands at the name (the fixed name stays
// for readers outside the program). At close a name is removed only while
// it is still the very file written, so each file is pinned: by a
// descriptor held open on it, or, beyond this library's share of
// descriptors or with none left, by a second name of ours for it (a hard
// link named as this process's temporary, beside it). Either keeps the file
// alive, so no other file can take its number meanwhile: a number noted at
// the save would pass to the next new file once another program saved over
// ours. A killed process leaves its links to the sweep. Where neither pin
// can be had (a file system without links), the file stays at close.
struct SavedState
{
    int fd = -1;      // held open on the file written, or -1
    std::string link; // our other name of that file, or empty
    std::string text;
};
std::mutex g_savedMutex;
std::map<std::string, SavedState> g_saved;
// The process whose saves g_saved lists: a forked child inherits the list
// of its parent, whose files are not the child's.
pid_t g_savedBy = 0;

// How many descriptors the held states may take: a quarter of the process's
// limit, so a compile of many stations leaves the rest of the program its
// own.
size_t HoldLimit()
{
    constexpr rlim_t kMostHeld = 1024;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMostHeld / 4;
    return size_t(std::min(limit.rlim_cur / 4, kMostHeld));
}

// A descriptor on the temporary that written has open, or -1. Opened before
// the rename, while the temporary is surely ours.
int HoldOpen(const std::string& temp, int written)
{
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd >= 0 && !IsSameFile(IdentityOfDescriptor(fd), IdentityOfDescriptor(written))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A second name, beside path, for the file that fd has open, linked from
// the name from: a temporary's name of this process, which the sweep takes
// once the process has ended. Empty where no link can be made, or when from
// no longer stands for that file.
std::string LinkPin(const std::string& from, const std::string& path, int fd)
{
    const std::string folder = FolderPrefixOf(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string link = MakeTemporaryName(folder, TemporaryKind::State);
        if (::link(from.c_str(), link.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        if (PathIsHeldFile(link.c_str(), fd))
            return link;
        ::unlink(link.c_str());
        return {};
    }
    return {};
}

// Whether path still stands for the file saved: the one held open, or the
// one our link names (its number cannot pass to another file while the
// link stands).
bool StillSaved(const std::string& path, const SavedState& saved)
{
    if (saved.fd >= 0)
        return PathIsHeldFile(path.c_str(), saved.fd);
    return !saved.link.empty() &&
           IsSameFile(IdentityAtPath(path.c_str()), IdentityAtPath(saved.link.c_str()));
}

// Lets go of what pins a saved state; the file at its name stays.
void Unpin(SavedState& saved)
{
    if (saved.fd >= 0)
        ::close(saved.fd);
    if (!saved.link.empty())
        ::unlink(saved.link.c_str());
    saved.fd = -1;
    saved.link.clear();
}

// Under g_savedMutex: in a forked child, forgets what the parent saved.
// Only the child's copies of the descriptors go; the files and the links
// stay the parent's.
void ForgetInherited()
{
    const pid_t self = ::getpid();
    if (g_savedBy == self)
        return;
    for (auto& entry : g_saved)
        if (entry.second.fd >= 0)
            ::close(entry.second.fd);
    g_saved.clear();
    g_savedBy = self;
}

// A process that ends normally takes its links along (the files stay);
// one killed leaves them to the sweep. Skipped while a save is under way.
void LetGoOfLinksAtExit()
{
    const std::unique_lock<std::mutex> lock(g_savedMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    ForgetInherited();
    for (auto& entry : g_saved)
        if (!entry.second.link.empty()) {
            ::unlink(entry.second.link.c_str());
            entry.second.link.clear();
        }
}

// Under g_savedMutex: what this process saved at path (any spelling of its
// folder), or the end.
std::map<std::string, SavedState>::iterator FindSaved(const std::string& path)
{
    ForgetInherited();
    const auto exact = g_saved.find(path);
    if (exact != g_saved.end() || g_saved.empty())
        return exact;
    const std::string name = path.substr(path.rfind('/') + 1);
    const FileIdentity folder = FolderIdentityOf(path);
    for (auto it = g_saved.begin(); it != g_saved.end(); ++it)
        if (it->first.substr(it->first.rfind('/') + 1) == name &&
            IsSameFile(FolderIdentityOf(it->first), folder))
            return it;
    return g_saved.end();
}

// Under g_savedMutex: removes the saved state's file while it is still the
// file saved, then forgets it.
void RemoveSaved(std::map<std::string, SavedState>::iterator it)
{
    if (StillSaved(it->first, it->second))
        ::unlink(it->first.c_str());
    Unpin(it->second);
    g_saved.erase(it);
}

// Notes that path now holds text, saved by this process and pinned by fd
// or link (or neither). What pinned the file saved there before is let go.
// Beyond the descriptors' share the new file is pinned by a link instead.
void NoteSaved(const std::string& path, int fd, std::string link, std::string text)
{
    const std::lock_guard<std::mutex> lock(g_savedMutex);
    const auto found = FindSaved(path);
    if (found != g_saved.end()) {
        Unpin(found->second);
        g_saved.erase(found);
    }
    if (fd >= 0) {
        const size_t held = size_t(std::count_if(g_saved.begin(), g_saved.end(),
                                                 [](const auto& entry) { return entry.second.fd >= 0; }));
        if (held >= HoldLimit()) {
            link = LinkPin(path, path, fd);
            ::close(fd);
            fd = -1;
        }
    }
    if (!link.empty()) {
        static const bool atExit = std::atexit(LetGoOfLinksAtExit) == 0;
        (void)atExit;
    }
    g_saved[path] = SavedState{fd, std::move(link), std::move(text)};
}

// Forgets what was saved at path (something else than a state file of ours
// stands there now).
void ForgetSaved(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(g_savedMutex);
    const auto found = FindSaved(path);
    if (found == g_saved.end())
        return;
    Unpin(found->second);
    g_saved.erase(found);
}

// The text this process saved at path into text; false when it saved none
// there (the file at the path is then read).
bool ReadSavedText(const std::string& path, std::string& text)
{
    const std::lock_guard<std::mutex> lock(g_savedMutex);
    const auto found = FindSaved(path);
    if (found == g_saved.end())
        return false;
    text = found->second.text;
    return true;
}

// Creates the temporary beside path, named by the temporaries' rule so that
// the program can remove what a killed save left: created as any new file
// is, so its mode follows the umask. Its name is never given back: the
// folder's marker stays while the process runs (states go only into project
// folders, so these stay few), and a save then needs no descriptor for it.
int CreateTemporary(const char* path, std::string& temp)
{
    const std::string folder = FolderPrefixOf(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = MakeTemporaryName(folder, TemporaryKind::State);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

void RemoveSavedStateFiles(const char* folder)
{
    if (!folder || !*folder)
        return;
    const FileIdentity dir = IdentityAtPath((std::string(folder) + "/.").c_str());
    if (!dir.valid)
        return;
    const std::lock_guard<std::mutex> lock(g_savedMutex);
    ForgetInherited();
    for (auto it = g_saved.begin(); it != g_saved.end();) {
        const auto next = std::next(it);
        if (IsSameFile(FolderIdentityOf(it->first), dir))
            RemoveSaved(it);
        it = next;
    }
}

void RemoveSavedStateFile(const char* path)
{
    if (!path || !*path)
        return;
    const std::lock_guard<std::mutex> lock(g_savedMutex);
    const auto found = FindSaved(path);
    if (found != g_saved.end())
        RemoveSaved(found);
}

StateFileReporter SetStateFileReporter(StateFileReporter reporter)
{
    g_bReported = false;
    return g_reporter.exchange(reporter);
}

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
        ForgetSaved(path);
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
        // Pinned before the rename, while the temporary is surely ours: a
        // link where no descriptor is left.
        const int held = error ? -1 : HoldOpen(temp, fd);
        std::string link = error || held >= 0 ? std::string() : LinkPin(temp, path, fd);
        if (calls.close(fd) != 0 && !error)
            error = errno;
        if (!error && calls.rename(temp.c_str(), path) != 0)
            error = errno;
        if (error) {
            if (held >= 0)
                ::close(held);
            if (!link.empty())
                ::unlink(link.c_str());
            ::unlink(temp.c_str());
            return fail(error);
        }
        NoteSaved(path, held, std::move(link), text);
        if (const int folderError = SyncStateFolder(path)) {
            ReportNotDurable(path, folderError);
            return 0;
        }
    }
    g_bReported = false;
    return 0;
}

short CTarvex::LoadState(const char* path)
{
    if (!m_pState || !path)
        return -1;
    // A state this process saved is read as it wrote it, whatever another
    // program put at the name since. Any other file is read at the
    // path, and only a regular one: a pipe or a device would keep the
    // program waiting. The open itself does not wait either.
    std::string text;
    if (!ReadSavedText(path, text)) {
        const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat st {};
        const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadStateText(fd, text);
        ::close(fd);
        if (!ok)
            return -1;
    }

    // Read into a copy; the block changes only when every line came in.
    // A line that is missing, too long, not a number or out of its field's
    // range (an implausible tons factor included) stops the load with its
    // number.
    RatingState loaded = *m_pState;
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

    // Line 1 cannot be told apart from success by its number: a file whose
    // first line is unusable (an empty file too) is reported as unreadable.
    if (failedLine == 1)
        return -1;
    if (failedLine)
        return static_cast<short>(failedLine);
    *m_pState = loaded;
    return 1;
}
