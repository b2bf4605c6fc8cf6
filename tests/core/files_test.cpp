// Whole-file reads and replacements on a real folder: links, modes, odd file kinds,
// and a write refused half-way by a file-size limit.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Builds the options the tests pass: throughLink says whether a symbolic link at the path is
// written through to its target or replaced itself, and newFileMode (0600 unless given) is the
// mode a file gets only when none exists yet.
platform::ReplaceOptions Options(bool throughLink, mode_t newFileMode = 0600) {
  platform::ReplaceOptions o;
  o.throughLink = throughLink;
  o.newFileMode = newFileMode;
  return o;
}

class Files : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  // Sorted names of everything in the folder, so a leftover temporary file would show up against
  // the fixed lists the tests expect.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Keeps only the permission bits (07777) so the file-type bits of st_mode never enter a
  // comparison; 0 when stat fails.
  static mode_t Mode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }

  // Declared before folder_, so the folder exists when folder_ is initialised from its path.
  test_support::TempFolder temp_;
  const std::string folder_ = temp_.path();
};

TEST_F(Files, ReplacingKeepsTheModeOrGivesANewFileItsOwn) {
  Write(Path("old"), "before");
  chmod(Path("old").c_str(), 0640);
  std::string error;
  ASSERT_TRUE(platform::ReplaceFile(Path("old"), "after", Options(false, 0644), &error)) << error;
  EXPECT_EQ(Read(Path("old")), "after");
  // The existing file keeps its 0640 although 0644 was asked for; the asked mode goes only to a
  // file that did not exist.
  EXPECT_EQ(Mode(Path("old")), 0640u);

  ASSERT_TRUE(platform::ReplaceFile(Path("new"), "fresh", Options(false, 0600), &error)) << error;
  EXPECT_EQ(Mode(Path("new")), 0600u);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"new", "old"})) << "no temporary file is left";
}

TEST_F(Files, ALinkIsReplacedOrWrittenThroughAsAsked) {
  Write(Path("target"), "target");
  fs::create_symlink("target", Path("link"));
  std::string error;
  ASSERT_TRUE(platform::ReplaceFile(Path("link"), "through", Options(true), &error)) << error;
  EXPECT_TRUE(fs::is_symlink(Path("link")));
  EXPECT_EQ(Read(Path("target")), "through");

  // Without throughLink the link itself becomes a regular file, made with the default mode 0600.
  ASSERT_TRUE(platform::ReplaceFile(Path("link"), "own", Options(false), &error)) << error;
  EXPECT_FALSE(fs::is_symlink(Path("link"))) << "the link itself was replaced";
  EXPECT_EQ(Read(Path("link")), "own");
  EXPECT_EQ(Read(Path("target")), "through") << "what the link named is untouched";
  EXPECT_EQ(Mode(Path("link")), 0600u);
}

TEST_F(Files, AWriteCutShortByAFileSizeLimitLeavesTheOldFile) {
  const std::string old(200, 'o');
  Write(Path("prefs"), old);
  // The size limit and the ignored signal are set only in the child, so the test process itself
  // keeps writing freely.
  const pid_t pid = fork();
  if (pid == 0) {
    // With SIGXFSZ ignored, the over-limit write returns an error that ReplaceFile can report
    // instead of the process being ended.
    signal(SIGXFSZ, SIG_IGN);
    // A 100-byte limit: the existing 200 bytes were written before it, and the 300 new bytes
    // cannot fit.
    rlimit r{100, 100};
    setrlimit(RLIMIT_FSIZE, &r);
    std::string error;
    const bool done = platform::ReplaceFile(Path("prefs"), std::string(300, 'n'), Options(false), &error);
    // _exit ends the child without running destructors, so its copy of the fixture does not remove
    // the folder; status 0 means the write failed with the expected text.
    _exit(!done && error == "File too large" ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write fails and says why";
  EXPECT_EQ(Read(Path("prefs")), old);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"prefs"}));
}

TEST_F(Files, OnlyARegularFileOfAllowedSizeIsRead) {
  Write(Path("small"), "12345");
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  // The size limit is inclusive: five bytes pass a limit of 5 and fail one of 4; /dev/zero stands
  // for a device, and every failure leaves the content empty.
  const struct {
    std::string path;
    uint64_t max;
    bool ok;
    std::string error;
  } cases[] = {
      {Path("small"), 5, true, ""},
      {Path("small"), 4, false, "is larger than 4 bytes"},
      {folder_, 100, false, "is a folder"},
      {Path("pipe"), 100, false, "is no regular file (a pipe, a device or a socket)"},
      {"/dev/zero", 100, false, "is no regular file (a pipe, a device or a socket)"},
      {Path("missing"), 100, false, std::string("cannot be opened: ") + std::strerror(ENOENT)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string content, error;
    EXPECT_EQ(platform::ReadRegularFile(c.path, c.max, &content, &error), c.ok);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(content, c.ok ? "12345" : "");
  }
}

TEST_F(Files, APrivateFolderIsMadeForTheUserAlone) {
  std::string error;
  ASSERT_TRUE(platform::MakePrivateFolder(Path("a/b/prefs/"), &error)) << error;
  EXPECT_EQ(Mode(Path("a/b/prefs")), 0700u);
  Write(Path("file"), "");
  EXPECT_FALSE(platform::MakePrivateFolder(Path("file"), &error));
  EXPECT_EQ(error, "is no folder");
}

}  // namespace
