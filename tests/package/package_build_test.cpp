// The compiler package: builds from a pair of generated files, failing builds with
// readable logs, the time-out, and calls it must refuse.
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "package/build_recipe.h"
#include "package_fixture.h"
#include "platform/process_group.h"
#include "platform/spawn.h"
#include "tests/build_time_out.h"

namespace package_test {
namespace {

const unsigned char kDigest[16] = {0, 1, 2, 127, 128, 200, 255, 7, 8, 9, 10, 11, 12, 13, 14, 250};

NamedValueRec VectorRecord(double x, double y, double z) {
  NamedValueRec r{};
  r.type = 2;
  r.value[0] = x, r.value[1] = y, r.value[2] = z;
  r.channelType = int32_t(fourcc("CORD"));
  return r;
}

CalculatorDataRec Record(NamedValueRec* values, int32_t count, int32_t frame) {
  CalculatorDataRec c{};
  c.validID1 = kCalculatorValidID1;
  c.validID2 = kCalculatorValidID2;
  c.countSource = count;
  c.sourceValues = values;
  c.frame = frame;
  c.fps = 25;
  c.time = frame / 25.0;
  return c;
}

using PackageBuild = PackageTest;

TEST_F(PackageBuild, BuildsTheGeneratedPairIntoALibraryWithBothExports) {
  writePair(MakeGeneratedPair({{"ball.position", "indexed_vec"}}, "ball.position = vec(0,frame,0);", kDigest));
  ASSERT_EQ(build(), 0) << compilerLog() << linkerLog();

  ExpressionLibrary library(libraryPath());
  ASSERT_TRUE(library.loaded());
  EXPECT_EQ(std::memcmp(library.md5(), kDigest, 16), 0);
  EXPECT_EQ(library.md5()[16], 0);

  NamedValueRec value = VectorRecord(5, 5, 5);
  CalculatorDataRec record = Record(&value, 1, 7);
  EXPECT_EQ(library.run(record), 0);
  EXPECT_EQ(value.changed, 1);
  EXPECT_EQ(value.value[0], 0.0);
  EXPECT_EQ(value.value[1], 7.0);
  EXPECT_EQ(value.value[2], 0.0);

  // Only the source stays behind: the unit and its logs, no object file.
  EXPECT_FALSE(std::filesystem::exists(bundle() + "/Contents/" + base_ + ".o"));
  EXPECT_TRUE(std::filesystem::exists(bundle() + "/compiler_output.txt"));
  EXPECT_TRUE(std::filesystem::exists(bundle() + "/linker_output.txt"));
}

TEST_F(PackageBuild, WithoutALibraryNameTheBaseNameNamesTheLibrary) {
  writePair(MakeGeneratedPair({{"ball.position", "indexed_vec"}}, "ball.position = vec(1,2,3);", kDigest));
  ASSERT_EQ(build(build_time_out::kSeconds, ""), 0) << compilerLog();
  EXPECT_TRUE(std::filesystem::exists(libraryPath("libkvKelvation_#0000002A.dll")));
}

TEST_F(PackageBuild, ARebuildReplacesTheLibraryFileAndLeavesALoadedOneIntact) {
  writePair(MakeGeneratedPair({{"ball.position", "indexed_vec"}}, "ball.position = vec(1,0,0);", kDigest));
  ASSERT_EQ(build(), 0) << compilerLog();
  ExpressionLibrary first(libraryPath());
  ASSERT_TRUE(first.loaded());
  struct stat before {};
  ASSERT_EQ(stat(libraryPath().c_str(), &before), 0);

  writePair(MakeGeneratedPair({{"ball.position", "indexed_vec"}}, "ball.position = vec(2,0,0);", kDigest));
  ASSERT_EQ(build(), 0) << compilerLog();
  struct stat after {};
  ASSERT_EQ(stat(libraryPath().c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino) << "written in place over a loaded library";

  NamedValueRec value = VectorRecord(0, 0, 0);
  CalculatorDataRec record = Record(&value, 1, 0);
  EXPECT_EQ(first.run(record), 0);
  EXPECT_EQ(value.value[0], 1.0) << "the loaded library still runs its own code";
}

// A text the translation writes but whose kinds C++ refuses (a number stored in a
// vector source, which the interpreter reports as error 57) fails the build, and the
// log says where and why.
TEST_F(PackageBuild, AKindMismatchFailsWithAReadableCompilerLogAndNoLibrary) {
  writePair(MakeGeneratedPair({{"ball.position", "indexed_vec"}}, "ball.position = 5;", kDigest));
  EXPECT_NE(build(), 0);
  const std::string log = compilerLog();
  EXPECT_NE(log.find("kvSet"), std::string::npos) << log;
  EXPECT_NE(log.find(base_ + ".cpp:1"), std::string::npos) << "names the generated file and line: " << log;
  EXPECT_NE(linkerLog().find("Not linked"), std::string::npos) << linkerLog();
  EXPECT_FALSE(std::filesystem::exists(libraryPath()));
}

TEST_F(PackageBuild, MissingGeneratedFilesAreReportedInTheCompilerLog) {
  EXPECT_NE(build(), 0);
  EXPECT_NE(compilerLog().find("cannot both be read"), std::string::npos) << compilerLog();
}

TEST_F(PackageBuild, AMissingCompilerIsReportedInTheCompilerLog) {
  writePair(MakeGeneratedPair({}, "", kDigest));
  setenv("KV_COMPILER", (folder_ + "no-such-compiler").c_str(), 1);
  EXPECT_NE(build(), 0);
  EXPECT_NE(compilerLog().find("the compiler cannot be used: " + folder_ + "no-such-compiler is no executable file"),
            std::string::npos)
      << compilerLog();
  unsetenv("KV_COMPILER");
}

// A compiler that starts a child of its own and then hangs: the time-out must stop
// both, not only the build tool.
TEST_F(PackageBuild, TheTimeOutKillsTheWholeProcessGroup) {
  writePair(MakeGeneratedPair({}, "", kDigest));
  const std::string fake = folder_ + "hanging-compiler";
  const std::string pids = folder_ + "pids";
  {
    std::ofstream script(fake);
    script << "#!/bin/sh\n"
           << "sleep 300 &\n"
           << "echo $! > '" << pids << ".child'\n"
           << "echo $$ > '" << pids << ".self'\n"
           << "echo compiling\n"
           << "wait\n";
  }
  ASSERT_EQ(chmod(fake.c_str(), 0700), 0);
  setenv("KV_COMPILER", fake.c_str(), 1);

  EXPECT_EQ(build(2), 4);
  const std::string log = compilerLog();
  EXPECT_NE(log.find("time-out of 2 seconds"), std::string::npos) << log;

  for (const char* which : {".child", ".self"}) {
    const pid_t pid = std::atoi(ReadText(pids + which).c_str());
    if (pid <= 0) GTEST_SKIP() << "the fake compiler had not started its child when the time-out came";
    // SIGKILL is immediate, but the orphan is reaped by init: wait for it to go.
    const bool gone = build_time_out::PollUntil([&] { return kill(pid, 0) != 0 && errno == ESRCH; });
    EXPECT_TRUE(gone) << which << " process " << pid << " outlived the time-out";
  }
}

TEST_F(PackageBuild, RefusesCallsItCannotServe) {
  writePair(MakeGeneratedPair({}, "", kDigest));
  EXPECT_NE(build(build_time_out::kSeconds, "libkvKelvation_#0000002A.dll", 2), 0) << "another call version";
  EXPECT_NE(build(build_time_out::kSeconds, "../escape.dll"), 0) << "a library name with a folder part";
  EXPECT_NE(build(build_time_out::kSeconds, "library.so"), 0) << "a library name of another kind";
  EXPECT_FALSE(std::filesystem::exists(folder_ + "escape.dll"));

  std::vector<std::string> texts = {tool_, folder_};
  std::vector<char*> shortList = {texts[0].data(), texts[1].data(), nullptr};
  EXPECT_NE(callCompiler_(3, shortList.data(), tool_.c_str(), 0), 0) << "a list without base name";
  EXPECT_NE(callCompiler_(3, nullptr, tool_.c_str(), 0), 0);
}

// The key of what builds a library besides its generated files: the same for the
// same package, compiler and arguments, another when any of them changes.
TEST_F(PackageBuild, TheEnvironmentKeyCoversHeadersCompilerAndEachArgument) {
  std::string why;
  // A compiler that only says its version: the key does not run anything else.
  const std::string compiler = folder_ + "fake-c++";
  std::ofstream(compiler) << "#!/bin/sh\necho 'fake c++ 1.0'\n";
  chmod(compiler.c_str(), 0700);
  const std::vector<std::string> compile = kv_package::CompileArguments(package_, "UNIT", "OBJECT");
  const std::vector<std::string> link = kv_package::LinkArguments("TARGET", "OBJECT");
  auto key = [&](const std::string& package, const std::string& c, const std::vector<std::string>& compileArgs,
                 const std::vector<std::string>& linkArgs) {
    uint8_t k[16] = {};
    EXPECT_TRUE(kv_package::EnvironmentKey(package, c, "", true, compileArgs, linkArgs, k, &why)) << why;
    return std::string(reinterpret_cast<char*>(k), 16);
  };
  const std::string base = key(package_, compiler, compile, link);
  EXPECT_EQ(key(package_, compiler, compile, link), base);
  uint8_t given[16];
  ASSERT_TRUE(kv_package::EnvironmentKey(package_, compiler, "", true, given, &why)) << why;
  EXPECT_EQ(std::string(reinterpret_cast<char*>(given), 16), base) << "the package's own arguments";
  const std::string real = platform::ResolveProgramPath("c++", &why);
  ASSERT_FALSE(real.empty()) << why;
  EXPECT_NE(key(package_, real, compile, link), base) << "another compiler";

  // Each argument of either list, changed on its own.
  for (size_t i = 0; i < compile.size(); ++i) {
    std::vector<std::string> changed = compile;
    changed[i] += "x";
    EXPECT_NE(key(package_, compiler, changed, link), base) << "compile argument " << compile[i];
  }
  for (size_t i = 0; i < link.size(); ++i) {
    std::vector<std::string> changed = link;
    changed[i] += "x";
    EXPECT_NE(key(package_, compiler, compile, changed), base) << "link argument " << link[i];
  }
  std::vector<std::string> more = compile;
  more.push_back("-DX");
  EXPECT_NE(key(package_, compiler, more, link), base) << "an argument added";

  // A copy of the package's headers, then one header changed.
  const std::string copy = folder_ + "package";
  std::filesystem::create_directories(copy);
  std::filesystem::copy(package_, copy, std::filesystem::copy_options::recursive);
  EXPECT_EQ(key(copy, compiler, compile, link), base);
  std::ofstream(copy + "/KVruntime.h", std::ios::app) << " ";
  EXPECT_NE(key(copy, compiler, compile, link), base) << "a header changed";

  // The same compiler by another path; the same path saying another version.
  const std::string wrapper = folder_ + "wrapper";
  std::ofstream(wrapper) << "#!/bin/sh\nexec '" << compiler << "' \"$@\"\n";
  chmod(wrapper.c_str(), 0700);
  EXPECT_NE(key(package_, wrapper, compile, link), base) << "another path";
  std::ofstream(compiler) << "#!/bin/sh\necho 'fake c++ 1.1'\n";
  EXPECT_NE(key(package_, compiler, compile, link), base) << "another version";
  // The build's PATH is its own: the caller's is no part of what makes a library.
  std::ofstream(compiler) << "#!/bin/sh\necho 'fake c++ 1.0'\n";
  const std::string withPath = key(package_, compiler, compile, link);
  const char* path = std::getenv("PATH");
  const std::string oldPath = path != nullptr ? path : "";
  setenv("PATH", (folder_ + ":" + oldPath).c_str(), 1);
  const std::string otherPath = key(package_, compiler, compile, link);
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(otherPath, withPath) << "the caller's PATH changed the key";
  uint8_t k[16];
  EXPECT_FALSE(kv_package::EnvironmentKey(package_, "/bin/false", "", true, compile, link, k, &why));
  EXPECT_NE(why.find("--version failed"), std::string::npos) << why;
}

// A build runs with a PATH of the compiler's folder and the system's, and the C
// locale, whoever calls it.
TEST(BuildEnvironment, IsTheCompilersFolderTheSystemsAndTheCLocale) {
  struct Case {
    const char* compiler;
    std::string path;  // the PATH the build gets
  } cases[] = {
      {"/usr/bin/c++", "/usr/local/bin:/usr/bin:/bin"},
      {"/opt/cc/bin/g++", "/opt/cc/bin:/usr/local/bin:/usr/bin:/bin"},
      {"/c++", "/usr/local/bin:/usr/bin:/bin"},
      {"/odd:folder/c++", "/usr/local/bin:/usr/bin:/bin"},
  };
  // Whatever the caller's environment holds.
  const std::vector<std::pair<const char*, const char*>> caller = {
      {"PATH", ".:/elsewhere"},   {"CPLUS_INCLUDE_PATH", "/x"}, {"CPATH", "/x"},
      {"GCC_EXEC_PREFIX", "/x/"}, {"LANG", "de_DE.UTF-8"},      {"LC_ALL", "de_DE.UTF-8"}};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const auto& [name, value] : caller) {
    const char* old = std::getenv(name);
    saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value, 1);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.compiler);
    const std::vector<std::string> expected = {"PATH=" + c.path, "LANG=C", "LC_ALL=C"};
    EXPECT_EQ(kv_package::BuildEnvironment(c.compiler), expected);
  }
  for (const auto& [name, value] : saved) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
}

