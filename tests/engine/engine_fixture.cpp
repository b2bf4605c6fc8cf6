/*
 * Implements the fixture that runs the evaluator one frame at a time and records every callback it
 * makes. A single function-static Recorder collects what the error, indexed-value, linking,
 * Escape-poll and host callbacks receive, and each callback also appends one text line to a
 * transcript. SetUp resets the recorder and the symbol tables and installs the link and poll
 * hooks; TearDown drops the kept record and removes the hooks. run evaluates a text once in
 * scanning-only mode as the reference, then three more times normally, and compares the outcome,
 * the transcript lines and the described state. runFrame rebuilds the source records and the
 * calculator record before each call to calc.
 */
#include "engine_fixture.h"

#include <cmath>
#include <cstdio>

#include "engine/symbol.h"
#include "engine/token_cache.h"
#include "tests/engine/frame_record.h"

namespace engine_test {

// A function-local static, so every callback and every test reach the same Recorder; SetUp
// overwrites it with a fresh one before each test.
Recorder& rec() {
  static Recorder r;
  return r;
}

namespace {
// Reads a length-prefixed string: the first byte is the count, so at most 255 characters follow
// it.
std::string pascal(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// Exact, NaN and signed zero included.
std::string exact(double x) {
  char out[40];
  std::snprintf(out, sizeof(out), "%a", x);
  return out;
}

// Builds one line with the tag, the member and all four components in %a form, plus the extra
// fields of strings and data. Two runs match only when these lines are equal character for
// character.
std::string describe(const value& v, bool anyString = false) {
  std::string out = "tag " + std::to_string(v.tag) + " member " + std::to_string(v.member) + " " +
                    exact(v.floatval.x) + " " + exact(v.floatval.y) + " " + exact(v.floatval.z) + " " +
                    exact(v.floatval_a);
  // A value of another kind may keep an earlier string that nothing reads.
  if (v.tag == value_STRING || anyString) out += " \"" + pascal(v.string) + "\"";
  // Only data values report their tag and size; for other kinds those fields stay out of the
  // comparison.
  if (v.tag == value_DATA) out += " data " + std::to_string(v.dataTag) + "/" + std::to_string(v.dataSize);
  return out;
}
}  // namespace

// Keeps a copy of the error record and adds a transcript line with its id, span, line, frame,
// message and the three excerpts, separated by bars.
void ErrorCallback(PluginInfoRec*, ExpressionErrorRec* err) {
  rec().errors.push_back(*err);
  rec().transcript.push_back("error " + std::to_string(err->ID) + " at " + std::to_string(err->textStartOfs) + ".." +
                             std::to_string(err->textEndOfs) + " line " + std::to_string(err->textLineNum) +
                             " frame " + std::to_string(err->frame) + ": " + err->explanationString + " [" +
                             pascal(err->textExpressionBefore) + "|" + pascal(err->textExpressionMiddle) + "|" +
                             pascal(err->textExpressionAfter) + "]");
}

void IndexedCallback(PluginInfoRec*, value* v, int32_t frame) {
  rec().indexedFrames.push_back(frame);
  rec().transcript.push_back("indexed " + std::string(v->var ? v->var->name : "?") + " frame " +
                             std::to_string(frame) + " " + describe(*v));
  // The member is cleared so that setVector or setFloat fill the whole value, and is put back
  // afterwards. At frame 3 a vector channel gets (30, 30, 30) and a number channel gets 30.
  const int32_t keep = v->member;
  v->member = 0;
  if (v->tag == value_VECTOR) v->setVector({frame * 10.0, frame * 10.0, frame * 10.0});
  else v->setFloat(frame * 10.0);
  v->setMember(keep);
}

namespace {
bool StrictSyntax(CalculatorDataRec*) { return rec().strict; }
bool LinkChannel(CalculatorDataRec*, const char* name) {
  rec().linked.emplace_back(name);
  rec().transcript.push_back("link " + std::string(name));
  // The answer comes from linkMovesText, so a test can choose what the engine is told about the
  // link.
  return rec().linkMovesText;
}
bool SetBufferValue(void* buffer, uint32_t, double values[4]) {
  std::memcpy(buffer, values, 4 * sizeof(double));
  return true;
}
bool EscapePoll() {
  Recorder& r = rec();
  ++r.polls;
  // Polls in a row share one line. A new "polls 0" line starts only when the last line is not
  // already a poll count; then the number after the six-character prefix goes up by one.
  if (r.transcript.empty() || r.transcript.back().rfind("polls ", 0) != 0) r.transcript.push_back("polls 0");
  r.transcript.back() = "polls " + std::to_string(std::stoi(r.transcript.back().substr(6)) + 1);
  // With escapeAfterPolls at 2, the first two polls return false and the third returns true; at -1
  // it never fires.
  return r.escapeAfterPolls >= 0 && r.polls > r.escapeAfterPolls;
}
int32_t HostProc(uint32_t selector, int32_t size, void* record) {
  // Only a channel-key call whose size matches the record is recorded; every selector returns 0.
  if (selector == fourcc("SCHK") && size == int32_t(sizeof(HostSetChannelKeyRec))) {
    auto* key = static_cast<HostSetChannelKeyRec*>(record);
    rec().keys.push_back(*key);
    // theData is read as four doubles, which are stored and also logged in %a form.
    const double* d = static_cast<const double*>(key->theData);
    rec().keyValues.push_back({d[0], d[1], d[2], d[3]});
    rec().transcript.push_back("key " + std::to_string(key->theChannelID) + " part " + std::to_string(key->theKeyPart) + " " + exact(d[0]) + " " + exact(d[1]) +
                               " " + exact(d[2]) + " " + exact(d[3]));
  }
  return 0;
}
}  // namespace

void EngineTest::SetUp() {
  // Assigning a fresh Recorder also resets strict, linkMovesText and escapeAfterPolls to their
  // defaults.
  rec() = Recorder{};
  initUserVars();
  initSystemVars();
  link_ = {&StrictSyntax, &LinkChannel, &SetBufferValue, nullptr};
  setEngineCoreLink(&link_);
  setEscapePoll(&EscapePoll);
  global_setup_phase = false;
  info_.theHostProc = &HostProc;
  info_.theHostReference = reinterpret_cast<void*>(0x1234);
}

void EngineTest::TearDown() {
  state_.reset();
  freeUserVars();
  freeSystemVars();
  setEngineCoreLink(nullptr);
  setEscapePoll(nullptr);
  global_setup_phase = false;
}

bool EngineTest::run(const std::string& text, int32_t frame) {
  // Each fast pass restarts from this snapshot, so the poll counter and anything the test set are
  // the same for all three passes.
  const Recorder before = rec();
  state_.reset();
  // The reference run uses scanning-only mode on a new record.
  const Outcome reference = runOnce(text, frame, true);
  // Made afresh, then replayed, then replayed from what a run at another frame made,
  // where the frame's values differ: each must match the reference.
  const char* const kPasses[] = {" (first)", " (replayed)", " (made at another frame)"};
  for (int pass = 0; pass < 3; ++pass) {
    // Pass 1 reuses the record that pass 0 made; passes 0 and 2 start on a new one.
    if (pass != 1) state_.reset();
    if (pass == 2) {
      // Its outcome is discarded: only the record it leaves behind matters, and rec() is restored
      // just after.
      runOnce(text, frame + 1, false);
    }
    rec() = before;
    const Outcome fast = runOnce(text, frame, false);
    EXPECT_EQ(fast.ok, reference.ok) << text << kPasses[pass];
    EXPECT_EQ(fast.transcript, reference.transcript) << text << kPasses[pass];
    EXPECT_EQ(fast.state, reference.state) << text << kPasses[pass];
    // The fixture's state_ and the return value come from this last pass.
    if (pass == 2) return fast.ok;
  }
  return false;
}

std::string EngineTest::describeState() const {
  std::string out = "result " + describe(state_->result) + "\n";
  for (const symbol* s = symbol::userTableList; s; s = s->nextInTable)
    out += std::string("var ") + s->name + " form " + std::to_string(s->tag) + " -> " + s->real_symbol->name +
           (s->changed ? " changed " : " ") + describe(s->val, true) + "\n";
  for (const NamedValueRec& r : records_)
    out += "source " + pascal(r.name) + " changed " + std::to_string(r.changed) + " " + exact(r.value[0]) + " " +
           exact(r.value[1]) + " " + exact(r.value[2]) + " " + exact(r.value[3]) + "\n";
  return out;
}

EngineTest::Outcome EngineTest::runOnce(const std::string& text, int32_t frame, bool scanningOnly) {
  runContext().scanningOnly = scanningOnly;
  // Transcript lines written before this run are not part of its Outcome.
  const size_t already = rec().transcript.size();
  Outcome out;
  out.ok = runFrame(text, frame);
  // Cleared again so a later direct runFrame call evaluates normally.
  runContext().scanningOnly = false;
  out.state = describeState();
  out.transcript.assign(rec().transcript.begin() + ptrdiff_t(already), rec().transcript.end());
  return out;
}

bool EngineTest::runFrame(const std::string& text, int32_t frame) {
  if (emptyUserTable_) freeUserVars();
  // The record stays from run to run, as an instance's does.
  if (!state_) state_ = std::make_unique<calcDataRec>();
  textBuffer_ = text;
  // The records are rebuilt from sources_ on every frame, so changes made by a test through
  // sourceRecord last only for that frame.
  records_.assign(sources_.size(), NamedValueRec{});
  channels_.assign(sources_.size(), ChannelRec{});
  for (size_t i = 0; i < sources_.size(); ++i) {
    NamedValueRec& r = records_[i];
    const Source& s = sources_[i];
    FillSourceRecord(r, channels_[i], s.name, s.type, i);
    r.value[0] = s.x;
    r.value[1] = s.y;
    r.value[2] = s.z;
    r.value[3] = s.a;
    // Type 2 is marked as a coordinate channel; every other type is marked real.
    r.channelType = int32_t(s.type == 2 ? fourcc("CORD") : fourcc("REAL"));
  }
  // Reset for each frame. textBuffer_ holds the text, so the pointer handed to FillFrameRecord
  // stays valid while calc runs.
  calcData_ = CalculatorDataRec{};
  FillFrameRecord(calcData_, &info_, textBuffer_.data(), records_, frame, &IndexedCallback, &ErrorCallback);
  state_->CalcData = &calcData_;
  return calc(state_.get());
}

value* EngineTest::var(const char* name) {
  symbol* s = findUserSymbol(name);
  // Returns the value of the symbol the name resolves to through real_symbol, or nullptr when no
  // user symbol has that name.
  return s ? &s->real_symbol->val : nullptr;
}

std::string EngineTest::middle() const {
  // Reads the back of errors, so it needs at least one recorded error.
  const unsigned char* m = lastError().textExpressionMiddle;
  return std::string(reinterpret_cast<const char*>(m + 1), m[0]);
}

}  // namespace engine_test
