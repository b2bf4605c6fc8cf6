// Before any test: the plug-in and the home folder that the tests load must be there,
// or every test would fail on its own, far from the cause.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/build_paths.h"

namespace {

class BuildPathsCheck : public ::testing::Environment {
 public:
  void SetUp() override {
    namespace fs = std::filesystem;
    const std::string plugin = build_paths::Plugin();
    const std::string home = build_paths::Home();
    ASSERT_TRUE(fs::is_regular_file(plugin))
        << "no plug-in at " << plugin << ": build the Kelvane target, or set KV_TEST_PLUGIN to the plug-in";
    ASSERT_TRUE(fs::is_regular_file(fs::path(home) / "Kelvane.rsc"))
        << "no Kelvane.rsc in " << home << ": build the plug-in's home folder, or set KV_TEST_HOME to one";
  }
};

[[maybe_unused]] ::testing::Environment* const check = ::testing::AddGlobalTestEnvironment(new BuildPathsCheck);

}  // namespace
