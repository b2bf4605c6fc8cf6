// The core's wrappers of the host's EI_ functions, bound to the substitute host that
// this program exports: resource files from the home folder and file references whose
// extension is folded into the name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/host_link/host_exports.h"
#include "core/host_link/resource_file.h"
#include "core/host_link/file_refs.h"
#include "records/kv_types.h"
#include "host/host.h"
#include "tests/build_paths.h"

namespace {

host::Folders TestFolders() {
  host::Folders folders = host::DefaultFolders();
  folders.home = build_paths::Home();
  return folders;
}

std::string PathOf(EI_FileRef ref) {
  char path[1000];
  return EI_GetFilePathName(ref, path, sizeof path) == 0 ? std::string(path) : std::string("<none>");
}

TEST(BoundHostExports, ResourceFileComesFromTheHomeFolder) {
  host::Host h(TestFolders());
  for (const char* name : {"Kelvane.rsc", "Kelvane"}) {
    SCOPED_TRACE(name);
    EI_ResourceFile file = OpenResourceFile(name);
    ASSERT_NE(file, nullptr);
    EI_CloseResourceFile(file);
  }
  EXPECT_EQ(OpenResourceFile("NoSuchFile.rsc"), nullptr);
  EXPECT_EQ(OpenResourceFile("../Kelvane.rsc"), nullptr);
}

TEST(BoundHostExports, FixFileRefFoldsTheExtensionIntoTheName) {
  host::Host h(TestFolders());
  struct Case {
    const char* name;
    const char* extension;
    const char* folded;
  };
  for (const Case& c : {Case{"expr", "cpp", "expr.cpp"}, Case{"notes", "", "notes"}, Case{"a.b", "txt", "a.b.txt"}}) {
    SCOPED_TRACE(c.folded);
    EI_DirectoryRef dir = EI_GetTemporaryDirectory();
    ASSERT_NE(dir, nullptr);
    EI_FileRef ref = EI_MakeFileRef(dir, c.name, fourcc("????"), c.extension);
    ASSERT_NE(ref, nullptr);
    const std::string pathBefore = PathOf(ref);

    FixFileRef(&ref);

    char text[1000];
    ASSERT_EQ(EI_GetFileName(ref, text, sizeof text), 0);
    EXPECT_STREQ(text, c.folded);
    ASSERT_EQ(EI_GetFileRefExtension(ref, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(h.ei().files.Get(ref)->type, fourcc("TEXT"));
    EXPECT_EQ(PathOf(ref), pathBefore);  // the same file on disk
    EI_DestroyFileRef(ref);
    EI_DestroyDirectoryRef(dir);
  }
}

}  // namespace
