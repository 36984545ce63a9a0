#include "platform/file/WholeFileSetList.h"

#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNameRule.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kHeader[] = "vtl file set 5\n";
// The earlier forms: no record of the end; four fields to an item, no
// identity; three names, no kept name.
constexpr char kEndlessHeader[] = "vtl file set 4\n";
constexpr char kKeptHeader[] = "vtl file set 3\n";
constexpr char kEarlierHeader[] = "vtl file set 2\n";
// A list is a few names and records; anything larger is not one.
constexpr off_t kLongestList = 1 << 20;
// Digits of a count or an index at most.
constexpr size_t kLongestNumber = 6;

bool IsBareName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool IsOwnersName(const std::string& name, TemporaryKind kind, long long pid, unsigned host)
{
    TemporaryName parsed;
    return ParseTemporaryName(name, &parsed) && parsed.kind == kind && parsed.pid == pid &&
           parsed.host == host;
}

// The number of digits in bytes [from, to), or false.
bool ReadNumber(const std::string& bytes, size_t from, size_t to, size_t* number)
{
    if (to <= from || to - from > kLongestNumber)
        return false;
    *number = 0;
    for (size_t i = from; i < to; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9')
            return false;
        *number = *number * 10 + size_t(bytes[i] - '0');
    }
    return true;
}

using SetRecords = WholeFileSetRecords;

// Marks what step says of items; false for a step no list records.
bool Apply(WholeFileSetStep step, WholeFileSetItem* item, SetRecords* set)
{
    switch (step) {
    case WholeFileSetStep::SetAside:
        item->setAsideDone = true;
        return true;
    case WholeFileSetStep::Placed:
        item->placed = true;
        return true;
    case WholeFileSetStep::Undone:
    case WholeFileSetStep::GivenUp:
        item->settled = true;
        return true;
    case WholeFileSetStep::Back:
        set->back = true;
        return true;
    case WholeFileSetStep::End:
        set->ended = true;
        return true;
    }
    return false;
}

// Applies the record in bytes [at, end) to items; false for one that does
// not read as a record of them.
bool ReadRecord(const std::string& bytes, size_t at, size_t end, std::vector<WholeFileSetItem>* items,
                SetRecords* set)
{
    if (end == at)
        return false;
    const auto step = WholeFileSetStep(bytes[at]);
    const bool ofSet = step == WholeFileSetStep::Back || step == WholeFileSetStep::End;
    size_t index = 0;
    if (ofSet ? end != at + 1 : !ReadNumber(bytes, at + 1, end, &index) || index >= items->size())
        return false;
    return Apply(step, ofSet ? nullptr : &(*items)[index], set);
}

