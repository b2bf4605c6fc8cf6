// Where built libraries come from and when one is used again: a library is reused
// only while everything that made it is the same, the compiler is never one the
// current folder supplies, a cache folder that others could change is refused, a
// library is checked and loaded through one open file, the build lock is waited for a
// bounded time, and a build asked to stop leaves nothing behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/kvhost_cli.h"
#include "platform/file_lock.h"
#include "tests/compiler/end_to_end/kvhost_run_fixture.h"
#include "tests/host/host_test_support.h"
#include "tests/build_time_out.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A user id that is not the test's, for files "of another user" (the test runs as root).
constexpr uid_t kOtherUser = 4242;

// Out.c0 written by one instance (handle 10) over three frames.
json Scene(const std::string& expression = "Out.c0 = frame * 2 + 1;", bool compile = true) {
  json readable = {{"format", "version 13"},
                   {"frames", {{"start", 0}, {"end", "open"}, {"every", 1}}},
                   {"update", {{"mode", 1}, {"periodSeconds", 0}}},
                   {"options", {{"compile", compile}, {"expressionStatus", "clean"}, {"convertedOptions", true}}},
                   {"customChannels", json::array()},
                   {"sources", {{{"variable", "Out.c0"}, {"object", "Out"}, {"channel", 200}}}},
                   {"expression", expression}};
  json objects = {{{"id", 2},
                   {"name", "Out"},
                   {"type", "GRUP"},
                   {"channels", {{{"number", 200}, {"name", "c0"}, {"type", "REAL"}, {"value", 0}}}}},
                  {{"id", 10}, {"name", "KV1"}, {"type", "PLUG"}, {"channels", json::array()},
                   {"instance", {{"readable", readable}}}}};
  return {{"version", 1}, {"timing", {{"fps", 10}, {"frames", 3}, {"current", 0}}}, {"objects", objects}};
}

const char kLibrary[] = "Kelvation_#0000000A.bundle/Contents/Windows/libkvKelvation_#0000000A.dll";

// Restores an environment variable as it was.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    const char* value = std::getenv(name);
    had_ = value != nullptr;
    if (had_) value_ = value;
  }
  ~SavedVariable() {
    if (had_)
      setenv(name_, value_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string value_;
};

class BuildCache : public compiler_e2e::KvhostRunTest {
 protected:
  void SetUp() override {
    KvhostRunTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fs::exists(home_ + "/KVcompiler.app/Contents/Windows/compiler.dll")) << "no compiler package in " << home_;
  }

  // A script in the test's folder; `body` runs after "#!/bin/sh".
  std::string Script(const std::string& name, const std::string& body) {
    const std::string path = root_ + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0700);
    return path;
  }

  // A run with the default temporary folder: the per-user cache.
  json RunInCache(const json& scene) {
    std::vector<std::string> all = Arguments(SceneFile(scene));
    all.resize(all.size() - 2);  // without "--temp DIR"
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    host::KvhostMain(int(argv.size()), argv.data(), out, err);
    const std::string text = host_test::ReadAll(out);
    errText_ = host_test::ReadAll(err);
    json j = json::parse(text, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << text << errText_;
    return j;
  }

  // A file dropped into the bundle folder: a rebuild replaces the folder, so the mark
  // goes; a reuse keeps it.
  void MarkBundle(const std::string& folder) { std::ofstream(folder + "/Kelvation_#0000000A.bundle/mark") << "x"; }
  bool Marked(const std::string& folder) const { return fs::exists(folder + "/Kelvation_#0000000A.bundle/mark"); }

  static std::string Evaluation(const json& report) { return report["instances"][0]["evaluation"]; }
};

