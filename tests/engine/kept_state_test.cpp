// What an instance keeps from frame to frame: another instance running the same text
// never reads it, and a frame gives what it gives on a new record, whatever ran before.
#include <cmath>
#include <string>
#include <utility>

#include "engine_fixture.h"

namespace engine_test {
namespace {

class KeptState : public EngineTest {
 protected:
  struct Instance {
    std::vector<Source> sources;
    std::unique_ptr<calcDataRec> state;
  };

  void TearDown() override {
    // Their bound symbols go before the tables do.
    first_.state.reset();
    second_.state.reset();
    EngineTest::TearDown();
  }

  // One frame as `in`, on its own record with its own sources; what the frame wrote
  // into the first source, or NaN when the run failed.
  double runAs(Instance& in, const std::string& text, int32_t frame) {
    std::swap(sources_, in.sources);
    std::swap(state_, in.state);
    const bool ok = runFrame(text, frame);
    const double written = ok && !records_.empty() ? records_[0].value[0] : NAN;
    std::swap(sources_, in.sources);
    std::swap(state_, in.state);
    return written;
  }

  // The same frame read token by token on a new record.
  double reference(Instance& in, const std::string& text, int32_t frame) {
    Instance fresh{in.sources, nullptr};
    runContext().scanningOnly = true;
    const double written = runAs(fresh, text, frame);
    runContext().scanningOnly = false;
    fresh.state.reset();
    return written;
  }

