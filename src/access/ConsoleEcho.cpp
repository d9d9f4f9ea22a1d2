/*
 * Turns terminal echo off in the constructor and restores the saved settings in the destructor,
 * with one implementation for the Windows console and one for POSIX terminals. The destructor acts
 * only if the change succeeded, so redirected input is left alone.
 */
#include "access/ConsoleEcho.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace passwords {

#ifdef Q_OS_WIN

struct ConsoleEchoOff::Saved {
    DWORD mode = 0;
};

ConsoleEchoOff::ConsoleEchoOff(int fd) : m_saved(std::make_unique<Saved>()), m_fd(fd) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    // GetConsoleMode fails when the input is redirected: nothing to hide.
    if (in == INVALID_HANDLE_VALUE || !GetConsoleMode(in, &m_saved->mode)) return;
    m_active = SetConsoleMode(in, m_saved->mode & ~DWORD(ENABLE_ECHO_INPUT)) != 0;
}

ConsoleEchoOff::~ConsoleEchoOff() {
    if (m_active) SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), m_saved->mode);
}

#else

struct ConsoleEchoOff::Saved {
    termios settings{};
};

ConsoleEchoOff::ConsoleEchoOff(int fd) : m_saved(std::make_unique<Saved>()), m_fd(fd) {
    if (!isatty(fd) || tcgetattr(fd, &m_saved->settings) != 0) return;
    termios quiet = m_saved->settings;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    // TCSAFLUSH discards input not yet read, so keys typed while the echo was still on do not
    // become part of the secret.
    m_active = tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
}

ConsoleEchoOff::~ConsoleEchoOff() {
    if (m_active) tcsetattr(m_fd, TCSAFLUSH, &m_saved->settings);
}

#endif

} // namespace passwords
