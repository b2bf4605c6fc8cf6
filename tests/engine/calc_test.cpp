// The per-frame entry: per-frame variables, sources bound as channel variables,
// indexing by frame, copying assigned values back, the set-up phase's keys, linking
// of unknown channel names, strict syntax and the frame's random numbers.
#include <cmath>

#include "engine/builtins/random_numbers.h"
#include "engine/symbol.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

DCoordinate make3(double a, double b, double c) { return {a, b, c}; }
// A stand-in for the registry's alias, so that the strict-syntax rule can see it.
bool aliasDouble(value* args, int32_t argc, calcDataRec*) {
  if (argc != 2 || !args[1].var || !args[2].var) return false;
  args[1].var->real_symbol = args[2].var;
  return true;
}

class Calc : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    registerSystemFunction(symbol_VFFUNC3, "t_vec", &make3);
  }
};

TEST_F(Calc, PerFrameVariables) {
  ASSERT_TRUE(run("frame * 1000 + fps * 10 + time * 100", 50));
  EXPECT_DOUBLE_EQ(number(), 50000 + 250 + 200);
  ASSERT_TRUE(run("childgroups * 10 + iscamera * 100 + isanimator"));
  EXPECT_DOUBLE_EQ(number(), 31);
  EXPECT_EQ(findUserSymbol("frame")->tag, symbol_VARIABLE);
}

TEST_F(Calc, SourcesBecomeChannelVariables) {
  addSource({"cube.position.X", 2, 1, 2, 3});
  addSource({"cube.size", 1, 7});
  addSource({"lamp.color", 3, 10, 20, 30, 40});
  ASSERT_TRUE(run("cube.position.Y + cube.size + lamp.color.A"));
  EXPECT_DOUBLE_EQ(number(), 2 + 7 + 40);
  symbol* s = findUserSymbol("cube.position");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->tag, symbol_INDEXEDVARIABLE);
  EXPECT_EQ(s->channelRec, sourceRecord(0).channelRec);
  EXPECT_EQ(s->object, sourceRecord(0).object);
  EXPECT_EQ(s->channelType, int32_t(fourcc("CORD")));
  EXPECT_EQ(s->reference, reinterpret_cast<char*>(0x1234));
  EXPECT_NE(s->hostproc, nullptr);
  EXPECT_EQ(s->func, reinterpret_cast<void*>(&IndexedCallback));
  EXPECT_TRUE(var("lamp.color")->isVector4());
}

TEST_F(Calc, OnlyAssignedSourcesAreCopiedBack) {
  addSource({"cube.position", 2, 1, 2, 3});
  addSource({"cube.size", 1, 7});
  addSource({"cube.angle", 1, 5});
  ASSERT_TRUE(run("x = cube.size; cube.position.Y = 9; cube.angle = 5"));
  EXPECT_TRUE(sourceRecord(0).changed);
  EXPECT_DOUBLE_EQ(sourceRecord(0).value[0], 1);
  EXPECT_DOUBLE_EQ(sourceRecord(0).value[1], 9);
  EXPECT_DOUBLE_EQ(sourceRecord(0).value[2], 3);
  EXPECT_FALSE(sourceRecord(1).changed);
  EXPECT_TRUE(sourceRecord(2).changed);  // the same value assigned still counts
  EXPECT_DOUBLE_EQ(sourceRecord(2).value[0], 5);
}

TEST_F(Calc, ChangesAreCopiedBackAlsoWhenTheRunFails) {
  addSource({"cube.size", 1, 7});
  EXPECT_FALSE(run("cube.size = 8; @"));
  EXPECT_TRUE(sourceRecord(0).changed);
  EXPECT_DOUBLE_EQ(sourceRecord(0).value[0], 8);
}

TEST_F(Calc, SourcesThatShareAVariable) {
  addSource({"cube.position.X", 1, 4});
  addSource({"cube.position.Y", 1, 6});
  ASSERT_TRUE(run("cube.position = cube.position + 1"));
  EXPECT_TRUE(sourceRecord(0).changed);
  EXPECT_TRUE(sourceRecord(1).changed);
  EXPECT_DOUBLE_EQ(sourceRecord(0).value[0], 7);
  EXPECT_DOUBLE_EQ(sourceRecord(1).value[0], 7);
}

