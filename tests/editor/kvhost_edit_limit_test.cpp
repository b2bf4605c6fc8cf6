// kvhost edit under a real memory limit, as `ulimit -v` sets one (the program built
// without the sanitizers, in a child process, on the test run's X server): with too
// little memory for the toolkit the window cannot open, and kvhost says why, ends with
// status 1 and leaves the scene as it was, even with --save; it never ends by a signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/editor/editor_fixture.h"
#include "tests/memory/limited_child.h"
#include "tests/memory/memory_scenes.h"
#include "tests/temp_folder.h"

namespace editor_test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(KvhostEditUnderAnAddressLimit, NoWindowMeansStatusOneWithItsReasonAndNoSave) {
  ASSERT_TRUE(UseTestDisplay()) << "no X display: run the GUI tests through ctest, or set DISPLAY";
  std::string why;
  const std::string build = limited_child::UnsanitizedBuild(&why);
  ASSERT_FALSE(build.empty()) << why;
  test_support::TempFolder folder;
  test_support::TempFolder work;
  const std::string scene = folder / "scene.json";
  std::ofstream(scene, std::ios::binary) << memory_test::SceneText(4, 0);
  const std::string before = ReadFile(scene);
  const std::vector<std::string> entries = Entries(folder.path());

  limited_child::Launch launch;
  launch.folder = folder.path();
  launch.environment = {std::string("DISPLAY=") + std::getenv("DISPLAY")};
  const std::vector<std::string> folders = {"--plugin", build + "/plugins/Kelvane.plm", "--home", build + "/home",
                                            "--prefs", work / "prefs", "--temp", work / "tmp"};
  launch.argv = {build + "/bin/kvhost", "run", "scene.json"};
  launch.argv.insert(launch.argv.end(), folders.begin(), folders.end());
  // What the program and the plug-in take: a run of the scene ends well under it.
  const size_t baseline = limited_child::SmallestLimitThatRuns(launch, size_t(256) << 20, 64 << 10);
  ASSERT_GT(baseline, 0u);

  launch.argv = {build + "/bin/kvhost", "edit", "scene.json", "--save"};
  launch.argv.insert(launch.argv.end(), folders.begin(), folders.end());
  // From the plug-in mapped to some 40 MB more: a thread of the program's own cannot
  // start (its stack alone takes 8 MB), then the editor's module cannot be mapped.
  for (const size_t room : {size_t(0), size_t(8) << 20, size_t(16) << 20, size_t(24) << 20, size_t(40) << 20}) {
    launch.limit = baseline + room;
    SCOPED_TRACE("limit " + std::to_string(launch.limit >> 10) + " KB");
    const limited_child::Ending e = limited_child::Run(launch);
    ASSERT_FALSE(e.timedOut) << "still running after " << launch.seconds << " s (did a window open?)\n" << e.err;
    ASSERT_FALSE(e.signalled) << "ended by signal " << e.status << "\n" << e.err;
    EXPECT_EQ(e.status, 1) << e.err;
    const bool noWindow =
        e.err.find("kvhost: the editor window for Kelvane could not be opened; the scene is not saved\n") !=
        std::string::npos;
    EXPECT_TRUE(noWindow || e.err.find("kvhost: out of memory\n") != std::string::npos) << e.err;
    if (noWindow) {
      EXPECT_NE(e.err.find("cannot be loaded"), std::string::npos) << "the reason is told:\n" << e.err;
    }
    EXPECT_TRUE(ReadFile(scene) == before) << "the scene is not saved";
    EXPECT_EQ(Entries(folder.path()), entries) << "nothing left beside the scene";
  }
}

}  // namespace
}  // namespace editor_test
