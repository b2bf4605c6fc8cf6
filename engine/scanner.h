// The scanner: reads the next token of the expression text, pushes operands and
// function names onto the value stack and reports lexical errors.
#pragma once

#include <cstdint>

#include "engine/eval_state.h"
#include "engine/operators.h"

// `operand` is true when the caller expects an operand; it selects the prefix forms
// of "++", "--", "+" and "-". Errors are reported and answered with operator_ERROR.
t_operator scan(calcDataRec* data, bool operand);

// scan() where a name was read before (d->pos is inside the text): the kept look-up
// when it still holds, else the scan.
t_operator scanKnownName(calcDataRec* data, bool operand);

// The symbol that a scan from `from` would push for the name kept there, spanning
// [start, end), when the kept look-up answers without reading the text; null when the
// scan would have to read it (and might make, report or link the name).
class symbol;
symbol* keptNameAt(calcDataRec* data, uint32_t from, uint32_t start, uint32_t end);

// Pushes a number literal that spans from `start` up to data->pos (the value stack
// has room).
t_operator pushNumber(calcDataRec* data, uint32_t start, double number);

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
