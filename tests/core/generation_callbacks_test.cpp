// The callbacks of a generation pass, called as the interpreter and built code call
// them, against a host that records every record it is sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstring>
#include <map>
#include <vector>

#include "core/generation/calc_callbacks.h"
#include "core/scene/channel_values.h"
#include "records/control_data.h"
#include "core/generation/frame_filter.h"
#include "core/generation/glyph_facets.h"
#include "core/scene/host_sync.h"
#include "core/generation/matrix4.h"
#include "core/control_data/plugin_data.h"
#include "engine/eval_state.h"
#include "engine/symbol.h"
#include "engine/value.h"
#include "tests/core/platform_capture.h"

namespace {

// Answers what the callbacks ask: "GCHF" with `channelData`, "ADDV" with increasing
// indices, "GETG" with `group`, "TOBJ" with `transform`; keeps a copy of each record
// as the host left it.
class RecordingHost {
 public:
  // One host callback as seen after the host answered: its selector and a byte copy of its record.
  struct Call {
    uint32_t selector;
    std::vector<uint8_t> record;
    // Copies the recorded bytes into a T; the record must hold at least sizeof(T) bytes and T must
    // be copyable bytewise.
    template <class T>
    T As() const {
      T t;
      std::memcpy(&t, record.data(), sizeof t);
      return t;
    }
  };

  // Publishes itself in current_, which Proc reads instead of the host reference, so only one
  // RecordingHost may live at a time. The plugin data is zeroed and its three matrices set to
  // identity, so callbacks leave coordinates unchanged unless a test sets a matrix; fps 25 fixes
  // the key times tested below.
  RecordingHost() {
    current_ = this;
    data_ = std::make_unique<PluginDataRec>();
    std::memset(data_.get(), 0, sizeof(PluginDataRec));
    data_->theMatrix = data_->theRotMatrix = data_->theBlurMatrix = IdentityMatrix4();
    data_->fps = 25;
    control_.resize(ControlDataSize(0, 0, 0), 0);
    auto* c = reinterpret_cast<ControlDataRec*>(control_.data());
    DefaultControl(c);
    info.theControlData = c;
    info.theControlDataSize = int32_t(control_.size());
    info.thePluginData = data_.get();
    info.thePluginDataSize = kPluginDataSize;
    info.theHostProc = &Proc;
    info.theHostReference = this;
  }
  ~RecordingHost() { current_ = nullptr; }

  PluginDataRec* data() { return data_.get(); }
  ControlDataRec* control() { return reinterpret_cast<ControlDataRec*>(control_.data()); }

  std::vector<uint32_t> Selectors() const {
    std::vector<uint32_t> s;
    for (const Call& c : calls) s.push_back(c.selector);
    return s;
  }
  // Pointers into calls; they stay valid only until calls grows or is cleared.
  std::vector<const Call*> Of(uint32_t selector) const {
    std::vector<const Call*> out;
    for (const Call& c : calls)
      if (c.selector == selector) out.push_back(&c);
    return out;
  }

  PluginInfoRec info{};
  std::vector<Call> calls;
  std::map<uint32_t, int32_t> refusals;
  // What GCHF answers as the channel's data; the pointer handed out points into this vector.
  std::vector<uint8_t> channelData;
  // Handed out by GETG; tests compare it with the owner that later calls pass back.
  void* group = reinterpret_cast<void*>(0x77);
  Matrix4 transform = IdentityMatrix4();

 private:
  // A refused selector gets its code and no answer fields; otherwise the answer is written before
  // the record is copied, so calls hold what the callback read back. ADDV indices are 100 plus the
  // earlier ADDV calls, counted before this one is added: 100, 101, 102. Other selectors return 0
  // with the record untouched.
  static int32_t Proc(uint32_t selector, int32_t size, void* record) {
    RecordingHost* h = current_;
    int32_t result = 0;
    if (auto it = h->refusals.find(selector); it != h->refusals.end()) {
      result = it->second;
    } else if (selector == fourcc("GCHF")) {
      static_cast<HostGetChannelFrameRec*>(record)->theData = h->channelData.data();
    } else if (selector == fourcc("ADDV")) {
      static_cast<HostModelAddVertexRec*>(record)->theIndex = 100 + int32_t(h->Of(selector).size());
    } else if (selector == fourcc("GETG")) {
      static_cast<HostModelGetGroupRec*>(record)->theGroup = h->group;
    } else if (selector == fourcc("TOBJ")) {
      static_cast<HostObjectTransformRec*>(record)->theTransform = h->transform;
    }
    auto* bytes = static_cast<uint8_t*>(record);
    h->calls.push_back({selector, std::vector<uint8_t>(bytes, bytes + size)});
    return result;
  }

