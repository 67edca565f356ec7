// Linked into every test of the x11 label: the program's tests need the X server. Without one
// (Qt not on its xcb platform) none of them runs: the program fails under the test command
// (GRABBO_NO_SKIP=1) and skips its tests for a developer who runs it by hand.
#include "tests/support/Tools.h"

#include <gtest/gtest.h>

namespace {

class NeedsXServer : public ::testing::Environment {
public:
    void SetUp() override { testing_support::requireDisplay(); }
};

[[maybe_unused]] ::testing::Environment* const kNeedsXServer = ::testing::AddGlobalTestEnvironment(new NeedsXServer);

} // namespace
