// kvhost run against hostile files and a failing machine: planted links, odd file
// kinds, refused writes, damaged control data, bad ranges, a full standard output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/byte_text.h"
#include "host/control_data_build.h"
#include "host/kvhost_cli.h"
#include "host/run_command.h"
#include "host/run_report_json.h"
#include "host/run_table.h"
#include "host/scene_file.h"
#include "tests/build_time_out.h"
#include "tests/host/host_test_support.h"
#include "tests/host/one_channel_scene.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One object "Obj" with a number channel, and the plug-in's object whose instance
// runs `expression` over `frames` frames.
std::string SceneText(const std::string& expression, int frames = 4, const std::string& options = "{}") {
  json scene = host_test::OneChannelScene(expression, frames);
  scene["objects"][1]["instance"]["readable"]["options"] = json::parse(options);
  return scene.dump(1);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class RunSafety : public ::testing::Test {
 protected:
  struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
  };

  std::vector<std::string> Args(std::vector<std::string> args) {
    std::vector<std::string> all = {"kvhost"};
    all.insert(all.end(), args.begin(), args.end());
    for (const std::string& a : {std::string("--plugin"), host_test::TestPlugin(), std::string("--home"),
                                 host_test::TestHome(), std::string("--prefs"), prefs_.path(),
                                 std::string("--temp"), work_.path()})
      all.push_back(a);
    return all;
  }

  static int Main(std::vector<std::string> all, std::FILE* out, std::FILE* err) {
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    return host::KvhostMain(int(argv.size()), argv.data(), out, err);
  }

  // Standard output goes to `out` when given (the outcome then has no text of it).
  Outcome Run(std::vector<std::string> args, std::FILE* out = nullptr) {
    std::FILE* captured = out ? out : std::tmpfile();
    std::FILE* err = std::tmpfile();
    Outcome o;
    o.status = Main(Args(std::move(args)), captured, err);
    if (out == nullptr) o.out = host_test::ReadAll(captured);
    o.err = host_test::ReadAll(err);
    return o;
  }

  // kvhost in a child process whose files may grow to at most `limit` bytes; its exit
  // status, or -1 when a signal ended it.
  int RunLimited(std::vector<std::string> args, rlim_t limit) {
    std::vector<std::string> all = Args(std::move(args));
    const pid_t pid = fork();
    if (pid == 0) {
      rlimit r{limit, limit};
      setrlimit(RLIMIT_FSIZE, &r);
      std::FILE* sink = std::fopen("/dev/null", "w");
      _exit(Main(all, sink, sink));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Scene(const std::string& name, const std::string& text) {
    const std::string path = temp_ / name;
    WriteFile(path, text);
    return path;
  }

  // A host in the test's folders with the scene of that text and the plug-in loaded.
  std::unique_ptr<host::Host> LoadedHost(const std::string& text) {
    host::Folders folders;
    folders.home = host_test::TestHome();
    folders.preferences = prefs_.path();
    folders.temporary = work_.path();
    auto h = std::make_unique<host::Host>(folders);
    h->SetScene(host::LoadSceneFile(Scene("loaded.json", text)));
    std::string error;
    if (!h->LoadPlugin(host_test::TestPlugin(), &error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    return h;
  }

  void SetUp() override { build_time_out::WritePreferences(prefs_.path()); }

  host_test::TempFolder temp_;   // the scenes
  host_test::TempFolder prefs_;
  host_test::TempFolder work_;   // the host's temporary folder
};

TEST_F(RunSafety, ALinkPlantedBesideTheSceneIsNeverWrittenThrough) {
  const std::string scene = Scene("s.json", SceneText("Obj.value = frame;"));
  WriteFile(temp_ / "victim.txt", "precious");
  fs::create_symlink("victim.txt", temp_ / "s.json.saving");

  ASSERT_EQ(Run({"run", scene, "--save"}).status, 0);
  EXPECT_EQ(ReadFile(temp_ / "victim.txt"), "precious");
  EXPECT_FALSE(fs::is_symlink(scene)) << "the scene is still a file of its own";
  EXPECT_EQ(host::LoadSceneFile(scene).Find(2)->channels.at(0).frames.Count(), 4u);
  EXPECT_EQ(FolderEntries(temp_.path()), (std::vector<std::string>{"s.json", "s.json.saving", "victim.txt"}));
}

TEST_F(RunSafety, SavingKeepsTheModeAndWritesThroughALinkNamedAsTheScene) {
  const std::string real = Scene("real.json", SceneText("Obj.value = frame;"));
  chmod(real.c_str(), 0640);
  const std::string link = temp_ / "link.json";
  fs::create_symlink("real.json", link);

  ASSERT_EQ(Run({"run", link, "--save"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
  struct stat st {};
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(host::LoadSceneFile(real).Find(2)->channels.at(0).frames.Count(), 4u) << "the target got the save";
}

TEST_F(RunSafety, ARefusedSaveLeavesTheSceneWholeAndNoFileBehind) {
  const std::string scene = Scene("s.json", SceneText("Obj.value = frame;", 60));
  const std::string before = ReadFile(scene);
  // Room for the scene as written, not for the one with sixty frames of values.
  EXPECT_EQ(RunLimited({"run", scene, "--save"}, before.size() + 64), 1);
  EXPECT_EQ(ReadFile(scene), before);
  EXPECT_EQ(FolderEntries(temp_.path()), (std::vector<std::string>{"s.json"}));
}

// Only what an interrupted save of this very scene left, by this user and before this
// process began, is cleared away by the next save; a run without --save clears nothing.
TEST_F(RunSafety, ALaterSaveClearsWhatAnInterruptedSaveOfTheSceneLeft) {
  const std::string scene = Scene("s.json", SceneText("Obj.value = frame;"));
  const std::string elsewhere = Scene("elsewhere.txt", "kept");
  const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  enum Kind { Old, New, OtherOwner, Link };
  const struct {
    std::string name;
    bool removed;
    Kind kind;
  } cases[] = {
      {"s.json.saving-Ab12Cd", true, Old},
      {"s.json.saving-zzzzzz", true, Old},
      {"s.json.saving-Ab12C", false, Old},
      {"s.json.saving-Ab12Cd7", false, Old},
      {"s.json.saving-Ab.2Cd", false, Old},
      {"t.json.saving-Ab12Cd", false, Old},
      {"s.json.saving-Ab12Cd.bak", false, Old},
      {"s.json.saving-NewNew", false, New},
      {"s.json.saving-Others", false, OtherOwner},
      {"s.json.saving-LinkIt", false, Link},
  };
  for (const auto& c : cases) {
    const std::string path = temp_ / c.name;
    if (c.kind == Link) {
      ASSERT_EQ(symlink(elsewhere.c_str(), path.c_str()), 0);
      continue;
    }
    WriteFile(path, "{\"half\": ");
    if (c.kind != New) {
      ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
    }
    if (c.kind == OtherOwner && (getuid() != 0 || chown(path.c_str(), 54321, 54321) != 0))
      fs::remove(path);  // only root can give a file away
  }
  const auto entries = FolderEntries(temp_.path());
  ASSERT_EQ(Run({"run", scene}).status, 0);
  EXPECT_EQ(FolderEntries(temp_.path()), entries) << "a run without --save";

  const Outcome o = Run({"run", scene, "--save"});
  ASSERT_EQ(o.status, 0) << o.err;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = temp_ / c.name;
    if (c.kind == OtherOwner && getuid() != 0) continue;
    EXPECT_EQ(fs::exists(fs::symlink_status(path)), !c.removed);
  }
  EXPECT_EQ(ReadFile(elsewhere), "kept");
}

TEST_F(RunSafety, WhatIsNoRegularFileOrTooLargeIsRefusedAsAScene) {
  const std::string fifo = temp_ / "pipe.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = temp_ / "large.json";
  {
    std::ofstream(large, std::ios::binary) << "{}";
    fs::resize_file(large, host::kMaxSceneFile + 1);  // sparse: takes no room on the disk
  }
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {"/dev/zero", "scene file /dev/zero: is no regular file"},
      {temp_.path(), "is a folder"},
      {fifo, "is no regular file"},
      {large, "is larger than 64 MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Outcome o = Run({"run", c.path});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
}

TEST_F(RunSafety, FrameRangesOutsideTheSceneAreRefused) {
  const std::string scene = Scene("s.json", SceneText("Obj.value = frame;", 10, R"({"updateAllFrames": true})"));
  const struct {
    std::vector<std::string> range;
    std::string message;
  } cases[] = {
      {{"--to", "2147483647"}, "--to 2147483647 is past the scene's last frame, 9"},
      {{"--from", "10"}, "--from 10 is past the scene's last frame, 9"},
      {{"--from", "5", "--to", "3"}, "--from 5 comes after --to 3"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"run", scene};
    args.insert(args.end(), c.range.begin(), c.range.end());
    const Outcome o = Run(args);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
  }
}

// A range that ends at the largest frame number ends all the same, and an instance
// that evaluates the whole scene at once is not driven through frames with nothing to do.
TEST_F(RunSafety, ARangeEndingAtTheLargestFrameEnds) {
  std::unique_ptr<host::Host> h = LoadedHost(SceneText("Obj.value = frame;", 10, R"({"updateAllFrames": true})"));
  ASSERT_TRUE(h);
  host::RunOptions options;
  options.from = INT32_MAX - 1;
  options.to = INT32_MAX;
  const host::RunReport report = host::RunScene(*h, options, nullptr, nullptr);
  ASSERT_EQ(report.instances.size(), 1u);
  EXPECT_EQ(report.instances[0].result, "ok");
  EXPECT_EQ(report.to, INT32_MAX);
}

// A scene as long as its format allows plays its last frames.
TEST_F(RunSafety, TheLargestFrameNumbersRunToTheEnd) {
  const struct {
    const char* options;
    std::vector<std::string> range;
  } cases[] = {
      {"{}", {"--from", "2147483646"}},
      {"{}", {"--from", "2147483645", "--to", "2147483646"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options + (" " + c.range[1]));
    std::vector<std::string> args = {"run", Scene("s.json", SceneText("Obj.value = frame;", INT32_MAX, c.options)), "--json"};
    args.insert(args.end(), c.range.begin(), c.range.end());
    const Outcome o = Run(args);
    ASSERT_EQ(o.status, 0) << o.err << o.out;
    const json report = json::parse(o.out);
    EXPECT_EQ(report["instances"][0]["result"], "ok") << o.out;
    EXPECT_NE(o.out.find("2147483646"), std::string::npos) << o.out;
  }
}

// The slowest and the fastest rate a scene may have are run; the plug-in counts whole
// frames per second (at least one), and its time is the frame over that count.
TEST_F(RunSafety, TheEdgesOfTheFrameRateRunWithTheRateAndTimeThePluginSees) {
  const struct {
    double fps;
    const char* expression;
    double seen;  // at frame 3
  } cases[] = {
      {0.1, "Obj.value = fps;", 1},     {0.1, "Obj.value = time;", 3},
      {1000, "Obj.value = fps;", 1000}, {1000, "Obj.value = time;", 0.003},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fps) + " " + c.expression);
    json doc = json::parse(SceneText(c.expression, 10));
    doc["timing"]["fps"] = c.fps;
    const Outcome o = Run({"run", Scene("s.json", doc.dump(1)), "--json", "--from", "3", "--to", "3"});
    ASSERT_EQ(o.status, 0) << o.err;
    const json report = json::parse(o.out);
    bool found = false;
    for (const json& w : report["writes"]) {
      if (w["frame"] != 3) continue;
      EXPECT_DOUBLE_EQ(w["value"].get<double>(), c.seen) << w.dump();
      found = true;
    }
    EXPECT_TRUE(found) << o.out;
  }
}

TEST_F(RunSafety, ADamagedBlockIsReportedAndItsBytesSurviveASave) {
  json doc = json::parse(SceneText("Obj.value = frame;"));
  const std::string damaged = "4b565253ffffffff00000000000000000000000000000000000000000000";
  const json readable = doc["objects"][1]["instance"]["readable"];
  doc["objects"][1]["instance"] = {{"controlData", {{"hex", damaged}}}, {"readable", readable}};
  const std::string scene = Scene("s.json", doc.dump(1));
  const host::Bytes original = host::LoadSceneFile(scene).instances.at(0).controlData;

  const Outcome o = Run({"run", scene, "--json", "--save"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("kvhost: warning: Kelvane: its control data is damaged"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("saved with the control data the file held"), std::string::npos) << o.err;
  const json report = json::parse(o.out);
  ASSERT_EQ(report["warnings"].size(), 1u) << report.dump(1);
  EXPECT_EQ(report["warnings"][0]["object"], "Kelvane");
  EXPECT_FALSE(report["warnings"][0]["plugin"].empty()) << "what the plug-in said about it";
  EXPECT_EQ(host::LoadSceneFile(scene).instances.at(0).controlData, original);
  EXPECT_EQ(json::parse(ReadFile(scene))["objects"][1]["instance"]["readable"], readable) << "the user's readable form";

  const Outcome table = Run({"run", scene});
  EXPECT_NE(table.out.find("Kelvane: warning: its control data is damaged"), std::string::npos) << table.out;
}

TEST_F(RunSafety, AGoodBlockGivesNoWarning) {
  const Outcome o = Run({"run", Scene("s.json", SceneText("Obj.value = frame;")), "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(json::parse(o.out)["warnings"].empty());
  EXPECT_EQ(o.err.find("warning"), std::string::npos) << o.err;
}

TEST_F(RunSafety, AReportThatCannotBeWrittenFailsTheRun) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  const Outcome o = Run({"run", Scene("s.json", SceneText("Obj.value = frame;")), "--json"}, full);
  std::fclose(full);
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("cannot be written to standard output"), std::string::npos) << o.err;
}

TEST_F(RunSafety, EveryCommandFailsWhenItsStandardOutputCannotBeWritten) {
  const std::vector<std::string> commands[] = {{"info"}, {"info", "--json"}, {"--help"}};
  for (const auto& args : commands) {
    SCOPED_TRACE(args.back());
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    const Outcome o = Run(args, full);
    std::fclose(full);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("cannot be written to standard output"), std::string::npos) << o.err;
  }
}

// Wherever the host refuses the plug-in memory, an instance that ends in error says
// why: by its expression error, or by the plug-in's own line when it has none.
TEST_F(RunSafety, ARefusedAllocationInAPassIsNamed) {
  const std::string text = SceneText("a = vec(frame, 1, 2); Obj.value = a.x;", 3);
  int withoutExpressionError = 0;
  for (int32_t skip = 0; skip < 120; ++skip) {
    std::unique_ptr<host::Host> h = LoadedHost(text);
    ASSERT_TRUE(h);
    h->faults().Refuse(fourcc("MMAL"), -108, 1, skip);
    const host::RunReport report = host::RunScene(*h, host::RunOptions{}, nullptr, nullptr);
    const json doc = host::RunReportToJson(report);
    const json& entry = doc["instances"][0];
    if (entry["result"] != "error" || entry.contains("initResult")) continue;
    SCOPED_TRACE("refused after " + std::to_string(skip) + " allocations");
    ASSERT_TRUE(entry["error"].is_object()) << entry.dump();
    EXPECT_FALSE(entry["error"]["text"].get<std::string>().empty());
    if (!entry["error"]["id"].is_null()) continue;
    ++withoutExpressionError;
    EXPECT_NE(entry["error"]["text"].get<std::string>().find("fatal"), std::string::npos) << entry.dump();
    EXPECT_TRUE(entry["error"]["frame"].is_number()) << entry.dump();
    std::FILE* table = std::tmpfile();
    host::PrintRunTable(report, table);
    EXPECT_NE(host_test::ReadAll(table).find("Kelvane: error: " + entry["error"]["text"].get<std::string>()), std::string::npos);
  }
  EXPECT_GT(withoutExpressionError, 0) << "some refusal fails a pass without an expression error";
}

}  // namespace

namespace {

// The output stream a run writes its report to, which does `act` on its first write:
// the report is written before the save, so `act` lands between the run and the save.
struct ActOnFirstWrite {
  std::function<void()> act;
  bool done = false;
  static ssize_t Write(void* cookie, const char*, size_t size) {
    auto* self = static_cast<ActOnFirstWrite*>(cookie);
    if (!self->done) {
      self->done = true;
      self->act();
    }
    return ssize_t(size);
  }
  std::FILE* Open() { return fopencookie(this, "w", {nullptr, &ActOnFirstWrite::Write, nullptr, nullptr}); }
};

// A signal raised at the first flush to the disk, in the child that sets it: a save
// then stands between writing its fresh file and renaming it into place.
volatile std::sig_atomic_t g_signalAtSync = 0;

}  // namespace

extern "C" int fsync(int fd) {
  if (g_signalAtSync != 0) raise(g_signalAtSync);
  return int(syscall(SYS_fsync, fd));
}

namespace {

// A byte the plug-in reports that is no UTF-8 (the first byte of "é", which the
// expression reader refuses) reaches the JSON report as U+FFFD, never as a throw.
TEST_F(RunSafety, TextThatIsNoUtf8ReachesTheJsonReportReplaced) {
  const Outcome o = Run({"run", Scene("s.json", SceneText("caf\xC3\xA9 = 1;")), "--json"});
  EXPECT_EQ(o.status, 3) << o.err;
  json report;
  ASSERT_NO_THROW(report = json::parse(o.out)) << o.out;
  const json& error = report["instances"][0]["error"];
  EXPECT_EQ(error["id"], 51) << error.dump();
  EXPECT_NE(error["text"].get<std::string>().find("\xEF\xBF\xBD"), std::string::npos) << error.dump();

  const Outcome table = Run({"run", Scene("t.json", SceneText("caf\xC3\xA9 = 1;"))});
  EXPECT_EQ(table.status, 3) << table.err;
}

// A scene file changed on disk while the run went on is left as it now is: the save
// refuses, says why, and puts no file back that was removed.
TEST_F(RunSafety, ASaveRefusesAFileChangedOrRemovedSinceItWasRead) {
  const std::string text = SceneText("Obj.value = frame;");
  const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
  const struct {
    const char* name;
    std::function<void(const std::string& scene)> change;
    const char* why;
  } cases[] = {
      {"nothing changed", [](const std::string&) {}, nullptr},
      {"written longer", [&](const std::string& s) { WriteFile(s, text + "\n"); }, "changed on disk"},
      {"written again at another time",
       [&](const std::string& s) {
         WriteFile(s, text);
         utimensat(AT_FDCWD, s.c_str(), later, 0);
       },
       "changed on disk"},
      {"replaced by a rename",
       [&](const std::string& s) {
         WriteFile(s + ".new", text);
         fs::rename(s + ".new", s);
       },
       "changed on disk"},
      {"removed", [](const std::string& s) { fs::remove(s); }, "was removed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string scene = Scene("s.json", text);
    ActOnFirstWrite out{[&] { c.change(scene); }};
    std::FILE* stream = out.Open();
    const Outcome o = Run({"run", scene, "--save"}, stream);
    std::fclose(stream);
    EXPECT_TRUE(out.done);
    if (c.why == nullptr) {
      EXPECT_EQ(o.status, 0) << o.err;
      EXPECT_NE(ReadFile(scene), text) << "saved with the run's values";
      continue;
    }
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("scene file " + scene + ": not saved: the file " + c.why), std::string::npos) << o.err;
    if (std::string(c.why) == "was removed") {
      EXPECT_FALSE(fs::exists(scene));
    } else {
      EXPECT_NE(ReadFile(scene).find("\"frames\": 4"), std::string::npos) << "the changed file, not the save";
    }
    std::vector<std::string> entries = FolderEntries(temp_.path());
    entries.erase(std::remove(entries.begin(), entries.end(), "s.json"), entries.end());
    EXPECT_TRUE(entries.empty()) << entries.front();
  }
}

// Every name the file system takes saves: the fresh file beside the scene takes as much
// of the scene's name as leaves room for its own ending, and what an interrupted save
// of such a scene left is still found and cleared.
TEST_F(RunSafety, ASceneWhoseNameIsAsLongAsTheSystemAllowsSaves) {
  const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  for (const size_t length : {size_t(200), size_t(241), size_t(242), size_t(250), size_t(NAME_MAX)}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 5, 'n') + ".json";
    const std::string text = SceneText("Obj.value = frame;");
    const std::string scene = Scene(name, text);
    const std::string stem = name.substr(0, std::min<size_t>(name.size(), NAME_MAX - 14));
    const std::string leftover = temp_ / (stem + ".saving-Ab12Cd");
    WriteFile(leftover, "{\"half\": ");
    ASSERT_EQ(utimensat(AT_FDCWD, leftover.c_str(), past, 0), 0);
    const Outcome o = Run({"run", scene, "--save"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(ReadFile(scene), text) << "saved with the run's values";
    EXPECT_EQ(FolderEntries(temp_.path()), std::vector<std::string>{name});
    fs::remove(scene);
  }
}

// Runs that read the same scene and save at once: the first to save replaces it whole,
// every other finds it changed and leaves it. All of them have run before any saves:
// each waits at its report (written before its save) until all are there.
TEST_F(RunSafety, OfRunsThatSaveOneSceneAtOnceOneSavesAndTheOthersSayItChanged) {
  constexpr int kRuns = 12;
  const std::string text = SceneText("Obj.value = frame;");
  const std::string scene = Scene("s.json", text);
  int arrived[2], go[2];
  ASSERT_EQ(pipe(arrived), 0);
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  std::vector<std::string> errors;
  for (int i = 0; i < kRuns; ++i) {
    errors.push_back(temp_ / ("err" + std::to_string(i)));
    std::vector<std::string> all = Args({"run", scene, "--save"});
    const pid_t pid = fork();
    if (pid == 0) {
      close(arrived[0]);
      close(go[1]);
      ActOnFirstWrite out{[&] {
        char byte = 1;
        [[maybe_unused]] ssize_t n = write(arrived[1], &byte, 1);
        n = read(go[0], &byte, 1);  // returns once the test closes the other end
      }};
      std::FILE* err = std::fopen(errors.back().c_str(), "w");
      std::FILE* stream = out.Open();
      const int status = Main(all, stream, err);
      std::fclose(stream);
      std::fclose(err);
      _exit(status);
    }
    children.push_back(pid);
  }
  close(arrived[1]);
  close(go[0]);
  int ready = 0;
  char byte;
  while (ready < kRuns && read(arrived[0], &byte, 1) == 1) ++ready;
  close(go[1]);
  close(arrived[0]);
  EXPECT_EQ(ready, kRuns);
  int saved = 0, refused = 0;
  for (int i = 0; i < kRuns; ++i) {
    int status = 0;
    waitpid(children[size_t(i)], &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    const std::string err = ReadFile(errors[size_t(i)]);
    fs::remove(errors[size_t(i)]);
    if (WEXITSTATUS(status) == 0) {
      ++saved;
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 1) << err;
      EXPECT_NE(err.find("scene file " + scene + ": not saved: the file changed on disk"), std::string::npos) << err;
      ++refused;
    }
  }
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(refused, kRuns - 1);
  EXPECT_NE(ReadFile(scene), text) << "saved with the run's values";
  EXPECT_TRUE(json::accept(ReadFile(scene)));
  EXPECT_EQ(FolderEntries(temp_.path()), (std::vector<std::string>{"s.json"}));
}

// The signals that end a program leave no fresh file of a save behind, and the scene
// as it was.
TEST_F(RunSafety, ASignalDuringASaveLeavesTheSceneAsItWasAndNoFreshFile) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    const std::string scene = Scene("s.json", SceneText("Obj.value = frame;"));
    const std::string before = ReadFile(scene);
    std::vector<std::string> all = Args({"run", scene, "--save"});
    const pid_t pid = fork();
    if (pid == 0) {
      std::FILE* sink = std::fopen("/dev/null", "w");
      g_signalAtSync = signal;
      _exit(Main(all, sink, sink));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    EXPECT_EQ(ReadFile(scene), before);
    EXPECT_EQ(FolderEntries(temp_.path()), (std::vector<std::string>{"s.json"}));
  }
}

// A save never writes what kvhost would refuse to read: a block of 13 MB given as
// bytes alone saves as bytes and readable text, where each of its control characters
// takes six ("\u0001"): 95 MB.
TEST_F(RunSafety, ASaveLargerThanKvhostReadsIsRefusedAndTheFileKept) {
  json doc = json::parse(SceneText("Obj.value = frame;", 1));
  nlohmann::ordered_json readable = nlohmann::ordered_json::parse(doc["objects"][1]["instance"]["readable"].dump());
  readable["expression"] = std::string(13 << 20, '\x01');
  const host::Bytes block = host::BuildControlData(readable, "test");
  doc["objects"][1]["instance"] = {{"controlData", {{"base64", host::EncodeBase64(block)}}}};
  const std::string scene = Scene("s.json", doc.dump());
  ASSERT_LT(fs::file_size(scene), host::kMaxSceneFile);
  const std::string before = ReadFile(scene);
  const Outcome o = Run({"run", scene, "--save"});
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_NE(o.err.find("not saved: it would take 95.3 MB"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find(", more than the 64 MB kvhost reads; the file is left as it was"), std::string::npos) << o.err;
  EXPECT_TRUE(ReadFile(scene) == before);
  EXPECT_EQ(FolderEntries(temp_.path()), (std::vector<std::string>{"s.json"}));
}

// A stored name whose length byte runs past its field (a source's object name of 32
// bytes claiming 32 characters or more) is damage: on every way a run takes the block, it is
// reset and reported, never read past.
TEST_F(RunSafety, ANameLongerThanItsFieldIsDamageOnEveryPath) {
  json doc = json::parse(SceneText("Obj.value = frame;"));
  json readable = doc["objects"][1]["instance"]["readable"];
  const struct {
    const char* name;
    size_t offset;  // of the length byte, in a block of no custom channels and one source
    uint8_t length;  // the field's size is the first too long
    bool compile;
    std::vector<std::string> args;
  } cases[] = {
      {"object name, run", 28 + 128, 32, false, {}},
      {"object name, run and save", 28 + 128, 255, false, {"--save"}},
      {"object name, compiled run", 28 + 128, 32, true, {"--json"}},
      {"variable name, compiled run", 28, 128, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    readable["options"] = json::object();
    if (c.compile) readable["options"]["compile"] = true;
    host::Bytes block = host::BuildControlData(nlohmann::ordered_json::parse(readable.dump()), "test");
    ASSERT_GT(block.size(), c.offset);
    block[c.offset] = c.length;
    doc["objects"][1]["instance"] = {{"controlData", {{"base64", host::EncodeBase64(block)}}}};
    const std::string scene = Scene("s.json", doc.dump(1));
    std::vector<std::string> args = {"run", scene};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = Run(args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("its control data is damaged"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("a name is longer than its field"), std::string::npos) << o.err;
    EXPECT_EQ(host::LoadSceneFile(scene).instances.at(0).controlData, block) << "the file keeps its bytes";
  }
}

// "kvhost edit" that opens no window edits nothing: it says so, exits 1 and leaves the
// scene as it is, --save or not.
TEST_F(RunSafety, AnEditThatOpensNoWindowFailsAndSavesNothing) {
  host_test::TempFolder plugin;
  chmod(plugin.path().c_str(), 0700);
  fs::copy_file(host_test::TestPlugin(), plugin / "Kelvane.plm");  // no editor module beside it
  host_test::TempFolder emptyHome;
  const struct {
    const char* name;
    std::string plugin;
    std::string home;
    const char* why;
  } cases[] = {
      {"no editor module", plugin / "Kelvane.plm", host_test::TestHome(), "Kelvane_Editor.so is missing"},
      {"no resource file", host_test::TestPlugin(), emptyHome.path(), "no resource file"},
  };
  const char* display = std::getenv("DISPLAY");
  const std::string kept = display ? display : "";
  setenv("DISPLAY", ":31999", 1);  // no server: only the window would need one
  for (const auto& c : cases) {
    for (const bool save : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (save ? ", --save" : ""));
      const std::string scene = Scene("s.json", SceneText("Obj.value = frame;"));
      const std::string before = ReadFile(scene);
      std::vector<std::string> all = {"kvhost", "edit", scene, "--plugin", c.plugin, "--home", c.home,
                                      "--prefs", prefs_.path(), "--temp", work_.path()};
      if (save) all.push_back("--save");
      std::FILE* out = std::tmpfile();
      std::FILE* err = std::tmpfile();
      const int status = Main(all, out, err);
      const std::string said = host_test::ReadAll(err);
      host_test::ReadAll(out);
      EXPECT_EQ(status, 1) << said;
      EXPECT_NE(said.find(c.why), std::string::npos) << said;
      EXPECT_NE(said.find("kvhost: the editor window for Kelvane could not be opened"), std::string::npos) << said;
      EXPECT_EQ(ReadFile(scene), before);
    }
  }
  if (display)
    setenv("DISPLAY", kept.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

}  // namespace
