/*
 * Reduces declarations and assignments on the evaluator's value stack. assign first tries the
 * plain-number case; if that declines, it goes to plainAssignment for "=" or to compoundAssignment
 * for the compound forms. Both require the left value to be bound to a variable and leave the
 * final store to assignment_detail. declare resets the top value to the zero of the declared kind
 * and writes it into the variable, keeping the binding so that an assignment can follow.
 */
#include "engine/assignment_rules.h"

#include <cstdio>

#include "engine/operator_rules.h"
#include "engine/reduce_support.h"
#include "engine/setup_phase.h"
#include "engine/symbol.h"

using namespace reduce;

namespace {

// The kind an assignment compares: a component selection counts as a number.
t_value assignedKind(const value& v) { return v.member != 0 ? value_FLOAT : v.tag; }

bool plainAssignment(calcDataRec* d) {
  // A single value under "=" means the right-hand side is missing, and the error is reported over
  // that value.
  if (d->v_sp == 1) return overValue(d, top(d), ErrorId::EndsOnOperator);
  if (!haveValues(d, 2)) return false;
  value& left = second(d);
  const value& right = top(d);
  if (!left.var) return overValue(d, left, ErrorId::VariableExpected);
  if (right.isNone()) return overValue(d, right, ErrorId::Uninitialized);
  // A variable with no kind yet takes any kind; otherwise the kinds must match, with a component
  // selection counting as a number. Assigning a vector to a float variable therefore fails, and
  // both values are marked in the error.
  if (!left.isNone() && assignedKind(left) != assignedKind(right)) {
    char msg[64];
    std::snprintf(msg, sizeof(msg), errorText(ErrorId::KindMismatch), valueKindName(assignedKind(left)),
                  valueKindName(assignedKind(right)));
    return overBoth(d, left, right, msg, ErrorId::KindMismatch);
  }
  assignment_detail::storeAssigned(d, left, right);
  return true;
}

bool compoundAssignment(calcDataRec* d, t_operator op) {
  const t_operator computed = compoundOperator(op);
  // With at least two values, the number path is tried first and the general binary computation
  // only when it declines. Either way the result is left on top, where its var is then checked.
  if (!(d->v_sp >= 2 && combineTopNumbers(d, computed)) && !computeBinary(d, computed)) return false;
  value& left = top(d);
  // A left side that is not a variable is caught only after the operator has computed.
  if (!left.var) return overValue(d, left, ErrorId::VariableExpected);
  assignment_detail::storeComputed(left);
  return true;
}

}  // namespace

bool declare(calcDataRec* d, t_operator op) {
  if (!haveValues(d, 1)) return false;
  value& v = top(d);
  bool sameKind;
  switch (op) {
    case operator_FLOAT: sameKind = v.isFloat(); break;
    case operator_VEC: sameKind = v.isVector(); break;
    case operator_VEC4: sameKind = v.isVector4(); break;
    case operator_STRING: sameKind = v.isString(); break;
    // Any other operator is treated as the data declaration.
    default: sameKind = v.isData(); break;
  }
  // Redeclaring a variable of the same kind resets it to zero; declaring it as another kind is an
  // error.
  if (!v.isNone() && !sameKind) return overValue(d, v, ErrorId::HasTypeAlready);
  switch (op) {
    case operator_FLOAT: v.setFloat(0); break;
    case operator_VEC: v.setVector({0, 0, 0}); break;
    case operator_VEC4: v.setVector4({0, 0, 0, 0}); break;
    case operator_STRING: v.setCString(""); break;
    default:
      v.member = 0;
      v.setData(nullptr, 0, 0, kEmptyDataTag);
      break;
  }
  if (!v.var) return overValue(d, v, ErrorId::VariableExpected);
  // v.member selects the component that takes the zero value; for data it was set to 0 just above.
  v.var->val.assign_douplicate(&v, v.member);
  v.var->changed = true;
  return true;  // keeps the binding: an assignment may follow
}

bool assign(calcDataRec* d, t_operator op) {
  // The number path runs first for every assignment operator and changes nothing when it declines.
  if (assignNumber(d, op)) return true;
  return op == operator_SET ? plainAssignment(d) : compoundAssignment(d, op);
}
