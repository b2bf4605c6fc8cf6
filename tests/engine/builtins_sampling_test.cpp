// "speed", "vspeed" and "delta" through a recording channel callback.
#include "builtins_fixture.h"

#include <vector>

#include "engine/builtins/frame_sampling.h"

using namespace builtins;

namespace {

// A channel whose value at frame f is the table's function of f, delivered the way
// the core's channel callback does: a number lands in the selected component, a
// vector replaces the value and keeps the selection.
struct Channel {
  // Chooses which shape of value the callback delivers for a frame.
  enum Kind { Number, Vector, Vector4 } kind = Number;
  std::vector<int32_t> frames;
  PluginInfoRec* seenInfo = nullptr;
};
// The callback is a plain function pointer with no user argument, so it reaches the test's channel
// through this global. It is set in SetUp and cleared in TearDown.
Channel* gChannel = nullptr;

void channelCallback(PluginInfoRec* info, value* v, int32_t frame) {
  gChannel->frames.push_back(frame);
  gChannel->seenInfo = info;
  const double f = frame;
  // The selected member is saved before the value is replaced, so the vector cases can restore it
  // afterwards.
  const int32_t member = v->getMember();
  switch (gChannel->kind) {
    case Channel::Number:
      v->setFloat(2 * f);
      break;
    case Channel::Vector:
      v->setVector({f, 3 * f, -f});
      v->setMember(member);
      break;
    case Channel::Vector4:
      v->setVector4({f, f, f, 10 * f});
      v->setMember(member);
      break;
  }
}

class BuiltinsSamplingCall : public BuiltinCall {
 protected:
  void SetUp() override {
    BuiltinCall::SetUp();
    gChannel = &channel_;
    source_.tag = symbol_INDEXEDVARIABLE;
    source_.setFunction(&channelCallback);
    // theInfo points at a marker the test owns, so the pointer the callback sees can be compared
    // with it.
    run_.theInfo = reinterpret_cast<PluginInfoRec*>(&infoMarker_);
  }
  void TearDown() override {
    gChannel = nullptr;
    BuiltinCall::TearDown();
  }
  // Ties argument slot 1 to the indexed source and gives it a value of the channel's shape. A
  // nonzero member selects one component.
  void bindSource(int member = 0) {
    arg(1).var = &source_;
    if (channel_.kind == Channel::Number) {
      num(1, 0);
    } else if (channel_.kind == Channel::Vector) {
      vec(1, 0, 0, 0);
    } else {
      vec4(1, 0, 0, 0, 0);
    }
    if (member) arg(1).setMember(member);
  }
  bool speed(int argc = 1) { return _speed(args(), argc, data_.get()); }
  bool delta(int argc = 1) { return _delta(args(), argc, data_.get()); }

  Channel channel_;
  symbol source_;
  int infoMarker_ = 0;
};

}  // namespace

TEST_F(BuiltinsSamplingCall, NumberChannelRisingByTwoPerFrame) {
  bindSource();
  ASSERT_TRUE(speed());
  expectNoError();
  EXPECT_TRUE(arg(0).isFloat());
  // The channel is read at frame 5 and then frame 4: (10 - 8) * 25 fps = 50. delta below is the
  // same difference without the frame rate: 2.
  EXPECT_EQ(arg(0).getFloat(), 50);  // 2 per frame at 25 fps
  EXPECT_EQ(channel_.frames, (std::vector<int32_t>{5, 4}));
  EXPECT_EQ(channel_.seenInfo, run_.theInfo);

  channel_.frames.clear();
  bindSource();
  ASSERT_TRUE(delta());
  EXPECT_EQ(arg(0).getFloat(), 2);
  EXPECT_EQ(channel_.frames, (std::vector<int32_t>{5, 4}));
}

TEST_F(BuiltinsSamplingCall, VectorChannelGivesAVector) {
  channel_.kind = Channel::Vector;
  bindSource();
  ASSERT_TRUE(speed());
  ASSERT_TRUE(arg(0).isVector());
  // Values at frames 5 and 4 are (5, 15, -5) and (4, 12, -4). The difference (1, 3, -1) times 25
  // gives (25, 75, -25).
  EXPECT_EQ(arg(0).getVectorX(), 25);
  EXPECT_EQ(arg(0).getVectorY(), 75);
  EXPECT_EQ(arg(0).getVectorZ(), -25);
  bindSource();
  ASSERT_TRUE(delta());
  EXPECT_EQ(arg(0).getVectorY(), 3);
}

TEST_F(BuiltinsSamplingCall, SelectedComponentGivesANumber) {
  channel_.kind = Channel::Vector;
  bindSource(member_Y);
  ASSERT_TRUE(speed());
  EXPECT_TRUE(arg(0).isFloat());
  // Selecting Y gives a plain number, and the result carries no member selection.
  EXPECT_EQ(arg(0).getMember(), 0);
  EXPECT_EQ(arg(0).getFloat(), 75);
}

TEST_F(BuiltinsSamplingCall, FourComponentChannel) {
  channel_.kind = Channel::Vector4;
  bindSource();
  ASSERT_TRUE(speed());
  EXPECT_TRUE(arg(0).isNone());  // the result slot is left as it was

  bindSource(member_A);
  ASSERT_TRUE(speed());
  // Component a is 10 * frame, so the speed is (50 - 40) * 25 = 250.
  EXPECT_EQ(arg(0).getFloat(), 250);
}

TEST_F(BuiltinsSamplingCall, FrameLimits) {
  struct Case {
    int32_t frame;
    bool speedOk, deltaOk;
  } cases[] = {{0, false, false}, {1, true, true}, {-1, true, false}, {INT32_MIN, true, false}};
  for (const Case& c : cases) {
    run_.frame = c.frame;
    errors_ = 0;
    bindSource();
    EXPECT_EQ(speed(), c.speedOk) << c.frame;
    if (!c.speedOk) expectError(46, "variable index before frame 0", 0, 15);
    errors_ = 0;
    bindSource();
    EXPECT_EQ(delta(), c.deltaOk) << c.frame;
    if (!c.deltaOk) expectError(46, "variable index before frame 0", 0, 15);
  }
}

TEST_F(BuiltinsSamplingCall, ArgumentErrors) {
  using Handler = bool (*)(value*, int32_t, calcDataRec*);
  // Both handlers must reject a second argument (code 19), and must reject a number not backed by
  // an indexed variable (code 30).
  for (Handler h : {Handler(_speed), Handler(_delta)}) {
    errors_ = 0;
    bindSource();
    num(2, 1);
    EXPECT_FALSE(h(args(), 2, data_.get()));
    expectError(19, "function should take only one argument", 10, 25);

    errors_ = 0;
    num(1, 3);  // a number that came from no variable
    arg(1).var = nullptr;
    EXPECT_FALSE(h(args(), 1, data_.get()));
    expectError(30, "function needs an indexable variable as argument", 10, 15);

    errors_ = 0;
    symbol plain;
    plain.tag = symbol_VARIABLE;
    num(1, 3);
    arg(1).var = &plain;
    EXPECT_FALSE(h(args(), 1, data_.get()));
    expectError(30, "function needs an indexable variable as argument", 10, 15);
  }
  // None of the rejected calls read the channel.
  EXPECT_TRUE(channel_.frames.empty());
}
