// Writers of one set of files over an earlier one, on threads or in
// processes, their steps taken one at a time in an order drawn at random
// through the file calls: a writer refused at a placement, writers killed
// and the sweep after, a file system without hard links, one without locks
// where a lock of an ended holder, or of one that cannot be told, stands;
// and four or five writers, without locks, after a killed holder and a
// killed taker, never two of them holding the folder at once. Each on a
// disk that renames a folder as the system should, on one that refuses a
// folder renamed over another (even an empty one), and on one that loses
// what a renamed folder held. A fixed sample of the orders runs, each kind
// on each disk with every starting lock; VANTREL_SOAK=1 (make soak) runs
// every one.

#include "platform/file/WholeFileSet.h"

#include "file_bytes.h"
#include "lock_records.h"
#include "writer_lock_wait.h"

#include "platform/file/LeftoverSweep.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNameRule.h"
#include "platform/file/WholeFileCalls.h"
#include "support/child_process.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace setorders {

using folderentries::EntriesOf;
using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;

const char* const kNames[] = {"a.dbf", "a.shp", "a.shx"};
constexpr int kMostWriters = 5;

// Who may take the next step, shared by the writers' threads or processes.
// Only the writer whose turn it is runs; at each file call it draws the
// next one among those still running.
struct Schedule
{
    pthread_mutex_t mutex;
    pthread_cond_t turn[kMostWriters]; // each writer waits on its own
    std::uint64_t random = 0;
    int writers = 0;
    int current = -1;
    bool running[kMostWriters] = {};
    int calls[kMostWriters] = {};
    int killAt[kMostWriters] = {};     // the call at which it kills itself; 0: never
    int placements[kMostWriters] = {}; // its renames of a new file onto a target
    int refusedWriter = -1;
    int refusedPlacement = 0;
    int refusal = 0; // its errno
    bool refused[kMostWriters] = {}; // the refusal was made
    bool noLinks = false;
    int lockError = 0;        // every lock call fails with it; 0: locks work
    bool overlapping = false; // the writers' sets share some names only
    int staleLock = 0;        // the lock standing where the folder takes none (StaleLock)
    int draft = 0;            // a killed taker's lock left half made (Draft)
    bool holds[kMostWriters] = {}; // has read back its own lock in place and not let go
    int twoHolders = 0;            // times a writer took the folder another held
    int disk = 0;                  // Disk
    char holderNames[kMostWriters][8][80] = {}; // the holder files each made, the last eight
    int holderCount[kMostWriters] = {};
};

// How the disk renames a folder.
enum Disk { kPosixDisk, kRefusesFolderOverFolder, kLosesRenamedFolder, kDisks };

// What stands at the folder's lock before the writers start.
enum StaleLock { kNoLock, kEndedHolder, kReusedPid, kOtherNamespace, kEmptyLock, kEmptiedLock, kStaleLocks };

// What a taker killed while making its lock left beside it: the folder it
// makes the lock in, empty or with its holder file, empty or written, and
// with or without its marker.
enum Draft { kNoDraft, kEmptyDraft, kUnwrittenDraft, kWrittenDraft, kMarkedDraft, kDrafts };

// A lock whose holder cannot be told refuses every writer.
bool Untellable(int stale)
{
    return stale == kOtherNamespace || stale == kEmptyLock;
}

Schedule* g_schedule = nullptr;
thread_local int t_writer = -1;

std::uint64_t Draw(std::uint64_t& state)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

// With the mutex held.
void PickNext(Schedule& s)
{
    int running[kMostWriters];
    int count = 0;
    for (int w = 0; w < s.writers; ++w)
        if (s.running[w])
            running[count++] = w;
    s.current = count ? running[Draw(s.random) % unsigned(count)] : -1;
    if (s.current >= 0)
        pthread_cond_signal(&s.turn[s.current]);
}

void AwaitTurn(Schedule& s, int writer)
{
    while (s.current != writer)
        pthread_cond_wait(&s.turn[writer], &s.mutex);
}

