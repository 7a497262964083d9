#ifndef CHOMPRIX_BENCH_SUPPORT_H
#define CHOMPRIX_BENCH_SUPPORT_H

#include <vector>

// CPU time of the whole process (every thread), user plus system, in seconds.
double ProcessCpuSeconds();
// CPU time of the calling thread alone, user plus system, in seconds.
double ThreadCpuSeconds();
// A monotonic clock in seconds.
double WallSeconds();
// Seconds since this process was started by the kernel.
double SecondsSinceProcessStart();
// Peak resident memory of the process in megabytes.
double PeakResidentMegabytes();
// The p-th percentile (0..100) of the values.
double Percentile(std::vector<double> values, double p);
double Mean(const std::vector<double>& values);

#endif
