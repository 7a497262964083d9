// What the parts of Visuals share and no other class sees.
#ifndef CHOMPRIX_VISUALS_LOCAL_H
#define CHOMPRIX_VISUALS_LOCAL_H

#include <list>

#include "visuals.h"

namespace visuals_local {

constexpr int kDefaultWindowWidth = 640;
constexpr int kDefaultWindowHeight = 480;

// Deletes the texture when the context it belongs to is still there; 0 after.
void DeleteTexture(GLuint& texture, bool haveContext);

// Frees the pictures of the text cache that have not been drawn for a while.
void ForgetIdleCachedTexts(std::list<Visuals::CachedText>& cache, Uint32 presentedFrames);

}  // namespace visuals_local

#endif
