#pragma once

// The names the program hands out for its temporaries, by the one rule of
// TemporaryNameRule.h. A name handed out holds this process's marker in its
// folder (FolderMarkers.h) for as long as the object that took it lives, and
// after that while the name still stands there: nobody has to remember to
// give it back. The sweep that removes what ended processes left is in
// LeftoverSweep.h.
//
// Plain C++ (no Qt): the rating library names its state temporaries here too
// (with its own copy of the markers, held by the same process).

#include "platform/file/FolderMarkers.h"
#include "platform/file/TemporaryNameRule.h"

#include <string>
#include <utility>
#include <vector>

// A name of this process, holding its folder's marker until it ends.
// Move-only; an empty one holds nothing.
class TemporaryNameHold
{
public:
    TemporaryNameHold() = default;

    // The full path of the name (a template's, until Made).
    const std::string& Path() const { return m_hold.Name(); }
    bool Empty() const { return m_hold.Name().empty(); }
    // The name made from a template (mkdtemp, the Qt temporary classes):
    // that one keeps the marker while it stands once this ends.
    void Made(std::string name) { m_hold.Cover(std::move(name)); }

private:
    friend TemporaryNameHold MakeTemporaryName(const std::string& folder, TemporaryKind kind);
    friend TemporaryNameHold MakeTemporaryTemplate(const std::string& folder, TemporaryKind kind);
    TemporaryNameHold(const std::string& folder, std::string name);

    FolderMarkerHold m_hold;
};

// A new name of kind in folder ("": a bare name), holding this process's
// marker in folder. Unique within this process; the caller still creates it
// exclusively.
TemporaryNameHold MakeTemporaryName(const std::string& folder, TemporaryKind kind);
// The same with "XXXXXX" in place of <unique> (SpellTemporaryTemplate).
TemporaryNameHold MakeTemporaryTemplate(const std::string& folder, TemporaryKind kind);

// Names handed out to one holder (a file set, a set's list), held together
// until it ends: by then each is renamed away or removed, or stays for the
// sweep.
class HandedOutNames
{
public:
    HandedOutNames() = default;
    HandedOutNames(const HandedOutNames&) = delete;
    HandedOutNames& operator=(const HandedOutNames&) = delete;

    // MakeTemporaryName, held with the rest: the path.
    std::string Make(const std::string& folder, TemporaryKind kind);

private:
    std::vector<TemporaryNameHold> m_names;
};
