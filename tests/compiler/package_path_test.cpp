// Path forms for the compiler package and where libraries may be loaded from.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/compile/compiler_package.h"
#include "platform/private_path.h"
#include "platform/spawn.h"
#include "tests/host/host_test_support.h"
#include "tests/temp_folder.h"

namespace {

// Expected mapping: a drive letter "X:" becomes "/cygdrive/X", backslashes become slashes, and
// blanks are escaped with a backslash. A bare leading colon still yields "/cygdrive/", and an
// empty input stays empty.
TEST(ConvertCygwinPath, DriveLettersBlanksAndBackslashes) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\Program Files\\Host\\", "/cygdrive/C/Program\\ Files/Host/"},
      {"D:\\a b\\c", "/cygdrive/D/a\\ b/c"},
      {"sub\\name", "sub/name"},
      {"x:\\", "/cygdrive/x/"},
      {":a", "/cygdrive/a"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // dest starts zeroed because convertCygwinPath appends to the string already in dest, as the
    // next test shows.
    char dest[1000] = {};
    convertCygwinPath(c.in, dest);
    EXPECT_STREQ(dest, c.out) << c.in;
  }
}

TEST(ConvertCygwinPath, AppendsAndStaysWithinItsBuffer) {
  char dest[1000] = {};
  std::strcpy(dest, "pre/");
  convertCygwinPath("a\\b", dest);
  EXPECT_STREQ(dest, "pre/a/b");

  std::memset(dest, 0, sizeof dest);
  // 1500 blanks would grow to 3000 characters once each is escaped, so the output must stop at 999
  // and leave the last byte of the 1000-byte buffer for the terminator.
  const std::string longPath(1500, ' ');
  convertCygwinPath(longPath.c_str(), dest);
  EXPECT_EQ(std::strlen(dest), 999u);
}

TEST(PrivateToUser, OnlyFoldersOthersCannotWrite) {
  namespace fs = std::filesystem;
  const test_support::TempFolder temp;
  const std::string root = temp.path();
  fs::create_directories(root + "/b.bundle/Contents/Windows");
  const std::string lib = root + "/b.bundle/Contents/Windows/lib.dll";
  std::ofstream(lib) << "x";
  chmod(lib.c_str(), 0644);

  // A root with a trailing slash is accepted. The library is 0644: readable by others but writable
  // only by its owner.
  EXPECT_TRUE(platform::PrivateToUser(root + "/", lib));
  EXPECT_FALSE(platform::PrivateToUser(root, root + "/b.bundle/Contents/Windows/missing.dll"));
  // The ".." path is refused even though it resolves to the same library file.
  EXPECT_FALSE(platform::PrivateToUser(root, root + "/b.bundle/../b.bundle/Contents/Windows/lib.dll"));
  EXPECT_FALSE(platform::PrivateToUser(root + "/b.bundle", lib + "x"));
  // "/tmpx" only shares a prefix with "/tmp", so the root must match up to a path separator and
  // not merely as text.
  EXPECT_FALSE(platform::PrivateToUser("/tmp", "/tmpx/lib.dll"));

  // A world-writable folder between the root and the file is enough to refuse. It goes back to
  // 0755 so that the link check below fails only because of the link.
  chmod((root + "/b.bundle/Contents").c_str(), 0777);
  EXPECT_FALSE(platform::PrivateToUser(root, lib));
  chmod((root + "/b.bundle/Contents").c_str(), 0755);

  fs::create_symlink(root + "/b.bundle", root + "/link.bundle");
  EXPECT_FALSE(platform::PrivateToUser(root, root + "/link.bundle/Contents/Windows/lib.dll"));
}

// A user id that is not this process's, for files "of another user" (root only).
constexpr uid_t kOtherUser = 4242;

