// What a record keeps from one run to the next holds only while what it was made from
// holds: an edited text is read afresh, and the set-up phase's keys are sent from a
// loop that ran fast before.
#include <string>

#include "engine/setup_phase.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

class KeptAcrossChanges : public EngineTest {};

struct Edit {
  const char* before;  // the text of the earlier frames
  const char* after;   // the edited text
  double value;        // its value, as on a new record
};
void PrintTo(const Edit& e, std::ostream* os) { *os << e.before << " -> " << e.after; }

class EditedText : public EngineTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(EditedText, IsReadAfreshOnAKeptRecord) {
  const Edit& e = GetParam();
  for (int32_t frame = 0; frame < 2; ++frame) ASSERT_TRUE(runFrame(e.before, frame));
  ASSERT_TRUE(runFrame(e.after, 2));
  EXPECT_DOUBLE_EQ(number(), e.value);
  // And the text before the edit again, once the edited one left its forms.
  ASSERT_TRUE(runFrame(e.before, 3));
  ASSERT_TRUE(runFrame(e.after, 4));
  EXPECT_DOUBLE_EQ(number(), e.value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EditedText,
    ::testing::Values(Edit{"x = 2; x", "x = 2; x * 5", 10},             // the old text is its start
                      Edit{"x = 10; x", "x = 1; x", 1},                 // the new one is shorter
                      Edit{"x = 3; x", "x = 4; x", 4},                  // the same length
                      Edit{"s = 0; for (i = 0; i < 3; i++) s += i; s",  // a loop, then another bound
                           "s = 0; for (i = 0; i < 5; i++) s += i; s", 10}));

// The set-up phase sends a key at every assignment to a source, also from a loop that
// a record ran fast at an earlier frame.
TEST_F(KeptAcrossChanges, TheSetUpPhaseSendsAKeyAtEveryPassOfALoop) {
  addSource({"cube.size", 1, 7});
  const std::string text = "for (i = 0; i < 3; i++) cube.size = i * 2;";
  ASSERT_TRUE(runFrame(text, 0));
  ASSERT_TRUE(runFrame(text, 1));
  rec().keys.clear();
  rec().keyValues.clear();
  global_setup_phase = true;
  // Compared with the token-by-token run, callback by callback, on each record.
  ASSERT_TRUE(run(text, 2));
  ASSERT_EQ(rec().keyValues.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rec().keyValues[i][0], 2.0 * double(i)) << i;
  global_setup_phase = false;
}

}  // namespace
}  // namespace engine_test
