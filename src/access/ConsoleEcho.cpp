#include "access/ConsoleEcho.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <cstdio>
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

namespace {
bool redirected(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

void useConsole(DWORD which, const wchar_t* device, FILE* stream, const char* mode) {
    const HANDLE h = CreateFileW(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    SetStdHandle(which, h);
    FILE* ignored = nullptr;
    _wfreopen_s(&ignored, device, mode[0] == 'r' ? L"r" : L"w", stream);
}
} // namespace

void attachParentConsole() {
    const bool in = redirected(STD_INPUT_HANDLE), out = redirected(STD_OUTPUT_HANDLE),
               err = redirected(STD_ERROR_HANDLE);
    if ((in && out && err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!in) useConsole(STD_INPUT_HANDLE, L"CONIN$", stdin, "r");
    if (!out) useConsole(STD_OUTPUT_HANDLE, L"CONOUT$", stdout, "w");
    if (!err) useConsole(STD_ERROR_HANDLE, L"CONOUT$", stderr, "w");
}

#else

struct ConsoleEchoOff::Saved {
    termios settings{};
};

ConsoleEchoOff::ConsoleEchoOff(int fd) : m_saved(std::make_unique<Saved>()), m_fd(fd) {
    if (!isatty(fd) || tcgetattr(fd, &m_saved->settings) != 0) return;
    termios quiet = m_saved->settings;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    m_active = tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
}

ConsoleEchoOff::~ConsoleEchoOff() {
    if (m_active) tcsetattr(m_fd, TCSAFLUSH, &m_saved->settings);
}

void attachParentConsole() {}

#endif

} // namespace passwords