// What the compiler says of itself is asked once per compiler file and remembered
// beside the builds; a compiler rewritten in place is asked again even when its size
// and times are set back, and a remembered file others could have written is not
// believed.
TEST_F(PackageBuild, TheCompilerIsAskedAgainOnlyOnceItIsAnotherFile) {
  const std::string runs = folder_ + "runs", compiler = folder_ + "fake-c++", cache = folder_ + "cache/";
  ASSERT_EQ(mkdir(cache.c_str(), 0700), 0);
  const auto writeCompiler = [&](const char* version) {
    std::ofstream(compiler) << "#!/bin/sh\necho run >> '" << runs << "'\necho 'fake c++ " << version << "'\n";
    chmod(compiler.c_str(), 0700);
  };
  const auto asked = [&] {
    std::ifstream in(runs);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  };
  const auto key = [&] {
    uint8_t k[16] = {};
    std::string why;
    EXPECT_TRUE(kv_package::EnvironmentKey(package_, compiler, cache, true, k, &why)) << why;
    return std::string(reinterpret_cast<char*>(k), 16);
  };
  writeCompiler("1.0");
  const std::string first = key();
  EXPECT_EQ(asked(), 1);
  EXPECT_EQ(key(), first);
  EXPECT_EQ(asked(), 1) << "an unchanged compiler was asked again";

  // The same bytes but one, the same size, the old times.
  struct stat before {};
  ASSERT_EQ(stat(compiler.c_str(), &before), 0);
  writeCompiler("1.1");
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, compiler.c_str(), times, 0), 0);
  struct stat after {};
  ASSERT_EQ(stat(compiler.c_str(), &after), 0);
  ASSERT_EQ(after.st_size, before.st_size);
  const std::string rewritten = key();
  EXPECT_EQ(asked(), 2) << "a compiler rewritten in place was taken for the same";
  EXPECT_NE(rewritten, first);

  const std::string remembered = cache + ".compiler_versions";
  struct Case {
    const char* name;
    std::function<void()> spoil;
  } cases[] = {
      {"writable by others", [&] { chmod(remembered.c_str(), 0622); }},
      {"another user's", [&] { ASSERT_EQ(chown(remembered.c_str(), 4242, 4242), 0); }},
      {"a pipe", [&] { unlink(remembered.c_str()), mkfifo(remembered.c_str(), 0600); }},
      {"a link to a remembered file",
       [&] {
         std::filesystem::copy_file(remembered, folder_ + "elsewhere");
         unlink(remembered.c_str());
         symlink((folder_ + "elsewhere").c_str(), remembered.c_str());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "another user's" && geteuid() != 0) continue;
    c.spoil();
    const int before = asked();
    EXPECT_EQ(key(), rewritten);
    EXPECT_EQ(asked(), before + 1) << "the remembered file was believed";
    EXPECT_EQ(key(), rewritten);
    EXPECT_EQ(asked(), before + 1) << "nothing was remembered in its place";
  }
}