TEST_F(Calc, ASourceOfNoKnownKindIsEmpty) {
  addSource({"cube.name", 0});
  EXPECT_FALSE(run("x = cube.name + 1"));
  EXPECT_EQ(lastError().ID, 49);
  EXPECT_FALSE(sourceRecord(0).changed);
}

TEST_F(Calc, ASourceNamedFrameReusesThePerFrameVariable) {
  addSource({"frame", 1, 77});
  ASSERT_TRUE(run("frame", 3));
  EXPECT_DOUBLE_EQ(number(), 77);
  EXPECT_EQ(findUserSymbol("frame")->tag, symbol_VARIABLE);
}

TEST_F(Calc, IndexingReadsAnotherFrame) {
  addSource({"cube.size", 1, 7});
  addSource({"cube.position", 2, 1, 2, 3});
  ASSERT_TRUE(run("cube.size[2.9] + cube.size"));
  EXPECT_DOUBLE_EQ(number(), 27);
  ASSERT_EQ(rec().indexedFrames.size(), 1u);
  EXPECT_EQ(rec().indexedFrames[0], 2);
  ASSERT_TRUE(run("cube.position[3].Y"));
  EXPECT_DOUBLE_EQ(number(), 30);
  ASSERT_TRUE(run("cube.size[frame + 1]", 4));
  EXPECT_DOUBLE_EQ(number(), 50);
  // The index is truncated with a defined result for any number.
  ASSERT_TRUE(run("cube.size[1e30]"));
  EXPECT_EQ(rec().indexedFrames.back(), INT32_MAX);
  ASSERT_TRUE(run("cube.size[(-1)^0.5]"));
  EXPECT_EQ(rec().indexedFrames.back(), 0);
}

TEST_F(Calc, TheSetUpPhaseSendsKeys) {
  addSource({"cube.position", 2, 1, 2, 3});
  addSource({"cube.size", 1, 7});
  global_setup_phase = true;
  ASSERT_TRUE(run("cube.position.X = 5; cube.size += 1; cube.size++; float f = 2; x = 3"));
  ASSERT_EQ(rec().keys.size(), 1u);
  const HostSetChannelKeyRec& k = rec().keys[0];
  EXPECT_EQ(k.theReference, reinterpret_cast<void*>(0x1234));
  EXPECT_EQ(k.theChannelOwner, sourceRecord(0).object);
  EXPECT_EQ(k.theChannelReference, ChannelReferenceFromNumber(100));
  EXPECT_EQ(k.theChannelID, 1000);
  EXPECT_EQ(k.theDataType, fourcc("CORD"));
  EXPECT_EQ(k.theKeyPart, 10);
  EXPECT_EQ(k.theKeySubPart, int32_t(fourcc("CPAL")));
  EXPECT_EQ(k.theKeyIndex, 1);
  // The whole new value of the variable, not only the assigned component.
  EXPECT_EQ(rec().keyValues[0], (std::vector<double>{5, 2, 3, 0}));
  global_setup_phase = false;
  ASSERT_TRUE(run("cube.size = 3"));
  EXPECT_EQ(rec().keys.size(), 1u);
}

TEST_F(Calc, UnknownDottedNamesAreReportedAndLinked) {
  EXPECT_FALSE(run("x = 1;\rcube.position.X = 2"));
  EXPECT_EQ(lastError().ID, 34);
  EXPECT_STREQ(lastError().explanationString, "variable is not linked: cube.position.X");
  EXPECT_EQ(lastError().textLineNum, 2u);
  ASSERT_EQ(rec().linked.size(), 1u);
  EXPECT_EQ(rec().linked[0], "cube.position.X");
  // The next run finds the channel variable.
  addSource({"cube.position.X", 2, 1, 2, 3});
  ASSERT_TRUE(run("x = 1;\rcube.position.X = 2"));
  EXPECT_TRUE(sourceRecord(0).changed);
}