// A step: the writer's turn may pass to another; a writer may die here.
void Step()
{
    if (t_writer < 0 || !g_schedule)
        return;
    Schedule& s = *g_schedule;
    pthread_mutex_lock(&s.mutex);
    if (++s.calls[t_writer] == s.killAt[t_writer]) {
        // Nobody goes on until the parent has seen it die: a process lets
        // its locks go only late in its exit, after its memory, which takes
        // longer than any count of looks by a waiting writer.
        s.running[t_writer] = false;
        s.current = -1;
        pthread_mutex_unlock(&s.mutex);
        ::kill(::getpid(), SIGKILL);
    }
    PickNext(s);
    AwaitTurn(s, t_writer);
    pthread_mutex_unlock(&s.mutex);
}

void Begin(int writer)
{
    t_writer = writer;
    pthread_mutex_lock(&g_schedule->mutex);
    AwaitTurn(*g_schedule, writer);
    pthread_mutex_unlock(&g_schedule->mutex);
}

// A writer gone, however it ended.
void Gone(int writer)
{
    Schedule& s = *g_schedule;
    pthread_mutex_lock(&s.mutex);
    s.running[writer] = false;
    s.holds[writer] = false;
    if (s.current == writer || s.current < 0)
        PickNext(s);
    pthread_mutex_unlock(&s.mutex);
}

// Whether a rename puts a new file onto a target; the planted refusal.
bool RefusedPlacement(const char* from, const char* to)
{
    if (t_writer < 0 || !QFile::decodeName(from).endsWith(QLatin1String(".tmp")))
        return false;
    const QString name = QFileInfo(QFile::decodeName(to)).fileName();
    bool target = false;
    for (const char* known : kNames)
        target = target || name == QLatin1String(known);
    if (!target)
        return false;
    Schedule& s = *g_schedule;
    pthread_mutex_lock(&s.mutex);
    const bool refused =
        ++s.placements[t_writer] == s.refusedPlacement && t_writer == s.refusedWriter;
    s.refused[t_writer] = s.refused[t_writer] || refused;
    pthread_mutex_unlock(&s.mutex);
    if (refused)
        errno = s.refusal;
    return refused;
}

bool IsLock(const char* path)
{
    return QFileInfo(QFile::decodeName(path)).fileName() == QLatin1String(FolderLockFileName());
}

// The bare name in path.
QString BareName(const char* path)
{
    return QFileInfo(QFile::decodeName(path)).fileName();
}

// A holder file a writer made, under its own name.
void NoteHolder(const char* path)
{
    const QByteArray name = BareName(path).toUtf8();
    if (t_writer < 0 || !name.startsWith("holder-") || name.size() >= 80)
        return;
    Schedule& s = *g_schedule;
    pthread_mutex_lock(&s.mutex);
    std::strcpy(s.holderNames[t_writer][s.holderCount[t_writer]++ % 8], name.constData());
    pthread_mutex_unlock(&s.mutex);
}

// A writer that finds its own holder file alone in the lock holds the
// folder: no other writer running may hold it then.
void LookedIntoLock(const std::vector<std::string>& names)
{
    Schedule& s = *g_schedule;
    pthread_mutex_lock(&s.mutex);
    bool own = false;
    for (int i = 0; names.size() == 1 && i < 8 && i < s.holderCount[t_writer]; ++i)
        own = own || names[0] == s.holderNames[t_writer][i];
    if (own && !s.holds[t_writer]) {
        for (int w = 0; w < s.writers; ++w)
            if (w != t_writer && s.running[w] && s.holds[w])
                ++s.twoHolders;
        s.holds[t_writer] = true;
    }
    pthread_mutex_unlock(&s.mutex);
}

void LetGo()
{
    pthread_mutex_lock(&g_schedule->mutex);
    g_schedule->holds[t_writer] = false;
    pthread_mutex_unlock(&g_schedule->mutex);
}

