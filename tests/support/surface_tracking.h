// A count of the picture surfaces made and not yet freed, for the leak checks.
#ifndef CHOMPRIX_SURFACE_TRACKING_H
#define CHOMPRIX_SURFACE_TRACKING_H

#include <cstddef>

// How many picture surfaces made by the game or a test are not yet freed.
size_t LiveSurfaceCount();

#endif
