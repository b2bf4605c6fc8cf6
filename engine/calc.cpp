#include "engine/calc.h"

#include <cstring>

#include "core/host_records.h"
#include "engine/builtins/random_numbers.h"
#include "engine/evaluator.h"
#include "engine/run_abort.h"
#include "engine/symbol_tables.h"
#include "engine/text_utils.h"

namespace {

// A source's variable name as C text, less a final one-character part.
void variableName(const NamedValueRec& source, char out[256]) {
  std::memcpy(out, source.name + 1, source.name[0]);
  out[source.name[0]] = 0;
  engine_text::removeMember(out);
}

void setFrameVariable(const char* name, double v) { symbol::addUser(symbol_VARIABLE, name)->val.setFloat(v); }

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

void copyBack(NamedValueRec& source, const value& v) {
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

}  // namespace

bool calc(calcDataRec* data) {
  CalculatorDataRec* run = data->CalcData;
  if (!run) return false;
  data->scriptname[0] = 0;
  resetRunAbort();

  builtins::reseedRandomForFrame(run->frame);

  setFrameVariable("frame", run->frame);
  setFrameVariable("fps", run->fps);
  setFrameVariable("time", run->time);
  setFrameVariable("childgroups", run->childGroups);
  setFrameVariable("iscamera", run->IsCamera ? 1 : 0);
  setFrameVariable("isanimator", run->IsCamera ? 0 : 1);

  const int32_t count = run->sourceValues ? run->countSource : 0;
  char name[256];
  for (int32_t i = 0; i < count; ++i) {
    NamedValueRec& source = run->sourceValues[i];
    variableName(source, name);
    symbol* s = symbol::addUser(symbol_INDEXEDVARIABLE, name);
    storeSource(s->val, source);
    s->func = reinterpret_cast<void*>(run->IndexedVariableCallback);
    s->channelRec = source.channelRec;
    s->object = static_cast<char*>(source.object);
    s->channelType = source.channelType;
    s->reference = run->theInfo ? static_cast<char*>(run->theInfo->theHostReference) : nullptr;
    s->hostproc = run->theInfo ? run->theInfo->theHostProc : nullptr;
  }

  static char emptyText[] = "";
  const bool ok = evaluate(data, run->formel ? run->formel : emptyText, false);

  for (int32_t i = 0; i < count; ++i) {
    NamedValueRec& source = run->sourceValues[i];
    variableName(source, name);
    symbol* s = findUserSymbol(name);
    if (!s) continue;
    s = s->real_symbol;
    source.changed = s->changed ? 1 : 0;
    if (s->changed) copyBack(source, s->val);
  }
  return ok;
}
