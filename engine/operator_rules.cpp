/*
 * Reduces the computing operators on the top slots of the value stack in `calcDataRec` whenever
 * the plain-number fast paths of `applyOperator` decline. `computeBinary` checks that two slots
 * exist and hands each two-operand operator to a helper for its kinds. The helper writes the
 * result into the left slot; `computeBinary` then widens that slot's span over the right operand
 * and pops it. `applyOperatorInGeneral` handles member selection, prefix minus and not, and the
 * step operators, and sends everything else to `computeBinary`. Each error goes through
 * `overValue`, `overBoth` or `atLastChar`, and that call's result is returned straight away as the
 * failure.
 */
#include "engine/operator_rules.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core_link.h"
#include "engine/dcoordinate_ops.h"
#include "engine/kernels/math_kernels.h"
#include "engine/reduce_support.h"
#include "engine/symbol.h"
#include "engine/text_utils.h"

using namespace reduce;

namespace {

// Any float-tagged value counts, whatever its member, whereas the fast path's `isPlainNumber` also
// needs member 0, so a selected component of a vector is handled here.
bool isNumber(const value& v) { return v.isFloat(); }

// Error 32. Its text names no kinds, so a diagnostic line says which two met.
bool illegalOperands(calcDataRec* d, const value& l, const value& r) {
  // The diagnostic line is written only when a link with a `diagnosticLine` callback exists; the
  // error below is reported either way.
  if (const EngineCoreLink* link = engineCoreLink(); link != nullptr && link->diagnosticLine != nullptr) {
    // `snprintf` cuts the line to fit the 96 bytes rather than overrunning it.
    char line[96];
    std::snprintf(line, sizeof line, "KV: operands: %s and %s", valueKindName(l.tag), valueKindName(r.tag));
    link->diagnosticLine(line);
  }
  return overBoth(d, l, r, ErrorId::IllegalOperands);
}

// The number's text followed by the string, or the string followed by the number's text.
void joinNumberAndString(value& left, const value& right, bool numberFirst) {
  // Length-prefixed strings: byte 0 holds the length, so 256 bytes hold the longest one.
  unsigned char joined[256];
  if (numberFirst) {
    engine_text::floatStrBetter(left.getFloat(), joined);
    engine_text::pstrAppend(joined, right.string);
  } else {
    unsigned char number[256];
    engine_text::floatStrBetter(right.getFloat(), number);
    // Copies the length byte and exactly that many characters.
    std::memcpy(joined, left.string, size_t(left.string[0]) + 1);
    engine_text::pstrAppend(joined, number);
  }
  left.setPString(joined);
}

bool add(calcDataRec* d, value& l, const value& r) {
  // The first matching pair wins. Number plus string gives the number's text first, so 3 + "ab"
  // joins the text of 3 with "ab". A string plus a vector, vector4 or data value keeps the left
  // string as it is.
  if (l.isVector() && r.isVector()) l.setVector(l.getVector() + r.getVector());
  else if (l.isVector() && isNumber(r)) l.setVector(l.getVector() + r.getFloat());
  else if (isNumber(l) && isNumber(r)) l.setFloat(l.getFloat() + r.getFloat());
  else if (isNumber(l) && r.isString()) joinNumberAndString(l, r, true);
  else if (l.isVector4() && r.isVector4()) l.setVector4(l.getVector4() + r.getVector4());
  else if (l.isVector4() && isNumber(r)) l.setVector4(l.getVector4() + r.getFloat());
  else if (l.isString() && r.isString()) {
    unsigned char joined[256];
    std::memcpy(joined, l.string, size_t(l.string[0]) + 1);
    engine_text::pstrAppend(joined, r.string);
    l.setPString(joined);
  } else if (l.isString() && isNumber(r)) joinNumberAndString(l, r, false);
  else if (l.isString() && (r.isVector() || r.isVector4() || r.isData())) {
    // the left string unchanged
  } else return illegalOperands(d, l, r);
  return true;
}

bool subtract(calcDataRec* d, value& l, const value& r) {
  if (l.isVector() && r.isVector()) l.setVector(l.getVector() - r.getVector());
  else if (l.isVector() && isNumber(r)) l.setVector(l.getVector() - r.getFloat());
  else if (isNumber(l) && isNumber(r)) l.setFloat(l.getFloat() - r.getFloat());
  else if (l.isVector4() && r.isVector4()) l.setVector4(l.getVector4() - r.getVector4());
  else if (l.isVector4() && isNumber(r)) l.setVector4(l.getVector4() - r.getFloat());
  else return illegalOperands(d, l, r);
  return true;
}

bool multiply(calcDataRec* d, value& l, const value& r) {
  // Two vectors, or two vector4s, give a number rather than a vector.
  if (l.isVector() && r.isVector()) l.setFloat(l.getVector() * r.getVector());
  else if (l.isVector() && isNumber(r)) l.setVector(l.getVector() * r.getFloat());
  else if (isNumber(l) && r.isVector()) l.setVector(l.getFloat() * r.getVector());
  else if (isNumber(l) && isNumber(r)) l.setFloat(l.getFloat() * r.getFloat());
  else if (isNumber(l) && r.isVector4()) l.setVector4(l.getFloat() * r.getVector4());
  else if (l.isVector4() && r.isVector4()) l.setFloat(l.getVector4() * r.getVector4());
  else if (l.isVector4() && isNumber(r)) l.setVector4(l.getVector4() * r.getFloat());
  else return illegalOperands(d, l, r);
  return true;
}

bool divide(calcDataRec* d, value& l, const value& r) {
  // The right side must be a number before zero is tested, so a non-number divisor gets
  // `DivideByDoubleOnly` even when it is zero-like.
  if (!isNumber(r)) return overBoth(d, l, r, ErrorId::DivideByDoubleOnly);
  const double divisor = r.getFloat();
  if (divisor == 0) return overBoth(d, l, r, ErrorId::DivisionByZero);
  if (l.isVector()) l.setVector(l.getVector() / divisor);
  else if (isNumber(l)) l.setFloat(l.getFloat() / divisor);
  else if (l.isVector4()) l.setVector4(l.getVector4() / divisor);
  else return illegalOperands(d, l, r);
  return true;
}

// Both operands must be numbers (for "%", "^", "&&", "||").
bool numbersOnly(calcDataRec* d, const value& l, const value& r) {
  // When both operands are unset, the left one is reported.
  if (isNumber(l) && isNumber(r)) return true;
  if (l.isNone()) return overValue(d, l, ErrorId::Uninitialized);
  if (r.isNone()) return overValue(d, r, ErrorId::Uninitialized);
  return overBoth(d, l, r, ErrorId::DoublesOnly);
}

bool remainder(calcDataRec* d, value& l, const value& r) {
  if (!numbersOnly(d, l, r)) return false;
  double rem;
  // `languageRemainder` answers false for a remainder by zero, which is reported over both
  // operands.
  if (!kvk::languageRemainder(l.getFloat(), r.getFloat(), rem)) return overBoth(d, l, r, ErrorId::DivisionByZero);
  l.setFloat(rem);
  return true;
}

// Order comparisons: numbers, lengths of vectors, a number against a vector's length.
bool order(calcDataRec* d, t_operator op, value& l, const value& r) {
  double a, b;
  // Vectors compare by length, so a number meets a vector's length; a vector4 compares only with
  // another vector4.
  if (isNumber(l) && isNumber(r)) a = l.getFloat(), b = r.getFloat();
  else if (l.isVector() && r.isVector()) a = l.length(), b = r.length();
  else if (isNumber(l) && r.isVector()) a = l.getFloat(), b = r.length();
  else if (l.isVector() && isNumber(r)) a = l.length(), b = r.getFloat();
  else if (l.isVector4() && r.isVector4()) a = l.length(), b = r.length();
  else {
    if (l.isNone()) return overValue(d, l, ErrorId::Uninitialized);
    if (r.isNone()) return overValue(d, r, ErrorId::Uninitialized);
    // All four operators report the same error id, but "<=" takes the text from `errorText` and
    // the others take `kFloatsAndVectorsOnly`.
    return overBoth(d, l, r,
                    op == operator_LE ? errorText(ErrorId::DoublesAndVectorsOnly) : error_text::kFloatsAndVectorsOnly,
                    ErrorId::DoublesAndVectorsOnly);
  }
  // The last branch is "<=", which is the only operator left among those `computeBinary` sends
  // here.
  bool holds = op == operator_GT ? a > b : op == operator_GE ? a >= b : op == operator_LT ? a < b : a <= b;
  l.setFloat(holds ? 1 : 0);
  return true;
}

bool pstrEqual(const unsigned char* a, const unsigned char* b) {
  // Equal length bytes come first, then that many characters are compared.
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

bool equality(calcDataRec* d, t_operator op, value& l, const value& r) {
  bool equal;
  if (l.isVector() && r.isVector()) equal = l.getVector() == r.getVector();
  else if (isNumber(l) && isNumber(r)) equal = l.getFloat() == r.getFloat();
  else if (l.isString() && r.isString()) equal = pstrEqual(l.string, r.string);
  else if (isNumber(l) && r.isVector()) equal = l.getFloat() == r.length();
  else if (l.isVector() && isNumber(r)) equal = l.length() == r.getFloat();
  else if (l.isVector4() && r.isVector4()) equal = l.getVector4() == r.getVector4();
  else {
    if (l.isNone()) return overValue(d, l, ErrorId::Uninitialized);
    if (r.isNone()) return overValue(d, r, ErrorId::Uninitialized);
    return overBoth(d, l, r, ErrorId::CompareSameType);
  }
  // "==" answers `equal`, "!=" its negation: two equal numbers under "!=" give 0.
  l.setFloat((op == operator_EQ) == equal ? 1 : 0);
  return true;
}

bool memberSelection(calcDataRec* d, t_operator op) {
  value& v = top(d);
  // An unset value is reported before any component is selected.
  if (v.isNone()) return overValue(d, v, ErrorId::Uninitialized);
  int32_t mem;
  switch (op) {
    // The colour and other aliases share slots: R and H select X, G and S select Y, B and V select
    // Z, and the rest select A.
    case operator_MEMBERX: case operator_MEMBERR: case operator_MEMBERH: mem = member_X; break;
    case operator_MEMBERY: case operator_MEMBERG: case operator_MEMBERS: mem = member_Y; break;
    case operator_MEMBERZ: case operator_MEMBERB: case operator_MEMBERV: mem = member_Z; break;
    default: mem = member_A; break;
  }
  // `setMember` refuses a component the value lacks, such as any component of a plain number.
  if (!v.setMember(mem)) return overValue(d, v, error_text::kNoSuchElement, ErrorId::UnknownMember);
  return true;
}

bool prefixMinus(calcDataRec* d) {
  value& v = top(d);
  if (isNumber(v))
    v.setFloat(negatedNumber(v.getFloat()));
  else if (v.isVector()) v.setVector(v.getVector() * -1.0);
  else if (v.isVector4()) v.setVector4(v.getVector4() * -1.0);
  else if (v.isNone()) return overValue(d, v, ErrorId::Uninitialized);
  else return overValue(d, v, ErrorId::DoublesAndVectorsOnly);
  return true;
}

bool prefixNot(calcDataRec* d) {
  value& v = top(d);
  if (!isNumber(v)) return overValue(d, v, ErrorId::DoublesOnly);
  v.setFloat(notOfNumber(v.getFloat()));
  return true;
}

bool incrementOrDecrement(calcDataRec* d, t_operator op) {
  // The fast path is tried first; when it declines it has changed nothing, so the general checks
  // see the slot untouched.
  if (stepTopNumber(d, op)) return true;
  value& v = top(d);
  if (v.isNone()) return overValue(d, v, ErrorId::Uninitialized);
  if (!isNumber(v)) return overValue(d, v, ErrorId::IncrementDoublesOnly);
  v.setFloat(steppedNumber(op, v.getFloat()));
  if (!v.var) return overValue(d, v, ErrorId::VariableExpected);
  // The stepped number goes back into the variable at the slot's member, so a selected component
  // is stepped in place.
  v.var->val.assign_douplicate(&v, v.member);
  v.var->changed = true;
  // The postfix forms answer the old number; the variable keeps the new one.
  if (op == operator_POSTINC || op == operator_POSTDEC) v.setFloat(stepAnswer(op, v.getFloat()));
  return true;
}

}  // namespace

bool computeBinary(calcDataRec* d, t_operator op) {
  // Both operands must be on the stack before `second` and `top` are read.
  if (!haveValues(d, 2)) return false;
  value& l = second(d);
  const value& r = top(d);
  bool ok;
  switch (op) {
    case operator_ADD:
    case operator_SUB:
    case operator_MUL:
    case operator_DIV:
      // An unset operand is reported here for the four arithmetic operators; the other operators'
      // helpers make this check themselves.
      if (l.isNone()) return overValue(d, l, ErrorId::Uninitialized);
      if (r.isNone()) return overValue(d, r, ErrorId::Uninitialized);
      ok = op == operator_ADD ? add(d, l, r) : op == operator_SUB ? subtract(d, l, r)
         : op == operator_MUL ? multiply(d, l, r) : divide(d, l, r);
      break;
    case operator_MOD: ok = remainder(d, l, r); break;
    case operator_POW:
    case operator_logicAND:
    case operator_logicOR:
      // Two numbers of any form: the rule of two plain numbers.
      ok = numbersOnly(d, l, r);
      if (ok) {
        double x = 0;
        // `numbersOnly` already holds, and a zero divisor cannot reach here, so the refusal result
        // is not needed.
        combinePlainNumbers(op, l.getFloat(), r.getFloat(), x);
        l.setFloat(x);
      }
      break;
    case operator_GT:
    case operator_GE:
    case operator_LT:
    case operator_LE: ok = order(d, op, l, r); break;
    case operator_EQ:
    case operator_NE: ok = equality(d, op, l, r); break;
    // An operator without a two-operand rule is reported as a syntax error at the last character.
    default: return atLastChar(d, ErrorId::SyntaxError);
  }
  if (!ok) return false;
  // The result stands for the text of both operands.
  l.posEnd = r.posEnd;
  --d->v_sp;
  return true;
}

bool applyOperatorInGeneral(calcDataRec* d, t_operator op) {
  // One slot is enough here; `computeBinary` asks for its second itself.
  if (!haveValues(d, 1)) return false;
  switch (op) {
    case operator_MEMBERX: case operator_MEMBERY: case operator_MEMBERZ: case operator_MEMBERA:
    case operator_MEMBERR: case operator_MEMBERG: case operator_MEMBERB: case operator_MEMBERH:
    case operator_MEMBERS: case operator_MEMBERV:
      // Returning early skips the binding reset below, so the component stays bound to its
      // variable.
      return memberSelection(d, op);  // keeps the binding: a component can be assigned
    // Unary plus changes nothing but still loses its binding below.
    case operator_PLUS: break;
    case operator_MINUS:
      if (!prefixMinus(d)) return false;
      break;
    case operator_NOT:
      if (!prefixNot(d)) return false;
      break;
    case operator_PREINC: case operator_PREDEC: case operator_POSTINC: case operator_POSTDEC:
      if (!incrementOrDecrement(d, op)) return false;
      break;
    default:
      if (!computeBinary(d, op)) return false;
      break;
  }
  // Without a binding the result cannot be assigned to, so "-x = 1" or "(a+b)++" fail as needing a
  // variable.
  top(d).var = nullptr;
  return true;
}