TEST_F(Calc, DollarPartsAreReplacedByStrings) {
  addSource({"Cube_1.position", 2, 1, 2, 3});
  addSource({"cube.my_channel", 1, 9});
  ASSERT_TRUE(run("$obj = \"Cube 1\"; $obj.position.Y"));
  EXPECT_DOUBLE_EQ(number(), 2);
  ASSERT_TRUE(run("$ch = \"my channel\"; cube.$ch"));
  EXPECT_DOUBLE_EQ(number(), 9);
  // Without a dot a name is never replaced; a part without a variable stays.
  ASSERT_TRUE(run("$obj = \"Cube 1\"; $obj"));
  EXPECT_TRUE(result().isString());
  EXPECT_FALSE(run("$nothing.position"));
  EXPECT_STREQ(lastError().explanationString, "variable is not linked: $nothing.position");
  // Replacement that makes the name too long.
  EXPECT_FALSE(run("$o = \"" + std::string(120, 'o') + "\"; $o.position"));
  EXPECT_EQ(lastError().ID, 35);
}

// A number stored where a text stood before carries none of it: a "$" part naming a
// number variable reads an empty text, whatever the slot held earlier in the run.
TEST_F(Calc, ANumberStoredOverATextHasNoText) {
  for (const char* text : {"1 + \"t\"; $i = 0; obj.$i", "1 + \"t\"; $i = 2 * 3; obj.$i"}) {
    EXPECT_FALSE(run(text)) << text;
    EXPECT_EQ(lastError().ID, 34) << text;
    EXPECT_STREQ(lastError().explanationString, "variable is not linked: obj.") << text;
  }
}

// The driver keeps one state for a pass and empties the user table between frames:
// each frame sees its own values, and nothing of a variable set in an earlier frame.
TEST_F(Calc, AStateKeptForThePassStartsEveryFrameAfresh) {
  addSource({"cube.size", 1, 5});
  ASSERT_TRUE(run("if (frame == 0) x = cube.size * 2; cube.size = x;"));
  EXPECT_DOUBLE_EQ(sourceRecord(0).value[0], 10);

  freeUserVars();
  sourceRecord(0).value[0] = 7;
  calcData().frame = 1;
  EXPECT_FALSE(calc(state_.get()));
  EXPECT_EQ(lastError().ID, 49);
  EXPECT_EQ(middle(), "x");

  freeUserVars();
  calcData().frame = 0;
  ASSERT_TRUE(calc(state_.get()));
  EXPECT_DOUBLE_EQ(sourceRecord(0).value[0], 14);
}

