// Small helpers shared by the evaluator's reduce rules: the stack slots they work on
// and the error spans they report.
#pragma once

#include <cstdint>

#include "engine/eval_state.h"
#include "engine/expression_error.h"

namespace reduce {

inline value& top(calcDataRec* d) { return d->v_stack[d->v_sp - 1]; }
inline value& second(calcDataRec* d) { return d->v_stack[d->v_sp - 2]; }

inline uint32_t ofs(int32_t p) { return p < 0 ? 0u : uint32_t(p); }

// Reports an error over one value; without a text, the id's own.
inline bool overValue(calcDataRec* d, const value& v, const char* msg, ErrorId id) {
  error(d, ofs(v.pos), ofs(v.posEnd), msg, id);
  return false;
}
// Reports an error over both operands.
inline bool overBoth(calcDataRec* d, const value& l, const value& r, const char* msg, ErrorId id) {
  error(d, ofs(l.pos), ofs(r.posEnd), msg, id);
  return false;
}
// Reports an error at the last character read.
inline bool atLastChar(calcDataRec* d, const char* msg, ErrorId id) {
  error(d, d->pos > 0 ? d->pos - 1 : 0, d->pos, msg, id);
  return false;
}
// Reports an error at the token just read.
inline bool atToken(calcDataRec* d, const char* msg, ErrorId id) {
  error(d, d->pos_before_scan, d->pos, msg, id);
  return false;
}

inline bool overValue(calcDataRec* d, const value& v, ErrorId id) { return overValue(d, v, errorText(id), id); }
inline bool overBoth(calcDataRec* d, const value& l, const value& r, ErrorId id) {
  return overBoth(d, l, r, errorText(id), id);
}
inline bool atLastChar(calcDataRec* d, ErrorId id) { return atLastChar(d, errorText(id), id); }
inline bool atToken(calcDataRec* d, ErrorId id) { return atToken(d, errorText(id), id); }

// A rule that needs `n` values where fewer are on the stack (an operator right before
// ";" or a statement's end): never read below the first slot.
inline bool haveValues(calcDataRec* d, int n) {
  if (d->v_sp >= n) return true;
  if (d->v_sp > 0) return overValue(d, top(d), ErrorId::EndsOnOperator);
  return atToken(d, ErrorId::EndsOnOperator);
}

}  // namespace reduce
