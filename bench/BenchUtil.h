// Small helpers the benchmark programs share.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <ctime>

namespace benchutil {

// Nanoseconds of CPU time of the calling thread where the platform has that
// clock, so that other work on a busy machine does not count; wall time otherwise.
inline qint64 threadNanos() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
#else
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

// Runs the event loop until pred() holds or timeoutMs has passed; pred()'s
// last answer.
template <class Pred> bool runUntil(Pred pred, int timeoutMs) {
    if (pred())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (pred())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return pred();
}

} // namespace benchutil
