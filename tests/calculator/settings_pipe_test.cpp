#include "calc_fixture.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using SettingsTarget = CalculatorTest;

// A pipe or a device named Ketrion.cfg neither holds up the start (nobody
// writes to the pipe; the device never ends) nor gives settings: the record
// keeps its defaults. At exit the pipe nobody reads refuses the settings,
// which is said, and stays a pipe.
TEST_F(SettingsTarget, APipeOrADeviceIsNotReadAndNotWaitedFor)
{
    struct Case
    {
        const char* name;
        mode_t type;
        dev_t device;
    };
    const Case cases[] = {
        {"pipe", S_IFIFO, 0},
        {"endless device", S_IFCHR, makedev(1, 5)}, // every read gives zeros
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray name = QFile::encodeName(SettingsPath());
        if (::mknod(name.constData(), c.type | 0600, c.device) != 0) {
            EXPECT_NE(c.type, S_IFIFO) << "a pipe can always be made";
            continue;
        }
        m_app->m_pSettings = std::make_unique<CalculatorSettings>();
        Settings().m_nTemp = 33;
        EXPECT_FALSE(m_app->ReadSettings());
        EXPECT_EQ(Settings().m_nTemp, 33);
        EXPECT_EQ(Settings().m_cFuelModel, 'G');

        if (c.type == S_IFIFO) {
            m_messages.clear();
            m_app->ExitInstance();
            ASSERT_EQ(m_messages.size(), 1);
            EXPECT_TRUE(m_messages[0].startsWith(QStringLiteral("Error: The settings could not be saved to\n")));
            struct stat st {};
            ASSERT_EQ(::lstat(name.constData(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        }
        ::unlink(name.constData());
    }
}

} // namespace