bool ParseList(const std::string& bytes, long long ownerPid, unsigned ownerHost,
               std::vector<WholeFileSetItem>* items, SetRecords* set)
{
    const std::string header = kHeader;
    const bool earlier = bytes.compare(0, header.size(), kEarlierHeader) == 0;
    const bool kept = bytes.compare(0, header.size(), kKeptHeader) == 0;
    const bool endless = earlier || kept || bytes.compare(0, header.size(), kEndlessHeader) == 0;
    if (!endless && bytes.compare(0, header.size(), header) != 0)
        return false;
    const size_t namesOfItem = earlier ? 3 : kept ? 4 : 5;
    const size_t countEnd = bytes.find('\n', header.size());
    size_t count = 0;
    if (countEnd == std::string::npos || !ReadNumber(bytes, header.size(), countEnd, &count) ||
        count == 0)
        return false;
    // The fields end with a NUL each.
    std::vector<std::string> fields;
    size_t at = countEnd + 1;
    while (fields.size() < count * namesOfItem) {
        const size_t end = bytes.find('\0', at);
        if (end == std::string::npos)
            return false;
        fields.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    std::vector<WholeFileSetItem> read;
    for (size_t i = 0; i < count; ++i) {
        const std::string* names = &fields[namesOfItem * i];
        WholeFileSetItem item{names[0], names[1], names[2], earlier ? std::string() : names[3]};
        if (namesOfItem > 4)
            item.identity = names[4];
        if (!IsBareName(item.target) ||
            !IsOwnersName(item.temporary, TemporaryKind::Whole, ownerPid, ownerHost) ||
            (!item.setAside.empty() &&
             !IsOwnersName(item.setAside, TemporaryKind::SetAside, ownerPid, ownerHost)) ||
            (!item.kept.empty() && (item.kept == item.temporary ||
                                    !IsOwnersName(item.kept, TemporaryKind::Whole, ownerPid, ownerHost))))
            return false;
        read.push_back(std::move(item));
    }
    // One record a line. A last one without its end was never made; one
    // that does not read is one cut short with whatever came after it, and
    // nothing from it on is trusted.
    *set = SetRecords();
    set->endless = endless;
    for (size_t end = bytes.find('\n', at); end != std::string::npos && ReadRecord(bytes, at, end, &read, set);
         end = bytes.find('\n', at))
        at = end + 1;
    set->cut = at != bytes.size();
    *items = std::move(read);
    return true;
}

// On only where the records prove every placement and the set's end (a
// list of a form that records no end: every placement); else a record
// lost to a failed write could take a set forward that its writer took
// back.
WholeFileSetWay WayOf(const std::vector<WholeFileSetItem>& items, const SetRecords& set)
{
    const bool placed =
        std::all_of(items.begin(), items.end(), [](const WholeFileSetItem& item) { return item.placed; });
    return !set.back && placed && (set.ended || set.endless) ? WholeFileSetWay::Forward : WholeFileSetWay::Back;
}

// The whole of the regular file fd has open: 0; -1 for anything else
// (no list's file); else the errno of a read that failed.
int ReadWhole(int fd, std::string* bytes)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    struct stat st {};
    if (calls.fstat(fd, &st) != 0)
        return errno ? errno : EIO;
    if (!S_ISREG(st.st_mode) || st.st_size > kLongestList)
        return -1;
    bytes->clear();
    char buf[4096];
    for (off_t offset = 0;;) {
        const ssize_t n = calls.pread(fd, buf, sizeof buf, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno ? errno : EIO;
        if (n == 0)
            return 0;
        bytes->append(buf, size_t(n));
        offset += n;
    }
}

int OpenList(const std::string& path, int access)
{
    return GetWholeFileCalls().open(path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                    0666);
}

// A descriptor of the regular file at path, or -1.
int OpenHeld(const std::string& path)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int fd = calls.open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    struct stat st {};
    if (fd >= 0 && (calls.fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        calls.close(fd);
        return -1;
    }
    return fd;
}

// What a list records of a new file: where it is (its number) and what it
// holds, none of which a rename changes on any disk, and which a file
// written in place since does not have; then when it was written, which a
// remount keeps where it gives the file a new number (some disks change it
// on a rename). "" when it cannot be read.
std::string IdentityText(int fd)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    struct stat st {};
    if (calls.fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::string();
    std::uint64_t digest = 14695981039346656037ull;
    std::vector<char> piece(size_t(1) << 16);
    for (off_t offset = 0;;) {
        const ssize_t n = calls.pread(fd, piece.data(), piece.size(), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::string();
        if (n == 0)
            break;
        for (ssize_t i = 0; i < n; ++i)
            digest = (digest ^ static_cast<unsigned char>(piece[size_t(i)])) * 1099511628211ull;
        offset += n;
    }
    return std::to_string(st.st_dev) + ' ' + std::to_string(st.st_ino) + ' ' + std::to_string(st.st_size) + ' ' +
           std::to_string(digest) + ' ' + std::to_string(st.st_mtim.tv_sec) + '.' +
           std::to_string(st.st_mtim.tv_nsec);
}

// The words of text, split at each space.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find(' ', at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// A link refused for want of links on the file system, not for a fault.
bool TakesNoLinks(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

// The list's writer, as its name carries it.
bool WriterOf(const std::string& name, TemporaryName* writer)
{
    return ParseTemporaryName(name, writer) && writer->kind == TemporaryKind::SetList;
}

} // namespace

std::string WholeFileSetListBytes(const std::vector<WholeFileSetItem>& items)
{
    std::string bytes = kHeader + std::to_string(items.size()) + '\n';
    for (const WholeFileSetItem& item : items)
        for (const std::string* field : {&item.target, &item.temporary, &item.setAside, &item.kept, &item.identity})
            bytes += *field + '\0';
    return bytes;
}

bool ParseWholeFileSetList(const std::string& bytes, long long ownerPid, unsigned ownerHost,
                           std::vector<WholeFileSetItem>* items, WholeFileSetWay* way)
{
    std::vector<WholeFileSetItem> read;
    SetRecords set;
    if (!ParseList(bytes, ownerPid, ownerHost, &read, &set))
        return false;
    if (way)
        *way = WayOf(read, set);
    if (items)
        *items = std::move(read);
    return true;
}

WholeFileSetList::~WholeFileSetList()
{
    Keep();
}

int WholeFileSetList::Create(const std::string& folder, const std::vector<WholeFileSetItem>& items)
{
    Keep();
    if (const int error = KeepNewFiles(folder, items))
        return error;
    const std::string bytes = WholeFileSetListBytes(m_items);
    const WholeFileCalls& calls = GetWholeFileCalls();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = m_names.Make(folder, TemporaryKind::SetList);
        const int fd = OpenList(path, O_RDWR | O_APPEND | O_CREAT | O_EXCL);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return DropNewFiles(folder, errno);
        }
        int error = WriteEveryByte(fd, bytes.data(), bytes.size(), calls.write);
        if (!error && calls.sync(fd) != 0 && errno != EINVAL)
            error = errno;
        if (!error)
            error = SyncFolderOfPath(path.c_str());
        if (error) {
            calls.unlink(path.c_str());
            calls.close(fd);
            return DropNewFiles(folder, error);
        }
        m_fd = fd;
        m_folder = folder;
        m_path = path;
        m_set = SetRecords();
        m_writeError = 0;
        m_endWritten = false;
        return 0;
    }
    return DropNewFiles(folder, EEXIST);
}