// A library is used again only while its run-time headers and its compiler stay the
// same; a change of either builds it again, and the new one is then reused.
TEST_F(BuildCache, ALibraryIsRebuiltWhenItsHeadersOrItsCompilerChange) {
  // A home folder of the test's own, so the package's headers can be changed.
  const std::string home = root_ + "/home";
  fs::copy(home_, home, fs::copy_options::recursive);
  home_ = home;
  SavedVariable compiler("KV_COMPILER");
  unsetenv("KV_COMPILER");

  const json first = Run(Scene());
  ASSERT_EQ(Evaluation(first), "compiled") << first.dump(1);
  MarkBundle(Temp());
  const json again = Run(Scene());
  EXPECT_EQ(Evaluation(again), "compiled");
  EXPECT_TRUE(Marked(Temp())) << "an unchanged library was built again";

  struct Change {
    const char* name;
    std::function<void()> make;
  } changes[] = {
      {"suffix header", [&] { std::ofstream(home + "/KVcompiler.app/Contents/KVsuffix.h", std::ios::app) << "// 2\n"; }},
      {"header of the run-time's own",
       [&] { std::ofstream(home + "/KVcompiler.app/Contents/include/engine/kv_types.h", std::ios::app) << "// 2\n"; }},
      {"another compiler", [&] { setenv("KV_COMPILER", Script("other-c++", "exec c++ \"$@\"").c_str(), 1); }},
      {"one that says another version",
       [&] {
         setenv("KV_COMPILER",
                Script("other-c++", "# changed\n[ \"$1\" = --version ] && { echo other 2; exit 0; }\nexec c++ \"$@\"")
                    .c_str(),
                1);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    change.make();
    const json rebuilt = Run(Scene());
    EXPECT_EQ(Evaluation(rebuilt), "compiled") << rebuilt.dump(1);
    EXPECT_FALSE(Marked(Temp())) << "the library was reused";
    EXPECT_EQ(rebuilt["writes"], first["writes"]);
    MarkBundle(Temp());
    const json reused = Run(Scene());
    EXPECT_EQ(Evaluation(reused), "compiled");
    EXPECT_TRUE(Marked(Temp())) << "the rebuilt library was not reused";
  }
}

// A "c++" in the folder a run is started from is never the compiler, whether PATH
// names that folder as "." or as an empty entry.
TEST_F(BuildCache, TheCompilerIsNeverTakenFromTheCurrentFolder) {
  const std::string here = root_ + "/here", marker = root_ + "/planted-ran";
  fs::create_directories(here);
  std::ofstream(here + "/c++") << "#!/bin/sh\ntouch '" << marker << "'\nexit 1\n";
  chmod((here + "/c++").c_str(), 0755);
  SavedVariable path("PATH"), compiler("KV_COMPILER");
  unsetenv("KV_COMPILER");
  const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
  const fs::path oldFolder = fs::current_path();
  fs::current_path(here);
  const std::vector<std::string> entries = {".:", ":", "./:"};
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE("PATH=" + entries[i] + "...");
    setenv("PATH", (entries[i] + oldPath).c_str(), 1);
    const json report = Run(Scene(), {}, root_ + "/t" + std::to_string(i));
    EXPECT_EQ(Evaluation(report), "compiled") << report.dump(1);
    EXPECT_FALSE(fs::exists(marker)) << "the planted c++ ran";
  }
  fs::current_path(oldFolder);
}

// A library that another user owns, or that others can change, is never loaded; it is
// built afresh in its place.
TEST_F(BuildCache, ALibraryOthersCouldHaveChangedIsNeverLoaded) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const json built = Run(Scene());
  ASSERT_EQ(Evaluation(built), "compiled") << built.dump(1);
  const std::string library = Temp() + "/" + kLibrary;
  struct Case {
    const char* name;
    mode_t mode;
    bool otherOwner;
    const char* why;  // in the line; "" when it is reused
  } cases[] = {
      {"own, closed to others", 0700, false, ""},
      {"own, readable by all", 0755, false, ""},
      {"another user's", 0700, true, "it belongs to another user"},
      {"writable by the group", 0720, false, "others may change it"},
      {"writable by others", 0702, false, "others may change it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(chmod(library.c_str(), c.mode), 0);
    if (c.otherOwner) {
      ASSERT_EQ(chown(library.c_str(), kOtherUser, kOtherUser), 0);
    }
    MarkBundle(Temp());
    const json report = Run(Scene());
    EXPECT_EQ(Evaluation(report), "compiled") << report.dump(1);
    EXPECT_EQ(report["writes"], built["writes"]);
    EXPECT_EQ(Marked(Temp()), *c.why == '\0') << report["diagnostics"].dump(1);
    if (*c.why != '\0') {
      EXPECT_TRUE(HasLine(report, "KV: LoadDLL: not loaded: " + library + ": " + c.why))
          << report["diagnostics"].dump(1);
    }
    struct stat st {};
    ASSERT_EQ(stat(library.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_mode & 022, 0u);
  }
}

// The per-user cache: used only when it and every folder above it are closed to
// others; otherwise one line names the folder and says why, and the run interprets.
TEST_F(BuildCache, ACacheFolderOthersCouldChangeIsRefused) {
  SavedVariable xdg("XDG_CACHE_HOME");
  const std::string cache = root_ + "/xdg", kvhost = cache + "/kvhost";
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  struct Case {
    const char* name;
    std::string folder;
    mode_t mode;
    bool otherOwner;
    std::string refusal;  // "" when the run compiles
  } cases[] = {
      {"private", kvhost, 0700, false, ""},
      {"readable by all", cache, 0755, false, ""},
      {"cache root of another user, open to all", kvhost, 0777, true, kvhost + ": it belongs to another user"},
      {"cache root of another user", kvhost, 0700, true, kvhost + ": it belongs to another user"},
      {"folder above open to all", cache, 0777, false, cache + ": others may change it"},
      {"folder above writable by the group", cache, 0770, false, cache + ": others may change it"},
      {"the test's own folder writable by others", root_, 0703, false, root_ + ": others may change it"},
  };
  const json first = RunInCache(Scene());
  ASSERT_EQ(Evaluation(first), "compiled") << first.dump(1) << errText_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.otherOwner && geteuid() != 0) continue;
    ASSERT_EQ(chmod(c.folder.c_str(), c.mode), 0);
    if (c.otherOwner) {
      ASSERT_EQ(chown(c.folder.c_str(), kOtherUser, kOtherUser), 0);
    }
    const json report = RunInCache(Scene());
    // A refused folder is named on the instance's line too.
    const std::string evaluation = Evaluation(report);
    if (c.refusal.empty()) {
      EXPECT_EQ(evaluation, "compiled") << report.dump(1);
    } else {
      EXPECT_EQ(evaluation.rfind("interpreted (not built: temporary folder ", 0), 0u) << evaluation;
      EXPECT_NE(evaluation.find("refused: " + c.refusal + ")"), std::string::npos) << evaluation;
    }
    EXPECT_EQ(report["writes"], first["writes"]);
    if (!c.refusal.empty()) {
      EXPECT_NE(errText_.find("refused: " + c.refusal + "\n"), std::string::npos) << errText_;
    } else {
      EXPECT_EQ(errText_.find("refused"), std::string::npos) << errText_;
    }
    if (c.otherOwner) {
      ASSERT_EQ(chown(c.folder.c_str(), geteuid(), getegid()), 0);
    }
    chmod(c.folder.c_str(), 0700);
  }
}

