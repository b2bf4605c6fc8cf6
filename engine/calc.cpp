#include "engine/calc.h"

#include <bit>
#include <cstring>

#include "records/host_records.h"
#include "engine/builtins/random_numbers.h"
#include "engine/escape_poll.h"
#include "engine/evaluator.h"
#include "engine/run_abort.h"
#include "engine/run_context.h"
#include "engine/symbol_tables.h"
#include "engine/text_utils.h"

namespace {

constexpr const char* kFrameVariableNames[PassBinding::kFrameVariables] = {"frame",       "fps",      "time",
                                                                           "childgroups", "iscamera", "isanimator"};

// A source's variable name as C text, less a final one-character part.
void variableName(const NamedValueRec& source, char out[256]) {
  std::memcpy(out, source.name + 1, source.name[0]);
  out[source.name[0]] = 0;
  engine_text::removeMember(out);
}

void storeSource(value& v, const NamedValueRec& source) {
  switch (source.type) {
    case 1: v.setFloat(source.value[0]); break;
    case 2:
      v.freeData();
      v.tag = value_VECTOR;
      v.member = 0;
      v.floatval = {source.value[0], source.value[1], source.value[2]};
      break;
    case 3:
      v.freeData();
      v.tag = value_VECTOR4;
      v.member = 0;
      v.floatval = {source.value[0], source.value[1], source.value[2]};
      v.floatval_a = source.value[3];
      break;
    default: break;
  }
}

void copyValue(NamedValueRec& source, const value& v) {
  switch (source.type) {
    case 1: source.value[0] = v.getFloat(); break;
    case 2:
      source.value[0] = v.floatval.x;
      source.value[1] = v.floatval.y;
      source.value[2] = v.floatval.z;
      break;
    case 3:
      source.value[0] = v.floatval.x;
      source.value[1] = v.floatval.y;
      source.value[2] = v.floatval.z;
      source.value[3] = v.floatval_a;
      break;
    default: break;
  }
}

// Nothing has touched the symbol since its binding stored its value: every
// assignment, declaration, increment and decrement sets `changed`, alias sets
// `real_symbol`, and nothing else writes a variable. It then still has the form it
// was made with and holds a whole value (a variable never selects a component) of
// the kind stored, with an empty string and no block of its own.
bool untouched(const symbol* s) { return !s->inUserTable() && !s->changed && s->real_symbol == s; }

// The kind a source's record type stores (value_NONE: the value stays untouched).
t_value storedKind(int8_t type) {
  switch (type) {
    case 1: return value_FLOAT;
    case 2: return value_VECTOR;
    case 3: return value_VECTOR4;
    default: return value_NONE;
  }
}

// What reinsertUser and storeSource leave in an untouched symbol's value of the
// stored kind: only the components differ. A number's other components are zero
// already (its store, setFloat, wrote them), so only its x changes.
void restoreSource(value& v, const NamedValueRec& source) {
  const double* x = source.value;
  switch (source.type) {
    case 1: v.floatval.x = x[0]; break;
    case 2: v.floatval = {x[0], x[1], x[2]}, v.floatval_a = 0; break;
    default: v.floatval = {x[0], x[1], x[2]}, v.floatval_a = x[3]; break;
  }
}

// A frame runs as on a fresh record, also on one kept from an earlier frame or
// instance: a string pushed into a slot keeps the number the slot held (its truth),
// and an empty expression reads the bottom slot. Slots are written from the bottom up
// (a statement level's from its caller's depth, over a bottom slot copied from it) and
// every write of one spans a token, ending past offset 0, so the first that does not
// end there ends them.
void freshenRecord(calcDataRec* d) {
  d->result.makeFresh();
  for (value& slot : d->v_stack) {
    if (slot.posEnd == 0) break;
    slot.makeFresh();
  }
}

}  // namespace

symbol* PassBinding::pin(t_symbol form, const char* name) {
  symbol* s = symbol::addUser(form, name);
  for (const Pinned& p : pinned_)
    if (p.s == s) return s;
  symbol::pin(s);
  pinned_.push_back({s, form});
  return s;
}

