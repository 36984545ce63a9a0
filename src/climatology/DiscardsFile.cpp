/*
 * Builds a plain-text listing in memory and puts it on disk in one step. The constructor lays down
 * the heading, AddFires appends one line per call, and Write hands the gathered UTF-8 bytes to
 * WriteShownFile. Failures reach the user through the two message functions at the end.
 */
#include "climatology/DiscardsFile.h"

#include "platform/text/CFormat.h"

#include "database/CVantrelSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "platform/feedback/Prompt.h"
#include "platform/file/ShownFile.h"

#include <QDir>

DiscardsFile::DiscardsFile(const CVantrelSet* workingSet, const QString& shortName)
{
    // Without a working set the text stays empty, so lines added later stand without a heading.
    if (!workingSet)
        return;
    const CVantrelSet& ws = *workingSet;
    const QString text = ws.m_SIGStation.trimmed();
    // Trimmed text of up to 6 characters is labelled as a station: "241513" becomes "Station:
    // 241513", while longer text is shown as it stands.
    const QString title = text.size() <= 6 ? QStringLiteral("Station: ") + text : text;
    m_text += "Discards for " + title.toUtf8() + "\n";
    m_text += "(Fire records with no corresponding weather record)\nVariable: " + shortName.toUtf8() + "\n";
    m_text += CFormat("Data Years: %d - %d\n", int(ws.m_StartYear), int(ws.m_EndYear)).toUtf8();
    m_text += CFormat("Time Frame: %d/%d - %d/%d\n", MonthNameToNumber(ws.m_StartMonth),
                                int(ws.m_StartDay), MonthNameToNumber(ws.m_EndMonth), int(ws.m_EndDay))
                  .toUtf8();
}

void DiscardsFile::AddFires(int month, int day, int year, long count, const char* cause)
{
    m_text += CFormat("%2d/%2d/%d\t%ld %s caused fires\n", month, day, year, count, cause).toUtf8();
}

QString DiscardsFile::PathIn(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("discards.dat"));
}

bool DiscardsFile::Write(const QString& folder) const
{
    const QString path = PathIn(folder);
    QString reason;
    // The reason is filled in by the failed write, so the message must come after it.
    if (WriteShownFile(path, m_text, &reason))
        return true;
    SayDiscardsNotWritten(path, reason);
    return false;
}

void SayDiscardsNotReadBack(const QString& path, const QString& reason, bool removed)
{
    QString text = QStringLiteral("Error: The file %1 was written but could not be read back.\n\n%2")
                       .arg(QDir::toNativeSeparators(path), reason);
    if (removed)
        text += QStringLiteral("\n\nThe file was removed.");
    GetPrompt().Message(text, MsgIcon::Stop);
}

void SayDiscardsNotWritten(const QString& path, const QString& reason)
{
    GetPrompt().Message(QStringLiteral("Error: The file %1 could not be written.\n\n%2")
                            .arg(QDir::toNativeSeparators(path), reason),
                        MsgIcon::Stop);
}