// XDG_CACHE_HOME that is no absolute path is not used: builds never land under the
// folder a run is started from, but in the home folder's cache.
TEST_F(BuildCache, ARelativeCacheHomeIsIgnored) {
  SavedVariable xdg("XDG_CACHE_HOME"), home("HOME");
  const std::string here = root_ + "/here", userHome = root_ + "/user";
  fs::create_directories(here);
  ASSERT_EQ(mkdir(userHome.c_str(), 0700), 0);
  setenv("XDG_CACHE_HOME", "relative-cache", 1);
  setenv("HOME", userHome.c_str(), 1);
  const fs::path oldFolder = fs::current_path();
  fs::current_path(here);
  const json report = RunInCache(Scene());
  fs::current_path(oldFolder);
  EXPECT_EQ(Evaluation(report), "compiled") << report.dump(1) << errText_;
  EXPECT_TRUE(fs::is_empty(here)) << "something was made under the current folder";
  bool built = false;
  for (const auto& entry : fs::recursive_directory_iterator(userHome + "/.cache/kvhost"))
    built = built || entry.path().filename() == "libkvKelvation_#0000000A.dll";
  EXPECT_TRUE(built);
}

// Under a mask that leaves new files writable by the group (systems with a private
// group per user), the build still makes its library and folders private, so the
// library loads and is reused; a cache made then is accepted as well.
TEST_F(BuildCache, AGroupWritableMaskStillGivesAReusedLibrary) {
  SavedVariable xdg("XDG_CACHE_HOME");
  setenv("XDG_CACHE_HOME", (root_ + "/made/under/mask").c_str(), 1);
  const mode_t oldMask = umask(002);
  const json first = Run(Scene());
  MarkBundle(Temp());
  const json second = Run(Scene());
  const json inCache = RunInCache(Scene());
  umask(oldMask);
  EXPECT_EQ(Evaluation(first), "compiled") << first.dump(1);
  EXPECT_EQ(Evaluation(second), "compiled") << second.dump(1);
  EXPECT_TRUE(Marked(Temp())) << "the library was built again";
  EXPECT_EQ(Evaluation(inCache), "compiled") << inCache.dump(1) << errText_;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    if (entry.is_symlink() || entry.path().filename() == "mark") continue;
    const fs::perms p = entry.status().permissions();
    const bool madeByBuild = entry.path().string().find(".bundle") != std::string::npos ||
                             entry.path().string().find("/made") != std::string::npos;
    if (madeByBuild) {
      EXPECT_EQ(p & (fs::perms::group_write | fs::perms::others_write), fs::perms::none) << entry.path();
    }
  }
}