// The disk's rename of a folder: refused over another, or losing what it
// held, as the order's disk does.
int DiskRename(const char* from, const char* to)
{
    struct stat st {};
    const bool folder = ::lstat(from, &st) == 0 && S_ISDIR(st.st_mode);
    if (folder && g_schedule->disk == kRefusesFolderOverFolder && ::lstat(to, &st) == 0) {
        errno = EPERM;
        return -1;
    }
    const int renamed = SystemRename(from, to);
    if (renamed == 0 && folder && g_schedule->disk == kLosesRenamedFolder) {
        std::vector<std::string> names;
        SystemReadFolder(to, &names);
        for (const std::string& name : names)
            SystemUnlink((std::string(to) + '/' + name).c_str());
    }
    return renamed;
}

int OrderRename(const char* from, const char* to)
{
    Step();
    NoteHolder(to);
    return RefusedPlacement(from, to) ? -1 : DiskRename(from, to);
}

int OrderRenameNoReplace(const char* from, const char* to)
{
    Step();
    NoteHolder(to);
    if (g_schedule->noLinks) {
        errno = EINVAL;
        return -1;
    }
    return RefusedPlacement(from, to) ? -1 : SystemRenameNoReplace(from, to);
}

int OrderLink(const char* from, const char* to)
{
    Step();
    NoteHolder(to);
    if (g_schedule->noLinks) {
        errno = EPERM;
        return -1;
    }
    return SystemLink(from, to);
}

// A process's marker is made and removed under a lock of its own: no step
// there, or another writer could wait for that lock on its turn.
bool IsMarker(const char* path)
{
    return QFile::decodeName(path).endsWith(QLatin1String(".live"));
}

// A holder removes only its own holder file: it lets go.
int OrderUnlink(const char* path)
{
    if (!IsMarker(path))
        Step();
    // A holder lets go of its file by its name (closed first: another
    // may have taken it over meanwhile).
    if (t_writer >= 0 && IsLock(QFile::encodeName(QFileInfo(QFile::decodeName(path)).path())))
        LetGo();
    return SystemUnlink(path);
}

// What names this process (its machine, boot and start) is read outside
// the folder, under the markers' own lock too: no step either.
bool IsSystemFile(const char* path)
{
    return std::strncmp(path, "/proc/", 6) == 0 || std::strncmp(path, "/etc/", 5) == 0 ||
           std::strncmp(path, "/var/lib/dbus/", 14) == 0;
}

int OrderOpen(const char* path, int flags, mode_t mode)
{
    if (!IsMarker(path) && !IsSystemFile(path))
        Step();
    if (flags & O_CREAT)
        NoteHolder(path);
    return SystemOpen(path, flags, mode);
}

// A look into the lock tells whether a writer holds it.
int OrderReadFolder(const char* folder, std::vector<std::string>* names)
{
    const int read = SystemReadFolder(folder, names);
    if (read == 0 && t_writer >= 0 && IsLock(folder))
        LookedIntoLock(*names);
    return read;
}

