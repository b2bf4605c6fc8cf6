// Evaluation states kept from one pass of an instance to its next: a later pass with
// new records of the same sources reads and writes its own records, a pass of other
// sources binds afresh, and a pass started while the instance's state is in use gets
// a state of its own.
#include "engine/pass_state.h"

#include "engine/symbol.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

class PassStates : public EngineTest {
 protected:
  void TearDown() override {
    releasePassStates();
    EngineTest::TearDown();
  }

  // One frame of a pass on `state`, with the fixture's records and text.
  bool frame(calcDataRec& state, int32_t f) {
    freeUserVars();
    calcData().frame = f;
    state.CalcData = &calcData();
    return calc(&state);
  }
};

const int kInstanceA = 1, kInstanceB = 2;

TEST_F(PassStates, ALaterPassOfTheInstanceUsesItsOwnRecords) {
  addSource({"cube.size", 1, 5});
  addSource({"cube.position", 2, 1, 2, 3});
  ASSERT_TRUE(run("cube.size = cube.size * 2 + cube.position.Y + frame"));
  records_[0].value[0] = 5;
  {
    PassState pass(&kInstanceA);
    ASSERT_TRUE(frame(pass.state(), 1));
    EXPECT_DOUBLE_EQ(records_[0].value[0], 13);
  }
  // The next pass: records of the same names elsewhere, with other values.
  std::vector<NamedValueRec> next = records_;
  next[0].value[0] = 7;
  next[1].value[1] = 4;
  calcData().sourceValues = next.data();
  {
    PassState pass(&kInstanceA);
    ASSERT_TRUE(frame(pass.state(), 2));
  }
  EXPECT_DOUBLE_EQ(next[0].value[0], 20);
  EXPECT_TRUE(next[0].changed);
  EXPECT_FALSE(next[1].changed);
  EXPECT_DOUBLE_EQ(records_[0].value[0], 13);  // the earlier pass's records are left alone

  // Other sources: bound afresh.
  addSource({"cube.angle", 1, 30});
  ASSERT_TRUE(run("cube.angle + cube.size"));
  {
    PassState pass(&kInstanceA);
    ASSERT_TRUE(frame(pass.state(), 3));
    EXPECT_DOUBLE_EQ(pass.state().result.getFloat(), 35);
  }
}

TEST_F(PassStates, APassWhileTheInstancesStateIsInUseGetsItsOwn) {
  PassState outer(&kInstanceA);
  PassState inner(&kInstanceA);
  EXPECT_NE(&outer.state(), &inner.state());
  PassState other(&kInstanceB);
  EXPECT_NE(&other.state(), &outer.state());
}

TEST_F(PassStates, AStateIsKeptPerInstance) {
  calcDataRec* first;
  {
    PassState pass(&kInstanceA);
    first = &pass.state();
  }
  PassState again(&kInstanceA);
  EXPECT_EQ(&again.state(), first);
}

}  // namespace
}  // namespace engine_test
