#pragma once

// The one judge of "has the writer named here ended, for certain?" for
// everything of a folder: its writer lock (FolderWriterLock.h), a lock of
// the earlier form, and the markers that tell whose temporaries may go
// (FolderMarkers.h). Nothing else judges a writer: a name without a record
// never ends.
//
// Each of them is a regular file holding its writer's record, written
// before it is used: what names a process of this machine for certain
// (machine id, boot id, pid namespace, pid, start time) and whether it
// holds the file by the kernel's lock too. A kernel's lock held means a
// living writer, whoever's it is. Otherwise a writer is ended only where:
//  - it ran under this very boot (the same boot id: the same kernel; the
//    same machine id too where both name one) and
//    the kernel's lock it took is free, or its pid in this pid namespace
//    has gone or was taken again, or its main thread ended with no other;
//  - or it is of this machine (the same machine id) under an earlier boot,
//    and the file is older than this boot. A clone of this machine (the
//    same machine id, another boot id) that wrote before this machine
//    booted and holds no kernel's lock seen here is taken as ended by this
//    rule: nothing else tells it apart.
// Another machine's writer never is, whatever its record says of the
// kernel's lock (each machine may see only its own locks); nor one of
// another pid namespace without the kernel's lock, nor one judged through
// a /proc that is not this process's own, nor a file that does not read as
// a record.
//
// Plain C++ (no Qt): every call goes through WholeFileCalls.h.

#include <string>

enum class WriterState { Ended, Running, Unknown, NotARecord };

// What a record says, as read.
struct WriterRecord
{
    std::string machine; // "-": none could be read
    std::string boot;
    unsigned long long pidNamespace = 0; // 0: no pid of its own could be read
    long long pid = 0;
    unsigned long long start = 0; // clock ticks after boot
    int kernel = 0;
};

// The record's text, and back: only a text WriterRecordText gives reads,
// and with earlier, the record of the earlier form (no kernel line).
std::string WriterRecordText(const WriterRecord& record);
bool ReadWriterRecord(const std::string& text, WriterRecord* record, bool earlier = false);

// This process's record. kernel: it holds the file by the kernel's lock as
// well. "" where the machine cannot name this process for certain and it
// holds no kernel's lock: nothing could ever prove it ended.
std::string OwnWriterRecord(bool kernel);

// Judges the writer of the file fd has open. Where the record says it
// holds the kernel's lock, a free lock is taken here (read), and goes with
// the descriptor. earlier: a lock file of the earlier form, which is its
// holder's record of that form, or a file of one name, empty, held by the
// kernel's lock alone.
WriterState JudgeWriter(int fd, bool earlier = false);

// Locks the whole of a writer's file (F_WRLCK or F_RDLCK), without waiting.
bool LockWholeFile(int fd, short type);

// A token of letters and digits that no other record of any process
// repeats: this process's identity and a count of this process.
std::string UniqueWriterToken();
