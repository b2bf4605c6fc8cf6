// Path forms for the compiler package and where libraries may be loaded from.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "compiler/compiler_package.h"
#include "platform/private_path.h"
#include "tests/temp_folder.h"

namespace {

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

  EXPECT_TRUE(platform::PrivateToUser(root + "/", lib));
  EXPECT_FALSE(platform::PrivateToUser(root, root + "/b.bundle/Contents/Windows/missing.dll"));
  EXPECT_FALSE(platform::PrivateToUser(root, root + "/b.bundle/../b.bundle/Contents/Windows/lib.dll"));
  EXPECT_FALSE(platform::PrivateToUser(root + "/b.bundle", lib + "x"));
  EXPECT_FALSE(platform::PrivateToUser("/tmp", "/tmpx/lib.dll"));

  chmod((root + "/b.bundle/Contents").c_str(), 0777);
  EXPECT_FALSE(platform::PrivateToUser(root, lib));
  chmod((root + "/b.bundle/Contents").c_str(), 0755);

  fs::create_symlink(root + "/b.bundle", root + "/link.bundle");
  EXPECT_FALSE(platform::PrivateToUser(root, root + "/link.bundle/Contents/Windows/lib.dll"));
}

}  // namespace
