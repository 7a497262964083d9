// A count of the picture surfaces made and not yet freed, for the leak checks.
#ifndef CHOMPRIX_SURFACE_TRACKING_H
#define CHOMPRIX_SURFACE_TRACKING_H

#include <cstddef>

// How many picture surfaces made by the game or a test are not yet freed.
size_t LiveSurfaceCount();

// Makes the next picture loads (IMG_Load) of that many threads wait for each other and then
// start together, so that a race detector sees their first loads side by side whichever
// thread the scheduler runs first.
void MeetAtTheNextPictureLoads(int threads);

#endif