namespace {
static_assert(std::endian::native == std::endian::little, "a name's length byte is the low byte of its first word");

uint64_t firstWord(const unsigned char* name) {
  uint64_t w;
  std::memcpy(&w, name, sizeof w);
  return w;
}

// The bytes of a name's first word that hold its length and its text.
uint64_t headMask(uint8_t length) {
  return length >= 7 ? ~uint64_t(0) : (uint64_t(1) << (8 * (length + 1))) - 1;
}
}  // namespace

// The symbols depend only on the sources' names: records of another pass with the
// same names fit as well (the driver allocates them for every pass). This runs for
// every source on every frame, so a name of up to seven characters is told by one
// compare of its first word.
[[gnu::always_inline]] inline bool PassBinding::fits(const CalculatorDataRec* run) const {
  const int32_t count = run->sourceValues ? run->countSource : 0;
  if (!bound_ || size_t(count) != sources_.size()) return false;
  const NamedValueRec* const records = run->sourceValues;
  const Source* const bound = sources_.data();
  for (int32_t i = 0; i < count; ++i)
    if ((firstWord(records[i].name) & bound[i].headMask) != bound[i].head) return false;
  if (!longNames_) return true;
  for (int32_t i = 0; i < count; ++i) {
    const unsigned char* bn = bound[i].name;
    if (bn[0] > 7 && std::memcmp(records[i].name + 8, bn + 8, size_t(bn[0]) - 7) != 0) return false;
  }
  return true;
}

void PassBinding::bindNames(CalculatorDataRec* run) {
  release();
  symbol::tablesChanged();
  bound_ = true;
  longNames_ = false;
  for (int i = 0; i < kFrameVariables; ++i) frame_[i] = pin(symbol_VARIABLE, kFrameVariableNames[i]);
  const int32_t count = run->sourceValues ? run->countSource : 0;
  sources_.resize(size_t(count));
  char name[256];
  for (int32_t i = 0; i < count; ++i) {
    const NamedValueRec& record = run->sourceValues[i];
    std::memcpy(sources_[i].name, record.name, size_t(record.name[0]) + 1);
    sources_[i].headMask = headMask(record.name[0]);
    sources_[i].head = firstWord(record.name) & sources_[i].headMask;
    longNames_ = longNames_ || record.name[0] > 7;
    variableName(record, name);
    sources_[i].s = pin(symbol_INDEXEDVARIABLE, name);
    sources_[i].form = pinnedForm(sources_[i].s);
  }
}

t_symbol PassBinding::pinnedForm(const symbol* s) const {
  for (const Pinned& p : pinned_)
    if (p.s == s) return p.form;
  return symbol_INDEXEDVARIABLE;
}

// `kAlone`: no other binding bound a frame since this one's last. No other binding
// then stored into a symbol that both hold or put one of its own in front of one of
// these, so an untouched one still holds what this binding stored and is the first
// of its name: it goes back with its presence and its new value written.
template <bool kAlone>
[[gnu::always_inline]] inline void PassBinding::bindSymbols(CalculatorDataRec* run) {
  // A symbol out of the emptied table goes back in, fresh, right before its value is
  // stored: in the order the symbols were made, as when they were made by name.
  const double values[kFrameVariables] = {double(run->frame),      run->fps, run->time, double(run->childGroups),
                                          run->IsCamera ? 1.0 : 0.0, run->IsCamera ? 0.0 : 1.0};
  // Each frame stores only what changed: an untouched symbol goes back as it is and
  // takes its new components.
#pragma GCC unroll 6
  for (int i = 0; i < kFrameVariables; ++i) {
    symbol* s = frame_[i];
    if (kAlone ? !s->changed && s->real_symbol == s : untouched(s) && s->val.tag == value_FLOAT) {
      if (kAlone)
        symbol::putBack(s);
      else
        symbol::relinkUser(s);
      s->val.floatval.x = values[i];  // its other components are still zero
    } else {
      symbol::reinsertUser(s, symbol_VARIABLE);
      s->val.setFloat(values[i]);
    }
  }

  // Read once: the stores into the symbols below may alias anything.
  char* const reference = run->theInfo ? static_cast<char*>(run->theInfo->theHostReference) : nullptr;
  const HostProcPtr hostproc = run->theInfo ? run->theInfo->theHostProc : nullptr;
  void* const callback = reinterpret_cast<void*>(run->IndexedVariableCallback);
  const NamedValueRec* const records = run->sourceValues;
  const Source* const bound = sources_.data();
  const size_t count = sources_.size();
  for (size_t i = 0; i < count; ++i) {
    const NamedValueRec& source = records[i];
    symbol* s = bound[i].s;
    // A number, the common case, asks for its kind once.
    if (source.type == 1 && s->val.tag == value_FLOAT && !s->changed && s->real_symbol == s) {
      if (kAlone)
        symbol::putBack(s);
      else
        symbol::relinkUser(s);
      s->val.floatval.x = source.value[0];
    } else if (source.type == 1 && !s->inUserTable()) {
      reinsertNumber(s, bound[i].form, source.value[0]);
    } else {
      bindSource(s, bound[i].form, source);
    }
    s->func = callback;
    s->channelRec = source.channelRec;
    s->object = static_cast<char*>(source.object);
    s->channelType = source.channelType;
    s->reference = reference;
    s->hostproc = hostproc;
  }
}

