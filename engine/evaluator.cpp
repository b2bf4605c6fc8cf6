#include "engine/evaluator.h"

#include "engine/assignment_rules.h"
#include "engine/call_rule.h"
#include "engine/escape_poll.h"
#include "engine/number_run.h"
#include "engine/operator_rules.h"
#include "engine/reduce_support.h"
#include "engine/reduce_table.h"
#include "engine/run_abort.h"
#include "engine/run_context.h"
#include "engine/scanner.h"
#include "engine/statements.h"
#include "engine/symbol.h"
#include "engine/token_cache.h"

using namespace reduce;

namespace {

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

  bool pollEscape = true;
  ResolvedForm* recording = nullptr;  // the form this run makes, when it makes one
  uint32_t reduced = 0;               // operators the last token reduced
  Reduced ending = Reduced::kGoOn;    // and how its reductions ended
  bool verify = true;                 // the next step of a form checks the state first

  // What every token meets first, once it was read.
  Reduced beforeToken() {
    followsSemicolon = restartedAfterSemicolon;
    restartedAfterSemicolon = false;
    if (runAborted()) return Reduced::kFail;  // the text may be gone: report nothing more
    if (pollEscape && escapePressed()) return atToken(d, ErrorId::Interrupted), Reduced::kFail;
    return Reduced::kGoOn;
  }

  // What the token does to the nesting and the expected kind, and the token that the
  // reductions then see: kGoOn to reduce, kNextToken when the token is done.
  // `generic` tells that the outcome did not depend on the token alone.
  Reduced classify(t_operator& tok, bool& generic) {
    switch (tok) {
      case operator_ERROR: return Reduced::kFail;
      case operator_END:
        if (operand && d->v_sp > 0) {
          error(d, ofs(top(d).pos), d->pos > 0 ? d->pos - 1 : 0, ErrorId::EndsOnOperator);
          return Reduced::kFail;
        }
        break;
      case operator_IDXLPAR: ++brackets; break;
      case operator_IDXRPAR:
        if (--brackets < 0) return atToken(d, ErrorId::UnmatchedBracket), Reduced::kFail;
        break;
      case operator_LDEEPAR: ++braces; return Reduced::kNextToken;
      case operator_RDEEPAR:
        if (--braces < 0) return atToken(d, ErrorId::UnmatchedBrace), Reduced::kFail;
        if (braces > 0 || !statementMode) return Reduced::kNextToken;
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
        if (!statementMode) return atToken(d, ErrorId::UnmatchedParen), Reduced::kFail;
        --d->pos;  // a ")" of the caller's header: leave it for the caller
        tok = operator_END;
      }
    }