// What a build leaves: its folders and library closed to others whatever the mask,
// and no work folder of a build that was killed (one still in use stays).
TEST_F(PackageBuild, BuildsArePrivateUnderAnyMaskAndLeaveNoAbandonedFolders) {
  writePair(MakeGeneratedPair({}, "", kDigest));
  const std::string abandoned = bundle() + ".abc123", aside = bundle() + ".abc123.old", busy = bundle() + ".xyz789";
  const std::string other = folder_ + "Other.bundle.abc123";
  for (const std::string& f : {abandoned, aside, busy, other}) {
    std::filesystem::create_directories(f + "/Contents");
    std::ofstream(f + "/Contents/x") << "x";
  }
  const int busyFd = open(busy.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(busyFd, LOCK_EX), 0);

  const mode_t oldMask = umask(0);
  const int32_t result = build();
  umask(oldMask);
  ASSERT_EQ(result, 0) << compilerLog();
  close(busyFd);
  EXPECT_FALSE(std::filesystem::exists(abandoned));
  EXPECT_FALSE(std::filesystem::exists(aside));
  EXPECT_TRUE(std::filesystem::exists(busy)) << "a folder in use was removed";
  EXPECT_TRUE(std::filesystem::exists(other)) << "another name's folder was removed";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(bundle())) {
    struct stat st {};
    ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << entry.path();
  }
  struct stat st {};
  ASSERT_EQ(stat(bundle().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
}

// The build tool asked to stop: the compiler it runs ends, the unfinished folder goes.
TEST_F(PackageBuild, AStoppedBuildToolEndsItsCompilerAndRemovesItsFolder) {
  writePair(MakeGeneratedPair({}, "", kDigest));
  const std::string pidFile = folder_ + "compiler.pid";
  const std::string fake = folder_ + "slow-compiler";
  std::ofstream(fake) << "#!/bin/sh\n[ \"$1\" = --version ] && exec c++ --version\n"
                      << "sleep 60 &\necho $! > '" << pidFile << ".tmp'\nmv '" << pidFile << ".tmp' '" << pidFile
                      << "'\nwait\n";
  chmod(fake.c_str(), 0700);
  setenv("KV_COMPILER", fake.c_str(), 1);
  // As the package starts it: leading a process group of its own.
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    std::filesystem::remove(pidFile);
    const int32_t tool =
        platform::SpawnProgramGroup({tool_, folder_, base_, package_, "libkvKelvation_#0000002A.dll"}, "");
    ASSERT_GT(tool, 0);
    pid_t child = 0;
    build_time_out::PollUntil([&] {
      std::ifstream(pidFile) >> child;
      return child > 0;
    });
    ASSERT_GT(child, 0) << "the compiler never started";
    kill(tool, signal);
    const int32_t code = platform::WaitProgram(tool, build_time_out::kWaitMs);
    EXPECT_EQ(code, platform::kProgramFailed) << "ended by the signal";
    const bool gone = build_time_out::PollUntil([&] { return kill(child, 0) != 0 && errno == ESRCH; });
    EXPECT_TRUE(gone) << "the compiler's child outlived the build";
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      EXPECT_EQ(entry.path().filename().string().find(base_ + ".bundle."), std::string::npos) << entry.path();
    if (!gone) kill(child, SIGKILL);
  }
  unsetenv("KV_COMPILER");
}

}  // namespace
}  // namespace package_test
