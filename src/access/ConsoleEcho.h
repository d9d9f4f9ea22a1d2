// Typing a secret on a terminal without showing it (`--set-access`). The
// one platform-dependent part of reading it; input that is not a terminal
// (a pipe, a file) is read as it is.
#pragma once

#include <memory>

namespace passwords {

// Turns the echo of the terminal on standard input off while it lives and
// restores the terminal as it was.
class ConsoleEchoOff {
  public:
    // fd: the input's descriptor (POSIX); Windows uses the console input.
    explicit ConsoleEchoOff(int fd = 0);
    ~ConsoleEchoOff();
    ConsoleEchoOff(const ConsoleEchoOff&) = delete;
    ConsoleEchoOff& operator=(const ConsoleEchoOff&) = delete;

    // Whether the input is a terminal whose echo was turned off.
    bool active() const { return m_active; }

  private:
    struct Saved; // the terminal's settings before, per platform
    std::unique_ptr<Saved> m_saved;
    int m_fd;
    bool m_active = false;
};

} // namespace passwords