// Frames of one pass on a kept state: whatever a frame did to the per-frame variables
// and the channel variables (assigned a value of another kind, a component, a string
// to an empty source) is gone in the next frame, which sees only its own values.
TEST_F(Calc, AKeptStateGivesEveryFrameFreshVariables) {
  addSource({"cube.size", 1, 5});
  addSource({"cube.position", 2, 1, 2, 3});
  addSource({"cube.name", 0});
  const std::string text =
      "if (frame == 0) { frame = 7; cube.size = 1; cube.position.Y = 4; cube.name = \"abc\"; }\r"
      "frame * 100 + cube.size * 10 + cube.position.Y";
  ASSERT_TRUE(run(text, 0));
  EXPECT_DOUBLE_EQ(number(), 714);
  struct Frame {
    int32_t frame;
    double expected;
  };
  for (const Frame& f : {Frame{1, 152}, Frame{0, 714}, Frame{2, 252}}) {
    SCOPED_TRACE(f.frame);
    freeUserVars();
    records_[0].value[0] = 5;
    records_[1].value[1] = 2;
    calcData().frame = f.frame;
    ASSERT_TRUE(calc(state_.get()));
    EXPECT_DOUBLE_EQ(number(), f.expected);
    const value* name = var("cube.name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->isNone(), f.frame != 0);
    EXPECT_EQ(name->string[0], f.frame != 0 ? 0 : 3);
  }
}

// "+", "-", "++" and "--" read differently where an operand is expected; a branch
// passed over reads them the other way. Frames alternate between the two readings.
TEST_F(Calc, SignsReadByBothExpectationsAcrossFrames) {
  const std::string text = "a = 3; if (frame > 0) { b = -a; } else { b = --a; } b + +1";
  ASSERT_TRUE(run(text, 0));
  EXPECT_DOUBLE_EQ(number(), 3);
  for (int32_t frame : {1, 0, 1, 0}) {
    SCOPED_TRACE(frame);
    freeUserVars();
    calcData().frame = frame;
    ASSERT_TRUE(calc(state_.get()));
    EXPECT_DOUBLE_EQ(number(), frame > 0 ? -2 : 3);
  }
}

// A frame's variables are made again in the next frame and found at every place that
// names them, also where a member follows; under strict syntax an undeclared one is
// still refused in a later frame.
TEST_F(Calc, VariablesOfAnEarlierFrameAreFoundAgain) {
  const std::string text = "v = t_vec(1, 2, frame); w = v; w.Y * 10 + v.Z";
  ASSERT_TRUE(run(text, 0));
  for (int32_t frame : {1, 2, 0}) {
    SCOPED_TRACE(frame);
    freeUserVars();
    calcData().frame = frame;
    ASSERT_TRUE(calc(state_.get()));
    EXPECT_DOUBLE_EQ(number(), 20 + frame);
  }
  rec().strict = true;
  freeUserVars();
  EXPECT_FALSE(calc(state_.get()));
  EXPECT_EQ(lastError().ID, 61);
}

// The driver hands a state on from one pass to the next, each pass with records of its
// own: a later pass of the same sources reads and writes its own records, a pass of
// other sources binds those afresh.
TEST_F(Calc, AStateHandedOnReadsAndWritesEachPassesRecords) {
  addSource({"cube.size", 1, 5});
  addSource({"cube.position", 2, 1, 2, 3});
  ASSERT_TRUE(run("cube.size = cube.size * 2 + cube.position.Y + frame", 0));
  EXPECT_DOUBLE_EQ(records_[0].value[0], 12);

  std::vector<NamedValueRec> next = records_;
  next[0].value[0] = 7;
  next[1].value[1] = 4;
  CalculatorDataRec nextRun = calcData();
  nextRun.sourceValues = next.data();
  nextRun.frame = 2;
  state_->CalcData = &nextRun;
  freeUserVars();
  ASSERT_TRUE(calc(state_.get()));
  EXPECT_DOUBLE_EQ(next[0].value[0], 20);
  EXPECT_TRUE(next[0].changed);
  EXPECT_FALSE(next[1].changed);
  EXPECT_DOUBLE_EQ(records_[0].value[0], 12);  // the earlier pass's records are left alone

  // Without "cube.size" among the sources its name is no variable any more.
  std::vector<NamedValueRec> other = {next[1]};
  nextRun.countSource = 1;
  nextRun.sourceValues = other.data();
  freeUserVars();
  EXPECT_FALSE(calc(state_.get()));
  EXPECT_EQ(lastError().ID, 34);
}

// A state handed on keeps its binding only for the same names: a name that differs from
// the earlier one in its last character alone, at every length around the eight-byte
// steps its names are compared in, is bound afresh and reads its own record.
TEST_F(Calc, AHandedOnBindingIsNotTakenForANameDifferingInItsLastCharacter) {
  const struct {
    const char* earlier;
    const char* later;
  } cases[] = {
      {"p", "q"},                                // 1 character: the word's second byte
      {"ab", "ac"},                              // 2
      {"abcdef", "abcdeg"},                      // 6: the word's last byte but one
      {"cube.ab", "cube.ac"},                    // 7 characters: one word with the length
      {"cube.abc", "cube.abd"},                  // 8: the last one alone in the next word
      {"cube.abcdefghij", "cube.abcdefghik"},    // 15
      {"cube.abcdefghijk", "cube.abcdefghijl"},  // 16
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.later);
    sources_.clear();
    addSource({c.earlier, 1, 5});
    addSource({"cube.out", 1, 0});
    const std::string text = std::string("if (frame > 0) cube.out = ") + c.later + ";";
    ASSERT_TRUE(run(text, 0)) << lastError().explanationString;

    std::vector<NamedValueRec> next = records_;
    next[0].name[0] = uint8_t(std::strlen(c.later));
    std::memcpy(next[0].name + 1, c.later, std::strlen(c.later));
    next[0].value[0] = 9;
    CalculatorDataRec nextRun = calcData();
    nextRun.sourceValues = next.data();
    nextRun.frame = 2;
    state_->CalcData = &nextRun;
    freeUserVars();
    ASSERT_TRUE(calc(state_.get())) << lastError().explanationString;
    EXPECT_DOUBLE_EQ(next[1].value[0], 9);
    EXPECT_TRUE(next[1].changed);
  }
}

