#include "platform/ui/FileDialog.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The dialogs take types and icons from names: two files without an
// extension, an image and a text, get the same type, and a pipe at hand
// keeps the bytes waiting in it. Guessing from contents reads every file
// shown, and a read of a pipe or of /proc/kmsg never returns.
TEST(FileDialogTypes, TypesComeFromNamesNotFromContents)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QFileInfo(file.fileName());
    };
    const QFileInfo picture = write("picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const QFileInfo notes = write("notes", "Station notes, plain text\n");
    const QString pipePath = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipePath).constData(), 0600), 0);
    const int fd = ::open(QFile::encodeName(pipePath).constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "queued", 6), 6);

    FileDialogRequest request;
    request.strFolder = dir.path();
    for (const bool several : {false, true}) {
        SCOPED_TRACE(several);
        const std::unique_ptr<QFileDialog> dialog = CreateFileDialog(request, several);
        // The platform's own dialog would not use the names-only types.
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QAbstractFileIconProvider* icons = dialog->iconProvider();
        ASSERT_TRUE(icons);
        EXPECT_EQ(icons->type(picture), icons->type(notes));
        icons->icon(QFileInfo(pipePath));
        icons->type(QFileInfo(pipePath));
    }
    char waiting[8] = {};
    EXPECT_EQ(::read(fd, waiting, sizeof waiting), 6);
    EXPECT_EQ(QByteArray(waiting, 6), QByteArray("queued"));
    ::close(fd);
}

} // namespace
