// The benchmarks' clocks (process, thread and wall time) and the figures they print.
#ifndef CHOMPRIX_BENCH_SUPPORT_H
#define CHOMPRIX_BENCH_SUPPORT_H

#include <vector>

// CPU time of the whole process (every thread), user plus system, in seconds.
double ProcessCpuSeconds();
// The calling thread's time on a processor and its time ready to run but
// waiting for one, in seconds; the waiting is 0 where the kernel keeps no account of it.
struct ThreadTimes {
    double running;
    double waitingForProcessor;
};
ThreadTimes CallingThreadTimes();
// A monotonic clock in seconds.
double WallSeconds();
// Seconds since this process was started: since the moment the launcher stamped in
// BENCH_LAUNCHED_US (microseconds of the calendar clock, as bash's EPOCHREALTIME
// without its point) just before it started the program, else since the start the
// kernel keeps, which it knows to a clock tick (10 ms) only.
double SecondsSinceProcessStart();
// Peak resident memory of the process in megabytes.
double PeakResidentMegabytes();
// The p-th percentile (0..100) of the values.
double Percentile(std::vector<double> values, double p);
double Mean(const std::vector<double>& values);

#endif