// A state kept from frame to frame puts its bound symbols back with only what changed;
// each frame must still leave exactly what a state bound afresh at that frame leaves:
// a frame variable assigned on one frame and untouched after it, a source whose kind
// changes between frames, a source assigned every frame.
TEST_F(Calc, AKeptStateLeavesWhatAFreshOneLeavesAtEveryFrame) {
  addSource({"a", 1, 0});
  addSource({"b", 1, 0});
  addSource({"x", 1, 0});
  const std::string text = "if (frame == 2) { fps = 3; a = 4; b.y = 5; } x = a + frame;";
  ASSERT_TRUE(run(text, 0)) << lastError().explanationString;
  const CalculatorDataRec shape = calcData();
  const std::vector<NamedValueRec> first = records_;

  auto recordsAt = [&](int32_t frame) {
    std::vector<NamedValueRec> r = first;
    // A number's record may hold more than its number: only that is read.
    for (int c = 0; c < 4; ++c) r[0].value[c] = 10 + frame + c;
    r[1].type = frame == 1 || frame == 2 || frame == 5 ? 2 : 1;  // a vector on these frames, else a number
    for (int c = 0; c < 4; ++c) r[1].value[c] = 20 + frame + c;
    r[2].value[0] = -1;
    return r;
  };
  // What a frame leaves: its result, the records and every bound symbol, whole.
  auto outcome = [](bool ok, const std::vector<NamedValueRec>& r) {
    std::string out = ok ? "ok\n" : "failed\n";
    for (const NamedValueRec& n : r)
      out += std::to_string(n.changed) + " " + std::to_string(n.value[0]) + " " + std::to_string(n.value[1]) + " " +
             std::to_string(n.value[2]) + " " + std::to_string(n.value[3]) + "\n";
    for (const char* name : {"frame", "fps", "time", "childgroups", "iscamera", "isanimator", "a", "b", "x"}) {
      const symbol* s = findUserSymbol(name);
      if (!s) {
        out += std::string(name) + " missing\n";
        continue;
      }
      const value& v = s->real_symbol->val;
      out += std::string(name) + " form " + std::to_string(s->tag) + (s->changed ? " changed" : "") + " kind " +
             std::to_string(v.tag) + " " + std::to_string(v.member) + " " + std::to_string(v.floatval.x) + " " +
             std::to_string(v.floatval.y) + " " + std::to_string(v.floatval.z) + " " + std::to_string(v.floatval_a) +
             " text " + std::to_string(v.string[0]) + "\n";
    }
    return out;
  };
  auto frameOn = [&](calcDataRec& state, std::vector<NamedValueRec>& r, int32_t frame) {
    CalculatorDataRec data = shape;
    data.sourceValues = r.data();
    data.frame = frame;
    data.time = frame / 25.0;
    state.CalcData = &data;
    freeUserVars();
    const bool ok = calc(&state);
    state.CalcData = nullptr;
    return outcome(ok, r);
  };

  constexpr int32_t kFrames = 6;
  std::vector<std::string> fresh;
  for (int32_t f = 0; f < kFrames; ++f) {
    std::vector<NamedValueRec> r = recordsAt(f);
    auto state = std::make_unique<calcDataRec>();
    fresh.push_back(frameOn(*state, r, f));
  }
  auto kept = std::make_unique<calcDataRec>();
  for (int32_t f = 0; f < kFrames; ++f) {
    SCOPED_TRACE(f);
    std::vector<NamedValueRec> r = recordsAt(f);
    EXPECT_EQ(frameOn(*kept, r, f), fresh[size_t(f)]);
  }
}