// A holder lets go of the lock as it closes its file in it, before it
// removes it.
int OrderClose(int fd)
{
    char path[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    if (n > 0 && t_writer >= 0) {
        path[n] = '\0';
        if (IsLock(QFile::encodeName(QFileInfo(QFile::decodeName(path)).path())))
            LetGo();
    }
    return SystemClose(fd);
}

int OrderRmdir(const char* path)
{
    if (t_writer >= 0 && IsLock(path))
        LetGo();
    return SystemRmdir(path);
}

// A lock is no step of its own: the open before it is one. On a folder
// that takes no locks, every one fails.
int OrderLock(int fd, int command, struct flock* lock)
{
    if (g_schedule->lockError) {
        errno = g_schedule->lockError;
        return -1;
    }
    return SystemLock(fd, command, lock);
}

// The disk is not what is tested here.
int NoSync(int)
{
    return 0;
}

// A writer that finds the folder held lets the others go on. It gives up
// only after far more looks than any holder takes steps: when two writers
// wait for each other.
bool OrderWait(int attempt)
{
    Step();
    return attempt < (Untellable(g_schedule->staleLock) ? 3 : 20000);
}

// A taker of an ended holder's lock, between its look and its act.
void OrderTake(const char*)
{
    Step();
}

WholeFileCalls OrderCalls()
{
    WholeFileCalls calls;
    calls.sync = NoSync;
    calls.rename = OrderRename;
    calls.renameNoReplace = OrderRenameNoReplace;
    calls.link = OrderLink;
    calls.unlink = OrderUnlink;
    calls.open = OrderOpen;
    calls.lock = OrderLock;
    calls.readFolder = OrderReadFolder;
    calls.rmdir = OrderRmdir;
    calls.close = OrderClose;
    return calls;
}

QByteArray Bytes(int writer, const char* name)
{
    return (writer < 0 ? QByteArray("earlier") : "w" + QByteArray::number(writer)) + ' ' + name;
}

// Whether writer writes kNames[name]: every writer all of them, or, where
// the sets overlap, the second a.shx and a.dbf, the third a.shp and a.dbf,
// the fourth a.shp and a.shx, the fifth all.
// The earlier files (writer -1) were all written.
bool Writes(int writer, int name)
{
    const unsigned sets[kMostWriters] = {0b111, 0b101, 0b011, 0b110, 0b111};
    return writer < 0 || !g_schedule->overlapping || (sets[writer] >> name & 1u);
}

// One writer's whole export, on its turns: told "done" or not. The second
// adds its files last first.
bool Export(const QString& folder, int writer)
{
    Begin(writer);
    bool done = true;
    {
        WholeFileSet set;
        for (int i = 0; i < 3; ++i) {
            const int name = writer == 1 ? 2 - i : i;
            if (Writes(writer, name))
                done = done && set.Add(folder + QLatin1Char('/') + QLatin1String(kNames[name]),
                                       Bytes(writer, kNames[name]));
        }
        done = done && set.Commit();
    }
    Gone(writer);
    t_writer = -1;
    return done;
}

enum class Told { Done, NotDone, Killed };

struct Order
{
    int writers;
    bool processes;
    bool noLinks;
    bool noLocks;
    bool overlapping;
    unsigned seed;
    bool killedHolderAndTaker = false; // a killed holder's lock and a killed taker's draft stand
    int disk = kPosixDisk;
    int staleLock = -1; // StaleLock; -1: drawn
    int draft = -1;     // Draft; -1: drawn
};

// This process's lock lines, and those of an ended process.
std::string g_ownLock;
std::string g_endedLock;

// Plants the stale lock s drew in folder.
void PlantLock(const Schedule& s, const QString& folder)
{
    using lockrecords::LineOf;
    using lockrecords::WithLine;
    const std::string pidNamespace = LineOf(g_endedLock, "pidns");
    switch (s.staleLock) {
    case kEndedHolder: lockrecords::PlantLock(folder, g_endedLock); break;
    case kReusedPid:
        lockrecords::PlantLock(folder,
                               WithLine(g_ownLock, "start", std::to_string(std::stoull(LineOf(g_ownLock, "start")) + 1)));
        break;
    case kOtherNamespace:
        lockrecords::PlantLock(folder, WithLine(g_endedLock, "pidns", std::to_string(std::stoull(pidNamespace) + 1)));
        break;
    case kEmptyLock: lockrecords::PlantLock(folder, std::string()); break;
    case kEmptiedLock: QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(FolderLockFileName())); break;
    default: break;
    }
}

// The name of the draft a killed taker left.
QString DraftName()
{
    return QStringLiteral("vtl-%1-%2-k").arg(OwnHostHash(), 8, 16, QLatin1Char('0'))
        .arg(QString::fromStdString(lockrecords::LineOf(g_endedLock, "pid")));
}

// Plants the draft s drew in folder, of the ended process.
void PlantDraft(const Schedule& s, const QString& folder)
{
    if (s.draft == kNoDraft)
        return;
    const QString name = DraftName();
    const QString draft = folder + QLatin1Char('/') + name + QStringLiteral(".staging");
    ASSERT_TRUE(QDir().mkpath(draft));
    if (s.draft != kEmptyDraft)
        Put(draft + QStringLiteral("/holder-k"), s.draft == kUnwrittenDraft ? QByteArray()
                                                                           : QByteArray::fromStdString(g_endedLock));
    if (s.draft == kMarkedDraft)
        Put(folder + QStringLiteral("/.") + name + QStringLiteral(".live"), QByteArray::fromStdString(g_endedLock));
}

