// The compiler package: builds from a pair of generated files, failing builds with
// readable logs, the time-out, and calls it must refuse.
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "package_fixture.h"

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
  ASSERT_EQ(build(0, ""), 0) << compilerLog();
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
  EXPECT_NE(compilerLog().find("could not be started"), std::string::npos) << compilerLog();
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
    bool gone = false;
    for (int i = 0; i < 400 && !gone; ++i) {
      gone = kill(pid, 0) != 0 && errno == ESRCH;
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(gone) << which << " process " << pid << " outlived the time-out";
  }
}

TEST_F(PackageBuild, RefusesCallsItCannotServe) {
  writePair(MakeGeneratedPair({}, "", kDigest));
  EXPECT_NE(build(0, "libkvKelvation_#0000002A.dll", 2), 0) << "another call version";
  EXPECT_NE(build(0, "../escape.dll"), 0) << "a library name with a folder part";
  EXPECT_NE(build(0, "library.so"), 0) << "a library name of another kind";
  EXPECT_FALSE(std::filesystem::exists(folder_ + "escape.dll"));

  std::vector<std::string> texts = {tool_, folder_};
  std::vector<char*> shortList = {texts[0].data(), texts[1].data(), nullptr};
  EXPECT_NE(callCompiler_(3, shortList.data(), tool_.c_str(), 0), 0) << "a list without base name";
  EXPECT_NE(callCompiler_(3, nullptr, tool_.c_str(), 0), 0);
}

}  // namespace
}  // namespace package_test