int WholeFileSetList::KeepNewFiles(const std::string& folder, const std::vector<WholeFileSetItem>& items)
{
    m_items.clear();
    for (const WholeFileSetItem& given : items) {
        WholeFileSetItem& item = m_items.emplace_back();
        item.target = given.target;
        item.temporary = given.temporary;
        item.setAside = given.setAside;
        const std::string temporary = folder + item.temporary;
        m_held.push_back(OpenHeld(temporary));
        if (m_held.back() < 0)
            return DropNewFiles(folder, errno ? errno : EIO);
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            const std::string kept = m_names.Make(folder, TemporaryKind::Whole);
            error = GetWholeFileCalls().link(temporary.c_str(), kept.c_str()) == 0 ? 0 : errno;
            if (!error)
                item.kept = kept.substr(folder.size());
        }
        // Without links the set goes on, its new file known by identity.
        if (error && !TakesNoLinks(error))
            return DropNewFiles(folder, error);
        item.identity = IdentityText(m_held.back());
    }
    return 0;
}

int WholeFileSetList::DropNewFiles(const std::string& folder, int error)
{
    for (const WholeFileSetItem& item : m_items)
        if (!item.kept.empty())
            GetWholeFileCalls().unlink((folder + item.kept).c_str());
    m_items.clear();
    Keep();
    return error;
}