// Runs the writers of order in dir; what each was told.
std::vector<Told> RunWriters(const QTemporaryDir& dir, const Order& order, Schedule& s)
{
    std::uint64_t draw = 0x9e3779b97f4a7c15ull * (order.seed + 1);
    const auto next = [&](unsigned bound) { return unsigned(Draw(draw) % bound); };
    s.random = Draw(draw) | 1;
    s.writers = order.writers;
    s.noLinks = order.noLinks;
    s.overlapping = order.overlapping;
    s.disk = order.disk;
    const int lockErrors[] = {ENOLCK, EINVAL, EOPNOTSUPP};
    s.lockError = order.noLocks ? lockErrors[next(3)] : 0;
    s.refusedWriter = next(2) ? int(next(unsigned(order.writers))) : -1;
    s.refusedPlacement = int(next(3)) + 1;
    const int refusals[] = {ENOSPC, EIO, EDQUOT};
    s.refusal = refusals[next(3)];
    for (int w = 0; w < order.writers; ++w) {
        s.running[w] = true;
        s.killAt[w] = order.processes && next(5) < 2 ? int(next(80)) + 1 : 0;
    }
    s.staleLock = order.noLocks && next(2) ? int(next(kStaleLocks - 1)) + 1 : kNoLock;
    if (order.killedHolderAndTaker) {
        s.staleLock = next(2) ? kEndedHolder : kEmptiedLock;
        s.draft = int(next(kDrafts - 1)) + 1;
    }
    if (order.staleLock >= 0)
        s.staleLock = order.staleLock;
    if (order.draft >= 0)
        s.draft = order.draft;
    PlantLock(s, dir.path());
    PlantDraft(s, dir.path());
    pthread_mutex_lock(&s.mutex);
    PickNext(s);
    pthread_mutex_unlock(&s.mutex);

    const QString folder = dir.path();
    std::vector<Told> told(size_t(order.writers), Told::NotDone);
    if (!order.processes) {
        std::vector<std::thread> threads;
        for (int w = 0; w < order.writers; ++w)
            threads.emplace_back([&, w] { told[size_t(w)] = Export(folder, w) ? Told::Done : Told::NotDone; });
        for (std::thread& thread : threads)
            thread.join();
        return told;
    }
    std::vector<pid_t> pids;
    for (int w = 0; w < order.writers; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(Export(folder, w) ? 0 : 1);
        pids.push_back(pid);
    }
    for (size_t left = pids.size(); left > 0; --left) {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        for (size_t w = 0; w < pids.size(); ++w) {
            if (pids[w] != pid)
                continue;
            told[w] = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? Told::Killed
                      : WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Told::Done
                                                                       : Told::NotDone;
            // One that ended any other way gives its turn up too.
            Gone(int(w));
        }
    }
    return told;
}

