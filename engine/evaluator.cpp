#include "engine/evaluator.h"

#include "engine/assignment_rules.h"
#include "engine/call_rule.h"
#include "engine/escape_poll.h"
#include "engine/operator_rules.h"
#include "engine/reduce_support.h"
#include "engine/run_abort.h"
#include "engine/run_context.h"
#include "engine/scanner.h"
#include "engine/statements.h"
#include "engine/symbol.h"
#include "engine/token_cache.h"

using namespace reduce;

namespace {

// Postfix operators and member selections apply to the operand already read, in text
// order: «v.X++» selects x before it increments. Their equal priorities alone would
// stack them and apply the last one first.
constexpr bool isPostfix(t_operator op) { return op >= operator_POSTINC && op <= operator_MEMBERV; }

// Whether the operator on top of the stack is reduced before the incoming token: its
// lpr is at least the token's rpr, or both apply to the operand in text order. One
// look-up per step of the reduce loop.
struct ReduceTable {
  bool before[operator_TERMINALS][operator_TERMINALS];
  constexpr ReduceTable() : before{} {
    for (int top = 0; top < operator_TERMINALS; ++top)
      for (int tok = 0; tok < operator_TERMINALS; ++tok)
        before[top][tok] = lpr[top] >= rpr[tok] || (isPostfix(t_operator(tok)) && isPostfix(t_operator(top)));
  }
};
constexpr ReduceTable kReduce;
static_assert(kReduce.before[operator_MUL][operator_ADD] && !kReduce.before[operator_ADD][operator_MUL] &&
              !kReduce.before[operator_POW][operator_POW] && kReduce.before[operator_MEMBERX][operator_POSTINC]);

enum class Reduced { kGoOn, kNextToken, kReturnTrue, kFail };

struct Evaluation {
  calcDataRec* d;
  bool statementMode;
  bool operand = true;
  // The stacks were just emptied after a ";", whose value the result then took, and
  // the token at hand is the first one since.
  bool restartedAfterSemicolon = false;
  bool followsSemicolon = false;
  int32_t parens = 0, brackets = 0, braces = 0;

  void restart() {
    d->v_sp = 0;
    d->o_sp = 0;
    d->o_stack[d->o_sp++] = operator_BEGIN;
    operand = true;
  }

  // The second value from the top, or the top itself when there is only one.
  int32_t endOfSecond() const { return d->v_sp >= 2 ? second(d).posEnd : (d->v_sp > 0 ? top(d).pos : 0); }

  Reduced bottomMarker(t_operator tok) {
    if (d->v_sp > 1) return atLastChar(d, ErrorId::UnexpectedEnd), Reduced::kFail;
    // The end right after a ";": the bottom slot has not changed since the result took it.
    if (tok == operator_END && followsSemicolon && d->v_sp == 0) return Reduced::kReturnTrue;
    // The bottom slot, also when the stack is empty: then it holds what the previous
    // expression of the text left there.
    d->result.assign_douplicate(&d->v_stack[0], 0);
    d->result.var = nullptr;
    if (tok == operator_END) return Reduced::kReturnTrue;
    if (statementMode && braces == 0) return Reduced::kReturnTrue;
    restart();
    restartedAfterSemicolon = true;
    return Reduced::kNextToken;
  }

  Reduced parenthesis(t_operator tok, int32_t argc) {
    if (tok != operator_RPAR) return atLastChar(d, ErrorId::CloseParenExpected), Reduced::kFail;
    if (d->o_sp > 0 && d->o_stack[d->o_sp - 1] == operator_FUNC) {
      if (!callFunction(d, argc)) return Reduced::kFail;
      --d->o_sp;
      return Reduced::kNextToken;
    }
    if (argc != 1) {
      int32_t first = d->v_sp - argc;
      const value& from = d->v_stack[first < 0 ? 0 : first];
      error(d, ofs(from.pos), ofs(d->v_sp > 0 ? top(d).posEnd : from.posEnd), ErrorId::CallExpected);
      return Reduced::kFail;
    }
    return Reduced::kNextToken;  // a group keeps its value and binding: «(a) = 1» assigns
  }

  Reduced indexing(t_operator tok) {
    if (tok != operator_IDXRPAR) return atLastChar(d, ErrorId::BracketExpected), Reduced::kFail;
    if (d->v_sp < 2 || !second(d).var || second(d).var->tag != symbol_INDEXEDVARIABLE) {
      const value& over = d->v_sp >= 2 ? second(d) : top(d);
      return overValue(d, over, ErrorId::IndexableExpected), Reduced::kFail;
    }
    value& slot = second(d);
    const value& index = top(d);
    const int32_t frame = index.getInteger();
    if (frame < 0) return overValue(d, index, ErrorId::IndexBeforeFrameZero), Reduced::kFail;
    symbol* s = slot.var;
    if (s->func && d->CalcData)
      s->function<IndexedVariableCallbackPtr>()(d->CalcData->theInfo, &slot, frame);
    slot.var = nullptr;
    slot.posEnd = int32_t(d->pos);
    --d->v_sp;
    operand = false;
    return Reduced::kNextToken;
  }

