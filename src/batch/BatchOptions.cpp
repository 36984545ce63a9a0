/*
 * Moves the batch sheet's options between plain structs and the project's option rows. The general
 * options use CBatchOptionsSet and the auto-save options use CGraphSet, each working on the row
 * the set opens on. Reading the auto-save options also repairs the row, filling in a placeholder
 * folder and zero sizes, so what the caller gets matches what is stored. AutoSaveOptionsFromText
 * applies the same size defaults to typed text before it is stored.
 */
#include "batch/BatchOptions.h"

#include "database/CBatchOptionsSet.h"
#include "database/CGraphSet.h"
#include "platform/db/Database.h"
#include "platform/text/TypedNumber.h"
#include "shell/CVantrelApp.h"

namespace {

// "." is the folder of a project whose Auto-Save folder was never chosen:
// it takes the folder the program starts new files in, which the user can
// see, and keeps it. The set is open on its row.
void SettleFolder(CGraphSet& set)
{
    // The end-of-set test must come first, as without a row there is no folder to look at. An
    // empty folder is not the placeholder and is left alone.
    if (set.IsEOF() || set.m_AutoSaveLocation.trimmed() != QLatin1String("."))
        return;
    set.Edit();
    set.m_AutoSaveLocation = theApp.StartFolder();
    set.Update();
}

} // namespace

bool ReadBatchGeneralOptions(Database& db, BatchGeneralOptions& out)
{
    CBatchOptionsSet set(&db);
    set.Open();
    if (set.IsEOF())
        return false;
    out.runDesc = set.m_runDesc;
    // A null switch counts as off, whatever the field member holds.
    out.promptDesc = !set.IsFieldNull(&set.m_PromptDesc) && set.m_PromptDesc != 0;
    return true;
}

void StoreBatchGeneralOptions(Database& db, const BatchGeneralOptions& options)
{
    Transaction trans(db);
    CBatchOptionsSet set(&db);
    set.Open();
    if (!set.IsEOF()) {
        set.Edit();
        set.m_PromptDesc = options.promptDesc ? 1 : 0;
        set.m_runDesc = options.runDesc.trimmed();
        set.Update();
    }
    trans.Commit();
}

bool ReadBatchAutoSaveOptions(Database& db, BatchAutoSaveOptions& out)
{
    Transaction trans(db);
    CGraphSet set(&db);
    set.Open();
    if (set.IsEOF())
        return false;
    // The folder and the sizes are settled in one transaction. A row of 0 by 300 is stored and
    // returned as 640 by 300, since each side is defaulted separately.
    SettleFolder(set);
    if (set.m_AutoSaveWidth == 0 || set.m_AutoSaveHeight == 0) {
        set.Edit();
        if (set.m_AutoSaveWidth == 0)
            set.m_AutoSaveWidth = 640;
        if (set.m_AutoSaveHeight == 0)
            set.m_AutoSaveHeight = 480;
        set.Update();
    }
    trans.Commit();
    // The set's members still hold the values just written, so no second read is needed. When
    // there is no row, out is left untouched.
    out.width = set.m_AutoSaveWidth;
    out.height = set.m_AutoSaveHeight;
    out.fileType = set.m_AutoSaveFileType;
    out.folder = set.m_AutoSaveLocation;
    return true;
}

void SettleAutoSaveFolder(Database& db)
{
    Transaction trans(db);
    CGraphSet set(&db);
    set.Open();
    // No row test is needed here, because SettleFolder makes its own.
    SettleFolder(set);
    trans.Commit();
}

BatchAutoSaveOptions AutoSaveOptionsFromText(const QString& width, const QString& height, int fileType,
                                             const QString& folder)
{
    BatchAutoSaveOptions o;
    o.width = ReadTypedWhole(width).value;
    if (o.width == 0)
        o.width = 640;
    o.height = ReadTypedWhole(height).value;
    if (o.height == 0)
        o.height = 480;
    o.fileType = fileType;
    o.folder = folder;
    // An empty folder stays empty, since a lone "/" would mean the root directory. "out" becomes
    // "out/", while a text already ending in either kind of slash is kept.
    if (!o.folder.isEmpty() && !o.folder.endsWith(QLatin1Char('/')) && !o.folder.endsWith(QLatin1Char('\\')))
        o.folder += QLatin1Char('/');
    return o;
}

void StoreBatchAutoSaveOptions(Database& db, const BatchAutoSaveOptions& options)
{
    Transaction trans(db);
    CGraphSet set(&db);
    set.Open();
    if (!set.IsEOF()) {
        set.Edit();
        set.m_AutoSaveWidth = options.width;
        set.m_AutoSaveHeight = options.height;
        set.m_AutoSaveFileType = options.fileType;
        set.m_AutoSaveLocation = options.folder;
        set.Update();
    }
    trans.Commit();
}