// Once every writer has returned (and the sweep has run, after processes),
// every name holds the file of a writer told "done" or killed on its way
// in, or the earlier file when no writer of it was told "done"; and where
// two names hold two writers' files, not both of them wrote both names:
// the one that went in later would stand at both. A writer neither refused
// nor killed is told "done": none waits in vain for another. Nothing else
// stands in the folder but a draft without a marker, which nothing proves
// its maker's.
void CheckOrder(const Order& order, Schedule& s)
{
    SCOPED_TRACE(testing::Message() << order.writers << " writers in " << (order.processes ? "processes" : "threads")
                                    << (order.noLinks ? " without links" : "")
                                    << (order.noLocks ? " without locks" : "")
                                    << (order.overlapping ? " of overlapping sets" : "")
                                    << (order.killedHolderAndTaker ? " after a killed holder and taker" : "")
                                    << ", disk " << order.disk << ", seed " << order.seed
                                    << (order.staleLock >= 0 ? ", stale lock " + std::to_string(order.staleLock) : "")
                                    << (order.draft >= 0 ? ", draft " + std::to_string(order.draft) : ""));
    QTemporaryDir dir;
    for (const char* name : kNames)
        Put(dir.filePath(QLatin1String(name)), Bytes(-1, name));
    const std::vector<Told> told = RunWriters(dir, order, s);
    if (order.processes || s.draft != kNoDraft)
        RemoveLeftovers(QFile::encodeName(dir.path()).toStdString());

    EXPECT_EQ(s.twoHolders, 0) << "a writer took the folder another held";
    const bool untellable = Untellable(s.staleLock);
    for (int w = 0; w < order.writers; ++w)
        if (untellable) {
            EXPECT_NE(told[size_t(w)], Told::Done) << "writer " << w << " took a lock that cannot be told";
        } else if (!s.refused[w] && told[size_t(w)] != Told::Killed) {
            EXPECT_EQ(told[size_t(w)], Told::Done) << "writer " << w;
        }
    int stands[3];
    for (int name = 0; name < 3; ++name) {
        const QByteArray content = Content(dir.filePath(QLatin1String(kNames[name])));
        stands[name] = -2;
        for (int w = -1; w < order.writers; ++w)
            if (Writes(w, name) && content == Bytes(w, kNames[name]))
                stands[name] = w;
        ASSERT_NE(stands[name], -2) << kNames[name] << ": " << content.toStdString();
        for (int w = 0; w < order.writers; ++w)
            if (stands[name] < 0 && Writes(w, name)) {
                EXPECT_NE(told[size_t(w)], Told::Done) << kNames[name] << " holds the earlier file";
            }
        if (stands[name] >= 0) {
            EXPECT_NE(told[size_t(stands[name])], Told::NotDone) << kNames[name];
        }
    }
    for (int n = 0; n < 3; ++n)
        for (int m = 0; m < 3; ++m)
            if (stands[n] != stands[m]) {
                EXPECT_FALSE(Writes(stands[n], m) && Writes(stands[m], n))
                    << kNames[n] << " holds " << stands[n] << "'s, " << kNames[m] << " " << stands[m] << "'s";
            }
    QStringList expected = {QStringLiteral("a.dbf"), QStringLiteral("a.shp"), QStringLiteral("a.shx")};
    if (untellable)
        expected.prepend(QLatin1String(FolderLockFileName()));
    if (s.draft != kNoDraft && s.draft != kMarkedDraft)
        expected.append(DraftName() + QStringLiteral(".staging"));
    EXPECT_EQ(EntriesOf(dir).join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString())
        << "stale lock " << s.staleLock << ", draft " << s.draft;
}

