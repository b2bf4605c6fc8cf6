#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "records/kv_types.h"
#include "host/run_table.h"
#include "tests/host/host_test_support.h"

namespace {

// Writes that come out of frame order, a cell written twice, and a channel written
// under a second target of the same names: each frame is one row in frame order, a
// cell shows its last value, and same-named targets share a column.
TEST(RunTable, RowsInFrameOrderShowEachCellsLastValue) {
  host::RunReport report;
  report.to = 3;
  report.sceneFrames = 3;
  for (const char* names : {"B.y", "A.x", "A.x"}) {
    host::WriteTarget t;
    t.objectName = std::string(1, names[0]);
    t.channel = names + 2;
    t.type = fourcc("REAL");
    report.targets.push_back(t);
  }
  struct Write {
    uint32_t target;
    int32_t frame;
    double value;
    host::WriteKind kind;
  };
  const Write writes[] = {
      {0, 1, 10, host::WriteKind::Value}, {1, 0, 1, host::WriteKind::Value},  {1, 1, 2, host::WriteKind::Value},
      {2, 1, 3.5, host::WriteKind::Key},  {0, 0, -4, host::WriteKind::Value}, {0, 3, 100, host::WriteKind::Value},
  };
  for (const Write& w : writes) {
    const host::Bytes value = host_test::Double(w.value);
    report.AddWrite(w.kind, w.frame, w.frame / 30.0, w.target, value.data(), value.size());
  }
  std::FILE* out = std::tmpfile();
  host::PrintRunTable(report, out);
  EXPECT_EQ(host_test::ReadAll(out),
            " frame  B.y  A.x\n"
            "     0  -4   1\n"
            "     1  10   3.5 (key)\n"
            "     3  100    (past the scene's end: evaluated ahead by the last pass)\n");
}

}  // namespace

namespace {

// A text written with a zero byte in it: its cell ends at that byte, padded as a cell of
// that length, and its column is as wide as the whole text, zero byte and all.
TEST(RunTable, ATextCellEndsAtAZeroByte) {
  host::RunReport report;
  report.to = 1;
  report.sceneFrames = 2;
  for (const char* channel : {"t", "x"}) {
    host::WriteTarget t;
    t.objectName = "A";
    t.channel = channel;
    t.type = fourcc(channel[0] == 't' ? "PSTR" : "REAL");
    report.targets.push_back(t);
  }
  const std::string text("ab\0cd", 5);
  host::Bytes pstr(256, 0);
  pstr[0] = uint8_t(text.size());
  std::copy(text.begin(), text.end(), pstr.begin() + 1);
  report.AddWrite(host::WriteKind::Value, 0, 0.0, 0, pstr.data(), pstr.size());
  const host::Bytes number = host_test::Double(7);
  report.AddWrite(host::WriteKind::Value, 0, 0.0, 1, number.data(), number.size());
  report.AddWrite(host::WriteKind::Value, 1, 1 / 30.0, 1, number.data(), number.size());
  std::FILE* out = std::tmpfile();
  host::PrintRunTable(report, out);
  EXPECT_EQ(host_test::ReadAll(out),
            " frame  A.t      A.x\n"
            "     0  \"ab      7\n"
            "     1           7\n");
}

}  // namespace
