#include "platform/file/WholeFileSetList.h"

#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kHeader[] = "vtl file set 1\n";
// A list is a few names; anything larger is not one.
constexpr off_t kLongestList = 1 << 20;

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsBareName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool IsOwnersName(const std::string& name, TemporaryKind kind, long long pid, unsigned host)
{
    TemporaryName parsed;
    return ParseTemporaryName(name, &parsed) && parsed.kind == kind && parsed.pid == pid && parsed.host == host;
}

void Note(int& error)
{
    if (!error)
        error = errno ? errno : EIO;
}

// The whole of a regular file, or false.
bool ReadSmallFile(const std::string& path, std::string* bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kLongestList;
    bytes->clear();
    char buf[4096];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes->append(buf, size_t(n));
    }
    ::close(fd);
    return ok;
}

} // namespace

std::string WholeFileSetListBytes(const std::vector<WholeFileSetItem>& items)
{
    std::string bytes = kHeader + std::to_string(items.size()) + '\n';
    for (const WholeFileSetItem& item : items)
        for (const std::string* field : {&item.target, &item.temporary, &item.setAside})
            bytes += *field + '\0';
    return bytes + char(WholeFileSetWay::Forward);
}

bool ParseWholeFileSetList(const std::string& bytes, long long ownerPid, unsigned ownerHost,
                           std::vector<WholeFileSetItem>* items, WholeFileSetWay* way)
{
    const std::string header = kHeader;
    if (bytes.compare(0, header.size(), header) != 0 || bytes.size() < header.size() + 3)
        return false;
    const size_t countEnd = bytes.find('\n', header.size());
    if (countEnd == std::string::npos || countEnd == header.size() || countEnd - header.size() > 6)
        return false;
    size_t count = 0;
    for (size_t i = header.size(); i < countEnd; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9')
            return false;
        count = count * 10 + size_t(bytes[i] - '0');
    }
    // The fields end with a NUL each; the way is the one byte after them.
    std::vector<std::string> fields;
    size_t at = countEnd + 1;
    while (fields.size() < count * 3) {
        const size_t end = bytes.find('\0', at);
        if (end == std::string::npos)
            return false;
        fields.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    if (count == 0 || at + 1 != bytes.size())
        return false;
    const char last = bytes[at];
    if (last != char(WholeFileSetWay::Forward) && last != char(WholeFileSetWay::Back))
        return false;
    std::vector<WholeFileSetItem> read;
    for (size_t i = 0; i < count; ++i) {
        WholeFileSetItem item{fields[3 * i], fields[3 * i + 1], fields[3 * i + 2]};
        if (!IsBareName(item.target) ||
            !IsOwnersName(item.temporary, TemporaryKind::Whole, ownerPid, ownerHost) ||
            (!item.setAside.empty() &&
             !IsOwnersName(item.setAside, TemporaryKind::SetAside, ownerPid, ownerHost)))
            return false;
        read.push_back(std::move(item));
    }
    if (items)
        *items = std::move(read);
    if (way)
        *way = WholeFileSetWay(last);
    return true;
}

int FinishWholeFileSet(const std::string& folder, const std::vector<WholeFileSetItem>& items,
                       WholeFileRename rename)
{
    int error = 0;
    for (const WholeFileSetItem& item : items) {
        const std::string temporary = folder + item.temporary;
        if (!item.temporary.empty() && Exists(temporary) && rename(temporary.c_str(), (folder + item.target).c_str()) != 0)
            Note(error);
    }
    // The old files go only once every new one stands.
    if (error)
        return error;
    for (const WholeFileSetItem& item : items)
        if (!item.setAside.empty() && ::unlink((folder + item.setAside).c_str()) != 0 && errno != ENOENT)
            Note(error);
    return error;
}

int UndoWholeFileSet(const std::string& folder, const std::vector<WholeFileSetItem>& items,
                     WholeFileRename rename)
{
    int error = 0;
    for (const WholeFileSetItem& item : items) {
        const std::string target = folder + item.target;
        if (!item.setAside.empty()) {
            const std::string setAside = folder + item.setAside;
            if (Exists(setAside) && rename(setAside.c_str(), target.c_str()) != 0)
                Note(error);
        } else if (!item.temporary.empty() && !Exists(folder + item.temporary)) {
            // The new file went in where there was none.
            if (::unlink(target.c_str()) != 0 && errno != ENOENT)
                Note(error);
        }
    }
    // A temporary goes only once no target needs to be told by it.
    if (error)
        return error;
    for (const WholeFileSetItem& item : items)
        if (!item.temporary.empty() && ::unlink((folder + item.temporary).c_str()) != 0 && errno != ENOENT)
            Note(error);
    return error;
}

void RecoverWholeFileSets(const std::string& folder)
{
    if (folder.empty())
        return;
    const std::string dir = folder.back() == '/' ? folder : folder + '/';
    std::vector<std::string> lists;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* entry = ::readdir(d)) {
            const std::string name = entry->d_name;
            TemporaryName parsed;
            if (name.compare(0, 4, "vtl-") == 0 && ParseTemporaryName(name, &parsed) &&
                parsed.kind == TemporaryKind::SetList && IsOwnHost(parsed.host) && IsEndedProcess(parsed.pid))
                lists.push_back(name);
        }
        ::closedir(d);
    }
    for (const std::string& name : lists) {
        TemporaryName owner;
        ParseTemporaryName(name, &owner);
        const std::string path = dir + name;
        std::string bytes;
        if (!ReadSmallFile(path, &bytes))
            continue; // a link or anything else of a list's name is not one
        std::vector<WholeFileSetItem> items;
        WholeFileSetWay way = WholeFileSetWay::Forward;
        if (ParseWholeFileSetList(bytes, owner.pid, owner.host, &items, &way)) {
            const auto rename = GetWholeFileCalls().rename;
            const int error = way == WholeFileSetWay::Forward ? FinishWholeFileSet(dir, items, rename)
                                                              : UndoWholeFileSet(dir, items, rename);
            if (error)
                continue; // kept for the next sweep
            SyncFolderOfPath(dir.c_str());
        }
        ::unlink(path.c_str());
    }
}
