/*
 * Adds the auto-save columns to the graph options and keeps the stored auto-save folder usable.
 * UpgradeGraphOptionsTable comes first, because CheckBatchAutoSaveDir reads and writes
 * AutoSaveLocation through CGraphSet. Both work on the first row and write nothing to an empty
 * table.
 */
#include "database/schema/GraphOptionsUpgrade.h"

#include "database/CGraphSet.h"
#include "database/schema/SchemaFlags.h"
#include "database/schema/SchemaSteps.h"
#include "platform/db/Database.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"

#include <QDir>
#include <QFileInfo>

using namespace SchemaSteps;

namespace {

struct AutoSaveColumn
{
    const char* name;
    const char* type;
};

const AutoSaveColumn kAutoSaveColumns[] = {
    {"AutoSave", "YESNO NOT NULL"},    {"AutoSaveWidth", "INTEGER"},
    {"AutoSaveHeight", "INTEGER"},     {"AutoSaveFileType", "INTEGER"},
    {"AutoSaveLocation", "CHAR(255)"},
};

} // namespace

void UpgradeGraphOptionsTable(Database& db, SchemaFlags& flags)
{
    const QStringList columns = ListColumns(db, QStringLiteral("vtlGraphOptions"));
    // Taken before any column is added. Asked again after the loop, it would be true even for a
    // table just upgraded, and the first values would never be written.
    const bool bHadAutoSave = HasColumn(columns, QStringLiteral("AutoSave"));

    for (const AutoSaveColumn& c : kAutoSaveColumns) {
        if (HasColumn(columns, QLatin1String(c.name)))
            continue;
        ExecuteQuietly(db, QStringLiteral("ALTER TABLE [vtlGraphOptions] ADD [%1] %2")
                               .arg(QLatin1String(c.name), QLatin1String(c.type)));
        // Raised even if the statement failed, because ExecuteQuietly drops the error.
        flags.m_bUpgraded = true;
    }

    // AutoSave alone decides. If it was there but AutoSaveWidth was not, the width column is added
    // and gets no first value, so settings already stored are not overwritten.
    if (bHadAutoSave)
        return;
    CGraphSet rs(&db);
    rs.Open();
    if (!rs.IsEOF()) {
        rs.MoveFirst();
        rs.Edit();
        rs.m_AutoSave = 0;
        rs.m_AutoSaveWidth = 640;
        rs.m_AutoSaveHeight = 480;
        rs.m_AutoSaveFileType = 0;
        rs.m_AutoSaveLocation = QStringLiteral(".");
        rs.Update();
    }
    rs.Close();
    flags.m_bUpgraded = true;
}

void CheckBatchAutoSaveDir(Database& db, const QString& projectDir)
{
    // Read in a scope of its own, so this recordset is closed and gone before the user is prompted
    // and a second one opens to write.
    QString folder;
    {
        CGraphSet rs(&db);
        rs.Open();
        folder = rs.IsEOF() ? projectDir : rs.m_AutoSaveLocation;
        rs.Close();
    }
    folder = folder.trimmed();

    // An empty name never names a folder; a relative one is taken from the
    // project folder. The folder must be one that can be entered.
    if (!folder.isEmpty()) {
        // An absolute folder ignores projectDir. The first value "." resolves to the project
        // folder itself, so a newly upgraded project passes as long as that folder can be entered.
        const QFileInfo info(QDir(projectDir), folder);
        if (info.isDir() && info.isExecutable())
            return;
    }

    const QString newFolder = projectDir.trimmed();
    GetPrompt().Message(CFormat(
        "ERROR: The Batch AutoSave directory '%s' was invalid.\n\nBatch files will now be "
        "autosaved to '%s'.\n\nThis location may be changed in the Batch AutoSave options "
        "menu.\n\n",
        folder.toUtf8().constData(), newFolder.toUtf8().constData()));

    // With no row there is nowhere to store the folder: the message has been shown, but the table
    // stays empty.
    CGraphSet rs(&db);
    rs.Open();
    if (!rs.IsEOF()) {
        rs.MoveFirst();
        rs.Edit();
        rs.m_AutoSaveLocation = newFolder;
        rs.Update();
    }
    rs.Close();
}