WholeFileSetList::Taken WholeFileSetList::Take(const std::string& folder, const std::string& name)
{
    Keep();
    TemporaryName writer;
    if (!WriterOf(name, &writer))
        return Taken::Busy;
    const std::string path = folder + name;
    const int fd = OpenList(path, O_RDWR | O_APPEND);
    if (fd < 0)
        return errno == ENOENT || errno == ELOOP ? Taken::Busy : Taken::Unreadable;
    // Anything else of a list's name, too large to be one, is not one.
    std::string bytes;
    if (const int unread = ReadWhole(fd, &bytes)) {
        GetWholeFileCalls().close(fd);
        return unread < 0 ? Taken::Busy : Taken::Unreadable;
    }
    m_fd = fd;
    m_folder = folder;
    m_path = path;
    SetRecords set;
    if (!ParseList(bytes, writer.pid, writer.host, &m_items, &set))
        return Taken::NotAList;
    m_set = set;
    m_endWritten = set.ended;
    // A record cut short would spoil any written after it.
    m_writeError = set.cut ? EIO : 0;
    for (const WholeFileSetItem& item : m_items)
        m_held.push_back(item.kept.empty() ? -1 : OpenHeld(folder + item.kept));
    return Taken::Yes;
}

int WholeFileSetList::Record(WholeFileSetStep step, size_t index)
{
    const bool ofSet = step == WholeFileSetStep::Back || step == WholeFileSetStep::End;
    if (!ofSet && index >= m_items.size())
        return EINVAL;
    Apply(step, ofSet ? nullptr : &m_items[index], &m_set);
    if (m_fd < 0)
        return EBADF;
    // After a failed write the file says less than was done, or a record
    // cut short: nothing more is written to it.
    if (m_writeError)
        return m_writeError;
    std::string line(1, char(step));
    if (!ofSet)
        line += std::to_string(index);
    line += '\n';
    const WholeFileCalls& calls = GetWholeFileCalls();
    int error = WriteEveryByte(m_fd, line.data(), line.size(), calls.write);
    // Written whole, the end stands for a reader whether or not it reached
    // the disk.
    if (!error && step == WholeFileSetStep::End)
        m_endWritten = true;
    if (!error && calls.sync(m_fd) != 0 && errno != EINVAL)
        error = errno;
    m_writeError = error;
    return error;
}

int WholeFileSetList::Held(size_t index) const
{
    return index < m_held.size() ? m_held[index] : -1;
}

bool WholeFileSetList::IsRecordedFile(size_t index, int fd) const
{
    return index < m_items.size() && IsSameIdentityText(m_items[index].identity, IdentityText(fd));
}

WholeFileSetWay WholeFileSetList::Way() const
{
    return WayOf(m_items, m_set);
}

int WholeFileSetList::Remove()
{
    const int error = m_fd < 0 || GetWholeFileCalls().unlink(m_path.c_str()) == 0 ? 0 : errno;
    Keep();
    return error;
}

void WholeFileSetList::Keep()
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    if (m_fd >= 0)
        calls.close(m_fd);
    m_fd = -1;
    m_path.clear();
    for (const int held : m_held)
        if (held >= 0)
            calls.close(held);
    m_held.clear();
}

std::string IdentityTextAt(const std::string& path)
{
    const int fd = OpenHeld(path);
    if (fd < 0)
        return std::string();
    const std::string identity = IdentityText(fd);
    GetWholeFileCalls().close(fd);
    return identity;
}

// A list of an earlier form records no time: its number alone.
bool IsSameIdentityText(const std::string& was, const std::string& now)
{
    const std::vector<std::string> a = Words(was);
    const std::vector<std::string> b = Words(now);
    return a.size() >= 4 && b.size() == 5 && a[2] == b[2] && a[3] == b[3] &&
           ((a[0] == b[0] && a[1] == b[1]) || (a.size() == 5 && a[4] == b[4]));
}

bool ReadWholeFileSetList(const std::string& folder, const std::string& name,
                          std::vector<WholeFileSetItem>* items)
{
    TemporaryName writer;
    if (!WriterOf(name, &writer))
        return false;
    const int fd = OpenList(folder + name, O_RDONLY);
    if (fd < 0)
        return false;
    std::string bytes;
    SetRecords set;
    const bool read = ReadWhole(fd, &bytes) == 0 && ParseList(bytes, writer.pid, writer.host, items, &set);
    GetWholeFileCalls().close(fd);
    return read;
}