  Reduced reduceOne(t_operator op, t_operator tok, int32_t& argc) {
    switch (op) {
      case operator_BEGIN: return bottomMarker(tok);
      case operator_LPAR: return parenthesis(tok, argc);
      case operator_FUNC: {
        int32_t end = d->v_sp > 0 ? top(d).posEnd : 0;
        error(d, ofs(endOfSecond()), ofs(end), ErrorId::ParenExpected);
        return Reduced::kFail;
      }
      case operator_IDXLPAR: return indexing(tok);
      case operator_IDXRPAR:
        error(d, ofs(endOfSecond()), ofs(d->v_sp > 0 ? top(d).pos : 0), ErrorId::UnmatchedBracketReduced);
        return Reduced::kFail;
      case operator_COMMA: ++argc; return Reduced::kGoOn;
      default: break;
    }
    if (isComputingOperator(op)) return applyOperator(d, op) ? Reduced::kGoOn : Reduced::kFail;
    if (isDeclaration(op)) return declare(d, op) ? Reduced::kGoOn : Reduced::kFail;
    if (isAssignment(op)) return assign(d, op) ? Reduced::kGoOn : Reduced::kFail;
    atLastChar(d, ErrorId::SyntaxError);
    return Reduced::kFail;
  }

  // Runs the statement whose name the scanner just pushed. False after an error.
  bool runStatement() {
    symbol* s = top(d).var;
    if (s->function<StructFunc>() == &_else) return atToken(d, ErrorId::ElseWithoutIf);
    if (!s->function<StructFunc>()(d->buf, &d->pos, d)) return false;
    --d->v_sp;
    return true;
  }

  bool run() {
    restart();
    const bool pollEscape = !(d->CalcData && d->CalcData->IsCamera);
    for (;;) {
      t_operator tok = scan(d, operand);
      followsSemicolon = restartedAfterSemicolon;
      restartedAfterSemicolon = false;
      if (runAborted()) return false;  // the text may be gone: report nothing more
      if (pollEscape && escapePressed()) return atToken(d, ErrorId::Interrupted);

      switch (tok) {
        case operator_ERROR: return false;
        case operator_END:
          if (operand && d->v_sp > 0) {
            error(d, ofs(top(d).pos), d->pos > 0 ? d->pos - 1 : 0, ErrorId::EndsOnOperator);
            return false;
          }
          break;
        case operator_IDXLPAR: ++brackets; break;
        case operator_IDXRPAR:
          if (--brackets < 0) return atToken(d, ErrorId::UnmatchedBracket);
          break;
        case operator_LDEEPAR: ++braces; continue;
        case operator_RDEEPAR:
          if (--braces < 0) return atToken(d, ErrorId::UnmatchedBrace);
          if (braces > 0 || !statementMode) continue;
          tok = operator_END;  // the "}" that closes the statement stays consumed
          break;
        case operator_COMMA:
          if (statementMode && parens == 0) {
            --d->pos;  // the caller reads the comma again
            tok = operator_END;
          }
          break;
        default: break;
      }

      if (tok == operator_LPAR) {
        ++parens;
      } else if (tok == operator_RPAR) {
        if (--parens < 0) {
          if (!statementMode) return atToken(d, ErrorId::UnmatchedParen);
          --d->pos;  // a ")" of the caller's header: leave it for the caller
          tok = operator_END;
        }
      }

      if (operand) {
        if (tok == operator_OPERAND) {
          operand = false;
          continue;
        }
        if (tok == operator_RPAR) {
          // Empty parentheses: a call without arguments receives one empty argument.
          if (d->v_sp >= kStackDepth) return atToken(d, ErrorId::ValueStackOverflow);
          value& empty = d->v_stack[d->v_sp++];
          empty.clear();
          empty.pos = empty.posEnd = int32_t(d->pos);
          operand = false;
        } else if (tok >= operator_POW || tok == operator_IDXRPAR) {
          return atToken(d, ErrorId::OperandExpected);
        } else if (tok == operator_FUNC && top(d).var && top(d).var->tag == symbol_STRUCTFUNC) {
          // A statement gives no value: one that an operator waits on is misplaced.
          if (d->o_sp > 1 && top(d).var->function<StructFunc>() != &_else)
            return overValue(d, top(d), ErrorId::StatementAsOperand);
          if (!runStatement()) return false;
          operand = false;
          tok = operator_NEXTEXP;  // a statement completes the expression before it
        }
      } else {
        const bool allowed = tok >= operator_POW || tok == operator_END || tok == operator_NEXTEXP ||
                             tok == operator_RPAR || tok == operator_IDXLPAR || tok == operator_IDXRPAR ||
                             (tok >= operator_POSTINC && tok <= operator_MEMBERV);
        if (!allowed) return atToken(d, ErrorId::OperatorExpected);
        if (!(tok == operator_RPAR || (tok >= operator_POSTINC && tok <= operator_MEMBERV))) operand = true;
      }

      int32_t argc = 1;
      Reduced outcome = Reduced::kGoOn;
      while (d->o_sp > 0 && kReduce.before[d->o_stack[d->o_sp - 1]][tok]) {
        t_operator op = d->o_stack[--d->o_sp];
        outcome = reduceOne(op, tok, argc);
        if (outcome != Reduced::kGoOn) break;
      }
      if (outcome == Reduced::kFail) return false;
      if (outcome == Reduced::kReturnTrue) return true;
      if (outcome == Reduced::kNextToken) continue;
      if (tok == operator_END || tok == operator_NEXTEXP) {
        // Only reachable with an emptied operator stack; end like the bottom marker.
        return atLastChar(d, ErrorId::SyntaxError);
      }
      if (d->o_sp >= kStackDepth) return atLastChar(d, ErrorId::OperatorStackOverflow);
      d->o_stack[d->o_sp++] = tok;
    }
  }
};

}  // namespace

bool evaluate(calcDataRec* data, char* expression, bool evaluate1) {
  if (expression) {
    // A new text: whatever ended an earlier run no longer applies.
    resetRunAbort();
    data->buf = expression;
    data->pos = 0;
    data->tokens = runContext().scanningOnly ? nullptr : tokenCacheFor(expression);
  }
  Evaluation e{data, evaluate1};
  return e.run();
}