// A library that cannot be had leaves the run interpreted, and what the run saves
// keeps the Compile option as the scene had it.
TEST_F(BuildCache, AFailedBuildKeepsTheCompileOptionOfTheSavedScene) {
  SavedVariable compiler("KV_COMPILER");
  setenv("KV_COMPILER", Script("failing-c++", "[ \"$1\" = --version ] && exec c++ --version\nexit 1").c_str(), 1);
  const json report = Run(Scene(), {"--save"});
  EXPECT_EQ(Evaluation(report), "interpreted") << report.dump(1);
  EXPECT_TRUE(HasLine(report, "KV: CompileDLL: error while compiling"));
  std::ifstream in(root_ + "/scene.json");
  const json saved = json::parse(in, nullptr, false);
  ASSERT_FALSE(saved.is_discarded());
  bool found = false;
  for (const json& o : saved["objects"]) {
    if (!o.contains("instance")) continue;
    found = true;
    EXPECT_EQ(o["instance"]["readable"]["options"]["compile"], true) << o.dump(1);
  }
  EXPECT_TRUE(found) << saved.dump(1);
}

// A run that reuses its library starts no program: neither the build tool nor the
// compiler, not even to ask its version. A compiler rewritten in place, its size and
// times set back, is known for another all the same, and the library is built again.
TEST_F(BuildCache, AReusedLibraryStartsNoProgram) {
  const std::string home = root_ + "/home", started = root_ + "/started";
  fs::copy(home_, home, fs::copy_options::recursive);
  home_ = home;
  // The build tool and the compiler, each noting when it starts.
  const std::string tool = home + "/KVcompiler.app/Contents/kelvation2bundle";
  fs::rename(tool, tool + ".real");
  Script("tool", "echo tool >> '" + started + "'\nexec '" + tool + ".real' \"$@\"");
  fs::rename(root_ + "/tool", tool);
  const auto compilerText = [&](const char* mark) {
    return "# " + std::string(mark) + "\necho \"c++ $1\" >> '" + started + "'\nexec c++ \"$@\"";
  };
  SavedVariable compiler("KV_COMPILER");
  setenv("KV_COMPILER", Script("logging-c++", compilerText("a")).c_str(), 1);
  const auto starts = [&] {
    std::ifstream in(started);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };

  const json built = Run(Scene());
  ASSERT_EQ(Evaluation(built), "compiled") << built.dump(1);
  const std::vector<std::string> building = starts();
  EXPECT_EQ(std::count(building.begin(), building.end(), "tool"), 1);
  EXPECT_EQ(std::count(building.begin(), building.end(), "c++ --version"), 1)
      << "the build asked the compiler again what the run had asked";
  MarkBundle(Temp());
  for (int run = 0; run < 2; ++run) {
    const json reused = Run(Scene());
    EXPECT_EQ(Evaluation(reused), "compiled") << reused.dump(1);
    EXPECT_TRUE(Marked(Temp())) << "the library was built again";
    EXPECT_EQ(starts(), building) << "a run that reused its library started a program";
  }

  struct stat before {};
  const std::string script = root_ + "/logging-c++";
  ASSERT_EQ(stat(script.c_str(), &before), 0);
  Script("logging-c++", compilerText("b"));
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, script.c_str(), times, 0), 0);
  const json rebuilt = Run(Scene());
  EXPECT_EQ(Evaluation(rebuilt), "compiled") << rebuilt.dump(1);
  EXPECT_FALSE(Marked(Temp())) << "a compiler rewritten in place was taken for the same";
  EXPECT_EQ(rebuilt["writes"], built["writes"]);
}

