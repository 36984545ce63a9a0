// A name is known as a held file's only while it stands for that very file.

#include "platform/file/FileIdentity.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

int Create(const std::string& path)
{
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

TEST(FileIdentity, APathIsTheHeldFileOnlyWhileItStandsForIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("held")).toStdString();
    const std::string other = dir.filePath(QStringLiteral("other")).toStdString();
    const std::string link = dir.filePath(QStringLiteral("link")).toStdString();

    const int held = Create(path);
    ASSERT_GE(held, 0);
    EXPECT_TRUE(PathIsHeldFile(path.c_str(), held));
    EXPECT_TRUE(IsSameFile(IdentityAtPath(path.c_str()), IdentityOfDescriptor(held)));

    // A symbolic link to it is not it; a hard link is.
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    EXPECT_FALSE(PathIsHeldFile(link.c_str(), held));
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    EXPECT_TRUE(PathIsHeldFile(other.c_str(), held));

    // Removed and made again many times over: the held descriptor keeps its
    // number, so no new file at the name is taken for it.
    for (int round = 0; round < 50; ++round) {
        ASSERT_EQ(::unlink(path.c_str()), 0);
        const int fd = Create(path);
        ASSERT_GE(fd, 0);
        EXPECT_FALSE(PathIsHeldFile(path.c_str(), held)) << "round " << round;
        ::close(fd);
    }
    ::close(held);
}

// A file is its device and its number together: the same number on two
// devices (two disks, a share) is two files.
TEST(FileIdentity, TheSameNumberOnAnotherDeviceIsAnotherFile)
{
    const struct
    {
        const char* name;
        FileIdentity a;
        FileIdentity b;
        bool same;
    } cases[] = {
        {"one device, one number", {8, 1234, true}, {8, 1234, true}, true},
        {"two devices, one number", {8, 1234, true}, {9, 1234, true}, false},
        {"one device, two numbers", {8, 1234, true}, {8, 1235, true}, false},
        {"one of them unread", {8, 1234, true}, {8, 1234, false}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsSameFile(c.a, c.b), c.same);
        EXPECT_EQ(IsSameFile(c.b, c.a), c.same);
    }
}

TEST(FileIdentity, NothingIsTheSameAsWhatCannotBeRead)
{
    const FileIdentity none = IdentityAtPath("/nonexistent/for/sure");
    EXPECT_FALSE(none.valid);
    EXPECT_FALSE(IsSameFile(none, none));
    EXPECT_FALSE(IdentityOfDescriptor(-1).valid);
    EXPECT_FALSE(PathIsHeldFile(nullptr, -1));
}

} // namespace
