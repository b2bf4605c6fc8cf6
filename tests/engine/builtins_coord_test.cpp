// "coord" through a recording absolute-position callback.
#include "builtins_fixture.h"

#include <cmath>
#include <vector>

#include "records/control_data.h"
#include "engine/builtins/coord_builtin.h"

using namespace builtins;

namespace {

// Every request the callback has received, in arrival order. SetUp and each frame case clear it,
// so a size check counts the requests of a single call.
std::vector<absPositionRec> gRequests;

// The request is copied before it is answered, so the recorded fields are the ones _coord filled
// in. The answer (1, 2, 3) means that selecting X, Y or Z yields 1, 2 or 3.
void positionCallback(absPositionRec* request) {
  gRequests.push_back(*request);
  request->position = {1, 2, 3};
}

class BuiltinsCoordCall : public BuiltinCall {
 protected:
  void SetUp() override {
    BuiltinCall::SetUp();
    gRequests.clear();
    run_.AbsPositionCallback = &positionCallback;
    // The tests only compare these marker addresses and never read through them.
    run_.theInfo = reinterpret_cast<PluginInfoRec*>(&infoMarker_);
    // Frame 12 differs from the base fixture's 5, so a request carrying 12 shows that the frame
    // came from run_.
    run_.frame = 12;
    // In the cases here, channels 101 and 103 to 105 are accepted as positions, and 100, 102 and
    // 106 are refused with error 42.
    source_.tag = symbol_INDEXEDVARIABLE;
    source_.channelRec = &record_;
    source_.object = reinterpret_cast<char*>(&objectMarker_);
  }
  // A source on `channel`, its value as a vector (with `member` selected) or a number.
  void bindSource(int32_t channel, int32_t member = 0, bool number = false) {
    record_.chanID.channelnum = channel;
    // Channels 103 to 105 are bound as a plain number; 101 is bound as a vector, either whole or
    // with one member selected.
    if (number) {
      num(1, 0);
    } else {
      component(1, 0, 0, 0, member);
    }
    arg(1).var = &source_;
  }
  // The handler leaves its single result in slot 0.
  bool call(int argc) { return _coord(args(), argc, data_.get()); }

  ChannelRec record_{};
  symbol source_;
  int infoMarker_ = 0, objectMarker_ = 0;
};

}  // namespace

// Channel 101 gives the whole answered vector unless a member is selected. Channels 103, 104 and
// 105, bound as numbers, give the answer's x, y and z: 1, 2 and 3.
TEST_F(BuiltinsCoordCall, ResultByChannelAndSelection) {
  struct Case {
    int32_t channel, member;
    bool number;
    bool vectorResult;
    double expected;
  } cases[] = {
      {101, 0, false, true, 0},   {101, member_X, false, false, 1}, {101, member_Y, false, false, 2},
      {101, member_Z, false, false, 3}, {103, 0, true, false, 1},   {104, 0, true, false, 2},
      {105, 0, true, false, 3},
  };
  for (const Case& c : cases) {
    // The channel and member are combined into one number so that a failure names its row.
    SCOPED_TRACE(c.channel * 10 + c.member);
    bindSource(c.channel, c.member, c.number);
    ASSERT_TRUE(call(1));
    if (c.vectorResult) {
      ASSERT_TRUE(arg(0).isVector());
      EXPECT_EQ(arg(0).getVector(), (DCoordinate{1, 2, 3}));
    } else {
      ASSERT_TRUE(arg(0).isFloat());
      // A float result carries no selection, so its member is 0.
      EXPECT_EQ(arg(0).getMember(), 0);
      EXPECT_EQ(arg(0).getFloat(), c.expected);
    }
  }
  expectNoError();
}

TEST_F(BuiltinsCoordCall, RequestCarriesTheRunTheOwnerAndTheFrame) {
  bindSource(104, 0, true);
  ASSERT_TRUE(call(1));
  ASSERT_EQ(gRequests.size(), 1u);
  EXPECT_EQ(gRequests[0].theInfo, run_.theInfo);
  EXPECT_EQ(gRequests[0].CalcData, data_.get());
  // The owner is the source's object pointer, seen as void*.
  EXPECT_EQ(gRequests[0].owner, static_cast<void*>(&objectMarker_));
  EXPECT_EQ(gRequests[0].frame, 12);
}

// The optional second argument replaces run_.frame. It is truncated toward zero and saturated to
// the 32-bit range: 7.9 gives 7, -2.5 gives -2, NaN gives 0, 1e20 gives INT32_MAX and minus
// infinity gives INT32_MIN.
TEST_F(BuiltinsCoordCall, SecondArgumentIsTheFrameTruncated) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double frame;
    int32_t expected;
  } cases[] = {{7.9, 7}, {-2.5, -2}, {0, 0}, {std::nan(""), 0}, {1e20, INT32_MAX}, {-inf, INT32_MIN}};
  for (const Case& c : cases) {
    gRequests.clear();
    bindSource(101);
    num(2, c.frame);
    ASSERT_TRUE(call(2)) << c.frame;
    ASSERT_EQ(gRequests.size(), 1u);
    EXPECT_EQ(gRequests[0].frame, c.expected) << c.frame;
  }
}

// Error 42 spans 10 to 15, the text of slot 1. The last row has three arguments on channel 100 and
// still gets the position error, so the source is checked before the count.
TEST_F(BuiltinsCoordCall, NotAPositionSource) {
  symbol plain;
  plain.tag = symbol_VARIABLE;
  struct Case {
    const char* what;
    symbol* var;
    int32_t channel;
    int argc;
  } cases[] = {
      {"a literal", nullptr, 101, 1},
      {"an ordinary variable", &plain, 101, 1},
      {"a rotation channel", &source_, 102, 1},
      {"a scale channel", &source_, 106, 1},
      {"checked before the count", &source_, 100, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors_ = 0;
    bindSource(c.channel);
    // A null var makes slot 1 a literal rather than a variable.
    arg(1).var = c.var;
    EXPECT_FALSE(call(c.argc));
    expectError(42, "must be position variable", 10, 15);
  }
  // No failing case reaches the callback.
  EXPECT_TRUE(gRequests.empty());
}

TEST_F(BuiltinsCoordCall, WrongCount) {
  bindSource(101);
  num(2, 1);
  num(3, 1);
  EXPECT_FALSE(call(3));
  // The span 10 to 35 runs from the first argument's start to the third argument's end.
  expectError(19, "function should take one or two argument(s)", 10, 35);
  EXPECT_TRUE(gRequests.empty());
}

// With no callback the answer stays at the origin, (0, 0, 0).
TEST_F(BuiltinsCoordCall, WithoutACallbackThePositionIsTheOrigin) {
  run_.AbsPositionCallback = nullptr;
  bindSource(101);
  ASSERT_TRUE(call(1));
  EXPECT_EQ(arg(0).getVector(), (DCoordinate{0, 0, 0}));
}
