// kvhost under a real memory limit, as `ulimit -v` sets one: the program built without
// the sanitizers, in a child process, from folders of several path lengths. Whatever
// the limit, once the program and its plug-in are mapped, a run ends within seconds
// either with its result or with "kvhost: out of memory" and status 1, the scene as it
// was and nothing left beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/memory/limited_child.h"
#include "tests/memory/memory_scenes.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class UnderAnAddressLimit : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    std::string why;
    build_ = limited_child::UnsanitizedBuild(&why);
    ASSERT_FALSE(build_.empty()) << why;
    folder_ = memory_test::FolderOfLength(temp_.path(), GetParam());
    fs::create_directories(folder_);
  }

  // "kvhost run" on the scene in the scene's folder.
  limited_child::Launch Kvhost(const std::vector<std::string>& more) const {
    limited_child::Launch launch;
    launch.folder = folder_;
    launch.argv = {build_ + "/bin/kvhost", "run", GetParam() == 0 ? "scene.json" : folder_ + "/scene.json"};
    launch.argv.insert(launch.argv.end(), more.begin(), more.end());
    launch.argv.insert(launch.argv.end(), {"--plugin", build_ + "/plugins/Kelvane.plm", "--home", build_ + "/home",
                                           "--prefs", prefs_ / "p", "--temp", work_.path()});
    return launch;
  }

  // The smallest limit under which a run of one frame ends well: the program, its
  // libraries and the plug-in mapped, and a little work done.
  size_t Baseline() {
    std::ofstream(folder_ + "/scene.json", std::ios::binary) << memory_test::SceneText(1, 0);
    return limited_child::SmallestLimitThatRuns(Kvhost({}), size_t(256) << 20, 64 << 10);
  }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string build_;
  test_support::TempFolder temp_;
  test_support::TempFolder prefs_;
  test_support::TempFolder work_;
  std::string folder_;
};

TEST_P(UnderAnAddressLimit, EveryLimitEndsTheRunWithItsResultOrOutOfMemoryWithinSeconds) {
  const size_t baseline = Baseline();
  ASSERT_GT(baseline, 0u) << "a run of one frame does not end well even under 256 MB";
  const struct {
    const char* name;
    int frames;
    int objects;
  } cases[] = {
      {"long run", 3000, 0},      // memory runs out in the plug-in and in the report
      {"large file", 10, 3000},  // in reading, in the report and in the save
  };
  // Above what the program and the plug-in take: from none to more than enough.
  const size_t rooms[] = {0, 1 << 20, 2 << 20, 4 << 20, 8 << 20, 16 << 20, 128 << 20};
  for (const auto& c : cases) {
    const std::string scene = folder_ + "/scene.json";
    std::ofstream(scene, std::ios::binary) << memory_test::SceneText(c.frames, c.objects);
    const std::string before = ReadFile(scene);
    const std::vector<std::string> entries = Entries();
    int outOfMemory = 0;
    for (const size_t room : rooms) {
      SCOPED_TRACE(std::string(c.name) + ", limit " + std::to_string((baseline + room) >> 10) + " KB");
      limited_child::Launch launch = Kvhost({"--json", "--save"});
      launch.limit = baseline + room;
      const limited_child::Ending e = limited_child::Run(launch);
      ASSERT_FALSE(e.timedOut) << "still running after " << launch.seconds << " s\n" << e.err;
      ASSERT_FALSE(e.signalled) << "ended by signal " << e.status << "\n" << e.err;
      if (e.status == 0) {
        EXPECT_EQ(e.err.find("out of memory"), std::string::npos) << e.err;
      } else {
        EXPECT_EQ(e.status, 1) << e.err;
        EXPECT_NE(e.err.find("kvhost: out of memory\n"), std::string::npos) << e.err;
        EXPECT_TRUE(ReadFile(scene) == before) << "the scene is not saved";
        ++outOfMemory;
      }
      EXPECT_EQ(Entries(), entries) << "nothing left beside the scene";
      std::ofstream(scene, std::ios::binary) << before;
    }
    SCOPED_TRACE(c.name);
    EXPECT_GT(outOfMemory, 0) << "the smallest limit is enough for the run";
    EXPECT_LT(outOfMemory, int(std::size(rooms))) << "the largest limit is too small for the run";
  }
}

// 0: the scene named relative to the working folder; else a path of about that many
// characters.
INSTANTIATE_TEST_SUITE_P(FromFoldersOfSeveralPathLengths, UnderAnAddressLimit, ::testing::Values(0, 100, 200),
                         memory_test::PathLengthName);

// kvhost's start under every limit from the lowest at which the system's loader maps
// the program up to a little above the lowest at which "info" answers, 8 KB apart: each
// ends with the answer, with "kvhost: out of memory" or with a plug-in that cannot be
// loaded, never by a signal. Below the floor the loader itself refuses (status 127).
TEST(KvhostStartUnderAnAddressLimit, EveryLimitFromTheLoadersFloorUpEndsWithAnAnswerOrAClearLine) {
  std::string why;
  const std::string build = limited_child::UnsanitizedBuild(&why);
  ASSERT_FALSE(build.empty()) << why;
  limited_child::Launch launch;
  launch.folder = build;
  launch.argv = {build + "/bin/kvhost", "info", "--plugin", build + "/plugins/Kelvane.plm", "--home", build + "/home"};
  launch.seconds = 0;
  constexpr size_t kStep = 8 << 10;
  const auto loaderRefused = [](const limited_child::Ending& e) {
    return !e.signalled && e.status == 127 &&
           (e.err.find("error while loading shared libraries") != std::string::npos ||
            e.err.find("cannot allocate TLS") != std::string::npos);
  };
  const size_t answers = limited_child::SmallestLimitThatRuns(launch, size_t(256) << 20, kStep);
  ASSERT_GT(answers, 0u) << "\"info\" does not answer even under 256 MB";
  // The loader's floor: refused at `low`, past the loader at `high`.
  size_t low = 0, high = answers;
  while (high - low > kStep) {
    launch.limit = low + (high - low) / 2;
    (loaderRefused(limited_child::Run(launch)) ? low : high) = launch.limit;
  }
  int outOfMemory = 0;
  for (size_t limit = low; limit <= answers + 8 * kStep; limit += kStep) {
    SCOPED_TRACE("limit " + std::to_string(limit >> 10) + " KB");
    launch.limit = limit;
    const limited_child::Ending e = limited_child::Run(launch);
    ASSERT_FALSE(e.signalled) << "ended by signal " << e.status << "\n" << e.err;
    if (e.status == 0 || loaderRefused(e)) continue;
    ASSERT_EQ(e.status, 1) << e.err;
    const bool said = e.err == "kvhost: out of memory\n" || e.err.rfind("kvhost: cannot load plug-in ", 0) == 0;
    EXPECT_TRUE(said) << e.err;
    outOfMemory += e.err == "kvhost: out of memory\n";
  }
  EXPECT_GT(outOfMemory, 0) << "no limit of the walk ran out of memory inside kvhost";
}

}  // namespace
