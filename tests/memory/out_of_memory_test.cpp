// kvhost when memory runs out: wherever an allocation fails, the run ends with
// "kvhost: out of memory" and status 1, and the scene file is as it was, with no fresh
// file left beside it. Each run is a child process, so a run that ends by a signal
// (an allocation while the failure unwinds ends the program) shows as such.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/kvhost_cli.h"
#include "tests/host/host_test_support.h"
#include "tests/memory/memory_limit.h"
#include "tests/memory/memory_scenes.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

struct Ending {
  bool signalled = false;
  int status = -1;
  std::string err;
};

// From folders of several path lengths (memory_scenes.h): each place where memory runs
// out must end alike.
class OutOfMemory : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    folder_ = memory_test::FolderOfLength(temp_.path(), GetParam());
    fs::create_directories(folder_);
  }

  // The scene as the run names it: "scene.json" in the working folder, or its full path.
  std::string SceneArg() const { return GetParam() == 0 ? "scene.json" : folder_ + "/scene.json"; }
  std::string ScenePath() const { return folder_ + "/scene.json"; }

  std::vector<std::string> Args(const std::string& scene, const std::vector<std::string>& more) {
    std::vector<std::string> all = {"kvhost", "run", scene};
    all.insert(all.end(), more.begin(), more.end());
    for (const std::string& a : {std::string("--plugin"), host_test::TestPlugin(), std::string("--home"),
                                 host_test::TestHome(), std::string("--prefs"), prefs_.path(),
                                 std::string("--temp"), work_.path()})
      all.push_back(a);
    return all;
  }

  // kvhost run in a child, working in the scene's folder, whose allocations may hold
  // `extra` bytes more than it holds as it starts.
  Ending RunWithRoom(std::vector<std::string> all, size_t extra) {
    const std::string errPath = work_ / "err.txt";
    const pid_t pid = fork();
    if (pid == 0) {
      std::FILE* out = std::fopen("/dev/null", "w");
      std::FILE* err = std::fopen(errPath.c_str(), "w");
      std::setvbuf(err, nullptr, _IONBF, 0);
      if (chdir(folder_.c_str()) != 0) _exit(98);
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      memory_limit::Limit(memory_limit::Held() + extra);
      // Whatever gets out of kvhost must not run on in this copy of the test.
      int status = 99;
      try {
        status = host::KvhostMain(int(argv.size()), argv.data(), out, err);
      } catch (...) {
        std::fputs("an exception left kvhost\n", err);
      }
      _exit(status);
    }
    int wait = 0;
    waitpid(pid, &wait, 0);
    Ending e;
    e.signalled = !WIFEXITED(wait);
    e.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : WTERMSIG(wait);
    e.err = ReadFile(errPath);
    fs::remove(errPath);
    return e;
  }

  std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  host_test::TempFolder temp_;
  host_test::TempFolder prefs_;
  host_test::TempFolder work_;
  std::string folder_;  // where the scene lies
};

// From no room at all to room enough, over a long run, a large file, the JSON report
// and a save: the failure lands in reading, in the plug-in, in the report and in the
// save, and each gives the same ending.
TEST_P(OutOfMemory, AnyFailedAllocationEndsTheRunWithItsMessageAndTheSceneWhole) {
  const struct {
    const char* name;
    int frames;
    int objects;
    std::vector<std::string> args;
  } cases[] = {
      {"long run, table", 3000, 0, {}},
      {"run, JSON", 1000, 0, {"--json"}},
      {"run, saved", 1000, 0, {"--save"}},
      {"large file, saved", 10, 3000, {"--json", "--save"}},
  };
  const size_t rooms[] = {0, 64 << 10, 1 << 20, 3 << 20, 5 << 20, 8 << 20, 256 << 20};
  for (const auto& c : cases) {
    const std::string scene = ScenePath();
    { std::ofstream(scene, std::ios::binary) << memory_test::SceneText(c.frames, c.objects); }
    const std::string before = ReadFile(scene);
    const std::vector<std::string> entries = Entries();
    int outOfMemory = 0;
    for (const size_t room : rooms) {
      SCOPED_TRACE(std::string(c.name) + ", room for " + std::to_string(room) + " bytes");
      const Ending e = RunWithRoom(Args(SceneArg(), c.args), room);
      ASSERT_FALSE(e.signalled) << "ended by signal " << e.status << "\n" << e.err;
      if (e.status == 0) {
        EXPECT_EQ(e.err.find("out of memory"), std::string::npos) << e.err;
      } else {
        EXPECT_EQ(e.status, 1) << e.err;
        EXPECT_NE(e.err.find("kvhost: out of memory\n"), std::string::npos) << e.err;
        EXPECT_EQ(ReadFile(scene), before);
        ++outOfMemory;
      }
      EXPECT_EQ(Entries(), entries) << "nothing left beside the scene";
      { std::ofstream(scene, std::ios::binary) << before; }
    }
    SCOPED_TRACE(c.name);
    EXPECT_GT(outOfMemory, 0) << "the smallest room is too small for the run";
    EXPECT_LT(outOfMemory, int(std::size(rooms))) << "the largest room is enough for the run";
  }
}

// 0: a path relative to the working folder; else about that many characters.
INSTANTIATE_TEST_SUITE_P(FromFoldersOfSeveralPathLengths, OutOfMemory, ::testing::Values(0, 100, 200),
                         memory_test::PathLengthName);

}  // namespace
