/*
 * Test harness that runs the engine's calc outside the core and records everything a user could
 * see. Every callback writes into a single function-local Seen record, so only one run can be
 * under way at a time. A Session resets that record, points it at its options and installs the
 * engine link and Escape poll, so it must exist before any Instance::run. Each Instance owns its
 * source records and keeps its evaluation state from run to run. run clears the Seen record,
 * refills the records, calls calc, then snapshots the state, records, variables and transcript
 * into an Outcome.
 */
#include "tests/language/engine_instance.h"

#include <cstdio>
#include <cstring>

#include "engine/calc.h"
#include "engine/core_link.h"
#include "engine/escape_poll.h"
#include "engine/eval_state.h"
#include "engine/run_context.h"
#include "engine/setup_phase.h"
#include "engine/symbol.h"
#include "engine/symbol_tables.h"
#include "platform/host_hooks.h"
#include "records/control_data.h"
#include "records/expression_error_record.h"
#include "tests/engine/frame_record.h"

namespace language {

namespace {

// What the callbacks of the run under way saw.
struct Seen {
  const Options* options = nullptr;
  int polls = 0;
  // Consecutive polls are counted here and written as one line. Three polls followed by a console
  // line give "polls 3", then the console line.
  int pollsInRow = 0;  // not yet written to the transcript
  std::vector<ReportedError> errors;
  std::vector<std::string> console;
  std::vector<std::string> transcript;
};
// Shared by every Instance; Session's constructor and destructor reset it.
Seen& seen() {
  static Seen s;
  return s;
}

// Polls in a row share one line of the transcript, written before the next line.
void flushPolls() {
  Seen& s = seen();
  if (s.pollsInRow == 0) return;
  s.transcript.push_back("polls " + std::to_string(s.pollsInRow));
  s.pollsInRow = 0;
}
void note(std::string line) {
  // Pending polls are flushed first, so they keep their place before the line that follows them.
  flushPolls();
  seen().transcript.push_back(std::move(line));
}

std::string pascal(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// What a user can tell of a value: its kind, member and the components of its kind (a
// string's truth is the number it carries). Fields its kind leaves unread may keep
// anything from earlier frames of a kept state.
std::string describe(const value& v) {
  std::string out = "tag " + std::to_string(v.tag) + " member " + std::to_string(v.member);
  if (v.tag == value_NONE) return out;
  out += " " + exact(v.floatval.x);
  if (v.tag == value_VECTOR || v.tag == value_VECTOR4) out += " " + exact(v.floatval.y) + " " + exact(v.floatval.z);
  if (v.tag == value_VECTOR4) out += " " + exact(v.floatval_a);
  if (v.tag == value_STRING) out += " \"" + pascal(v.string) + "\"";
  if (v.tag == value_DATA) out += " data " + std::to_string(v.dataTag) + "/" + std::to_string(v.dataSize);
  return out;
}

void ErrorCallback(PluginInfoRec*, ExpressionErrorRec* err) {
  seen().errors.push_back({err->ID, err->textStartOfs, err->textEndOfs, err->explanationString});
  note("error " + std::to_string(err->ID) + " at " + std::to_string(err->textStartOfs) + ".." +
       std::to_string(err->textEndOfs) + " line " + std::to_string(err->textLineNum) + " frame " +
       std::to_string(err->frame) + ": " + err->explanationString + " [" + pascal(err->textExpressionBefore) + "|" +
       pascal(err->textExpressionMiddle) + "|" + pascal(err->textExpressionAfter) + "]");
}

// Another frame of a channel reads frame * 10 in every component.
void IndexedCallback(PluginInfoRec*, value* v, int32_t frame) {
  // For frame 3, every component becomes 30 and the member is kept.
  note("indexed " + std::string(v->var ? v->var->name : "?") + " frame " + std::to_string(frame) + " " + describe(*v));
  const int32_t keep = v->member;
  v->member = 0;
  if (v->tag == value_VECTOR)
    v->setVector({frame * 10.0, frame * 10.0, frame * 10.0});
  else
    v->setFloat(frame * 10.0);
  v->setMember(keep);
}

// Strictness is read from the session's options on each call, so the value set before a run
// applies to it.
bool StrictSyntax(CalculatorDataRec*) { return seen().options->strict; }
bool LinkChannel(CalculatorDataRec*, const char* name) {
  note("link " + std::string(name));
  // Every link request is noted in the transcript and refused.
  return false;
}
bool SetBufferValue(void* buffer, uint32_t, double values[4]) {
  // All four doubles are copied regardless of the size argument, so the buffer must hold four.
  std::memcpy(buffer, values, 4 * sizeof(double));
  return true;
}
void DiagnosticLine(const char* line) { note("diagnostic " + std::string(line)); }

bool EscapePoll() {
  Seen& s = seen();
  ++s.polls;
  ++s.pollsInRow;
  // The count runs over one run. With escapeAfterPolls 40, polls 1 to 40 return false and the 41st
  // returns true; -1 never does.
  return s.options->escapeAfterPolls >= 0 && s.polls > s.options->escapeAfterPolls;
}

int32_t HostProc(uint32_t selector, int32_t size, void* record) {
  // Only a channel-key request of the expected size is noted. Every request, recognised or not,
  // returns 0.
  if (selector == fourcc("SCHK") && size == int32_t(sizeof(HostSetChannelKeyRec))) {
    auto* key = static_cast<HostSetChannelKeyRec*>(record);
    const double* d = static_cast<const double*>(key->theData);
    note("key " + std::to_string(key->theChannelID) + " part " + std::to_string(key->theKeyPart) + " " + exact(d[0]) +
         " " + exact(d[1]) + " " + exact(d[2]) + " " + exact(d[3]));
  }
  return 0;
}

const EngineCoreLink kLink{&StrictSyntax, &LinkChannel, &SetBufferValue, &DiagnosticLine};

std::string describeState(const calcDataRec& state, const std::vector<NamedValueRec>& records) {
  std::string out = "result " + describe(state.result) + "\n";
  // Each user variable is listed with the symbol it resolves to, so two ways of running must agree
  // on the binding too.
  for (const symbol* s = symbol::userTableList; s; s = s->nextInTable)
    out += std::string("var ") + s->name + " form " + std::to_string(s->tag) + " -> " + s->real_symbol->name +
           (s->changed ? " changed " : " ") + describe(s->val) + "\n";
  for (const NamedValueRec& r : records)
    out += "source " + pascal(r.name) + " changed " + std::to_string(r.changed) + " " + exact(r.value[0]) + " " +
           exact(r.value[1]) + " " + exact(r.value[2]) + " " + exact(r.value[3]) + "\n";
  return out;
}

SeenValue seenValue(const value& v) {
  SeenValue out;
  out.kind = v.tag;
  out.v[0] = v.floatval.x;
  out.v[1] = v.floatval.y;
  out.v[2] = v.floatval.z;
  out.v[3] = v.floatval_a;
  if (v.tag == value_STRING) out.text = pascal(v.string);
  return out;
}

}  // namespace

// The platform layer sends "console" lines and beeps to these hooks of the executable.
extern "C" __attribute__((visibility("default"))) void KVHostDebugLine(const char* line) {
  seen().console.emplace_back(line);
  note("console " + std::string(line));
}
extern "C" __attribute__((visibility("default"))) void KVHostBeep() { note("beep"); }
// The platform asks the host program whether a key is down: here, a look at Escape
// counts as a poll where the runs go without a poll of their own.
extern "C" __attribute__((visibility("default"))) int32_t KVHostKeyDown(int32_t key) {
  const Options* options = seen().options;
  // With no session, or without platformLooks, a look at the key is not counted and reports the
  // key up.
  if (key != kv_hooks::kKeyEscape || !options || !options->platformLooks) return 0;
  return EscapePoll() ? 1 : 0;
}

std::string exact(double x) {
  char out[40];
  // %a prints the exact bits: 1.0 gives "0x1p+0" and -0.0 gives "-0x0p+0".
  std::snprintf(out, sizeof(out), "%a", x);
  return out;
}

Session::Session() {
  // The Seen record is reset before it is pointed at this session's options, so nothing from an
  // earlier session remains.
  seen() = Seen{};
  seen().options = &options;
  initUserVars();
  initSystemVars();
  setEngineCoreLink(&kLink);
  setEscapePoll(&EscapePoll);
  global_setup_phase = false;
}

Session::~Session() {
  freeUserVars();
  freeSystemVars();
  setEngineCoreLink(nullptr);
  setEscapePoll(nullptr);
  // The flag is cleared so a later session does not start in scanning mode.
  runContext().scanningOnly = false;
  seen() = Seen{};
}

Instance::Instance(std::vector<Source> sources) {
  setSources(std::move(sources));
  info_.theHostProc = &HostProc;
  // The host callback receives this Instance as its reference.
  info_.theHostReference = this;
}

void Instance::setSources(std::vector<Source> sources) {
  sources_ = std::move(sources);
  // Records and channels are rebuilt to parallel the sources index for index. Their values are
  // filled again at each run.
  records_.assign(sources_.size(), NamedValueRec{});
  channels_.assign(sources_.size(), ChannelRec{});
  for (size_t i = 0; i < sources_.size(); ++i) {
    NamedValueRec& r = records_[i];
    const Source& s = sources_[i];
    engine_test::FillSourceRecord(r, channels_[i], s.name, s.type, i);
    // Number sources get one channel type and vector sources another.
    r.channelType = int32_t(s.type == 1 ? fourcc("REAL") : fourcc("CORD"));
  }
}

Instance::~Instance() {
  // Symbols the state's binding pinned go back to the user table, which is emptied.
  state_.reset();
  freeUserVars();
}

Outcome Instance::run(const std::string& text, int32_t frame, bool scanningOnly) {
  Seen& s = seen();
  // s.options is dereferenced below, so a Session must be alive.
  s.polls = 0;
  s.pollsInRow = 0;
  s.errors.clear();
  s.console.clear();
  s.transcript.clear();

  // Values are reset and changed flags cleared, so "changed" reflects only this run.
  for (size_t i = 0; i < sources_.size(); ++i) {
    std::memcpy(records_[i].value, sources_[i].v, sizeof(records_[i].value));
    records_[i].changed = 0;
  }
  // The text is copied into a member, so the pointer given to the frame record stays valid for the
  // whole run.
  text_ = text;
  engine_test::FillFrameRecord(record_, &info_, text_.data(), records_, frame, &IndexedCallback, &ErrorCallback);
  // The state is created only when none is kept; otherwise calc continues on the state from
  // earlier frames.
  if (!state_) state_ = std::make_unique<calcDataRec>();
  state_->CalcData = &record_;

  // The user table is emptied, so the variables listed afterwards come only from this run.
  freeUserVars();
  // With platformLooks, no poll is installed, and polls arrive through KVHostKeyDown instead.
  setEscapePoll(s.options->platformLooks ? nullptr : &EscapePoll);
  runContext().scanningOnly = scanningOnly;
  Outcome out;
  out.ok = calc(state_.get());
  runContext().scanningOnly = false;
  // Polls that came after the last callback are written at the end.
  flushPolls();
  out.state = describeState(*state_, records_);
  out.records = records_;
  out.result = seenValue(state_->result);
  for (const symbol* v = symbol::userTableList; v; v = v->nextInTable)
    out.variables.emplace_back(v->name, seenValue(v->real_symbol->val));
  out.errors = s.errors;
  out.console = s.console;
  out.transcript = s.transcript;
  // After a failed run the state is dropped, so the next run starts from a fresh one.
  if (!out.ok) state_.reset();
  return out;
}

}  // namespace language
