// The loudness of recorded samples.
#ifndef CHOMPRIX_SOUND_LEVELS_H
#define CHOMPRIX_SOUND_LEVELS_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Loudness of recorded 16-bit samples, in decibels of full scale: the RMS of the
// samples from `from` up to `to`; -200 for silence or an empty range.
double RmsDb(const std::vector<std::int16_t>& samples, size_t from, size_t to);

#endif
