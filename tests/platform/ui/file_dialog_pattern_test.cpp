// A wildcard typed as a file name filters the dialog's list; it is never a
// name to write.

#include "platform/ui/FileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

FileDialogRequest SaveRequest(const QString& folder)
{
    FileDialogRequest request;
    request.bSave = true;
    request.strFolder = folder;
    request.strFilter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    request.strDefExt = QStringLiteral("txt");
    request.bOverwritePrompt = true;
    return request;
}

// Types text into the dialog's name box and presses Enter, as a user does.
void TypeAndEnter(QFileDialog& dialog, const QString& text)
{
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(edit);
    edit->setFocus();
    edit->setText(text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &release);
}

struct PatternCase
{
    const char* typed;
    const char* pattern; // what the list is filtered by
    const char* folder;  // where the dialog shows afterwards, below the start
};

TEST(FileDialogPattern, AWildcardFiltersTheListAndTheDialogStaysOpen)
{
    const PatternCase cases[] = {
        {"*", "*", ""},
        {"*.txt", "*.txt", ""},
        {"a?c", "a?c", ""},
        {"sub/*.csv", "*.csv", "/sub"},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.typed);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        QFile old(dir.filePath(QStringLiteral("abc.txt")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.close();
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const std::unique_ptr<QFileDialog> dialog = CreateFileDialog(SaveRequest(dir.path()));
        dialog->show();
        TypeAndEnter(*dialog, QString::fromLatin1(c.typed));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_TRUE(model);
        EXPECT_EQ(model->nameFilters(), QStringList(QString::fromLatin1(c.pattern)));
        EXPECT_FALSE(model->nameFilterDisables()); // the others are hidden, not greyed
        EXPECT_EQ(QDir(dialog->directory()).absolutePath(),
                  QDir(dir.path() + QString::fromLatin1(c.folder)).absolutePath());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/sub")).isEmpty());

        // A plain name afterwards is taken as ever.
        TypeAndEnter(*dialog, QStringLiteral("report"));
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        ASSERT_EQ(dialog->selectedFiles().size(), 1);
        EXPECT_EQ(QFileInfo(dialog->selectedFiles().constFirst()).fileName(), QStringLiteral("report.txt"));
    }
}

// Whatever answers the dialog, the helper hands back no pattern to write.
TEST(FileDialogPattern, TheHelperNeverReturnsAPattern)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString answer;
    const FileDialogHook old = SetFileDialogHook([&answer](const FileDialogRequest&) { return answer; });
    const struct
    {
        const char* answer;
        const char* path; // "" for none
    } cases[] = {
        {"/*", ""},
        {"/*.txt", ""},
        {"/a?c", ""},
        {"/report", "/report.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        answer = dir.path() + QString::fromLatin1(c.answer);
        const QString expected = *c.path ? dir.path() + QString::fromLatin1(c.path) : QString();
        EXPECT_EQ(GetFileName(SaveRequest(dir.path())), expected);
    }
    SetFileDialogHook(old);
}

} // namespace