// The same checks as PrivateToUser, made on what is opened.
TEST(OpenPrivateFile, OpensOnlyWhatNoOtherUserCouldHavePutThere) {
  namespace fs = std::filesystem;
  // OpenPrivateFile returns a descriptor of at least 0 on success, or a negative value with the
  // reason in why. For accepted cases c.why is "", and find("") always matches, so only the
  // descriptor is really checked.
  host_test::TempFolder temp;
  const std::string root = temp.path();
  fs::create_directories(root + "/b.bundle/Contents/Windows");
  const std::string lib = root + "/b.bundle/Contents/Windows/lib.dll";
  std::ofstream(lib) << "x";
  chmod(lib.c_str(), 0700);
  struct Case {
    const char* name;
    std::string file;
    const char* why;  // "" when it opens
  };
  const std::vector<Case> plain = {
      {"own file", lib, ""},
      {"root with a slash", lib, ""},
      {"missing", root + "/b.bundle/Contents/Windows/missing.dll", "No such file"},
      {"dot-dot", root + "/b.bundle/../b.bundle/Contents/Windows/lib.dll", "no plain path"},
      {"outside", root + "x/lib.dll", "lies outside"},
      {"a folder", root + "/b.bundle/Contents/Windows", "no regular file"},
  };
  for (const Case& c : plain) {
    std::string why;
    // The case name picks a root with a trailing slash, so the same file is also tried under
    // "root/".
    const int fd = platform::OpenPrivateFile(std::string(c.name) == "root with a slash" ? root + "/" : root, c.file, &why);
    // Each opened descriptor is closed so that no case leaves it open for the next.
    if (fd >= 0) close(fd);
    EXPECT_EQ(fd >= 0, *c.why == '\0') << c.name << ": " << why;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
  }

  // What a change of modes or owners, or a link, does to the same file.
  struct Change {
    const char* name;
    std::string path;  // chmod/chown target
    mode_t mode;
    bool otherOwner;
    const char* why;
  };
  // A group or other write bit on the library or on any folder up to the root refuses. So does
  // ownership by another user, even at 0700. Mode 0755 on the library passes, since read and
  // execute rights for others do not let them change it.
  const std::vector<Change> changes = {
      {"library writable by the group", lib, 0720, false, "others may change it"},
      {"library writable by others", lib, 0702, false, "others may change it"},
      {"library readable by all", lib, 0755, false, ""},
      {"folder writable by others", root + "/b.bundle/Contents", 0777, false, "others may change it"},
      {"top folder writable by the group", root, 0770, false, "others may change it"},
      {"library of another user", lib, 0700, true, "another user"},
      {"folder of another user", root + "/b.bundle", 0700, true, "another user"},
  };
  for (const Change& c : changes) {
    // chown to another user needs root, so those cases run only when the effective user id is 0.
    if (c.otherOwner && geteuid() != 0) continue;
    // The mode and owner are saved and put back after each case so that the cases stay
    // independent. The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops
    // the file-type bits from st_mode.
    struct stat before {};
    ASSERT_EQ(stat(c.path.c_str(), &before), 0);
    ASSERT_EQ(chmod(c.path.c_str(), c.mode), 0);
    if (c.otherOwner) {
      ASSERT_EQ(chown(c.path.c_str(), kOtherUser, kOtherUser), 0);
    }
    std::string why;
    const int fd = platform::OpenPrivateFile(root, lib, &why);
    if (fd >= 0) close(fd);
    EXPECT_EQ(fd >= 0, *c.why == '\0') << c.name << ": " << why;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    if (c.otherOwner) {
      ASSERT_EQ(chown(c.path.c_str(), before.st_uid, before.st_gid), 0);
    }
    chmod(c.path.c_str(), before.st_mode & 07777);
  }

  // A folder link inside the path and a link as the final file are both refused.
  fs::create_directory_symlink(root + "/b.bundle", root + "/link.bundle");
  std::string why;
  EXPECT_LT(platform::OpenPrivateFile(root, root + "/link.bundle/Contents/Windows/lib.dll", &why), 0);
  fs::create_symlink(lib, root + "/b.bundle/Contents/Windows/link.dll");
  EXPECT_LT(platform::OpenPrivateFile(root, root + "/b.bundle/Contents/Windows/link.dll", &why), 0);
}

