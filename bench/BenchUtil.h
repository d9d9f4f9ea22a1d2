// Small helpers the benchmark programs share.
#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#define VQ_BENCH_RUSAGE 1
#endif

namespace benchutil {

// CPU time of this process (user + system), in seconds.
inline double processCpuSeconds() {
#if defined(VQ_BENCH_RUSAGE)
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
#elif defined(_WIN32)
    FILETIME create, exit, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &create, &exit, &kernel, &user))
        return 0.0;
    auto secs = [](const FILETIME& f) {
        return double((quint64(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 1e7; // 100 ns units
    };
    return secs(kernel) + secs(user);
#else
    return double(std::clock()) / CLOCKS_PER_SEC;
#endif
}

inline double median(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

inline QString fmt(double value, int decimals) { return QString::number(value, 'f', decimals); }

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

// Arguments of the benchmarks that time one settings file: "--runs N" and
// the file (the given default when none is named).
struct FileRuns {
    QString path;
    int runs;
};
inline FileRuns fileAndRuns(int argc, char** argv, const QString& defaultPath, int defaultRuns) {
    FileRuns out{defaultPath, defaultRuns};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            out.runs = std::max(1, std::atoi(argv[++i]));
        else
            out.path = QString::fromLocal8Bit(argv[i]);
    }
    return out;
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

// Resident set size in MB, or -1 where /proc is not available.
inline double residentMb() {
#ifdef __linux__
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
#endif
    return -1;
}

// Benchmarks draw offscreen unless a platform is asked for; call before the
// application object is made.
inline void offscreenByDefault() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace benchutil