  // Static so the plain function Proc can reach the live host; set by the constructor and cleared
  // by the destructor.
  static inline RecordingHost* current_ = nullptr;
  std::unique_ptr<PluginDataRec> data_;
  std::vector<uint8_t> control_;
};

// Packs doubles in native byte order, the layout the tests hand out as channel data.
std::vector<uint8_t> Doubles(std::initializer_list<double> ds) {
  std::vector<uint8_t> out(ds.size() * sizeof(double));
  size_t i = 0;
  for (double d : ds) std::memcpy(out.data() + sizeof(double) * i++, &d, sizeof d);
  return out;
}

void ExpectCoord(const DCoordinate& c, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(c.x, x);
  EXPECT_DOUBLE_EQ(c.y, y);
  EXPECT_DOUBLE_EQ(c.z, z);
}

// --- TransformDCoordinate and the frame filter

struct TransformCase {
  const char* name;
  Matrix4 m;
  DCoordinate in;
  DCoordinate out;
};

// Row-vector convention: the move sits in the last row, so (1, 2, 3) moved by (5, 0, 0) gives (6,
// 2, 3).
Matrix4 Translated(double x, double y, double z) {
  Matrix4 m = IdentityMatrix4();
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

// Row 0 becomes (0, 1), so the x axis (1, 0, 0) maps to (0, 1, 0), a quarter turn about z.
Matrix4 QuarterTurnAboutZ() {
  Matrix4 m = IdentityMatrix4();
  m.m[0][0] = 0;
  m.m[0][1] = 1;
  m.m[1][0] = -1;
  m.m[1][1] = 0;
  return m;
}

// (1, 1, 1) plus the last row (1, 2, 3) gives the expected (2, 3, 4) whatever the fourth column
// holds, so no division by a w term takes place.
Matrix4 WithFourthColumnSet() {
  Matrix4 m = Translated(1, 2, 3);
  for (int r = 0; r < 4; ++r) m.m[r][3] = 9;  // never read
  return m;
}

class Transform : public ::testing::TestWithParam<TransformCase> {};

TEST_P(Transform, MapsARowVectorByTheUpperBlockAndTheLastRow) {
  DCoordinate p = GetParam().in;
  const Matrix4 m = GetParam().m;
  TransformDCoordinate(&p, &m);
  ExpectCoord(p, GetParam().out.x, GetParam().out.y, GetParam().out.z);
}

INSTANTIATE_TEST_SUITE_P(Matrices, Transform,
                         ::testing::Values(TransformCase{"Identity", IdentityMatrix4(), {1, 2, 3}, {1, 2, 3}},
                                           TransformCase{"MovedAlongX", Translated(5, 0, 0), {1, 2, 3}, {6, 2, 3}},
                                           TransformCase{"QuarterTurn", QuarterTurnAboutZ(), {1, 0, 0}, {0, 1, 0}},
                                           TransformCase{"FourthColumnIgnored", WithFourthColumnSet(), {1, 1, 1},
                                                         {2, 3, 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FilterCase {
  uint16_t start, end;
  uint8_t nth;
  int64_t frame;
  bool takesPart;
};

class FrameSelection : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FrameSelection, FollowsRangeAndStep) {
  ControlDataRec c{};
  c.startFrame = GetParam().start;
  c.endFrame = GetParam().end;
  c.nthFrame = GetParam().nth;
  EXPECT_EQ(FrameTakesPart(&c, GetParam().frame), GetParam().takesPart);
}

// With start 10, end 0xFFFF and step 3: 9 is before the start, 10 and 13 are a multiple of 3 after
// it, 12 is not; 70003 − 10 = 69993 = 3 × 23331 is taken beyond 0xFFFF, so that end is no limit.
// End 5 includes frame 5; step 0 takes a frame in range; frame −1 is refused.
INSTANTIATE_TEST_SUITE_P(Frames, FrameSelection,
                         ::testing::Values(FilterCase{10, 0xFFFF, 3, 9, false}, FilterCase{10, 0xFFFF, 3, 10, true},
                                           FilterCase{10, 0xFFFF, 3, 12, false}, FilterCase{10, 0xFFFF, 3, 13, true},
                                           FilterCase{10, 0xFFFF, 3, 70001, false},
                                           FilterCase{10, 0xFFFF, 3, 70003, true}, FilterCase{0, 5, 1, 5, true},
                                           FilterCase{0, 5, 1, 6, false}, FilterCase{2, 9, 0, 7, true},
                                           FilterCase{0, 0xFFFF, 1, -1, false}));

// 6 frames at 24 per second are 0.25 s.
TEST(FrameSeconds, RateOfZeroGivesTimeZeroNotADivisionByZero) {
  EXPECT_DOUBLE_EQ(FrameSeconds(6, 24.0), 0.25);
  EXPECT_EQ(FrameSeconds(6, 0.0), 0.0);
}

// --- facets

class Facets : public ::testing::Test {
 protected:
  test_capture::CaptureScope capture;
  RecordingHost host;
};

// The face normal expected is the opposite of the cross product (v1 − v0) × (v2 − v0) = (0, 0, 1).
// Without texture coordinates each texture position equals the position; vertex colour has every
// bit set, facet colour is 0, and the facet names indices 100 to 102 with its fourth slot 0.
TEST_F(Facets, TriangleWithoutNormalsGetsItsFaceNormalAtEveryVertex) {
  DCoordinate v[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  addFacetRec f{3, v, 0, nullptr, 0, nullptr};
  AddFacetCallback(&host.info, &f);

  ASSERT_EQ(host.Selectors(), (std::vector<uint32_t>{fourcc("ADDV"), fourcc("ADDV"), fourcc("ADDV"), fourcc("ADDF")}));
  for (int k = 0; k < 3; ++k) {
    const auto vertex = host.calls[k].As<HostModelAddVertexRec>();
    ExpectCoord(vertex.theNormal, 0, 0, -1);
    ExpectCoord(vertex.thePosition, v[k].x, v[k].y, v[k].z);
    ExpectCoord(vertex.theTexturePosition, v[k].x, v[k].y, v[k].z);
    EXPECT_EQ(vertex.theColor.colorValue, 0xFFFFFFFFu);
  }
  const auto facet = host.calls[3].As<HostModelAddFacetRec>();
  EXPECT_EQ(facet.theNumVertices, 3);
  EXPECT_EQ(facet.theColor.colorValue, 0u);
  EXPECT_EQ(facet.theVertices[0], 100);
  EXPECT_EQ(facet.theVertices[1], 101);
  EXPECT_EQ(facet.theVertices[2], 102);
  EXPECT_EQ(facet.theVertices[3], 0);
}

// Coincident points make a zero cross product; the normal stays zero instead of being normalised,
// and the facet is still added.
TEST_F(Facets, DegenerateTriangleGetsTheZeroNormal) {
  DCoordinate v[3] = {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}};
  addFacetRec f{3, v, 0, nullptr, 0, nullptr};
  AddFacetCallback(&host.info, &f);
  const auto vertices = host.Of(fourcc("ADDV"));
  ASSERT_EQ(vertices.size(), 3u);
  for (const auto* call : vertices) ExpectCoord(call->As<HostModelAddVertexRec>().theNormal, 0, 0, 0);
  ASSERT_EQ(host.Of(fourcc("ADDF")).size(), 1u);
  EXPECT_EQ(host.Of(fourcc("ADDF"))[0]->As<HostModelAddFacetRec>().theNumVertices, 3);
}

// Positions go through theMatrix (z + 10), blur positions through theBlurMatrix (x + 1) and
// normals through theRotMatrix, which turns (1, 0, 0) into (0, 1, 0); texture coordinates pass
// unchanged.
TEST_F(Facets, QuadWithNormalsAndTexturesIsPlacedByTheModelMatrices) {
  host.data()->theMatrix = Translated(0, 0, 10);
  host.data()->theBlurMatrix = Translated(1, 0, 0);
  host.data()->theRotMatrix = QuarterTurnAboutZ();
  DCoordinate v[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  DCoordinate n[4] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
  DCoordinate uv[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  addFacetRec f{4, v, 1, n, 1, uv};
  AddFacetCallback(&host.info, &f);

  const auto vertices = host.Of(fourcc("ADDV"));
  ASSERT_EQ(vertices.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    const auto vertex = vertices[k]->As<HostModelAddVertexRec>();
    ExpectCoord(vertex.thePosition, v[k].x, v[k].y, 10);
    ExpectCoord(vertex.theBlurPosition, v[k].x + 1, v[k].y, 0);
    ExpectCoord(vertex.theNormal, 0, 1, 0);
    ExpectCoord(vertex.theTexturePosition, uv[k].x, uv[k].y, uv[k].z);
  }
  const auto facets = host.Of(fourcc("ADDF"));
  ASSERT_EQ(facets.size(), 1u);
  EXPECT_EQ(facets[0]->As<HostModelAddFacetRec>().theNumVertices, 4);
  EXPECT_EQ(facets[0]->As<HostModelAddFacetRec>().theVertices[3], 103);
}

// Built code hands its counts over unchecked; none of these may read beyond its data.
TEST_F(Facets, CountsOtherThanThreeOrFourAddNothing) {
  DCoordinate v[4] = {};
  // Negative counts, INT32_MIN included, must not turn into large counts; a null vertex array with
  // count 3 adds nothing either.
  for (int32_t count : {0, 1, 2, 5, -1, INT32_MIN}) {
    addFacetRec f{count, v, 0, nullptr, 0, nullptr};
    AddFacetCallback(&host.info, &f);
  }
  addFacetRec noVertices{3, nullptr, 0, nullptr, 0, nullptr};
  AddFacetCallback(&host.info, &noVertices);
  EXPECT_TRUE(host.calls.empty());
}

// The first refused vertex stops the callback: no further vertices and no facet.
TEST_F(Facets, RefusedVertexEndsTheFacet) {
  host.refusals[fourcc("ADDV")] = 4;
  DCoordinate v[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  addFacetRec f{3, v, 0, nullptr, 0, nullptr};
  AddFacetCallback(&host.info, &f);
  EXPECT_EQ(host.Selectors(), (std::vector<uint32_t>{fourcc("ADDV")}));
}

struct LineCase {
  int32_t count;
  size_t vertices;
  size_t segments;
};

class Lines : public ::testing::TestWithParam<LineCase> {
 protected:
  test_capture::CaptureScope capture;
  RecordingHost host;
};

// A count n of 1 or more gives n vertices and n − 1 two-vertex segments, segment i joining indices
// 100 + i and 101 + i with its third slot 0; counts of 0 or less give nothing.
TEST_P(Lines, OneVertexPerPointAndOneSegmentPerPair) {
  std::vector<DCoordinate> points(8);
  for (size_t i = 0; i < points.size(); ++i) points[i] = {double(i), 0, 0};
  addLineRec l{GetParam().count, points.data()};
  AddLineCallback(&host.info, &l);
  EXPECT_EQ(host.Of(fourcc("ADDV")).size(), GetParam().vertices);
  const auto segments = host.Of(fourcc("ADDF"));
  ASSERT_EQ(segments.size(), GetParam().segments);
  for (size_t i = 0; i < segments.size(); ++i) {
    const auto s = segments[i]->As<HostModelAddFacetRec>();
    EXPECT_EQ(s.theNumVertices, 2);
    EXPECT_EQ(s.theVertices[0], 100 + int32_t(i));
    EXPECT_EQ(s.theVertices[1], 101 + int32_t(i));
    EXPECT_EQ(s.theVertices[2], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, Lines,
                         ::testing::Values(LineCase{3, 3, 2}, LineCase{1, 1, 0}, LineCase{0, 0, 0},
                                           LineCase{-4, 0, 0}, LineCase{INT32_MIN, 0, 0}));

// (1, 1, 1) moves to (1, 6, 1) and blurs to (1, 1, 8); line vertices carry a zero normal and a
// zero texture position.
TEST(LinePlacement, PointsAreMovedAndBlurredByTheModelMatrices) {
  test_capture::CaptureScope capture;
  RecordingHost host;
  host.data()->theMatrix = Translated(0, 5, 0);
  host.data()->theBlurMatrix = Translated(0, 0, 7);
  DCoordinate p[2] = {{1, 1, 1}, {2, 2, 2}};
  addLineRec l{2, p};
  AddLineCallback(&host.info, &l);
  const auto first = host.Of(fourcc("ADDV"))[0]->As<HostModelAddVertexRec>();
  ExpectCoord(first.thePosition, 1, 6, 1);
  ExpectCoord(first.theBlurPosition, 1, 1, 8);
  ExpectCoord(first.theNormal, 0, 0, 0);
  ExpectCoord(first.theTexturePosition, 0, 0, 0);
}

// --- child groups

class ChildGroups : public ::testing::Test {
 protected:
  // The host reports (1, 2, 3) as the child group's current position.
  void SetUp() override { host.channelData = Doubles({1, 2, 3}); }
  // A modifier for child 2 at frame 10 moving to (x, y, z); action 0 is the one the writing tests
  // use.
  childModifierRec Move(double x, double y, double z, int32_t action = 0) {
    childModifierRec c{};
    c.action = action;
    c.childnum = 2;
    c.frame = 10;
    c.coord = {x, y, z};
    return c;
  }
  test_capture::CaptureScope capture;
  RecordingHost host;
};

// The group query passes child number 2; the current position is read from channel 101 at frame
// index 11 for frame 10, and an equal position writes nothing.
TEST_F(ChildGroups, SamePositionIsNotWritten) {
  childModifierRec c = Move(1, 2, 3);
  ChildModifierCallback(&host.info, &c);
  EXPECT_EQ(host.Selectors(), (std::vector<uint32_t>{fourcc("GETG"), fourcc("GCHF")}));
  EXPECT_EQ(host.calls[0].As<HostModelGetGroupRec>().theGroupIndex, 2);
  const auto read = host.calls[1].As<HostGetChannelFrameRec>();
  EXPECT_EQ(read.theChannelOwner, host.group);
  EXPECT_EQ(read.theChannelReference, ChannelReferenceFromNumber(101));
  EXPECT_EQ(read.theFrameIndex, 11);
}

// A changed position is written as a coordinate at frame index 10 without touching the buffer GCHF
// handed out; with option bit 0x0080 it becomes a key at 10 / 25 = 0.4 s.
TEST_F(ChildGroups, NewPositionIsWrittenAsAFrameValueOrAKey) {
  childModifierRec c = Move(4, 5, 6);
  ChildModifierCallback(&host.info, &c);
  ASSERT_EQ(host.Selectors().back(), fourcc("ACHF"));
  const auto write = host.calls.back().As<HostAddChannelFrameRec>();
  EXPECT_EQ(write.theFrameIndex, 10);
  EXPECT_EQ(write.theDataType, kChannelCORD);
  EXPECT_EQ(host.channelData, Doubles({1, 2, 3})) << "the host's own data is not written through";

  host.calls.clear();
  host.control()->options |= 0x0080;  // keyframes
  ChildModifierCallback(&host.info, &c);
  ASSERT_EQ(host.Selectors().back(), fourcc("ACHK"));
  EXPECT_DOUBLE_EQ(host.calls.back().As<HostAddChannelKeyRec>().theTime, 10.0 / 25.0);
}

// Action 1 and a refused group query both end after GETG, before any channel read.
TEST_F(ChildGroups, OtherActionsAndMissingGroupsStopAfterTheGroupQuery) {
  childModifierRec c = Move(4, 5, 6, 1);
  ChildModifierCallback(&host.info, &c);
  EXPECT_EQ(host.Selectors(), (std::vector<uint32_t>{fourcc("GETG")}));

  host.calls.clear();
  host.refusals[fourcc("GETG")] = 4;
  c = Move(4, 5, 6);
  ChildModifierCallback(&host.info, &c);
  EXPECT_EQ(host.Selectors(), (std::vector<uint32_t>{fourcc("GETG")}));
}

// --- channel values at other frames

class IndexedValues : public ::testing::Test {
 protected:
  // Channel 140 of a non-null object with a real-number type; the host answers 6.5.
  void SetUp() override {
    source.chanID.channelnum = 140;
    var.channelRec = &source;
    var.object = reinterpret_cast<char*>(0x42);
    var.channelType = int32_t(kChannelREAL);
    v.var = &var;
    host.channelData = Doubles({6.5});
  }
  test_capture::CaptureScope capture;
  RecordingHost host;
  ChannelRec source{};
  symbol var;
  value v;
};

// Frame −3 is read as frame 0, at frame index 1; the value becomes the float 6.5 and exactly one
// debug line is written.
TEST_F(IndexedValues, NegativeFrameReadsFrameZeroWithOneDiagnosticLine) {
  IndexedVariableCallback(&host.info, &v, -3);
  ASSERT_EQ(host.Of(fourcc("GCHF")).size(), 1u);
  const auto read = host.calls[0].As<HostGetChannelFrameRec>();
  EXPECT_EQ(read.theFrameIndex, 1);
  EXPECT_EQ(read.theChannelReference, ChannelReferenceFromNumber(140));
  EXPECT_EQ(read.theDataType, kChannelREAL);
  EXPECT_EQ(v.tag, value_FLOAT);
  EXPECT_EQ(v.floatval.x, 6.5);
  ASSERT_EQ(test_capture::DebugLines().size(), 1u);
  EXPECT_EQ(test_capture::DebugLines()[0], "KV: IndexedVariableCallback: frame < 0");
}

// With member Y selected only y takes the read number: (1, 2, 3) becomes (1, 6.5, 3) and stays a
// vector.
TEST_F(IndexedValues, NumberIntoAComponentChangesOnlyThatComponent) {
  v.setVector({1, 2, 3});
  ASSERT_TRUE(v.setMember(member_Y));
  IndexedVariableCallback(&host.info, &v, 4);
  EXPECT_EQ(v.tag, value_VECTOR);
  EXPECT_EQ(v.getMember(), member_Y);
  ExpectCoord(v.floatval, 1, 6.5, 3);
}

// A coordinate channel gives a three-component vector; an ARGB channel gives a four-component one
// whose alpha is kept in floatval_a.
TEST_F(IndexedValues, VectorAndColourWithAlphaTakeTheirKinds) {
  var.channelType = int32_t(kChannelCORD);
  host.channelData = Doubles({1, 2, 3});
  IndexedVariableCallback(&host.info, &v, 0);
  EXPECT_EQ(v.tag, value_VECTOR);
  ExpectCoord(v.floatval, 1, 2, 3);

  var.channelType = int32_t(kChannelARGB);
  host.channelData = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0xFF, 0x00};  // a, r, g, b words
  IndexedVariableCallback(&host.info, &v, 0);
  EXPECT_EQ(v.tag, value_VECTOR4);
  ExpectCoord(v.floatval, 0, 128, 0);
  EXPECT_EQ(v.floatval_a, 255);
}

// A refused read leaves 3 in place; a null object sends no host call and writes no line; a null
// channel record or a null symbol each write one line and beep once.
TEST_F(IndexedValues, WhatCannotBeReadLeavesTheValueAlone) {
  v.setFloat(3);
  host.refusals[fourcc("GCHF")] = 4;
  IndexedVariableCallback(&host.info, &v, 2);
  EXPECT_EQ(v.floatval.x, 3);

  host.calls.clear();
  var.object = nullptr;
  IndexedVariableCallback(&host.info, &v, 2);
  EXPECT_TRUE(host.calls.empty());

  var.channelRec = nullptr;
  IndexedVariableCallback(&host.info, &v, 2);
  v.var = nullptr;
  IndexedVariableCallback(&host.info, &v, 2);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(test_capture::DebugLines(),
            (std::vector<std::string>{"KV: IndexedVariableCallback: no channel associated",
                                      "KV: IndexedVariableCallback: no symbol associated"}));
  EXPECT_EQ(test_capture::BeepCount(), 2);
}

// --- absolute positions and errors

TEST(AbsolutePosition, SynchronisesOncePerFrameAndReadsTheLastRow) {
  test_capture::CaptureScope capture;
  RecordingHost host;
  host.transform = Translated(4, 5, 6);
  CalculatorDataRec run{};
  // −1 forces the first call to synchronise: SYNC with timing type 1 at frame 12, then TOBJ, whose
  // last row (4, 5, 6) is the position; the second call at frame 12 only asks TOBJ again.
  run.synchedToFrame = -1;
  auto state = std::make_unique<calcDataRec>();
  state->CalcData = &run;
  absPositionRec r{&host.info, state.get(), reinterpret_cast<void*>(0x9), 12, {}};

  AbsPositionCallback(&r);
  ExpectCoord(r.position, 4, 5, 6);
  AbsPositionCallback(&r);
  EXPECT_EQ(host.Selectors(), (std::vector<uint32_t>{fourcc("SYNC"), fourcc("TOBJ"), fourcc("TOBJ")}));
  EXPECT_EQ(host.calls[0].As<HostSynchronizeRec>().theTimingType, 1);
  EXPECT_EQ(host.calls[0].As<HostSynchronizeRec>().theTimingFrame, 12);
  EXPECT_EQ(run.synchedToFrame, 12);
}

TEST(AbsolutePosition, RefusedSynchronisationGivesTheOrigin) {
  test_capture::CaptureScope capture;
  RecordingHost host;
  host.transform = Translated(4, 5, 6);
  // A refused SYNC sets the position to the origin over the (7, 7, 7) passed in, skips TOBJ and
  // leaves synchedToFrame at −1, so a later call tries again.
  host.refusals[fourcc("SYNC")] = 4;
  CalculatorDataRec run{};
  run.synchedToFrame = -1;
  auto state = std::make_unique<calcDataRec>();
  state->CalcData = &run;
  absPositionRec r{&host.info, state.get(), reinterpret_cast<void*>(0x9), 3, {7, 7, 7}};
  AbsPositionCallback(&r);
  ExpectCoord(r.position, 0, 0, 0);
  EXPECT_EQ(host.Selectors(), (std::vector<uint32_t>{fourcc("SYNC")}));
  EXPECT_EQ(run.synchedToFrame, -1);
}

TEST(ErrorRecords, AreKeptWholeAndStampedWithTheTickCount) {
  test_capture::CaptureScope capture;
  // The kept tickCount comes from this tick source, not from the error record passed in.
  test_capture::SetTickCount(4242);
  RecordingHost host;
  ExpressionErrorRec e{};
  e.ID = 10;
  std::strcpy(e.explanationString, "division by zero");
  e.textStartOfs = 3;
  e.frame = 7;
  ErrorCallback(&host.info, &e);
  const ExpressionErrorRec& kept = host.data()->lastCalculatorError;
  EXPECT_EQ(kept.ID, 10);
  EXPECT_STREQ(kept.explanationString, "division by zero");
  EXPECT_EQ(kept.textStartOfs, 3u);
  EXPECT_EQ(kept.frame, 7);
  EXPECT_EQ(kept.tickCount, 4242);
}

// --- the busy cursor

TEST(BusyCursor, StepsThroughItsEightCursorsOnlyWhileTheEditorIsOpen) {
  test_capture::CaptureScope capture;  // this program exports no cursors: nothing is shown
  RecordingHost host;
  PluginDataRec* d = host.data();
  d->DoInterface = 1;
  // Inside 12501 to 12508 the pointer steps by one; 12508 wraps to 12501, and 0, 12500 or 99999
  // restart at 12501. With DoInterface 0 the pointer is left as it is.
  for (auto [before, after] : std::vector<std::pair<int32_t, int32_t>>{
           {0, 12501}, {12500, 12501}, {12506, 12507}, {12507, 12508}, {12508, 12501}, {99999, 12501}}) {
    d->actualClockPointer = before;
    NextClockCursor(d);
    EXPECT_EQ(d->actualClockPointer, after) << before;
  }
  d->DoInterface = 0;
  d->actualClockPointer = 12503;
  NextClockCursor(d);
  EXPECT_EQ(d->actualClockPointer, 12503);
}

// --- glyphs

std::vector<uint8_t> Floats(std::initializer_list<float> fs) {
  std::vector<uint8_t> out(fs.size() * 4);
  size_t i = 0;
  for (float f : fs) std::memcpy(out.data() + 4 * i++, &f, 4);
  return out;
}

// Packs 16-bit numbers low byte first, whatever the machine order.
std::vector<uint8_t> Numbers(std::initializer_list<uint16_t> ns) {
  std::vector<uint8_t> out;
  for (uint16_t n : ns) {
    out.push_back(uint8_t(n & 0xFF));
    out.push_back(uint8_t(n >> 8));
  }
  return out;
}

TEST(GlyphFacets, AreScaledAndMovedAndSkipUnusableVertexNumbers) {
  const auto coords = Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
  const auto normals = Floats({0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1});
  // Vertex numbers count from 1 and a 0 in the fourth slot ends a triangle; vertex 0 among the
  // first three, or a number above the four vertices given, drops the facet.
  const auto elem = Numbers({1, 2, 3, 0,     // triangle
                             1, 2, 3, 4,     // quad
                             0, 2, 3, 0,     // vertex 0: skipped
                             1, 2, 5, 0,     // beyond the vertices: skipped
                             1, 2, 3, 9});   // fourth beyond: skipped
  // The first vector moves and the second scales: vertex 3 at (1, 1, 0) becomes (1·2 + 10, 1·3 +
  // 20, 0·4 + 30) = (12, 23, 30); normals are neither scaled nor moved.
  const auto facets = DecodeGlyphFacets(elem.data(), elem.size() + 3, coords.data(), coords.size(),
                                        normals.data(), normals.size(), {10, 20, 30}, {2, 3, 4});
  ASSERT_EQ(facets.size(), 2u);
  EXPECT_EQ(facets[0].count, 3);
  EXPECT_EQ(facets[1].count, 4);
  ExpectCoord(facets[1].vertices[2], 12, 23, 30);
  ExpectCoord(facets[1].normals[2], 0, 0, -1);
}

TEST(GlyphFacets, NormalsShorterThanPositionsLimitTheVertices) {
  const auto coords = Floats({0, 0, 0, 1, 0, 0, 1, 1, 0});
  const auto normals = Floats({0, 0, -1, 0, 0, -1});
  // Vertex 3 has a position but no normal, so the triangle using it is dropped.
  const auto elem = Numbers({1, 2, 3, 0});
  EXPECT_TRUE(DecodeGlyphFacets(elem.data(), elem.size(), coords.data(), coords.size(), normals.data(),
                                normals.size(), {0, 0, 0}, {1, 1, 1})
                  .empty());
}

// A missing font file makes no host calls; the check allows more lines than the two expected.
TEST(Characters, MissingFontFileWritesTwoLinesAndAddsNothing) {
  test_capture::CaptureScope capture;
  RecordingHost host;
  addCharacterRec c{&host.info, 'A', {0, 0, 0}, {1, 1, 1}};
  AddCharacterCallback(&c);  // this test program exports no resource files
  EXPECT_TRUE(host.calls.empty());
  ASSERT_GE(test_capture::DebugLines().size(), 2u);
  const auto& lines = test_capture::DebugLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "KV: AddCharacterCallback: font resourcefile not found"), lines.end());
}

}  // namespace
