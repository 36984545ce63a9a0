#pragma once

// What a WholeFileSet writes down before it renames anything, so that a set
// cut short by a kill is finished or undone by the next writer in its
// folder, or the next sweep of it: every file of the set all new, or all
// old. Plain C++ (no Qt).
//
// A list names bare names in its own folder only: the set's files, their
// temporaries, set-asides and kept names, each of these one of the list's
// writer. After the names come records, one for each rename done, synced
// before the next step, then one of the set's end, so that what is put
// right is only what the set itself did. Nothing is written after a record
// that failed, and a reader trusts no record from one cut short on.
//
// Each new file keeps a second name (a hard link) from before it is put in
// place until the list goes, so whoever puts the set right knows the set's
// own file at a target by holding that name open, never by a number another
// file could repeat: a program that takes no lock (a user's copy) may still
// have put a file there. The list records each new file's identity too
// (where it is, its size, a check of its bytes and when it was written): a
// file written in place since is not the set's any more, and a file system
// without links knows the set's file by identity alone, a placement
// recorded trusted only while the file at the name still has it, its number
// or, after a remount gave it a new one, its time. Lists of the earlier
// forms keep no identity or no time, and the oldest no second name.
//
// Only the holder of the folder's writer lock (FolderWriterLock.h) acts on
// a list: its writer, or a recovery once its writer has let go or ended.

#include "platform/file/TemporaryNames.h"

#include <cstddef>
#include <string>
#include <vector>

struct WholeFileSetItem
{
    std::string target;    // the file's name
    std::string temporary; // its new content, whole and synced
    std::string setAside;  // where the old file goes meanwhile; "" when there was none
    std::string kept;      // the new file's second name; "" when it has none
    // What the records say of it.
    bool setAsideDone = false; // the old file went to setAside
    bool placed = false;       // the new file took the target's name
    bool settled = false;      // undone, or given up to another program's file put there since
    // The new file as it was when the list was made (device, inode, size,
    // a check of its bytes, time written); "" in a list of an earlier form.
    std::string identity = std::string();
};

// Which way a set cut short goes: on, to every new file, only once its
// records prove every new file placed and the set's end; else back, to
// every old one.
enum class WholeFileSetWay { Forward, Back };

// What a record says was done: to an item (its index follows), or to the
// set (Back; End, once every new file is in place and the folder synced).
enum class WholeFileSetStep : char {
    SetAside = 'a',
    Placed = 'p',
    Undone = 'u',
    GivenUp = 'x',
    Back = 'b',
    End = 'e',
};

// What the records say of the set as a whole.
struct WholeFileSetRecords
{
    bool back = false;
    bool ended = false;
    bool endless = false; // a list of a form that records no end
    bool cut = false;     // its last record cut short
};

// The bytes of a new list: the items, no records yet.
std::string WholeFileSetListBytes(const std::vector<WholeFileSetItem>& items);
// Reads a list, of this form or the earlier one: its items with what its
// records say, and its way. False for one cut short in its names, or not a
// list; a record cut short, or one that does not read, is one not made,
// and so is every record after it. Every temporary, set-aside and
// kept name must be one of owner's (its pid and host as parsed from the
// list's own name).
bool ParseWholeFileSetList(const std::string& bytes, long long ownerPid, unsigned ownerHost,
                           std::vector<WholeFileSetItem>* items, WholeFileSetWay* way);

// A set's list, held while this process acts on it.
class WholeFileSetList
{
public:
    WholeFileSetList() = default;
    ~WholeFileSetList(); // lets the list go: the lock goes, the file stays
    WholeFileSetList(const WholeFileSetList&) = delete;
    WholeFileSetList& operator=(const WholeFileSetList&) = delete;

    // Writes a new list of items in folder ("" or ending in '/'), synced and
    // its name made to last; each item's temporary gets its kept name
    // first, and is held open. 0, or the errno (no list and no kept name is
    // then left). The caller holds the folder's writer lock.
    int Create(const std::string& folder, const std::vector<WholeFileSetItem>& items);

    enum class Taken { Yes, Busy, NotAList, Unreadable };
    // Takes the list name in folder that a writer left, once the caller
    // holds the folder's writer lock: Yes when it reads as a list of the
    // writer its name carries, its records trusted up to the first that is
    // cut short or does not read; Busy when it is gone, or it is no list's
    // file (not a regular file, or too large); NotAList for one cut short
    // in its names; Unreadable when it could not be opened or read whole.
    // Each item's kept name, where it stands, is held open.
    Taken Take(const std::string& folder, const std::string& name);

    // Records that step was done (to the item of index), synced. 0 or the
    // errno; the step counts as done here either way. Once a write failed
    // (or the list was taken with a record cut short) nothing more is
    // written and each step gives that errno: the file then proves less
    // than was done, which only ever takes the set back.
    int Record(WholeFileSetStep step, size_t index = 0);
    // Whether the file holds the set's end whole: its way is then on for
    // every reader, though the sync of that record failed.
    bool EndWritten() const { return m_endWritten; }

    const std::string& Folder() const { return m_folder; }
    const std::vector<WholeFileSetItem>& Items() const { return m_items; }
    // A descriptor of the new file of the item of index, or -1 where the
    // set has none to know it by.
    int Held(size_t index) const;
    // Whether the file fd has open is still the new file of the item of
    // index as its identity was recorded; false where none was.
    bool IsRecordedFile(size_t index, int fd) const;
    WholeFileSetWay Way() const;

    // Removes the list and lets it go. 0, or the errno of the removal.
    int Remove();
    // Lets the list go and leaves it for the next sweep; the new files are
    // no longer held.
    void Keep();

private:
    // Holds each item's temporary open and gives it its kept name. 0, or
    // the errno, as DropNewFiles gives it.
    int KeepNewFiles(const std::string& folder, const std::vector<WholeFileSetItem>& items);
    // Removes the kept names made, lets go of the new files; error.
    int DropNewFiles(const std::string& folder, int error);

    HandedOutNames m_names; // the names Create made, given back when this ends
    int m_fd = -1;
    std::string m_folder;
    std::string m_path;
    std::vector<WholeFileSetItem> m_items;
    std::vector<int> m_held; // by item
    WholeFileSetRecords m_set;
    int m_writeError = 0; // of the first record that failed
    bool m_endWritten = false;
};

// What a list records of the regular file at path (its identity); "" when
// none can be read there.
std::string IdentityTextAt(const std::string& path);
// Whether a file of identity now is the one of identity was: the same
// bytes, and the same device and number or, the number given anew by a
// remount, the same time of writing. False when either is "".
bool IsSameIdentityText(const std::string& was, const std::string& now);

// Reads the list name in folder without taking it, as a sweep does that
// must leave alone what a list still needs: its temporaries, set-asides and
// kept names.
// False when it cannot be read as a list.
bool ReadWholeFileSetList(const std::string& folder, const std::string& name,
                          std::vector<WholeFileSetItem>* items);