// Folders above a private folder: each up to the home folder must be closed to others
// (root's own folders and sticky shared ones such as /tmp pass).
TEST(PrivateFolderChain, EveryFolderAboveUpToHomeIsClosedToOthers) {
  host_test::TempFolder temp;
  // The chain is home/.cache/kvhost/s, all 0700, with HOME pointed at the temporary home so the
  // check stops there.
  const std::string home = temp / "home", cache = home + "/.cache", root = cache + "/kvhost", scene = root + "/s";
  std::filesystem::create_directories(scene);
  for (const std::string& f : {home, cache, root, scene}) chmod(f.c_str(), 0700);
  const char* savedHome = std::getenv("HOME");
  const std::string oldHome = savedHome != nullptr ? savedHome : "";
  setenv("HOME", home.c_str(), 1);

  struct Case {
    const char* name;
    std::string folder;  // changed for the case
    mode_t mode;
    bool otherOwner;
    const char* why;  // "" when accepted; else the folder's name and this
  };
  // A sticky folder open to all passes when it lies above the checked folder, but not as the
  // checked folder itself. A folder of another user is refused even when it is private. Each
  // reason names the folder's last part.
  const std::vector<Case> cases = {
      {"all private", scene, 0700, false, ""},
      {"readable by all", root, 0755, false, ""},
      {"cache root of another user, open to all", root, 0777, true, "kvhost: it belongs to another user"},
      {"cache root of another user", root, 0700, true, "kvhost: it belongs to another user"},
      {"cache root writable by the group", root, 0770, false, "kvhost: others may change it"},
      {"cache root writable by others", root, 0703, false, "kvhost: others may change it"},
      {"cache root sticky and open to all", root, 01777, false, ""},
      {"the folder itself sticky and open", scene, 01777, false, "/s: others may change it"},
      {"folder above writable by the group", cache, 0770, false, ".cache: others may change it"},
      {"home writable by others", home, 0757, false, "home: others may change it"},
      // Above the home folder nothing is asked.
      {"above home open to all", temp.path(), 0777, false, ""},
  };
  for (const Case& c : cases) {
    if (c.otherOwner && geteuid() != 0) continue;
    chmod(c.folder.c_str(), c.mode);
    if (c.otherOwner) {
      ASSERT_EQ(chown(c.folder.c_str(), kOtherUser, kOtherUser), 0);
    }
    std::string why;
    EXPECT_EQ(platform::PrivateFolderChain(scene, &why), *c.why == '\0') << c.name << ": " << why;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    if (c.otherOwner) {
      ASSERT_EQ(chown(c.folder.c_str(), geteuid(), getegid()), 0);
    }
    chmod(c.folder.c_str(), c.folder == temp.path() ? 0700 : 0700);
  }

  // Outside the home folder every folder up to "/" counts.
  setenv("HOME", scene.c_str(), 1);
  // With HOME moved to scene, root lies outside the home folder, so every folder up to "/" counts.
  // The world-writable temp folder must then be named in the reason.
  chmod(temp.path().c_str(), 0777);
  std::string why;
  EXPECT_FALSE(platform::PrivateFolderChain(root, &why));
  EXPECT_NE(why.find(temp.path() + ": others may change it"), std::string::npos) << why;
  // Once the temp folder is closed again, the same chain passes.
  chmod(temp.path().c_str(), 0700);
  EXPECT_TRUE(platform::PrivateFolderChain(root, &why)) << why;

  // A symbolic link as the folder asked about is refused, and the reason says so.
  std::filesystem::create_directory_symlink(scene, temp / "link");
  EXPECT_FALSE(platform::PrivateFolderChain(temp / "link", &why));
  EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
  // HOME is restored, or unset if it was not set when the test began.
  if (savedHome != nullptr) setenv("HOME", oldHome.c_str(), 1); else unsetenv("HOME");
}

// A build's compiler is found by an absolute path: a "." or an empty entry of PATH
// (the current folder) is never searched, and a relative name is refused.
TEST(ResolveProgramPath, OnlyAbsoluteFoldersOfPathAreSearched) {
  host_test::TempFolder temp;
  const std::string bin = temp / "bin";
  std::filesystem::create_directories(bin);
  // Both tools are executable and plain is not. The current folder becomes temp, so a search of
  // "." or of the relative "bin" would find a tool; the cases expect those searches to be refused.
  for (const std::string& f : {temp / "tool", bin + "/tool"}) {
    std::ofstream(f) << "#!/bin/sh\n";
    chmod(f.c_str(), 0700);
  }
  std::ofstream(bin + "/plain") << "not executable";
  chmod((bin + "/plain").c_str(), 0600);
  const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  const std::string oldFolder = std::filesystem::current_path().string();
  std::filesystem::current_path(temp.path());

  struct Case {
    const char* path;
    const char* name;
    std::string found;  // "" when refused
  };
  // "BIN" and "ABS" stand for the absolute bin folder and temp/tool. For ".:BIN" the tool in bin
  // is found even though "./tool" exists and comes first. A relative name containing a slash is
  // refused, and an absolute name is accepted with an empty PATH.
  const std::vector<Case> cases = {
      {".:BIN", "tool", bin + "/tool"},
      {":BIN", "tool", bin + "/tool"},
      {"BIN:", "tool", bin + "/tool"},
      {".", "tool", ""},
      {"", "tool", ""},
      {"bin", "tool", ""},
      {"./bin:.", "tool", ""},
      {"BIN/", "tool", bin + "/tool"},
      {"BIN", "plain", ""},
      {"BIN", "./tool", ""},
      {"BIN", "bin/tool", ""},
      {"", "ABS", temp / "tool"},
      {"BIN", "", ""},
  };
  for (const Case& c : cases) {
    std::string path = c.path, name = c.name;
    for (std::string* text : {&path, &name}) {
      for (const char* mark : {"BIN", "ABS"}) {
        // Both marks are three letters long, hence the replaced length of 3. Only the first
        // occurrence of each mark is replaced.
        if (const size_t at = text->find(mark); at != std::string::npos)
          text->replace(at, 3, std::string(mark) == "BIN" ? bin : temp / "tool");
      }
    }
    setenv("PATH", path.c_str(), 1);
    std::string why;
    EXPECT_EQ(platform::ResolveProgramPath(name, &why), c.found) << "PATH=" << path << " name " << name;
    // why stays empty exactly when a program is found.
    EXPECT_EQ(why.empty(), !c.found.empty()) << why;
  }
  // PATH and the current folder are restored so that later tests see the process as it was.
  setenv("PATH", oldPath.c_str(), 1);
  std::filesystem::current_path(oldFolder);
}

}  // namespace