uint64_t PassBinding::framesBound_ = 0;

void PassBinding::bindFrame(CalculatorDataRec* run) {
  const bool fit = fits(run);
  if (!fit) bindNames(run);
  run_ = run;
  records_ = run->sourceValues;
  // Where no other binding bound a frame since this one's last, nothing but the text's
  // assignments and aliases touched these symbols since they were stored.
  if (fit && boundAs_ == framesBound_)
    bindSymbols<true>(run);
  else
    bindSymbols<false>(run);
  boundAs_ = ++framesBound_;
}

// What reinsertUser and then storeSource leave for a number, each field written once:
// a source that the text assigns comes back this way on every frame. Its links are
// stored right after.
void PassBinding::reinsertNumber(symbol* s, t_symbol form, double x) {
  value& v = s->val;
  if (v.ownsData) std::free(v.dataPtr);
  v.dataPtr = nullptr;
  v.ownsData = false;
  v.tag = value_FLOAT;
  v.var = nullptr;
  v.member = 0;
  v.pos = v.posEnd = 0;
  v.floatval = {x, 0, 0};
  v.floatval_a = 0;
  v.string[0] = 0;
  v.dataSize = 0;
  v.dataTag = 0;
  v.memSize = 0;
  s->changed = false;
  s->tag = form;
  s->real_symbol = s;
  symbol::relinkUser(s);
}

void PassBinding::bindSource(symbol* s, t_symbol form, const NamedValueRec& source) {
  const t_value kind = storedKind(source.type);
  if (kind != value_NONE && s->val.tag == kind && untouched(s)) {
    symbol::relinkUser(s);
    restoreSource(s->val, source);
  } else {
    symbol::reinsertUser(s, form);
    storeSource(s->val, source);
  }
}

void PassBinding::copyBack(CalculatorDataRec* run) const {
  if (run != run_ || run->sourceValues != records_) return;
  // Read once: a store into a record's byte may alias anything.
  NamedValueRec* const records = run->sourceValues;
  const Source* const bound = sources_.data();
  const size_t count = sources_.size();
  for (size_t i = 0; i < count; ++i) {
    const symbol* s = bound[i].s->real_symbol;
    const bool changed = s->changed;
    records[i].changed = changed ? 1 : 0;
    if (changed) copyValue(records[i], s->val);
  }
}

void PassBinding::release() {
  if (!pinned_.empty()) symbol::tablesChanged();
  for (const Pinned& p : pinned_) symbol::unpin(p.s);
  pinned_.clear();
  sources_.clear();
  bound_ = false;
  run_ = nullptr;
  records_ = nullptr;
}

bool calc(calcDataRec* data) {
  CalculatorDataRec* run = data->CalcData;
  if (!run) return false;
  data->scriptname[0] = 0;
  freshenRecord(data);
  for (const auto& level : runContext().statePool) freshenRecord(level.get());
  resetRunAbort();
  startEscapePolls();

  builtins::reseedRandomForFrame(run->frame);
  data->binding.bindFrame(run);

  static char emptyText[] = "";
  const bool ok = evaluate(data, run->formel ? run->formel : emptyText, false);

  data->binding.copyBack(run);
  return ok;
}
