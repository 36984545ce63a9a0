// The list a set of files leaves in its folder, as a recovery or a sweep
// reads it after its writer was killed.
#include "fuzz/harness_support.h"
#include "platform/file/WholeFileSetList.h"

#include <string>
#include <vector>

namespace {

constexpr long long kOwnerPid = 4242;
constexpr unsigned kOwnerHost = 0x1234abcdu;

bool BareName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<WholeFileSetItem> items;
    WholeFileSetWay way = WholeFileSetWay::Forward;
    if (!ParseWholeFileSetList(bytes, kOwnerPid, kOwnerHost, &items, &way))
        return 0;
    if (items.empty())
        fuzz::Fail("an accepted list names no file");
    for (const WholeFileSetItem& item : items) {
        // A recovery renames and removes these names in the list's folder.
        if (!BareName(item.target) || !BareName(item.temporary) ||
            (!item.setAside.empty() && !BareName(item.setAside)) || (!item.kept.empty() && !BareName(item.kept)))
            fuzz::Fail("an accepted list names a file outside its folder");
        // A recovery compares the recorded identity with a file's; nothing
        // is the file that cannot be read.
        IsSameIdentityText(item.identity, "8 1234 9 77 5.0");
        if (IsSameIdentityText(item.identity, std::string()))
            fuzz::Fail("an identity matches what cannot be read");
    }
    // What was read, written again, reads the same.
    std::vector<WholeFileSetItem> again;
    if (!ParseWholeFileSetList(WholeFileSetListBytes(items), kOwnerPid, kOwnerHost, &again, nullptr) ||
        again.size() != items.size())
        fuzz::Fail("an accepted list does not read back");
    for (size_t i = 0; i < items.size(); ++i) {
        if (again[i].target != items[i].target || again[i].temporary != items[i].temporary ||
            again[i].setAside != items[i].setAside || again[i].kept != items[i].kept ||
            again[i].identity != items[i].identity)
            fuzz::Fail("an accepted list reads back otherwise");
    }
    return 0;
}
