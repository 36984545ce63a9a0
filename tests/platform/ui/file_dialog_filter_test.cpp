#include "platform/ui/FileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct FilterCase
{
    const char* filter;
    const char* qt;
};

class ToQtFilterTest : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(ToQtFilterTest, EachPatternOfAPairBecomesOneQtPattern)
{
    EXPECT_EQ(ToQtFilter(QString::fromUtf8(GetParam().filter)), QString::fromUtf8(GetParam().qt));
}

INSTANTIATE_TEST_SUITE_P(
    Filters, ToQtFilterTest,
    ::testing::Values(
        FilterCase{"Vantrel Projects (*.vtdb)|*.vtdb|All Files (*.*)|*.*||",
                   "Vantrel Projects (*.vtdb);;All Files (*.*)"},
        FilterCase{"Fire Weather Files (*.fw9;*.fw13)|*.fw9;*.fw13||",
                   "Fire Weather Files (*.fw9 *.fw13)"},
        FilterCase{"Data Files (*.txt;*.csv)|*.txt; *.csv|All Files (*.*)|*.*||",
                   "Data Files (*.txt *.csv);;All Files (*.*)"},
        // A pair whose pattern field is empty keeps the patterns of its name.
        FilterCase{"Text (*.txt;*.prn)||", "Text (*.txt *.prn)"},
        // A name without patterns takes those of the pattern field.
        FilterCase{"Shapes|*.shp||", "Shapes (*.shp)"}));

// The dialog's own filter on a folder of such files: with the old text a
// folder of .fw13 files looked empty.
TEST(FileDialogFilter, TheDialogsFilterMatchesEveryPatternOfThePair)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"a.fw9", "b.fw13", "c.txt"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFileDialog dialog(nullptr, QString(), dir.path(),
                       ToQtFilter(QStringLiteral("Fire Weather Files (*.fw9;*.fw13)|*.fw9;*.fw13||")));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ASSERT_EQ(dialog.nameFilters().size(), 1);
    // Qt takes the text inside the last parentheses and splits it at blanks.
    const QString selected = dialog.selectedNameFilter();
    const int open = selected.lastIndexOf(QLatin1Char('('));
    const QStringList patterns =
        selected.mid(open + 1, selected.size() - open - 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_EQ(QDir(dir.path()).entryList(patterns, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("a.fw9"), QStringLiteral("b.fw13")}));
}

} // namespace

TEST(FileDialogFilter, ANameWithoutExtensionTakesTheChosenFiltersExtension)
{
    struct Case
    {
        const char* path;
        const char* filter;
        const char* defExt;
        const char* result;
    };
    const Case cases[] = {
        {"/t/graph", "PNG Files (*.png)", "bmp", "/t/graph.png"},
        {"/t/graph", "Bitmap Files (*.bmp)", "bmp", "/t/graph.bmp"},
        {"/t/term", "Quorra Term Files (*.trm)", "txt", "/t/term.trm"},
        {"/t/term", "All Files (*.*)", "txt", "/t/term.txt"},
        {"/t/term", "All Files (*)", "txt", "/t/term.txt"},
        {"/t/f", "Weather (*.fw9 *.fw13)", "", "/t/f.fw9"},
        {"/t/graph.jpg", "PNG Files (*.png)", "bmp", "/t/graph.jpg"},
        {"/t/graph", "", "bmp", "/t/graph.bmp"},
        {"/t/graph", "", "", "/t/graph"},
        {"", "PNG Files (*.png)", "bmp", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithChosenExtension(QString::fromLatin1(c.path), QString::fromLatin1(c.filter),
                                      QString::fromLatin1(c.defExt)),
                  QString::fromLatin1(c.result))
            << c.path << " " << c.filter;
    }
}

// A relative answer is taken from the request's folder, not from the working
// folder, which no dialog changes; a folder that is not there falls back to
// the working one.
TEST(FileDialogFolder, RelativeAnswersComeFromTheRequestsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString start = QDir(dir.path()).filePath(QStringLiteral("start"));
    ASSERT_TRUE(QDir().mkpath(start));
    const QString working = QDir::currentPath();
    struct Case
    {
        QString folder;
        QString answer;
        QString chosen;    // one file, the default extension added
        QString chosenAll; // several files, taken as they are
    };
    const Case cases[] = {
        {start, QStringLiteral("report"), start + QStringLiteral("/report.txt"),
         start + QStringLiteral("/report")},
        {start, QStringLiteral("sub/a.txt"), start + QStringLiteral("/sub/a.txt"),
         start + QStringLiteral("/sub/a.txt")},
        {start, dir.filePath(QStringLiteral("b.txt")), dir.filePath(QStringLiteral("b.txt")),
         dir.filePath(QStringLiteral("b.txt"))},
        {dir.filePath(QStringLiteral("missing")), QStringLiteral("c.txt"),
         QDir(working).filePath(QStringLiteral("c.txt")), QDir(working).filePath(QStringLiteral("c.txt"))},
        {QString(), QStringLiteral("d.txt"), QDir(working).filePath(QStringLiteral("d.txt")),
         QDir(working).filePath(QStringLiteral("d.txt"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        const FileDialogHook previous =
            SetFileDialogHook([&c](const FileDialogRequest&) { return c.answer; });
        FileDialogRequest request;
        request.bSave = true;
        request.strDefExt = QStringLiteral("txt");
        request.strFolder = c.folder;
        const QString one = GetFileName(request);
        request.bSave = false;
        const QStringList several = GetFileNames(request);
        SetFileDialogHook(previous);
        EXPECT_EQ(one, c.chosen);
        EXPECT_EQ(several, QStringList{c.chosenAll});
        EXPECT_EQ(QDir::currentPath(), working);
    }
}