  Instance first_, second_;
};

struct SharedName {
  const char* name;  // a system symbol that the second instance's source hides
  double alone;      // what the first instance writes
};
void PrintTo(const SharedName& c, std::ostream* os) { *os << c.name; }

class TwoInstances : public KeptState, public ::testing::WithParamInterface<SharedName> {};

TEST_P(TwoInstances, NeverReadEachOthersLookUps) {
  const SharedName& c = GetParam();
  const std::string text = std::string("Ball.val = ") + c.name + " * 2;";
  first_.sources = {{"Ball.val", 1, 0}};
  second_.sources = {{"Ball.val", 1, 0}, {c.name, 1, 7}};
  for (int32_t frame = 0; frame < 4; ++frame) {
    EXPECT_DOUBLE_EQ(runAs(first_, text, frame), c.alone) << c.name << " frame " << frame;
    EXPECT_DOUBLE_EQ(runAs(second_, text, frame), 14) << c.name << " frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(SystemNames, TwoInstances,
                         ::testing::Values(SharedName{"pi", 2 * M_PI}, SharedName{"true", 2},
                                           SharedName{"earth_grav", 2 * 9.80665}));

// A source named like a built-in function is a variable: calling it is an operand
// followed by "(", in the instance that has it only.
TEST_F(KeptState, ASourceHidesAFunctionOnlyInItsOwnInstance) {
  const std::string text = "Ball.val = sin(90);";
  first_.sources = {{"Ball.val", 1, 0}};
  second_.sources = {{"Ball.val", 1, 0}, {"sin", 1, 7}};
  for (int32_t frame = 0; frame < 3; ++frame) {
    EXPECT_DOUBLE_EQ(runAs(first_, text, frame), 1) << "frame " << frame;
    rec().errors.clear();
    EXPECT_TRUE(std::isnan(runAs(second_, text, frame))) << "frame " << frame;
    ASSERT_FALSE(rec().errors.empty());
    EXPECT_EQ(lastError().ID, 8) << "frame " << frame;
  }
}

// Binding other sources to an instance's record forgets what its names were found as.
TEST_F(KeptState, ReboundSourcesAreLookedUpAgain) {
  const std::string text = "Ball.val = pi * 2;";
  first_.sources = {{"Ball.val", 1, 0}};
  EXPECT_DOUBLE_EQ(runAs(first_, text, 0), 2 * M_PI);
  EXPECT_DOUBLE_EQ(runAs(first_, text, 1), 2 * M_PI);
  first_.sources.push_back({"pi", 1, 7});
  EXPECT_DOUBLE_EQ(runAs(first_, text, 2), 14);
  first_.sources.pop_back();
  EXPECT_DOUBLE_EQ(runAs(first_, text, 3), 2 * M_PI);
}

// Source names past their first eight bytes are compared too: a source renamed there
// is another source, and the old name then holds no value.
TEST_F(KeptState, ASourceRenamedAtTheEndOfALongNameIsBoundAgain) {
  const std::string text = "Ball.val = speedfactor + 1;";
  first_.sources = {{"Ball.val", 1, 0}, {"speedfactor", 1, 2}};
  EXPECT_DOUBLE_EQ(runAs(first_, text, 0), 3);
  first_.sources[1].name = "speedfactos";
  first_.sources[1].x = 9;
  EXPECT_TRUE(std::isnan(runAs(first_, text, 1)));
  first_.sources[1].name = "speedfactor";
  EXPECT_DOUBLE_EQ(runAs(first_, text, 2), 10);
}

// A host may run one instance right after another without emptying the user table in
// between: the symbols the other bound then stand beside this one's, or are this one's
// too, and each frame still reads this instance's own.
TEST_F(KeptState, AnotherInstanceRunRightBeforeLeavesNothingBehind) {
  // The other instance's source of the same name, put back after this one's.
  first_.sources = {{"Ball.val", 1, 0}, {"a", 1, 1}};
  second_.sources = {{"Ball.val", 1, 0}, {"a", 1, 7}};
  EXPECT_DOUBLE_EQ(runAs(first_, "Ball.val = a * 2;", 0), 2);
  EXPECT_DOUBLE_EQ(runAs(second_, "Ball.val = a * 2;", 0), 14);
  emptyUserTable_ = false;
  EXPECT_DOUBLE_EQ(runAs(first_, "Ball.val = a * 2;", 1), 2);
  // And again the other way round, where the other looks its name up afresh.
  EXPECT_DOUBLE_EQ(runAs(second_, "Ball.val = a * 3;", 1), 21);
  emptyUserTable_ = true;

  // The other instance's vector source named like a frame variable of this one, bound
  // while this one's was still in the table: both hold the one symbol.
  Instance third{{{"Ball.val", 1, 0}}, nullptr};
  Instance fourth{{{"Ball.val", 1, 0}, {"time", 2, 1, 2, 3}}, nullptr};
  EXPECT_DOUBLE_EQ(runAs(third, "Ball.val = time * 0 + 5;", 0), 5);
  emptyUserTable_ = false;
  runAs(fourth, "q = time;", 0);
  EXPECT_DOUBLE_EQ(runAs(third, "Ball.val = time * 0 + 5;", 1), 5);
  emptyUserTable_ = true;
  third.state.reset();
  fourth.state.reset();
}

// A name this instance found among another instance's bound symbols, while the table
// still held them, is found no more once the table is emptied: the next frame reads as
// a fresh record does, with no such variable.
TEST_F(KeptState, AnotherInstancesSourceFoundWithoutEmptyingIsGoneOnceEmptied) {
  first_.sources = {{"Ball.val", 1, 0}, {"a", 1, 3}};
  second_.sources = {{"Ball.val", 1, 0}};
  const std::string text = "Ball.val = a * 2;";
  EXPECT_DOUBLE_EQ(runAs(first_, "Ball.val = a;", 0), 3);
  emptyUserTable_ = false;
  EXPECT_DOUBLE_EQ(runAs(second_, text, 0), 6);
  EXPECT_DOUBLE_EQ(runAs(second_, text, 1), 6);
  emptyUserTable_ = true;
  EXPECT_TRUE(std::isnan(runAs(second_, text, 2)));
}

// Without the user table emptied between two frames, what the earlier frame did to its
// symbols stays as for any variable of the table: a source it assigned still counts as
// assigned.
TEST_F(KeptState, WithoutTheTableEmptiedAnAssignedSourceStaysAssigned) {
  const std::string text = "if (frame == 0) Ball.val = 5;";
  first_.sources = {{"Ball.val", 1, 0}};
  runAs(first_, text, 0);
  emptyUserTable_ = false;
  std::swap(sources_, first_.sources);
  std::swap(state_, first_.state);
  ASSERT_TRUE(runFrame(text, 1));
  EXPECT_EQ(records_[0].changed, 1);
  EXPECT_DOUBLE_EQ(records_[0].value[0], 0);
  std::swap(sources_, first_.sources);
  std::swap(state_, first_.state);
  emptyUserTable_ = true;
}

// An instance whose record goes away takes its sources with it, also out of what
// another instance kept of them: that one finds no such variable any more.
TEST_F(KeptState, ARecordThatGoesAwayTakesItsSourcesWithIt) {
  first_.sources = {{"Ball.val", 1, 0}, {"a", 1, 3}};
  second_.sources = {{"Ball.val", 1, 0}};
  EXPECT_DOUBLE_EQ(runAs(first_, "Ball.val = a;", 0), 3);
  // Run right after, without the user table emptied, it reads the other's source.
  emptyUserTable_ = false;
  EXPECT_DOUBLE_EQ(runAs(second_, "Ball.val = a * 2;", 0), 6);
  emptyUserTable_ = true;
  first_.state.reset();
  EXPECT_TRUE(std::isnan(runAs(second_, "Ball.val = a * 2;", 1)));
}

// Texts whose values come from what a stack slot held before: a string pushed into a
// slot keeps the slot's number, its truth, and an empty expression reads the bottom
// slot. On a kept record, after other frames and another instance, the same as new.
struct SlotCase {
  const char* text;
  double written;  // into Ball.val, on a new record
};
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.text; }

class FreshRecord : public KeptState, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(FreshRecord, EveryFrameGivesWhatANewRecordGives) {
  const std::string text = GetParam().text;
  first_.sources = {{"Ball.val", 1, 0}};
  second_.sources = {{"Ball.val", 1, 0}};
  for (int32_t frame = 0; frame < 4; ++frame) {
    EXPECT_EQ(reference(first_, text, frame), GetParam().written) << text << " frame " << frame;
    EXPECT_EQ(runAs(first_, text, frame), GetParam().written) << text << " frame " << frame;
    // The other instance runs something else in between, on slots of its own.
    runAs(second_, "q = 7 * 3 + 2; w = q - 1; r = \"t\"; if (1) { r = 5 * 5; }", frame);
  }
  // Started later, as a run from a later frame is.
  Instance late{first_.sources, nullptr};
  EXPECT_EQ(runAs(late, text, 2), GetParam().written) << text;
  late.state.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FreshRecord,
    ::testing::Values(SlotCase{"s = \"abc\"; if (s) x = 1; else x = 0; Ball.val = x + 10;", 10},
                      SlotCase{"s = \"abc\"; n = 0; while (s) { s = 0; n = n + 1; } Ball.val = n;", 0},
                      // the working state of a statement level is as new too
                      SlotCase{"if (1) { s = \"abc\"; if (s) x = 1; else x = 0; q = 3 + 4; } Ball.val = x;", 0},
                      // a slot written earlier in the same frame gives its number
                      SlotCase{"t = 5 + 3; s = \"abc\"; if (s) x = 1; else x = 0; Ball.val = x;", 1},
                      SlotCase{"Ball.val = frame * 0 + 1; ; Ball.val = Ball.val + 1;", 2}));

}  // namespace
}  // namespace engine_test
