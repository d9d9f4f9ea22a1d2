/*
 * Checks ConsoleEchoOff on a pseudo-terminal, reading its ECHO flag before, during and after the
 * object's life, and then on a pipe, where it must stay inactive.
 */
#include "access/ConsoleEcho.h"

#include <QtGlobal>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// If tcgetattr fails, t stays zeroed and the answer is false.
bool echoes(int fd) {
    termios t{};
    tcgetattr(fd, &t);
    return (t.c_lflag & ECHO) != 0;
}

} // namespace

TEST(ConsoleEcho, TerminalInputIsNotEchoedWhileTheSecretIsRead) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    // Echo must start on, or the false result below would prove nothing.
    ASSERT_TRUE(echoes(terminal));
    {
        const passwords::ConsoleEchoOff quiet(terminal);
        EXPECT_TRUE(quiet.active());
        EXPECT_FALSE(echoes(terminal));
    }
    EXPECT_TRUE(echoes(terminal)); // as it was
    close(terminal);
    close(master);

    // A pipe is read as it is.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    EXPECT_FALSE(passwords::ConsoleEchoOff(pipeFds[0]).active());
    close(pipeFds[0]);
    close(pipeFds[1]);
}
#endif
