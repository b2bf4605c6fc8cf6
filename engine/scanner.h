// The scanner: reads the next token of the expression text, pushes operands and
// function names onto the value stack and reports lexical errors.
#pragma once

#include <cstdint>

#include "engine/eval_state.h"
#include "engine/operators.h"
#include "engine/symbol.h"
#include "engine/token_cache.h"

// `operand` is true when the caller expects an operand; it selects the prefix forms
// of "++", "--", "+" and "-". Errors are reported and answered with operator_ERROR.
t_operator scan(calcDataRec* data, bool operand);

// scan() where a name was read before (d->pos is inside the text): the kept look-up
// when it still holds, else the scan.
t_operator scanKnownName(calcDataRec* data, bool operand);

// A pass's bound symbol found by a lasting look-up: emptying the table takes it out
// without moving the tables' shape, and only its own pass puts it back. Found by
// another instance while still in the table, it must not be found once it is gone.
inline bool boundStillThere(const symbol* found) { return found->pins == 0 || found->inUserTable(); }

// A kept look-up holds while nothing it depends on changed: a user variable until the
// user table is emptied, anything else until the tables change shape; a pass's bound
// symbol also only while it is in the table.
inline bool stillFound(const CachedToken& t) {
  if (t.scope == CachedToken::kFrame) return t.generation == symbol::userTableGeneration();
  return t.generation == symbol::lookupGeneration() && boundStillThere(t.found);
}

// A name kept as read without its member ends where it did only while no source of
// the whole dotted name can have been bound since: the tables kept their shape.
inline bool keptExtentHolds(const CachedToken& t, const char* text) {
  return text[t.end] != '.' || t.shape == symbol::lookupGeneration();
}

// A kept variable of an earlier frame found again by its text, as the scan finds it;
// null when it is not there.
symbol* keptNameRefound(CachedToken* kept, const char* text);

// The symbol that a scan from `from` would push for the name kept there, spanning
// [start, end), when the kept look-up answers without reading the text; null when the
// scan would have to read it (and might make, report or link the name).
inline symbol* keptNameAt(calcDataRec* data, uint32_t from, uint32_t start, uint32_t end) {
  CachedToken* const kept = data->tokens ? data->tokens->at(from) : nullptr;
  if (!kept || kept->kind != CachedToken::kName || kept->start != start || kept->end != end) return nullptr;
  if (stillFound(*kept)) return kept->found->real_symbol;
  return keptNameRefound(kept, data->buf);
}

// What the scan of a name writes into the slot it pushes, for a symbol whose value
// selects no component and holds no text, into a slot that owns nothing.
inline void writePushedSymbol(value& slot, symbol* s, int32_t pos, int32_t posEnd) {
  const value& v = s->val;
  slot.var = s;
  slot.pos = pos;
  slot.posEnd = posEnd;
  slot.member = 0;
  slot.tag = v.tag;
  slot.floatval = v.floatval;
  slot.floatval_a = v.floatval_a;
  slot.string[0] = 0;
  slot.dataPtr = v.dataPtr;
  slot.dataSize = v.dataSize;
  slot.dataTag = v.dataTag;
  slot.memSize = v.memSize;
}

// pushName for a slot that owns a block, a value selecting a component or holding a text.
t_operator pushSymbolCopy(calcDataRec* data, symbol* s, uint32_t start);

// Pushes the value of a symbol found by its name spanning from `start` up to
// data->pos, as the scan of the name does (the value stack has room): what assign does
// for a whole value without a text into a slot that owns nothing, field by field.
inline t_operator pushName(calcDataRec* d, symbol* s, uint32_t start) {
  value& slot = d->v_stack[d->v_sp];
  const value& v = s->val;
  if (slot.ownsData || v.member != 0 || v.string[0] != 0) return pushSymbolCopy(d, s, start);
  writePushedSymbol(slot, s, int32_t(start), int32_t(d->pos));
  ++d->v_sp;
  return (s->tag == symbol_VARIABLE || s->tag == symbol_INDEXEDVARIABLE) ? operator_OPERAND : operator_FUNC;
}

// Pushes a number literal that spans from `start` up to data->pos (the value stack
// has room).
inline t_operator pushNumber(calcDataRec* d, uint32_t start, double number) {
  value& slot = d->v_stack[d->v_sp];
  // A reused slot may still select a component; a literal is always a whole number.
  slot.member = 0;
  slot.setFloat(number);
  slot.var = nullptr;
  slot.pos = int32_t(start);
  slot.posEnd = int32_t(d->pos);
  ++d->v_sp;
  return operator_OPERAND;
}

// The first character at or after pos that is not a blank (comments are not skipped).
char next_char(const char* buf, uint32_t pos);


// One token of the text as the scanner divides it, read without evaluating anything:
// for checks that look at the whole text before it runs.
struct Lexeme {
  enum Kind : uint8_t { kEnd, kName, kNumber, kString, kPunctuation, kOther };
  Kind kind = kEnd;
  uint32_t start = 0;  // first byte, after blanks and comments
  uint32_t end = 0;    // one past the last byte
  double number = 0;   // a number's value, exactly as the evaluation reads it
};

// The token at or after pos in the NUL-terminated buf: a name takes every name
// character (dots included), a number the longer of its integer and floating
// readings, a string up to its closing quote or the text's end, punctuation its one or
// two characters. Anything else is kOther, one byte long.
Lexeme lexemeAt(const char* buf, uint32_t pos);