// The compiler runs with the build's own environment: include, library and program
// paths, dependency output and the language of the caller never reach it, nor the
// caller's PATH.
TEST_F(BuildCache, TheBuildGetsNoneOfTheCallersCompilerVariables) {
  const std::string seen = root_ + "/environment";
  SavedVariable compiler("KV_COMPILER"), path("PATH");
  setenv("KV_COMPILER", Script("env-c++", "env >> '" + seen + "'\nexec c++ \"$@\"").c_str(), 1);
  const std::vector<std::string> names = {"CPLUS_INCLUDE_PATH",  "CPATH",        "C_INCLUDE_PATH",
                                          "GCC_EXEC_PREFIX",     "LIBRARY_PATH", "COMPILER_PATH",
                                          "DEPENDENCIES_OUTPUT", "LC_MESSAGES"};
  std::deque<SavedVariable> saved;
  for (const std::string& name : names) {
    saved.emplace_back(name.c_str());
    setenv(name.c_str(), name == "DEPENDENCIES_OUTPUT" ? (root_ + "/deps.d").c_str() : (root_ + "/planted").c_str(), 1);
  }
  saved.emplace_back("LANG");
  saved.emplace_back("LC_ALL");
  setenv("LANG", "de_DE.UTF-8", 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
  const std::string planted = root_ + "/planted-bin";
  setenv("PATH", (".::" + planted + ":" + oldPath).c_str(), 1);

  const json report = Run(Scene());
  EXPECT_EQ(Evaluation(report), "compiled") << report.dump(1);
  std::ifstream in(seen);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_FALSE(lines.empty()) << "the compiler never ran";
  for (const std::string& line : lines) {
    for (const std::string& name : names) EXPECT_NE(line.rfind(name + "=", 0), 0u) << line;
    if (line.rfind("LANG=", 0) == 0 || line.rfind("LC_ALL=", 0) == 0) {
      EXPECT_EQ(line.substr(line.find('=')), "=C") << line;
    }
    if (line.rfind("PATH=", 0) == 0) {
      std::istringstream entries(line.substr(5));
      for (std::string entry; std::getline(entries, entry, ':');) {
        EXPECT_EQ(entry.rfind('/', 0), 0u) << "a relative or empty entry reached the compiler: " << line;
        EXPECT_NE(entry, planted) << "the caller's PATH reached the compiler: " << line;
      }
    }
  }
  EXPECT_FALSE(fs::exists(root_ + "/deps.d")) << "the compiler followed the caller's DEPENDENCIES_OUTPUT";
}

// The cache root reached through symbolic links: each link on the way must be the
// user's own (or the system's) and lie in a folder no other user may change, else one
// line refuses the folder and the run interprets; once taken, builds get the folder
// the links lead to, never the links.
TEST_F(BuildCache, LinksOnTheWayToTheCacheAreCheckedAndResolvedOnce) {
  SavedVariable xdg("XDG_CACHE_HOME"), compilerVariable("KV_COMPILER");
  const std::string args = root_ + "/compiler-arguments";
  setenv("KV_COMPILER", Script("args-c++", "echo \"$*\" >> '" + args + "'\nexec c++ \"$@\"").c_str(), 1);
  const std::string real = root_ + "/real", links = root_ + "/links";
  struct Case {
    const char* name;
    mode_t linksMode;     // of the folder the link lies in
    bool otherOwner;      // of the link
    std::string refusal;  // "" when the run compiles
  } cases[] = {
      {"own link in a private folder", 0700, false, ""},
      {"own link in a sticky folder open to all", 01777, false, ""},
      {"another user's link in a sticky folder open to all", 01777, true,
       links + "/kvhost: it is a symbolic link of another user"},
      {"own link in a folder open to all", 0777, false,
       links + "/kvhost: it is a symbolic link in a folder others may change (" + links + ": others may change it)"},
      {"own link in a folder the group may write", 0770, false,
       links + "/kvhost: it is a symbolic link in a folder others may change (" + links + ": others may change it)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.otherOwner && geteuid() != 0) continue;
    fs::remove_all(real);
    fs::remove_all(links);
    fs::remove(args);
    ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(links.c_str(), 0700), 0);
    ASSERT_EQ(symlink(real.c_str(), (links + "/kvhost").c_str()), 0);
    if (c.otherOwner) {
      ASSERT_EQ(lchown((links + "/kvhost").c_str(), kOtherUser, kOtherUser), 0);
    }
    ASSERT_EQ(chmod(links.c_str(), c.linksMode), 0);
    setenv("XDG_CACHE_HOME", links.c_str(), 1);
    const json report = RunInCache(Scene());
    const std::string evaluation = Evaluation(report);
    EXPECT_EQ(evaluation.substr(0, evaluation.find(' ')), c.refusal.empty() ? "compiled" : "interpreted")
        << report.dump(1) << errText_;
    if (!c.refusal.empty()) {
      EXPECT_NE(errText_.find("kvhost: temporary folder " + links + "/kvhost/"), std::string::npos) << errText_;
      EXPECT_NE(errText_.find(" refused: " + c.refusal + "\n"), std::string::npos) << errText_;
      EXPECT_TRUE(fs::is_empty(real)) << "something was made through a refused link";
      continue;
    }
    EXPECT_EQ(errText_.find("refused"), std::string::npos) << errText_;
    std::ifstream in(args);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find(real + "/"), std::string::npos) << all;
    EXPECT_EQ(all.find(links + "/"), std::string::npos) << "a build step was handed the link: " << all;
  }
}

