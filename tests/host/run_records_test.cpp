// What the host keeps for a long run: written values in blocks that never move, and
// objects found by handle however the handles are numbered.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "host/run_report.h"
#include "host/scene.h"
#include "host/value_store.h"

namespace {

TEST(ValueStore, KeepsEveryValueWhereItWasPut) {
  host::ValueStore store;
  std::vector<const uint8_t*> kept;
  std::vector<uint8_t> value(24);
  // Enough to fill several blocks, with values of a block's size and more in between.
  for (size_t i = 0; i < 3000; ++i) {
    const size_t size = i == 1000 ? 16 * 1024 : i == 2000 ? 40000 : 24;
    value.assign(size, uint8_t(i));
    kept.push_back(store.Keep(value.data(), size));
  }
  for (size_t i = 0; i < kept.size(); ++i) {
    const size_t size = i == 1000 ? 16 * 1024 : i == 2000 ? 40000 : 24;
    ASSERT_EQ(std::vector<uint8_t>(kept[i], kept[i] + size), std::vector<uint8_t>(size, uint8_t(i))) << i;
  }
  EXPECT_EQ(store.Keep(value.data(), 0), nullptr);
}

struct WriteCase {
  host::WriteKind kind;
  int32_t frame;
  double time;
  uint32_t target;
  std::vector<uint8_t> value;
};

// Each write reads back as it was added, whatever its kind and length, across blocks
// and beside values too large for one.
TEST(RunReport, WritesReadBackAsAdded) {
  const WriteCase cases[] = {
      {host::WriteKind::Value, 0, 0, 0, std::vector<uint8_t>(24, 7)},
      {host::WriteKind::Key, 3, 0.125, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
      {host::WriteKind::SetupKey, 0, -2.5, 2, {9}},
      {host::WriteKind::Value, -1, 0, 3, {}},
      {host::WriteKind::Key, INT32_MAX, 1e300, 4, std::vector<uint8_t>(20000, 3)},
      {host::WriteKind::Value, 5, 0, 5, {4, 5}},
  };
  host::RunReport report;
  for (int round = 0; round < 1000; ++round)
    for (const WriteCase& c : cases) report.AddWrite(c.kind, c.frame, c.time, c.target, c.value.data(), c.value.size());
  ASSERT_EQ(report.writes.size(), 1000 * std::size(cases));
  for (size_t i = 0; i < report.writes.size(); ++i) {
    const WriteCase& c = cases[i % std::size(cases)];
    const host::WrittenValue& w = report.writes[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(w.Kind(), c.kind);
    EXPECT_EQ(w.frame, c.frame);
    EXPECT_EQ(w.Time(), c.time);
    EXPECT_EQ(w.target, c.target);
    ASSERT_EQ(w.Size(), c.value.size());
    EXPECT_EQ(std::vector<uint8_t>(w.data, w.data + w.Size()), c.value);
  }
}

struct HandleCase {
  const char* label;
  std::vector<uint32_t> handles;
};

// Handles numbered from 1, scattered far apart, or shared by two objects (the first
// wins); a list changed in place is noticed.
TEST(RunReport, ValuesNotWrittenAreReadFromThePluginsLinesOnceEachInFrameOrder) {
  const std::string nan = "the value is not a number (NaN)";
  const struct {
    std::vector<std::string> lines;
    std::vector<host::NotWritten> found;
  } cases[] = {
      {{}, {}},
      {{"KV: x=3", "KV: operands: vec and string"}, {}},
      // A pass evaluates its frame and the next: the next pass says it again.
      {{"KV: not written: Obj.value at frame 3: " + nan, "KV: not written: Obj.value at frame 3: " + nan},
       {{"Obj.value", 3, nan}}},
      // A look-ahead frame's line comes before an earlier frame of another channel.
      {{"KV: not written: A.x at frame 5: " + nan, "KV: not written: B.y at frame 4: " + nan},
       {{"B.y", 4, nan}, {"A.x", 5, nan}}},
      // A name holding " at frame " keeps it; the last one divides.
      {{"KV: not written: a at frame b at frame 7: " + nan}, {{"a at frame b", 7, nan}}},
      // Lines that only look alike.
      {{"KV: not written: Obj.value at frame x: " + nan, "KV: not written: Obj.value", "not written: A at frame 1: no"},
       {}},
  };
  for (const auto& c : cases) EXPECT_EQ(host::NotWrittenValues(c.lines), c.found) << ::testing::PrintToString(c.lines);
}

TEST(HandleIndex, FindsEveryObjectByHandle) {
  const HandleCase cases[] = {
      {"numbered", {1, 2, 3, 4, 5}},
      {"scattered", {7, 4000000000u, 12, 90000, 3}},
      {"shared", {5, 9, 5, 2}},
  };
  for (const HandleCase& c : cases) {
    SCOPED_TRACE(c.label);
    host::Scene scene;
    for (size_t i = 0; i < c.handles.size(); ++i) {
      host::Object o;
      o.handle = c.handles[i];
      o.name = "o" + std::to_string(i);
      scene.objects.push_back(o);
    }
    for (size_t i = 0; i < c.handles.size(); ++i) {
      const host::Object* found = scene.Find(c.handles[i]);
      ASSERT_NE(found, nullptr);
      size_t first = 0;
      while (c.handles[first] != c.handles[i]) ++first;
      EXPECT_EQ(found->name, "o" + std::to_string(first));
    }
    EXPECT_EQ(scene.Find(6), nullptr);
    EXPECT_EQ(scene.Find(0), nullptr);

    // Renumbered in place: the old handle names nothing, the new one the object.
    scene.objects[1].handle = 77;
    EXPECT_EQ(scene.Find(77), &scene.objects[1]);
    if (c.handles[1] != c.handles[0] && c.handles[1] != 77) {
      EXPECT_EQ(scene.Find(c.handles[1]), nullptr);
    }
  }
}

}  // namespace
