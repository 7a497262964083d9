// The loudness of recorded samples.
#include "sound_levels.h"

#include <cmath>

// Turns the root mean square of a sample range into decibels; a constant 16384 gives about -6.02,
// and `to` must not exceed the vector's size.
double RmsDb(const std::vector<std::int16_t>& samples, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; i++)
        sum += static_cast<double>(samples[i]) * samples[i];
    if (to <= from || sum <= 0.0) return -200.0;
    return 20.0 * std::log10(std::sqrt(sum / static_cast<double>(to - from)) / 32768.0);
}