// The build lock of a library is waited for a bounded time, with a line that names
// who holds it; a holder stopped with Ctrl-Z keeps no run waiting for ever.
TEST_F(BuildCache, ARunWaitsForTheBuildLockOnlySoLong) {
  ASSERT_EQ(mkdir(Temp().c_str(), 0700), 0);
  std::ofstream(root_ + "/prefs/Kelvane.preferences") << "BuildLockWait 1\n";
  const std::string lockPath = Temp() + "/.Kelvation_#0000000A.lock";
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    platform::FileLock lock(lockPath, 0);
    raise(SIGSTOP);
    _exit(lock.held() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, WUNTRACED), holder);
  ASSERT_TRUE(WIFSTOPPED(status));

  const auto start = std::chrono::steady_clock::now();
  const json waited = Run(Scene());
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  kill(holder, SIGKILL);
  waitpid(holder, &status, 0);
  EXPECT_EQ(Evaluation(waited), "interpreted") << waited.dump(1);
  const std::string who = "process " + std::to_string(holder);
  EXPECT_TRUE(HasLine(waited, "KV: translateToCpp: waiting up to 1 seconds for " + who))
      << waited["diagnostics"].dump(1);
  EXPECT_TRUE(HasLine(waited, "KV: translateToCpp: " + who)) << waited["diagnostics"].dump(1);
  // Without --debug the user reads one line saying whom the run waits for.
  const std::string waitLine = "kvhost: waiting up to 1 seconds for " + who;
  const size_t at = errText_.find(waitLine);
  EXPECT_NE(at, std::string::npos) << errText_;
  EXPECT_EQ(errText_.find("kvhost: waiting", at + 1), std::string::npos) << errText_;
  EXPECT_GE(seconds, 1.0);
  EXPECT_LT(seconds, 15.0);

  // Once the holder has gone, the next run builds.
  const json built = Run(Scene());
  EXPECT_EQ(Evaluation(built), "compiled") << built.dump(1);
  EXPECT_EQ(built["writes"], waited["writes"]);
  EXPECT_FALSE(HasLine(built, "KV: translateToCpp: waiting"));
}

