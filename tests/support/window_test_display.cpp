#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "private_x_server.h"

namespace {

// Brings up the test program's own X server before its first case and stops it after
// the last; a program that only lists its cases starts none.
class WindowTestDisplay : public testing::Environment {
public:
    void SetUp() override {
        server_ = std::make_unique<PrivateXServer>(kTestScreenWidth, kTestScreenHeight);
        ASSERT_FALSE(server_->Name().empty()) << "the test's own X server (Xvfb) did not start";
        setenv("DISPLAY", server_->Name().c_str(), 1);
    }
    void TearDown() override { server_.reset(); }

private:
    std::unique_ptr<PrivateXServer> server_;
};

[[maybe_unused]] testing::Environment* const kWindowTestDisplay =
    testing::AddGlobalTestEnvironment(new WindowTestDisplay);

}  // namespace
