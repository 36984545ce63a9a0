/*
 * Hands out temporary names in two steps: a hold first takes the folder's marker under an empty
 * name, then the freshly spelled name replaces that empty one.
 */
#include "platform/file/TemporaryNames.h"

#include "platform/file/FolderMarkers.h"
#include "platform/file/TemporaryNameRule.h"

#include <string>
#include <utility>

TemporaryNameHold::TemporaryNameHold(const std::string& folder, std::string name)
    : m_hold(TemporaryFolderPrefix(folder))
{
    m_hold.Cover(std::move(name));
}

TemporaryNameHold MakeTemporaryName(const std::string& folder, TemporaryKind kind)
{
    // The marker stands before the name is handed out.
    TemporaryNameHold held(folder, std::string());
    held.Made(SpellTemporaryName(folder, kind));
    return held;
}

TemporaryNameHold MakeTemporaryTemplate(const std::string& folder, TemporaryKind kind)
{
    TemporaryNameHold held(folder, std::string());
    held.Made(SpellTemporaryTemplate(folder, kind));
    return held;
}

std::string HandedOutNames::Make(const std::string& folder, TemporaryKind kind)
{
    // Storing the hold keeps the marker beyond this call; the path is returned by value, so a
    // later growth of m_names does not touch it.
    m_names.push_back(MakeTemporaryName(folder, kind));
    return m_names.back().Path();
}
