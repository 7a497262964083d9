// The screen tests keep the GL driver loaded from before their first window.
#include <gtest/gtest.h>

#include "screen_harness.h"

namespace {

// Every screen test opens a window; the GL driver is loaded before the first of them.
class GraphicsDriverEnvironment : public testing::Environment {
public:
    void SetUp() override { KeepGraphicsDriverLoaded(); }
};

const testing::Environment* const kGraphicsDriver =
    testing::AddGlobalTestEnvironment(new GraphicsDriverEnvironment);

}  // namespace
