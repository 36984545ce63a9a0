/*
 * Checks the starting values of the application object, how it derives the build id, last folder
 * and image format, and the free helpers for sort order text, angles and the version stamp. The
 * tests share the one global theApp, so those that change a member put it back before they end.
 * Most cases sit in small tables, and the input is streamed into the failure message to show which
 * row broke.
 */
#include "shell/AppHelpers.h"
#include "shell/CVantrelApp.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(CVantrelApp, StartsWithTheDocumentedValues)
{
    // This is the shared global, not a fresh object, so a change left behind by another test would
    // show up here.
    CVantrelApp& app = theApp;
    EXPECT_TRUE(app.m_strDataDir.isEmpty());
    EXPECT_EQ(app.m_nMaxMissWx, 5);
    EXPECT_EQ(app.m_nPctWxVarID, 12);
    EXPECT_EQ(app.m_nCP1, 1);
    EXPECT_EQ(app.m_nCP2, 1);
    EXPECT_EQ(app.m_nOverlayWidth[2], 1);
    EXPECT_EQ(app.m_nMergeWidth[3], 1);
    EXPECT_EQ(app.m_listingDefaults.nLargeFireAcres, 5);
    EXPECT_EQ(app.m_listingDefaults.nTimeFormat, 2);
    EXPECT_EQ(app.m_listingDefaults.bReportHeader, 1);
    EXPECT_EQ(app.m_TimeZones.m_zones.size(), 9u);
    // The build date differs from build to build, so the id is compared with what MakeBuildId
    // gives for that date.
    EXPECT_EQ(app.m_strBuildId, CVantrelApp::MakeBuildId(app.m_strBuildDate));
}

TEST(CVantrelApp, BuildIdFromTheBuildDate)
{
    // The year comes first, then the month name as two digits, then the day: 2023, 01, 27.
    EXPECT_EQ(CVantrelApp::MakeBuildId(QStringLiteral("Jan 27 2023")), QStringLiteral("20230127"));
    // The compiler pads a one-digit day with a blank.
    EXPECT_EQ(CVantrelApp::MakeBuildId(QStringLiteral("Mar  7 2024")), QStringLiteral("20240307"));
    // Not a date: cut from the fixed places.
    EXPECT_EQ(CVantrelApp::MakeBuildId(QStringLiteral("Dec 99 2021")), QStringLiteral("20211299"));
    // Five characters end before the place of the year, so there is nothing to cut and the call
    // throws.
    EXPECT_THROW(CVantrelApp::MakeBuildId(QStringLiteral("Dec 9")), std::invalid_argument);
}

TEST(CVantrelApp, SetLastFolderKeepsThePartBeforeTheLastSeparator)
{
    // A file directly under the root keeps "/" rather than an empty folder, a bare name comes back
    // whole, and a backslash counts as a separator too.
    const struct
    {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/home/u/projects/a.vtdb", "/home/u/projects"},
        {"/a.vtdb", "/"},
        {"a.vtdb", "a.vtdb"},
        {"C:\\data\\a.mdb", "C:\\data"},
    };
    for (const auto& c : cases) {
        theApp.SetLastFolder(QString::fromUtf8(c.path));
        EXPECT_EQ(theApp.m_strLastDir, QString::fromUtf8(c.folder)) << c.path;
    }
    theApp.m_strLastDir.clear();
}

TEST(CVantrelApp, ImageFormatFollowsTheLastSavedExtension)
{
    // Case does not matter, so "JPG" gives 2, but only the three-letter spellings are known:
    // "jpeg" and "tiff" fall back to 0, bitmap. The filter starts with the current format.
    const struct
    {
        const char* ext;
        int format;
        const char* defaultExt;
        const char* filterStart;
    } cases[] = {
        {"png", 1, "png", "PNG Files (*.png)|*.png|Bitmap"},
        {"JPG", 2, "jpg", "JPEG Files (*.jpg)|*.jpg|PNG"},
        {"tif", 3, "tif", "TIFF Files (*.tif)|*.tif|PNG"},
        {"Gif", 4, "gif", "GIF Files (*.gif)|*.gif|Bitmap"},
        {"bmp", 0, "bmp", "Bitmap Files (*.bmp)|*.bmp|PNG"},
        {"jpeg", 0, "bmp", "Bitmap Files"},
        {"tiff", 0, "bmp", "Bitmap Files"},
    };
    for (const auto& c : cases) {
        theApp.SetImageFormat(QString::fromUtf8(c.ext));
        EXPECT_EQ(theApp.m_nLastGfxFmt, c.format) << c.ext;
        EXPECT_EQ(theApp.GetImageExt(), QString::fromUtf8(c.defaultExt)) << c.ext;
        EXPECT_TRUE(theApp.GetImageFilter().startsWith(QString::fromUtf8(c.filterStart))) << c.ext;
        EXPECT_TRUE(theApp.GetImageFilter().endsWith(QStringLiteral("All Files (*.*)|*.*||")));
    }
    theApp.m_nLastGfxFmt = 9; // out of range reads as bitmap
    EXPECT_EQ(theApp.GetImageExt(), QStringLiteral("bmp"));
    theApp.m_nLastGfxFmt = 0;
}

TEST(AppHelpers, SortOrderText)
{
    EXPECT_EQ(GetSortOrderText(1), QStringLiteral("Current variable sort order: Alphabetical"));
    EXPECT_EQ(GetSortOrderText(2),
              QStringLiteral("Current variable sort order: Group (WX/NFDRS/CFDR)"));
    // Only 1 and 2 have texts of their own; other values, negative ones included, read as Variable
    // ID.
    for (int order : {0, 3, -1})
        EXPECT_EQ(GetSortOrderText(order),
                  QStringLiteral("Current variable sort order: Variable ID"));
}

TEST(AppHelpers, DegreesMinutesSecondsCarryTheSignOfTheDegrees)
{
    // Minutes and seconds count away from zero: -117 30 36 is -(117 + 30/60 + 36/3600) = -117.51.
    // An int has no negative zero, so -0 6 0 gives +0.1.
    const struct
    {
        int d, m, s;
        double expected;
    } cases[] = {{0, 30, 0, 0.5}, {-117, 30, 36, -117.51}, {45, 15, 0, 45.25}, {-0, 6, 0, 0.1}};
    for (const auto& c : cases) {
        double result = 0;
        DMSToDecimal(c.d, c.m, c.s, &result);
        EXPECT_NEAR(result, c.expected, 1e-9) << c.d << " " << c.m << " " << c.s;
    }
}

TEST(AppHelpers, VersionStampHasTheBuildIdAndTheTimeToTheMinute)
{
    const QString stamp = BuildVersionStamp();
    // The pattern is anchored at both ends, so extra text fails it. The time is matched by its
    // shape only, as the clock moves on.
    const QRegularExpression form(
        QStringLiteral("^VT\\+5\\.0 build %1 \\d\\d/\\d\\d/\\d{4}-\\d\\d:\\d\\d$")
            .arg(theApp.m_strBuildId));
    EXPECT_TRUE(form.match(stamp).hasMatch()) << stamp.toStdString();
}
