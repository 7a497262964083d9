// The benchmarks' clocks and the figures they print.
#include "bench_support.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>

// Turns the kernel's clocks and accounting into seconds and megabytes, and reduces lists of
// samples to one figure. The functions keep no state between calls, so a caller times an interval
// by subtracting two readings of the same clock. Those clocks have different origins, so readings
// of different ones must not be subtracted from each other.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

ThreadTimes CallingThreadTimes() {
    // Nanoseconds on a processor, then waiting in its run queue.
    std::ifstream schedule("/proc/thread-self/schedstat");
    unsigned long long running = 0, waiting = 0;
    // Both numbers must parse; otherwise the thread's CPU clock below supplies the running time
    // alone.
    if (schedule >> running >> waiting) return ThreadTimes{running / 1e9, waiting / 1e9};
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return ThreadTimes{static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9,
                       0.0};
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double SecondsSinceProcessStart() {
    if (const char* launched = std::getenv("BENCH_LAUNCHED_US")) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const double nowMicroseconds =
            static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
        // The stamp is calendar time, so it is compared with CLOCK_REALTIME: 250000 microseconds
        // after it gives 0.25.
        return (nowMicroseconds - std::strtod(launched, nullptr)) / 1e6;
    }
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long startTicks = 0;
    // Counting starts at 3 because the pid and the command name, fields 1 and 2, were cut off;
    // field 22 is the start in ticks after boot.
    for (int index = 3; index <= 22 && fields >> field; index++)
        if (index == 22) startTicks = std::stoull(field);
    std::ifstream uptimeFile("/proc/uptime");
    double uptime = 0;
    uptimeFile >> uptime;
    return uptime - static_cast<double>(startTicks) / sysconf(_SC_CLK_TCK);
}

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes.
    return usage.ru_maxrss / 1024.0;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Picks the nearest rank without interpolating: for four values and p 50, 1.5 rounds to index
    // 2, the third smallest.
    const size_t index = static_cast<size_t>(std::lround(p / 100.0 * (values.size() - 1)));
    return values[std::min(index, values.size() - 1)];
}

double Mean(const std::vector<double>& values) {
    if (values.empty()) return 0;
    return std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}