// A replaced part is normalised as the core normalises names: one implementation.
TEST_F(Calc, DollarPartsAreNormalisedAsObjectAndChannelNames) {
  EXPECT_FALSE(run("$o = \"7 Cube.plm\"; $c = \"my.size!\"; $o.$c"));
  ASSERT_EQ(rec().linked.size(), 1u);
  EXPECT_EQ(rec().linked[0], "_7_Cube.my.size_");
}

TEST_F(Calc, StrictSyntaxWantsDeclarations) {
  rec().strict = true;
  EXPECT_FALSE(run("y = 3"));
  EXPECT_EQ(lastError().ID, 61);
  EXPECT_STREQ(lastError().explanationString, "variable is not defined: y");
  EXPECT_EQ(lastError().textStartOfs, 0u);
  EXPECT_EQ(lastError().textEndOfs, 1u);
  ASSERT_TRUE(run("float y = 3; vec v; string s; y"));
  EXPECT_DOUBLE_EQ(number(), 3);
  registerSystemFunction(symbol_FUNCTION, "alias", &aliasDouble);
  ASSERT_TRUE(run("float x = 1; alias(z, x); z = 5; x"));
  EXPECT_DOUBLE_EQ(number(), 5);
  rec().strict = false;
  ASSERT_TRUE(run("y = 3"));
}

TEST_F(Calc, RandomNumbersDependOnlyOnTheFrame) {
  ASSERT_TRUE(run("", 0));
  EXPECT_EQ(builtins::myrand(), 21468);
  EXPECT_EQ(builtins::myrand(), 9988);
  EXPECT_EQ(builtins::myrand(), 22117);
  ASSERT_TRUE(run("", 1));
  const int32_t first1 = builtins::myrand();
  ASSERT_TRUE(run("", 0));
  EXPECT_EQ(builtins::myrand(), 21468);
  EXPECT_NE(first1, 21468);
}

TEST_F(Calc, VariablesLiveForOneFrame) {
  ASSERT_TRUE(run("x = 5"));
  ASSERT_TRUE(run("y = 1"));
  EXPECT_EQ(var("x"), nullptr);
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

class CalcWithRegistry : public EngineTest {};

TEST_F(CalcWithRegistry, AConstantAliasedToAVariableLetsGoOfItAfterTheFrame) {
  ASSERT_TRUE(run("x = 1; alias(pi, x); pi = 5; x"));
  EXPECT_DOUBLE_EQ(number(), 5);
  ASSERT_TRUE(run("pi"));  // the frame's x is gone; pi is itself again
  EXPECT_DOUBLE_EQ(number(), 3.141592653589793);
}

TEST_F(CalcWithRegistry, AnAliasOfAPerFrameVariableLastsOneFrame) {
  addSource({"cube.size", 1, 5});
  ASSERT_TRUE(run("if (frame == 0) alias(fps, cube.size); fps", 0));
  EXPECT_DOUBLE_EQ(number(), 5);
  freeUserVars();
  calcData().frame = 1;
  ASSERT_TRUE(calc(state_.get()));
  EXPECT_DOUBLE_EQ(number(), 25);
}

TEST_F(CalcWithRegistry, TypicalExpressions) {
  addSource({"cube.position", 2, 0, 0, 0});
  ASSERT_TRUE(run("cube.position.Y = sin(frame * 9) * 2; if (frame > 5) cube.position.X = 1; else cube.position.X = -1;",
                  10));
  EXPECT_NEAR(sourceRecord(0).value[1], 2 * std::sin(90 * 3.141592653589793 / 180), 1e-12);
  EXPECT_DOUBLE_EQ(sourceRecord(0).value[0], 1);
  ASSERT_TRUE(run("vec(1, 2, 3).Y + vec4(1, 2, 3, 4).A + string(12) + \"\""));
  EXPECT_TRUE(result().isString());
}

}  // namespace
}  // namespace engine_test