// The schedule in memory a forked writer shares.
class SharedSchedule
{
public:
    SharedSchedule()
    {
        void* memory = ::mmap(nullptr, sizeof(Schedule), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return;
        m_schedule = new (memory) Schedule;
        pthread_mutexattr_t mutexAttr;
        pthread_mutexattr_init(&mutexAttr);
        pthread_mutexattr_setpshared(&mutexAttr, PTHREAD_PROCESS_SHARED);
        pthread_mutex_init(&m_schedule->mutex, &mutexAttr);
        pthread_mutexattr_destroy(&mutexAttr);
        pthread_condattr_t condAttr;
        pthread_condattr_init(&condAttr);
        pthread_condattr_setpshared(&condAttr, PTHREAD_PROCESS_SHARED);
        for (pthread_cond_t& turn : m_schedule->turn)
            pthread_cond_init(&turn, &condAttr);
        pthread_condattr_destroy(&condAttr);
    }
    ~SharedSchedule()
    {
        if (!m_schedule)
            return;
        for (pthread_cond_t& turn : m_schedule->turn)
            pthread_cond_destroy(&turn);
        pthread_mutex_destroy(&m_schedule->mutex);
        ::munmap(m_schedule, sizeof(Schedule));
    }
    SharedSchedule(const SharedSchedule&) = delete;
    SharedSchedule& operator=(const SharedSchedule&) = delete;

    Schedule* Get() const { return m_schedule; }
    // A new run: the mutex and conditions stay, the rest starts over.
    void Reset()
    {
        Schedule& s = *m_schedule;
        s.random = 0;
        s.writers = 0;
        s.current = -1;
        for (int w = 0; w < kMostWriters; ++w) {
            s.running[w] = false;
            s.calls[w] = s.killAt[w] = s.placements[w] = 0;
            s.refused[w] = s.holds[w] = false;
        }
        s.draft = s.twoHolders = s.disk = 0;
        for (int& count : s.holderCount)
            count = 0;
        s.refusedWriter = -1;
        s.refusedPlacement = s.refusal = 0;
        s.noLinks = s.overlapping = false;
        s.lockError = 0;
        s.staleLock = kNoLock;
    }

private:
    Schedule* m_schedule = nullptr;
};

// The whole sweep where VANTREL_SOAK is set (make soak), else a fixed
// sample of it.
bool Soak()
{
    const char* soak = std::getenv("VANTREL_SOAK");
    return soak && *soak && std::strcmp(soak, "0") != 0;
}

// The orders to run. The sweep: on each disk, each kind of writers, with
// and without links and locks, of sets alike and overlapping, many seeds
// each (fewer on a disk of its own kind). The sample: a seed or two of
// each of those, every seed another, with every starting lock in turn on
// each disk: each stale lock where the folder takes none, and each killed
// holder with each killed taker's draft in the crowd.
std::vector<Order> Orders(bool soak)
{
    // The crowd after a killed holder and taker: without locks only.
    const struct
    {
        bool processes;
        unsigned seeds;
        unsigned sample;
        int fewest;
        int most;
        bool killedHolderAndTaker;
    } kinds[] = {{false, 200, 3, 1, 3, false},
                 {true, 100, 2, 1, 3, false},
                 {false, 20, 1, 4, 5, true},
                 {true, 40, 1, 4, 5, true}};
    constexpr int kCrowdStarts = 2 * (kDrafts - 1);
    std::vector<Order> orders;
    unsigned sampled = 0;
    for (int disk = 0; disk < kDisks; ++disk) {
        int stale = 0;
        int crowd = 0;
        for (const auto& kind : kinds)
            for (const bool noLinks : {false, true})
                for (const bool noLocks : {false, true})
                    for (const bool overlapping : {false, true})
                        for (int writers = std::max(kind.fewest, overlapping ? 2 : 1);
                             writers <= kind.most && (noLocks || !kind.killedHolderAndTaker); ++writers) {
                            const unsigned seeds = soak ? (overlapping ? kind.seeds / 2 : kind.seeds) /
                                                              (noLocks ? 2 : 1) / (disk ? 2 : 1)
                                                        : kind.sample;
                            for (unsigned seed = 0; seed < seeds; ++seed) {
                                Order order{writers, kind.processes, noLinks, noLocks, overlapping,
                                            soak ? seed : sampled++, kind.killedHolderAndTaker, disk};
                                if (!soak && kind.killedHolderAndTaker) {
                                    const int start = crowd++ % kCrowdStarts;
                                    order.staleLock = start % 2 ? kEmptiedLock : kEndedHolder;
                                    order.draft = start / 2 + 1;
                                } else if (!soak && noLocks) {
                                    order.staleLock = stale++ % kStaleLocks;
                                }
                                orders.push_back(order);
                            }
                        }
    }
    return orders;
}

TEST(WholeFileSetOrders, EveryNameHoldsOneWritersFileInAnyOrder)
{
    SharedSchedule shared;
    ASSERT_NE(shared.Get(), nullptr);
    g_schedule = shared.Get();
    g_ownLock = lockrecords::OwnLockText();
    ASSERT_FALSE(g_ownLock.empty());
    g_endedLock = lockrecords::WithLine(g_ownLock, "pid", std::to_string(childprocess::EndedPid()));
    const ScopedCalls calls(OrderCalls());
    const ScopedFolderLockWait wait(OrderWait);
    const FolderLockTakeHook hook = SetFolderLockTakeHook(OrderTake);
    for (const Order& order : Orders(Soak())) {
        shared.Reset();
        CheckOrder(order, *shared.Get());
        if (testing::Test::HasFailure())
            break;
    }
    g_schedule = nullptr;
    SetFolderLockTakeHook(hook);
}

} // namespace setorders
