/*
 * Holds the shared constant texts and tables to their exact content: lengths, line counts, wording
 * and positions. The fuel model list and the fuel model names describe the same models, so one
 * test walks through both side by side. The probability header is a printf template and is also
 * checked with its places filled.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "database/common/ConstantTables.h"

namespace {

TEST(ConstantTables, FuelModelListAndNames)
{
    EXPECT_EQ(g_strFuelModelList.size(), 520);
    // The text ends with a line end, which would add an empty last piece to the split. The 25
    // lines are the alphabet without M.
    const QStringList lines = g_strFuelModelList.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 25);
    EXPECT_TRUE(g_strFuelModelList.endsWith('\n'));
    EXPECT_EQ(g_strFuelModelList.indexOf("M - "), -1);

    // How the station grid shows a stored model: "%c - " up to the line end.
    const int at = g_strFuelModelList.indexOf("G - ");
    // Without a match the position is -1, so the test stops here before it cuts out the line.
    ASSERT_GE(at, 0);
    EXPECT_EQ(g_strFuelModelList.mid(at, g_strFuelModelList.indexOf('\n', at) - at),
              "G - Short-Needle (Heavy Dead)");

    EXPECT_TRUE(g_strFuelModelNames['M' - 'A'].isEmpty());
    int listLine = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const QString& name = g_strFuelModelNames[letter - 'A'];
        SCOPED_TRACE(letter);
        if (letter == 'M')
            continue;
        EXPECT_TRUE(name.startsWith(QString("%1 - ").arg(letter)));
        const bool newModel = letter >= 'V';
        EXPECT_EQ(name.endsWith(" (NFDRS4)"), newModel);
        // For V to Z the list leaves out the ending " (NFDRS4)", nine characters with its blank.
        const QString expectedLine = newModel ? name.chopped(9) : name;
        // value() gives an empty string past the end, so a list that is too short fails the
        // comparison and is not read out of range.
        EXPECT_EQ(lines.value(listLine++), expectedLine);
    }
}

TEST(ConstantTables, ListsAndLabels)
{
    // The entries refer to the constants themselves. Whole texts are compared, so blanks and line
    // ends count: " FD" begins with a blank and "LFD" does not. Causes are written as their number
    // minus 1, since the table begins at 0.
    const struct { const QString& text; const char* expected; } cases[] = {
        {g_strUtcFormatNames[0], "Basic UTC"},
        {g_strUtcFormatNames[1], "Basic UTC Offest"},
        {g_strUtcFormatNames[3], "Extended UTC Offset"},
        {g_strDefaultSigStation, "######"},
        {g_strSlopeClassList, "1\n2\n3\n4\n5\n"},
        {g_strClimateClassList, "1\n2\n3\n4\n"},
        {g_strAspectList, "0\n1\n2\n3\n4\n5\n6\n7\n8\n"},
        {g_strSlopePositionList, "L\nM\nU\n"},
        {g_strFD, " FD"},
        {g_strNoFD, " No-FD"},
        {g_strLFD, "LFD"},
        {g_strNoLFD, "No-LFD"},
        {g_strMFD, "MFD"},
        {g_strNoMFD, "No-MFD"},
        {g_strCauseNames[1 - 1], "Lightning"},
        {g_strCauseNames[5 - 1], "Debris Burning"},
        {g_strCauseNames[9 - 1], "Miscellaneous"},
        {g_strStationCatalogHeader, "WLSTINV1"},
        {g_strImportErrors[0], "Blank station id"},
        {g_strImportErrors[3], "Unrecognized Unit ID"},
        {g_strImportErrors[4], "Unrecognized Unit ID (District)"},
        {g_strImportErrors[5], "Invalid Hour in RAWS record"},
        {g_strImportErrors[6], "Invalid Minutes in RAWS record."},
        {g_strImportErrors[9], "Invalid or missing Precipitation Measurement Code"},
        {g_strFireFilterMessages[0], "WARNING: No fires filter specified.\n Vantrel will not "
                                     "process fires\nwithout Fire Associations set.\n"},
        {g_strFireFilterMessages[1], "Error: No fires found for specified associations.\nCheck "
                                     "your working set data years and annual filter.\n\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, QString::fromUtf8(c.expected));
}

TEST(ConstantTables, ProbabilityRangeHeader)
{
    // Lines of 57, 77 and 82 characters and three line ends. The last line end gives the empty
    // fourth piece below.
    EXPECT_EQ(g_strProbRangeHeader.size(), 219);
    const QStringList lines = g_strProbRangeHeader.split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[3].isEmpty());
    EXPECT_EQ(lines[0], QString(35, ' ') + "%s" + QString(6, ' ') + "%s" + QString(10, ' ') + "%s");
    EXPECT_TRUE(lines[1].startsWith(" Prob. Range     %s Range"));
    EXPECT_EQ(lines[2], QString(82, '-'));

    // The first three names fill the first line, the fourth the Range column of the second, so
    // their order matters. The bytes from toUtf8() live until the end of this statement, long
    // enough for the call.
    const QString filled = QString::asprintf(g_strProbRangeHeader.toUtf8().constData(), "LFD",
                                             "LFD", "No-LFD", "BI");
    EXPECT_TRUE(filled.contains("     BI Range   Days"));
}

TEST(ConstantTables, InformsColumns)
{
    ASSERT_EQ(g_InformsFieldNames.size(), 16u);
    // The first, an inner and the last position: a name added or dropped in between would shift
    // one of them.
    EXPECT_EQ(g_InformsFieldNames[0], "UniqueFireIdentifier");
    EXPECT_EQ(g_InformsFieldNames[10], "Fire Cause");
    EXPECT_EQ(g_InformsFieldNames[15], "Fire Cause General");
}

} // namespace