    if (operand) {
      if (tok == operator_OPERAND) {
        operand = false;
        return Reduced::kNextToken;
      }
      if (tok == operator_RPAR) {
        // Empty parentheses: a call without arguments receives one empty argument.
        generic = true;
        if (d->v_sp >= kStackDepth) return atToken(d, ErrorId::ValueStackOverflow), Reduced::kFail;
        value& empty = d->v_stack[d->v_sp++];
        empty.clear();
        empty.pos = empty.posEnd = int32_t(d->pos);
        operand = false;
      } else if (tok >= operator_POW || tok == operator_IDXRPAR) {
        return atToken(d, ErrorId::OperandExpected), Reduced::kFail;
      } else if (tok == operator_FUNC && top(d).var && top(d).var->tag == symbol_STRUCTFUNC) {
        // A statement gives no value: one that an operator waits on is misplaced.
        generic = true;
        if (d->o_sp > 1 && top(d).var->function<StructFunc>() != &_else)
          return overValue(d, top(d), ErrorId::StatementAsOperand), Reduced::kFail;
        if (!runStatement()) return Reduced::kFail;
        operand = false;
        tok = operator_NEXTEXP;  // a statement completes the expression before it
      }
    } else {
      const bool allowed = tok >= operator_POW || tok == operator_END || tok == operator_NEXTEXP ||
                           tok == operator_RPAR || tok == operator_IDXLPAR || tok == operator_IDXRPAR ||
                           (tok >= operator_POSTINC && tok <= operator_MEMBERV);
      if (!allowed) return atToken(d, ErrorId::OperatorExpected), Reduced::kFail;
      if (!(tok == operator_RPAR || (tok >= operator_POSTINC && tok <= operator_MEMBERV))) operand = true;
    }
    return Reduced::kGoOn;
  }

  // Reduces what the stack holds before the token, then pushes it. The first `known`
  // reductions are known to be due (the form counted them); the table decides the rest.
  // kNextToken when the token is done.
  Reduced reduceAndPush(t_operator tok) {
    int32_t argc = 1;
    reduced = 0;
    return reduceRest(tok, argc);
  }

  // The reductions the table asks for from here, then the token's push. `ending`
  // tells how they ended: a rule's own outcome, or kGoOn when the token was pushed.
  Reduced reduceRest(t_operator tok, int32_t& argc) {
    while (d->o_sp > 0 && kReduce.before[d->o_stack[d->o_sp - 1]][tok]) {
      t_operator op = d->o_stack[--d->o_sp];
      ++reduced;
      const Reduced outcome = reduceOne(op, tok, argc);
      if (outcome != Reduced::kGoOn) return ending = outcome;
    }
    ending = Reduced::kFail;
    if (tok == operator_END || tok == operator_NEXTEXP) {
      // Only reachable with an emptied operator stack; end like the bottom marker.
      return atLastChar(d, ErrorId::SyntaxError), Reduced::kFail;
    }
    if (d->o_sp >= kStackDepth) return atLastChar(d, ErrorId::OperatorStackOverflow), Reduced::kFail;
    d->o_stack[d->o_sp++] = tok;
    ending = Reduced::kGoOn;
    return Reduced::kNextToken;
  }

  // The reductions of a step of the form: those it counted are due without asking the
  // table, and when they end as they did, so does the step (the push after them is
  // known to be due too). Otherwise the table decides on from there.
  Reduced reduceKnown(const FormStep& s) {
    const t_operator tok = s.classified;
    const Reduced recorded = Reduced(s.ending);
    int32_t argc = 1;
    Reduced outcome = Reduced::kGoOn;
    for (uint32_t n = s.reductions; n > 0; --n) {
      outcome = reduceOne(d->o_stack[--d->o_sp], tok, argc);
      if (outcome != Reduced::kGoOn) break;
    }
    if (outcome == recorded) {
      if (outcome != Reduced::kGoOn) return outcome;
      d->o_stack[d->o_sp++] = tok;
      return Reduced::kNextToken;
    }
    verify = true;
    if (outcome != Reduced::kGoOn) return outcome;
    return reduceRest(tok, argc);
  }

  // Everything after the scan, decided afresh.
  Reduced afterScan(t_operator tok) {
    Reduced r = beforeToken();
    bool generic = false;
    if (r == Reduced::kGoOn) r = classify(tok, generic);
    if (r == Reduced::kGoOn) r = reduceAndPush(tok);
    return r;
  }

  // Reads the text token by token from d->pos; makes the form `recording` on the way.
  bool scanLoop() {
    for (;;) {
      FormStep before;
      before.from = d->pos;
      before.valueDepth = d->v_sp;
      before.operatorDepth = d->o_sp;
      before.operand = operand;
      before.parens = parens;
      before.brackets = brackets;
      before.braces = braces;
      t_operator tok = scan(d, operand);
      const t_operator scanned = tok;
      const uint32_t scanEnd = d->pos;
      Reduced r = beforeToken();
      bool generic = false;
      if (r == Reduced::kGoOn) r = classify(tok, generic);
      FormStep* step = nullptr;
      if (recording && r != Reduced::kFail) step = record(before, scanned, scanEnd, tok, r, generic);
      if (r == Reduced::kGoOn) {
        r = reduceAndPush(tok);
        if (step) {
          step->reductions = uint8_t(reduced);
          step->ending = uint8_t(ending);
        }
      }
      if (r == Reduced::kFail) return false;
      if (r == Reduced::kReturnTrue) return true;
    }
  }

  // Keeps what the token just read did, as a step of the form being made.
  FormStep* record(const FormStep& before, t_operator scanned, uint32_t scanEnd, t_operator tok, Reduced r,
                   bool generic) {
    FormStep& s = recording->steps.emplace_back(before);
    s.token = scanned;
    s.start = d->pos_before_scan;
    s.end = scanEnd;
    if (scanned != operator_OPERAND && scanned != operator_FUNC) {
      s.read = FormStep::kToken;
    } else if (scanned == operator_OPERAND && d->buf[s.start] >= '0' && d->buf[s.start] <= '9') {
      s.read = FormStep::kNumber;
      s.number = top(d).floatval.x;
    } else {
      s.read = FormStep::kScan;
    }
    // A name may read as a statement or another function next time: decided afresh.
    if (generic || scanned == operator_FUNC) s.action = FormStep::kGeneric;
    else s.action = r == Reduced::kNextToken ? FormStep::kContinue : FormStep::kReduce;
    s.classified = tok;
    s.operandAfter = operand;
    s.posAfter = d->pos;
    s.nests = parens != before.parens || brackets != before.brackets || braces != before.braces;
    s.parens = parens;
    s.brackets = brackets;
    s.braces = braces;
    return &s;
  }

  // Ends the form made by this run: what follows its last step is scanned.
  void finishRecording() {
    FormStep& end = recording->steps.emplace_back();
    end.action = FormStep::kEnd;
    recording->ready = true;
    recording = nullptr;
  }

  // Replays a form, step by step while the state matches, then scans on. The state
  // is compared where it may differ from the form's: at the start, after a step decided
  // afresh and after reductions that ended otherwise.
  bool replay(const ResolvedForm& form) {
    for (const FormStep* s = form.steps.data();; ++s) {
      if (s->action == FormStep::kEnd) return scanLoop();
      if (verify) {
        if (d->pos != s->from || d->v_sp != s->valueDepth || d->o_sp != s->operatorDepth || operand != s->operand)
          return scanLoop();
        verify = false;
      }
      if (const uint16_t at = form.runAt[size_t(s - form.steps.data())]; at != 0) {
        const NumberRun& run = *form.runs[at - 1];
        if (restartedAfterSemicolon == run.startsAfterSemicolon && parens == run.parens && brackets == run.brackets &&
            braces == run.braces) {
          switch (runNumbers(run, d, pollEscape)) {
            case NumberRun::Outcome::kNotTaken: break;
            case NumberRun::Outcome::kFailed: return false;
            case NumberRun::Outcome::kReturnedTrue: return true;
            case NumberRun::Outcome::kGoesOn:
              operand = true;
              parens = run.endParens;
              brackets = run.endBrackets;
              braces = run.endBraces;
              restartedAfterSemicolon = true;
              verify = true;
              s = form.steps.data() + run.endStep - 1;
              continue;
          }
        }
      }
      t_operator tok = s->token;
      switch (s->read) {
        case FormStep::kToken:
          if (runAborted()) return false;
          d->pos_before_scan = s->start;
          d->pos = s->end;
          break;
        case FormStep::kNumber:
          if (runAborted()) return false;
          d->pos_before_scan = s->start;
          d->pos = s->end;
          pushNumber(d, s->start, s->number);
          break;
        case FormStep::kScan:
          tok = scanKnownName(d, operand);
          if (tok != s->token || d->pos != s->end) return offTheForm(tok);
          break;
      }
      Reduced r = beforeToken();
      if (r == Reduced::kFail) return false;
      if (s->action == FormStep::kGeneric) {
        verify = true;
        bool generic = false;
        r = classify(tok, generic);
        if (r == Reduced::kGoOn) r = reduceAndPush(tok);
      } else {
        operand = s->operandAfter;
        if (s->nests) {
          parens = s->parens;
          brackets = s->brackets;
          braces = s->braces;
        }
        d->pos = s->posAfter;
        if (s->action == FormStep::kContinue) continue;
        if (s->reductions == 0 && Reduced(s->ending) == Reduced::kGoOn) {
          d->o_stack[d->o_sp++] = s->classified;  // nothing to reduce before it
          continue;
        }
        r = reduceKnown(*s);
      }
      if (r == Reduced::kFail) return false;
      if (r == Reduced::kReturnTrue) return true;
    }
  }

  // A token that read otherwise than in the form: it and the rest are scanned.
  bool offTheForm(t_operator tok) {
    const Reduced r = afterScan(tok);
    if (r == Reduced::kFail) return false;
    if (r == Reduced::kReturnTrue) return true;
    return scanLoop();
  }

  bool run() {
    restart();
    pollEscape = !(d->CalcData && d->CalcData->IsCamera);
    TokenCache* const cache = d->tokens;
    if (!cache) return scanLoop();
    if (ResolvedForm* form = cache->formAt(d->pos, statementMode)) {
      if (!form->ready) return scanLoop();
      if (!form->runsMade) makeNumberRuns(*form, *cache, d->buf, statementMode);
      return replay(*form);
    }
    recording = cache->makeForm(d->pos, statementMode);
    if (!recording) return scanLoop();
    const bool ok = scanLoop();
    finishRecording();
    return ok;
  }
};

}  // namespace

bool evaluate(calcDataRec* data, char* expression, bool evaluate1) {
  if (expression) {
    // A new text: whatever ended an earlier run no longer applies.
    resetRunAbort();
    data->buf = expression;
    data->pos = 0;
    data->tokens = runContext().scanningOnly ? nullptr : tokenCacheFor(data->keptTokens, expression);
  }
  Evaluation e{data, evaluate1};
  return e.run();
}