// A build whose run is asked to stop (SIGTERM, SIGHUP, SIGINT) ends with its compiler,
// and its unfinished folder is removed.
TEST_F(BuildCache, AStoppedRunEndsItsBuildAndLeavesNoWorkFolder) {
  SavedVariable compiler("KV_COMPILER");
  const std::string pidFile = root_ + "/compiler.pid";
  setenv("KV_COMPILER",
         Script("slow-c++", "[ \"$1\" = --version ] && exec c++ --version\necho $$ > '" + pidFile +
                                ".tmp'\nmv '" + pidFile + ".tmp' '" + pidFile + "'\nsleep 60\nexit 1")
             .c_str(),
         1);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    fs::remove(pidFile);
    const std::string temp = root_ + "/t" + std::to_string(signal);
    const pid_t run = fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
      std::vector<std::string> all = Arguments(SceneFile(Scene()), temp);
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      std::FILE* sink = std::fopen("/dev/null", "w");
      _exit(host::KvhostMain(int(argv.size()), argv.data(), sink, sink));
    }
    pid_t compilerPid = 0;
    build_time_out::PollUntil([&] {
      std::ifstream(pidFile) >> compilerPid;
      return compilerPid > 0;
    });
    ASSERT_GT(compilerPid, 0) << "the compiler never started";
    kill(run, signal);
    int status = 0;
    pid_t ended = 0;
    build_time_out::PollUntil([&] {
      ended = waitpid(run, &status, WNOHANG);
      return ended != 0;
    });
    if (ended == 0) {
      kill(run, SIGKILL);
      waitpid(run, &status, 0);
      ADD_FAILURE() << "the run did not end";
    }
    const bool gone = build_time_out::PollUntil([&] { return kill(compilerPid, 0) != 0 && errno == ESRCH; });
    EXPECT_TRUE(gone) << "the compiler outlived its run";
    for (const auto& entry : fs::directory_iterator(temp))
      EXPECT_EQ(entry.path().filename().string().find("Kelvation_#0000000A.bundle."), std::string::npos)
          << entry.path() << " was left behind";
  }
}

}  // namespace
