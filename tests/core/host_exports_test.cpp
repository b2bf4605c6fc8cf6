// Binding the host's exported functions by name; what a caller gets when the host
// lacks one. This test program exports no EI_ functions, so every one is missing.
#include "core/host_link/host_exports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host_link/host_export_binding.h"
#include "core/host_link/resource_file.h"
#include "core/host_link/file_refs.h"
#include "records/kv_types.h"
#include "tests/core/platform_capture.h"

// An export of this program, found by name the way the host's are.
extern "C" __attribute__((visibility("default"))) int32_t KVTestExportedProbe(int32_t x) { return x + 1; }

namespace {

using test_capture::DebugLines;
using Lines = std::vector<std::string>;

TEST(HostExportBinding, FindsAnExportOnceAndKeepsIt) {
  test_capture::CaptureScope capture;
  HostExport probe{"KVTestExportedProbe", nullptr, false};
  auto fn = BoundHostExport<int32_t (*)(int32_t)>(probe);
  ASSERT_EQ(fn, &KVTestExportedProbe);
  EXPECT_EQ(fn(41), 42);
  EXPECT_TRUE(probe.lookedUp);
  probe.name = "EI_NoSuchFunction";  // a second use never looks again
  EXPECT_EQ(BoundHostExport<int32_t (*)(int32_t)>(probe), &KVTestExportedProbe);
  EXPECT_TRUE(DebugLines().empty());
}

TEST(HostExportBinding, MissingExportIsReportedOnce) {
  test_capture::CaptureScope capture;
  HostExport missing{"EI_NotExportedByAnyHost", nullptr, false};
  EXPECT_EQ(HostExportAddress(missing), nullptr);
  EXPECT_EQ(HostExportAddress(missing), nullptr);
  EXPECT_EQ(DebugLines(), (Lines{"KV: host function EI_NotExportedByAnyHost is missing; its calls fail"}));
}

// Each wrapper of a missing export fails in the way its callers can test, and leaves
// no stale text or count behind.
TEST(HostExports, MissingExportsFailCleanly) {
  test_capture::CaptureScope capture;
  EI_Dialog dialog = EI_MakeDialog(nullptr, 4715);
  EXPECT_EQ(dialog, nullptr);
  EXPECT_EQ(EI_FindControlByID(dialog, 3), nullptr);
  EI_SetControlVisible(nullptr, 0);
  EXPECT_EQ(EI_ExecuteDialog(dialog), kEIMissing);

  char text[16] = "stale";
  EXPECT_EQ(EI_GetFilePathName(nullptr, text, sizeof text), kEIMissing);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(EI_GetFileNameSize(nullptr), 0);

  int32_t size = 99;
  EXPECT_EQ(EI_GetResource(nullptr, fourcc("DLOG"), 4715, &size), nullptr);
  EXPECT_EQ(size, 0);
  int32_t count = 99;
  char buffer[4];
  EXPECT_EQ(EI_WriteStream(nullptr, buffer, &count), kEIMissing);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(EI_MakeCursor(128), nullptr);
  EI_SetCursor(nullptr);

  // One line for each export, the first time it was wanted. Another test of this
  // program may have wanted one of them already: that one says nothing here.
  const Lines expected{
      "KV: host function EI_MakeDialog is missing; its calls fail",
      "KV: host function EI_FindControlByID is missing; its calls fail",
      "KV: host function EI_SetControlVisible is missing; its calls fail",
      "KV: host function EI_ExecuteDialog is missing; its calls fail",
      "KV: host function EI_GetFilePathName is missing; its calls fail",
      "KV: host function EI_GetFileNameSize is missing; its calls fail",
      "KV: host function EI_GetResource is missing; its calls fail",
      "KV: host function EI_WriteStream is missing; its calls fail",
      "KV: host function EI_MakeCursor is missing; its calls fail",
      "KV: host function EI_SetCursor is missing; its calls fail",
  };
  size_t next = 0;
  for (const std::string& line : DebugLines()) {
    while (next < expected.size() && expected[next] != line) ++next;
    EXPECT_LT(next, expected.size()) << "unexpected, repeated or out of order: " << line;
    ++next;
  }
  test_capture::Reset();
  EXPECT_EQ(EI_MakeDialog(nullptr, 4715), nullptr);
  EXPECT_TRUE(DebugLines().empty());
}

TEST(HostExports, ResourceFileWithoutAHostIsMissing) {
  test_capture::CaptureScope capture;
  EXPECT_EQ(OpenResourceFile("Kelvane.rsc"), nullptr);
  EXPECT_EQ(OpenResourceFile(""), nullptr);
  EXPECT_EQ(OpenResourceFile(nullptr), nullptr);
}

TEST(HostExports, FixFileRefOfNothingDoesNothing) {
  EI_FileRef none = nullptr;
  FixFileRef(&none);
  FixFileRef(nullptr);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
