#include "engine/evaluator.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "engine/assignment_rules.h"
#include "engine/call_rule.h"
#include "engine/escape_poll.h"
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
    tookResult = true;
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
    if (s->func && d->CalcData) s->function<IndexedVariableCallbackPtr>()(d->CalcData->theInfo, &slot, frame);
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
  bool tookResult = false;  // the bottom marker's reduction gave the result its value

  // What every token meets first, once it was read.
  Reduced beforeToken() {
    followsSemicolon = restartedAfterSemicolon;
    restartedAfterSemicolon = false;
    if (runAborted()) return Reduced::kFail;  // the text may be gone: report nothing more
    if (pollEscape && escapePressed()) return atToken(d, ErrorId::Interrupted), Reduced::kFail;
    return Reduced::kGoOn;
  }

  // What the token does to the nesting and the expected kind, and the token that the
  // reductions then see: kGoOn to reduce, kNextToken when the token is done. `ran`
  // tells what it did beside: ran the statement just read, or pushed an empty argument.
  enum class Beside : uint8_t { kNothing, kStatement, kEmpty };
  Reduced classify(t_operator& tok, Beside& ran) {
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
        ran = Beside::kEmpty;
        if (d->v_sp >= kStackDepth) return atToken(d, ErrorId::ValueStackOverflow), Reduced::kFail;
        pushEmpty(d->pos);
        operand = false;
      } else if (tok >= operator_POW || tok == operator_IDXRPAR) {
        return atToken(d, ErrorId::OperandExpected), Reduced::kFail;
      } else if (tok == operator_FUNC && top(d).var && top(d).var->tag == symbol_STRUCTFUNC) {
        // A statement gives no value: one that an operator waits on is misplaced.
        ran = Beside::kStatement;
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

  void pushEmpty(uint32_t at) {
    value& empty = d->v_stack[d->v_sp++];
    empty.clear();
    empty.pos = empty.posEnd = int32_t(at);
  }

  // Reduces what the stack holds before the token, then pushes it. kNextToken when the
  // token is done.
  Reduced reduceAndPush(t_operator tok) {
    int32_t argc = 1;
    while (d->o_sp > 0 && kReduce.before[d->o_stack[d->o_sp - 1]][tok]) {
      t_operator op = d->o_stack[--d->o_sp];
      if (recording) recordReduction(op, tok, argc);
      tookResult = false;
      const Reduced outcome = reduceOne(op, tok, argc);
      if (recording && outcome != Reduced::kFail) recordOutcome(outcome);
      if (outcome != Reduced::kGoOn) return outcome;
    }
    if (tok == operator_END || tok == operator_NEXTEXP) {
      // Only reachable with an emptied operator stack; end like the bottom marker.
      return atLastChar(d, ErrorId::SyntaxError), Reduced::kFail;
    }
    if (d->o_sp >= kStackDepth) return atLastChar(d, ErrorId::OperatorStackOverflow), Reduced::kFail;
    d->o_stack[d->o_sp++] = tok;
    return Reduced::kNextToken;
  }

  // Everything after the scan, decided afresh.
  Reduced afterScan(t_operator tok) {
    Reduced r = beforeToken();
    Beside ran = Beside::kNothing;
    if (r == Reduced::kGoOn) r = classify(tok, ran);
    if (r == Reduced::kGoOn) r = reduceAndPush(tok);
    return r;
  }

  // Reads the text token by token from d->pos; records the form `recording` on the way.
  bool scanLoop() {
    for (;;) {
      if (recording) recordStep();
      t_operator tok = scan(d, operand);
      if (recording) recordRead(tok);
      Reduced r = beforeToken();
      Beside ran = Beside::kNothing;
      if (r == Reduced::kGoOn) r = classify(tok, ran);
      if (recording && r != Reduced::kFail) recordClassified(ran);
      if (r == Reduced::kGoOn) r = reduceAndPush(tok);
      if (r == Reduced::kFail) {
        if (recording) recordFailure();
        return false;
      }
      if (r == Reduced::kReturnTrue) return true;
    }
  }

  // ---- recording: what the scan does, as operations of the form being made

  RecordedForm* recording = nullptr;  // the form this run makes, when it makes one
  size_t stepOps = 0;                 // the first operation of the step being made
  bool statementRan = false;          // the step before ran a statement

  FormStep& step() { return recording->steps.back(); }
  FormOp& emit(FormOp::Code code, t_operator op = operator_ERROR) {
    FormOp& o = recording->ops.emplace_back();
    o.code = code;
    o.op = op;
    o.depth = uint8_t(d->v_sp);
    o.step = uint32_t(recording->steps.size() - 1);
    return o;
  }

  // The state before a token.
  void recordStep() {
    FormStep& s = recording->steps.emplace_back();
    stepOps = recording->ops.size();
    s.from = d->pos;
    s.operand = operand;
    s.restarted = restartedAfterSemicolon;
    s.valueDepth = d->v_sp;
    s.operatorDepth = d->o_sp;
    s.operators = uint32_t(recording->operators.size());
    recording->operators.insert(recording->operators.end(), d->o_stack, d->o_stack + d->o_sp);
    s.parens = parens;
    s.brackets = brackets;
    s.braces = braces;
  }

  void recordRead(t_operator tok) {
    FormStep& s = step();
    s.start = d->pos_before_scan;
    s.end = d->pos;
    FormOp::Code code = FormOp::kToken;
    if (tok == operator_OPERAND && d->buf[s.start] >= '0' && d->buf[s.start] <= '9') {
      code = FormOp::kNumber;
      s.number = top(d).floatval.x;
    } else if (tok == operator_OPERAND || tok == operator_FUNC) {
      code = FormOp::kRead;
      // Every name read keeps a token here; guardedName asks it at each run.
      const int32_t kept = d->tokens->indexAt(s.from);
      if (kept >= 0) {
        code = FormOp::kName;
        s.token = kept;
      }
      if (top(d).var) s.tag = top(d).var->tag;
    }
    FormOp& read = emit(code, tok);
    read.depth = uint8_t(s.valueDepth);
    read.afterStatement = statementRan;
    statementRan = false;
  }

  void recordClassified(Beside ran) {
    // A statement ran from the end of its name on: where it ended is its own.
    step().posAfter = ran == Beside::kStatement ? step().end : d->pos;
    if (ran == Beside::kStatement) {
      // The statement's name stays in its slot while it runs.
      FormOp& o = emit(FormOp::kStatement);
      o.depth = uint8_t(d->v_sp + 1);
      statementRan = true;
    } else if (ran == Beside::kEmpty) {
      emit(FormOp::kEmpty).depth = uint8_t(d->v_sp - 1);
    }
  }

  // The reduction of `op` before `tok`, about to run on the stack as it stands.
  void recordReduction(t_operator op, t_operator tok, int32_t argc) {
    switch (op) {
      case operator_BEGIN: break;  // its outcome tells
      case operator_LPAR:
        // A call's "(" has the function's name under it; a group's reduces to nothing.
        if (tok == operator_RPAR && d->o_sp > 0 && d->o_stack[d->o_sp - 1] == operator_FUNC)
          emit(FormOp::kCall).argc = uint8_t(argc);
        break;
      case operator_COMMA: break;
      case operator_IDXLPAR: emit(FormOp::kIndex, tok); break;
      default:
        if (isComputingOperator(op))
          emit(FormOp::kCompute, op);
        else if (isDeclaration(op))
          emit(FormOp::kDeclare, op);
        else if (isAssignment(op))
          emit(FormOp::kAssign, op);
        break;
    }
  }

  void recordOutcome(Reduced outcome) {
    if (tookResult) emit(FormOp::kResult).depth = 0;
    if (outcome == Reduced::kReturnTrue) emit(FormOp::kReturn);
  }

  // The token failed: the form stops before it, where the scan takes over.
  void recordFailure() {
    recording->ops.resize(stepOps);
    emit(FormOp::kScanOn);
  }

  // ---- running a form

  // The evaluator's state before the token of `s`, for the scan to go on from there.
  void restoreState(const FormStep& s, const RecordedForm& form) {
    d->v_sp = s.valueDepth;
    restoreOperators(s, form);
    operand = s.operand;
    restartedAfterSemicolon = s.restarted;
    parens = s.parens;
    brackets = s.brackets;
    braces = s.braces;
  }

  // The symbol the name of `s` stands for while its kept look-up holds; null when the
  // scanner must read it. What the look-up held on is asked again only once what keys
  // it moved: a user variable's the user table, anything else's the tables' shape, so
  // a source or a built-in holds across frames, a pass's bound symbol while it is in
  // the table (its own pass puts it back before every run; another's may not).
  symbol* guardedName(const FormStep& s) {
    const uint64_t lookup = symbol::lookupGeneration();
    if (s.heldLookup == lookup && (s.lasting ? boundStillThere(s.found) : s.heldUser == symbol::userTableGeneration()))
      return s.found->real_symbol;
    // Binding a source may change how the name reads: a source of the whole dotted
    // name makes it read longer, and one named like a function or a statement makes it
    // a variable. The scanner answers for those. (Where a kept token starts, the text
    // alone decides.)
    CachedToken& t = d->tokens->token(s.token);
    if (t.kind != CachedToken::kName || t.end != s.end) return nullptr;
    if (!stillFound(t) && !keptNameRefound(&t, d->buf)) return nullptr;
    if (t.found->real_symbol->tag != s.tag) return nullptr;
    s.found = t.found;
    s.lasting = t.scope == CachedToken::kLasting;
    s.heldUser = symbol::userTableGeneration();
    s.heldLookup = lookup;
    return t.found->real_symbol;
  }

  // A token that read otherwise than in the form: it and the rest are scanned.
  bool offTheForm(t_operator tok) {
    const Reduced r = afterScan(tok);
    if (r == Reduced::kFail) return false;
    if (r == Reduced::kReturnTrue) return true;
    return scanLoop();
  }

  // Reads the token of `s` by the scanner, with the state before the token (a name's
  // look-up may ask it), where the form cannot answer for it: the token read,
  // operator_ERROR when the run ended.
  t_operator reread(const FormStep& s, const RecordedForm& form) {
    restoreState(s, form);
    d->pos = s.from;
    return scan(d, operand);
  }

  // The scanner reads the token of `s` again: true to go on with the form; false where
  // the run ended or went on by scanning, with `ok` its outcome. A read that ends the
  // run (it linked a channel and the text moved) answers operator_ERROR, as no
  // recorded read does.
  bool readAgain(const FormOp& o, const FormStep& s, const RecordedForm& form, bool& ok) {
    const t_operator tok = reread(s, form);
    if (!sameAsRecorded(o, s, tok)) {
      ok = leaveForm(s, form, tok);
      return false;
    }
    return true;
  }

  // A token the scanner read again: the form goes on only where it read the same.
  bool sameAsRecorded(const FormOp& o, const FormStep& s, t_operator tok) {
    return tok == o.op && d->pos == s.end && (tok != operator_FUNC || top(d).var->tag == s.tag);
  }

  // The form's token `o` read otherwise: it and the rest are scanned.
  bool leaveForm(const FormStep& s, const RecordedForm& form, t_operator tok) {
    const int32_t depth = d->v_sp;
    restoreState(s, form);
    d->v_sp = depth;
    return offTheForm(tok);
  }

  // What every read of the form meets first: true to read on; false where the run
  // went on elsewhere, with `ok` its outcome. A read right after a statement goes on
  // from where the statement ended when that is elsewhere than before. (No read meets
  // an aborted run: only a scan aborts it, by linking a channel, which readAgain asks
  // after; or a statement, which then fails.)
  bool readStarts(const FormOp& o, const FormStep& s, const RecordedForm& form, bool& ok) {
    if (o.afterStatement && d->pos != s.from) {
      restoreState(s, form);
      ok = scanLoop();
      return false;
    }
    d->v_sp = o.depth;
    d->pos_before_scan = s.start;
    return true;
  }

  // Runs the form's operations in order; the scan takes over where one cannot stand
  // for it.
  bool replay(const RecordedForm& form) {
    ++runContext().formReplays;
    const FormStep* const steps = form.steps.data();
    bool ok = false;  // how the run ended where a read sends it elsewhere
    for (const FormOp* o = form.ops.data();; ++o) {
      const FormStep& s = steps[o->step];
      switch (o->code) {
        case FormOp::kToken:
          if (!readStarts(*o, s, form, ok)) return ok;
          if (pollEscape && escapePressed()) {
            d->pos = s.end;
            return atToken(d, ErrorId::Interrupted);
          }
          d->pos = s.posAfter;
          break;
        case FormOp::kNumber:
          if (!readStarts(*o, s, form, ok)) return ok;
          d->pos = s.end;
          pushNumber(d, s.start, s.number);
          if (pollEscape && escapePressed()) return atToken(d, ErrorId::Interrupted);
          d->pos = s.posAfter;
          break;
        case FormOp::kName:
          if (!readStarts(*o, s, form, ok)) return ok;
          d->pos = s.end;
          // A held symbol never changes its form (an alias takes variables only), so
          // it reads as it did.
          if (symbol* found = guardedName(s)) {
            pushName(d, found, s.start);
          } else if (!readAgain(*o, s, form, ok)) {
            return ok;
          }
          if (pollEscape && escapePressed()) return atToken(d, ErrorId::Interrupted);
          d->pos = s.posAfter;
          break;
        case FormOp::kRead:
          if (!readStarts(*o, s, form, ok) || !readAgain(*o, s, form, ok)) return ok;
          if (pollEscape && escapePressed()) return atToken(d, ErrorId::Interrupted);
          d->pos = s.posAfter;
          break;
        case FormOp::kEmpty:
          d->v_sp = o->depth;
          pushEmpty(s.end);
          break;
        case FormOp::kStatement:
          d->v_sp = o->depth;
          restoreOperators(s, form);
          if (!runStatement()) return false;
          break;
        case FormOp::kCompute:
          d->v_sp = o->depth;
          if (!applyOperator(d, o->op)) return false;
          break;
        case FormOp::kAssign:
          d->v_sp = o->depth;
          if (!assign(d, o->op)) return false;
          break;
        case FormOp::kDeclare:
          d->v_sp = o->depth;
          if (!declare(d, o->op)) return false;
          break;
        case FormOp::kCall:
          d->v_sp = o->depth;
          if (!callFunction(d, o->argc)) return false;
          break;
        case FormOp::kIndex:
          d->v_sp = o->depth;
          if (indexing(o->op) == Reduced::kFail) return false;
          break;
        case FormOp::kResult:
          d->result.assign_douplicate(&d->v_stack[0], 0);
          d->result.var = nullptr;
          break;
        case FormOp::kReturn:
          d->v_sp = o->depth;
          d->o_sp = 0;
          return true;
        case FormOp::kScanOn: restoreState(s, form); return scanLoop();
        case FormOp::kLane:
          o = runLane(form, form.lanes[o->step], ok);
          if (!o) return ok;
          --o;  // the loop steps onto the operation the lane left
          break;
      }
    }
  }

  // ---- the number lane

  // The rules' own number case: where it holds, the lane computes and writes what the
  // rules would.
  static bool holdsPlainNumber(const symbol* s) { return isPlainNumber(s->val); }

  // Runs `lane` in registers: the operation the replay goes on with, or null where the
  // run ended (Escape), with `ok` its outcome. Its tokens' polls only count down, but
  // for the one that looks at the key: the lane's pushes and computations run up to
  // that token, the key is looked at there, and they run on if it is up.
  const FormOp* runLane(const RecordedForm& form, const FormLane& lane, bool& ok) {
    const LaneStep* p = form.program.data() + lane.program;
    const LaneStep* const until = form.program.data() + lane.until;
    // Only the numbers: what else the slots hold, the text decides (LaneSlotInfo).
    double regs[kStackDepth];
    uint32_t counted = 0;  // the lane's tokens whose polls were counted
    if (pollEscape) {
      RunContext& context = runContext();
      while (counted + context.tokensUntilEscapeLook < lane.reads) {
        const uint32_t looking = counted + context.tokensUntilEscapeLook;
        const LaneStep* split = form.program.data() + form.splits[lane.splits + looking];
        if (const LaneStep* stop = runProgram(form, p, split, regs))
          return leaveProgram(form, lane, stop, regs, counted);
        counted = looking + 1;
        context.tokensUntilEscapeLook = 0;
        if (escapePressed()) {
          // The run ends here, and the next one starts from freshened slots: the slots
          // are left unwritten.
          const FormStep& at = form.steps[form.tokens[lane.splits + looking]];
          d->pos_before_scan = at.start;
          d->pos = at.end;
          ok = atToken(d, ErrorId::Interrupted);
          return nullptr;
        }
        p = split;
      }
    }
    if (const LaneStep* stop = runProgram(form, p, until, regs)) return leaveProgram(form, lane, stop, regs, counted);
    if (pollEscape) runContext().tokensUntilEscapeLook -= lane.reads - counted;
    settleBefore(form, lane, until, regs);
    if (lane.lastRead >= 0) {
      d->pos_before_scan = form.steps[lane.lastRead].start;
      d->pos = form.steps[lane.lastRead].posAfter;
    }
    // Any other case of the assignment, and its errors, are the replay's.
    if (lane.assigns != operator_ERROR && !assignNumber(d, lane.assigns)) return form.ops.data() + lane.end - 1;
    return form.ops.data() + lane.end;
  }

  // The lane's steps [p, until) on the registers: null when all ran, else the step the
  // replay must take over at (a name no longer holding a plain number, a division by
  // zero: the general rules report and decide).
  [[gnu::always_inline]] const LaneStep* runProgram(const RecordedForm& form, const LaneStep* p, const LaneStep* until,
                                                    double* regs) {
    const FormStep* const steps = form.steps.data();
    for (; p != until; ++p) {
      switch (p->kind) {
        case LaneStep::kNumber: regs[p->slot] = steps[p->step].number; break;
        case LaneStep::kName: {
          symbol* found = guardedName(steps[p->step]);
          if (!found || !holdsPlainNumber(found)) return p;
          regs[p->slot] = found->val.floatval.x;
          break;
        }
        case LaneStep::kFunction: {
          symbol* found = guardedName(steps[p->step]);
          if (!found || !found->func) return p;
          break;
        }
        case LaneStep::kTarget:
          // Only pushed: the assignment's own rule looks at what the variable holds.
          if (!guardedName(steps[p->step])) return p;
          break;
        case LaneStep::kCall:
          // callFunction's case of one plain number, on the function its name just found.
          regs[p->slot] = steps[p->step].found->real_symbol->function<FFunc1>()(regs[p->slot + 1]);
          break;
        case LaneStep::kCompute:
          if (!computeIn(p->op, regs + p->slot)) return p;
          break;
        case LaneStep::kAdd: computeIn(operator_ADD, regs + p->slot); break;
        case LaneStep::kSubtract: computeIn(operator_SUB, regs + p->slot); break;
        case LaneStep::kMultiply: computeIn(operator_MUL, regs + p->slot); break;
        case LaneStep::kDivide:
          if (!computeIn(operator_DIV, regs + p->slot)) return p;
          break;
        default: __builtin_unreachable();  // the kinds above are all there are
      }
    }
    return nullptr;
  }

  // The number rule of `op` on the registers of two slots, into the left one.
  [[gnu::always_inline]] static bool computeIn(t_operator op, double* slots) {
    double x;
    if (!combinePlainNumbers(op, slots[0], slots[1], x)) return false;
    slots[0] = x;
    return true;
  }

  // The replay takes over at `p`, with the polls and slots as the operations before it
  // left them; `counted` of the tokens' polls were counted. The operation at `p` sets
  // the positions and the stack's depth itself: a name's read, or a computation that
  // divides by zero, whose error spans its slots.
  [[gnu::noinline]] const FormOp* leaveProgram(const RecordedForm& form, const FormLane& lane, const LaneStep* p,
                                               const double* regs, uint32_t counted) {
    if (pollEscape) runContext().tokensUntilEscapeLook -= p->reads - counted;
    settleBefore(form, lane, p, regs);
    return form.ops.data() + p->at;
  }

  // Writes the lane's slots as its steps before `stop` leave them; the stack's depth
  // too where the lane ran to its end.
  void settleBefore(const RecordedForm& form, const FormLane& lane, const LaneStep* stop, const double* regs) {
    if (stop == form.program.data() + lane.until) {
      const int target = lane.assigns == operator_SET ? lane.depth - 2 : -1;
      return settleProgram(form, form.laneSlots.data() + lane.slots, lane.base, lane.live, lane.depth, regs, target);
    }
    LaneSlotInfo info[kStackDepth];
    laneSlotsBefore(form, lane, stop, info);
    settleProgram(form, info, lane.base, stop->top, stop->slot, regs);
  }

  // Writes the slots [from, to) of a lane as the operations leave them, from what the
  // text decides of them (`info`, from slot `from` on) and their numbers; slots popped
  // off are written too, as a later push of a text keeps their number. The stack's
  // depth ends at `depth`. The slot `target`, that of a "=" which follows, takes only
  // what the assignment reads before it stores: where its number case holds, the store
  // writes over all the push would have written (and drops a block the slot owned);
  // where not, the target's kind is neither none nor a number (a variable's value never
  // selects a component), so the general rule reports the kinds over the two spans and
  // the run ends, and the next one starts from freshened slots.
  [[gnu::noinline]] void settleProgram(const RecordedForm& form, const LaneSlotInfo* info, int from, int to, int depth,
                                       const double* regs, int target = -1) {
    for (int i = from; i < to; ++i) {
      const LaneSlotInfo& l = info[i - from];
      const FormStep& at = form.steps[l.leaf];
      if (l.computed || l.number) {
        writeNumberOnce(d->v_stack[i], l, at, regs[i]);
        continue;
      }
      symbol* const s = at.found->real_symbol;
      if (i == target) {
        value& slot = d->v_stack[i];
        slot.var = s;
        slot.pos = int32_t(at.start);
        slot.posEnd = int32_t(at.end);
        slot.member = 0;
        slot.tag = s->val.tag;
        continue;
      }
      d->v_sp = i;
      d->pos = at.end;
      pushName(d, s, at.start);
    }
    d->v_sp = depth;
  }

  // Writes a number literal's slot, or a computed one, as the push of its first operand
  // and then the store rule leave it, but each field once: a whole number over the
  // operand's text up to the computation's end. The store drops any block the slot
  // owned and keeps the description of a name's block that the push copied. (A name
  // read in a lane holds a plain number, and a function's name no text, so nothing
  // else of the push shows through.)
  [[gnu::always_inline]] static void writeNumberOnce(value& v, const LaneSlotInfo& l, const FormStep& at, double x) {
    if (!l.number) {
      const value& named = at.found->real_symbol->val;
      v.dataSize = named.dataSize;
      v.dataTag = named.dataTag;
      v.memSize = named.memSize;
    }
    v.member = 0;
    v.setFloat(x);
    v.var = nullptr;
    v.pos = int32_t(at.start);
    v.posEnd = l.posEnd;
  }

  // What the lane's slots hold before its step `stop`, from the lane's base slot on.
  static void laneSlotsBefore(const RecordedForm& form, const FormLane& lane, const LaneStep* stop,
                              LaneSlotInfo* info) {
    const FormStep* const steps = form.steps.data();
    for (const LaneStep* q = form.program.data() + lane.program; q != stop; ++q) {
      LaneSlotInfo& l = info[q->slot - lane.base];
      switch (q->kind) {
        case LaneStep::kNumber:
        case LaneStep::kName:
        case LaneStep::kFunction:
        case LaneStep::kTarget: l = {q->step, int32_t(steps[q->step].end), q->kind == LaneStep::kNumber, false}; break;
        case LaneStep::kCall:
          l.posEnd = int32_t(steps[q->lastRead].posAfter);  // up to the ")"
          l.computed = true;
          break;
        default:  // the computations
          l.posEnd = info[q->slot + 1 - lane.base].posEnd;
          l.computed = true;
          break;
      }
    }
  }

  static LaneStep::Kind computeKind(t_operator op) {
    switch (op) {
      case operator_ADD: return LaneStep::kAdd;
      case operator_SUB: return LaneStep::kSubtract;
      case operator_MUL: return LaneStep::kMultiply;
      case operator_DIV: return LaneStep::kDivide;
      default: return LaneStep::kCompute;
    }
  }

  static bool laneCombines(t_operator op) {
    switch (op) {
      case operator_ADD:
      case operator_SUB:
      case operator_MUL:
      case operator_DIV:
      case operator_MOD:
      case operator_POW:
      case operator_GT:
      case operator_GE:
      case operator_LT:
      case operator_LE:
      case operator_EQ:
      case operator_NE:
      case operator_logicAND:
      case operator_logicOR: return true;
      default: return false;
    }
  }

  // One past the last computation of the lane that can start at operation `i`, or past
  // the assignment that follows it, or `i` where none starts there: reads of numbers
  // and variables, two-operand computations and calls of one-number functions on one
  // number, on what the lane itself pushed (a channel's name pushes its value and
  // binding like a variable's; its indexing is the replay's). A read right after a
  // statement is the replay's, as the statement may have ended elsewhere.
  // An operation was recorded only where its rule succeeded: so an assignment's left
  // slot is a name's (a number, a computation and a call leave no binding), and no
  // operation finds a function's name on top, which waits under its "(".
  static size_t laneEnd(const RecordedForm& form, size_t i) {
    enum Pushed : uint8_t { kValue, kFunction };
    std::vector<Pushed> pushed;  // per slot the lane pushed: a function's name, or else
    size_t end = i;
    for (size_t k = i; k < form.ops.size(); ++k) {
      const FormOp& o = form.ops[k];
      if (o.afterStatement) break;
      if (o.code == FormOp::kToken) continue;
      if (o.code == FormOp::kNumber || (o.code == FormOp::kName && o.op == operator_OPERAND)) {
        pushed.push_back(kValue);
        continue;
      }
      if (o.code == FormOp::kName && o.op == operator_FUNC && form.steps[o.step].tag == symbol_FFUNC1) {
        pushed.push_back(kFunction);
        continue;
      }
      const size_t n = pushed.size();
      if (n < 2) break;
      // An assignment ends the lane where the lane computed what it assigns: a plain
      // copy costs the replay less than the lane's set-up.
      if (o.code == FormOp::kAssign) return end != i ? k + 1 : end;
      // A call's function lies under its one argument; under a second one lies the first.
      const bool call = o.code == FormOp::kCall;
      if (call != (pushed[n - 2] == kFunction)) break;
      if (!call && !laneCombines(o.op)) break;
      pushed.pop_back();
      pushed.back() = kValue;
      end = k + 1;
    }
    return end;
  }

  // Puts a kLane in front of every lane of a form just made.
  static void findLanes(RecordedForm& form) {
    std::vector<FormOp> ops;
    ops.reserve(form.ops.size() + 4);
    for (size_t i = 0; i < form.ops.size();) {
      const size_t end = laneEnd(form, i);
      if (end == i) {
        ops.push_back(form.ops[i++]);
        continue;
      }
      FormOp& laneOp = ops.emplace_back();
      laneOp.code = FormOp::kLane;
      laneOp.depth = form.ops[i].depth;
      laneOp.step = uint32_t(form.lanes.size());
      FormLane& lane = form.lanes.emplace_back();
      lane.begin = uint32_t(ops.size());
      lane.program = uint32_t(form.program.size());
      lane.base = lane.top = lane.depth = form.ops[i].depth;
      uint32_t names[kStackDepth] = {};   // per slot, the step of the push into it
      uint32_t pushes[kStackDepth] = {};  // and the lane's step that pushed it
      for (; i < end; ++i) {
        const FormOp& o = form.ops[i];
        LaneStep p;
        p.at = uint32_t(ops.size());
        p.reads = lane.reads;
        p.lastRead = lane.lastRead;
        p.top = lane.top;
        ops.push_back(o);
        if (o.code == FormOp::kAssign) {
          LaneStep& target = form.program[pushes[lane.depth - 2]];
          target.kind = LaneStep::kTarget;
          lane.assigns = o.op;
          continue;
        }
        if (o.code == FormOp::kCompute || o.code == FormOp::kCall) {
          p.kind = o.code == FormOp::kCall ? LaneStep::kCall : computeKind(o.op);
          p.op = o.op;
          p.slot = uint8_t(--lane.depth - 1);
          p.step = names[p.slot];
          form.program.push_back(p);
          continue;
        }
        ++lane.reads;
        lane.lastRead = int32_t(o.step);
        form.tokens.push_back(o.step);
        if (o.code == FormOp::kToken) continue;
        p.kind = o.code == FormOp::kNumber ? LaneStep::kNumber
                 : o.op == operator_FUNC   ? LaneStep::kFunction
                                           : LaneStep::kName;
        p.slot = lane.depth++;
        p.step = o.step;
        names[p.slot] = o.step;
        pushes[p.slot] = uint32_t(form.program.size());
        lane.top = std::max(lane.top, lane.depth);
        form.program.push_back(p);
      }
      lane.end = uint32_t(ops.size());
      lane.live = lane.top;
      lane.until = uint32_t(form.program.size());
      lane.slots = uint32_t(form.laneSlots.size());
      form.laneSlots.resize(form.laneSlots.size() + (lane.top - lane.base));
      laneSlotsBefore(form, lane, form.program.data() + lane.until, form.laneSlots.data() + lane.slots);
      lane.splits = uint32_t(form.splits.size());  // as the lane's tokens start in RecordedForm::tokens
      uint32_t split = lane.program;
      for (uint32_t token = 0; token < lane.reads; ++token) {
        while (split != lane.until && form.program[split].reads <= token) ++split;
        form.splits.push_back(split);
      }
    }
    form.ops.swap(ops);
  }

  // A whole text's lane that only the result and the closing tokens follow leaves the
  // slots it popped unread: the next frame makes them fresh before any push could
  // keep their numbers, so its end writes only the slots still on the stack.
  static void markTextEnd(RecordedForm& form) {
    for (FormLane& lane : form.lanes) {
      for (size_t k = lane.end; k < form.ops.size(); ++k) {
        const FormOp& o = form.ops[k];
        if (o.code == FormOp::kReturn) {
          lane.live = lane.depth;
          break;
        }
        if (o.code != FormOp::kResult && o.code != FormOp::kToken) break;
      }
    }
  }

  // The operator stack as it stood before the token of `s`: a statement's working
  // copy takes it.
  void restoreOperators(const FormStep& s, const RecordedForm& form) {
    d->o_sp = s.operatorDepth;
    const t_operator* ops = form.operators.data() + s.operators;
    for (int32_t i = 0; i < s.operatorDepth; ++i) d->o_stack[i] = ops[i];
  }

  // Evaluates from d->pos by `known`, the form there when the caller holds it; else by
  // the form found there, or by scanning, which records one where there is none yet.
  bool run(const RecordedForm* known = nullptr) {
    restart();
    pollEscape = !(d->CalcData && d->CalcData->IsCamera);
    if (!known) {
      TokenCache* const cache = d->tokens;
      if (!cache) return scanLoop();
      RecordedForm* const form = cache->formAt(d->pos, statementMode);
      if (!form) return recordRun(*cache);
      if (!form->ready) return scanLoop();
      known = form;
    }
    return replay(*known);
  }

  bool recordRun(TokenCache& cache) {
    recording = cache.makeForm(d->pos, statementMode);
    if (!recording) return scanLoop();
    RecordedForm* const made = recording;
    const bool ok = scanLoop();
    findLanes(*made);
    if (!statementMode) markTextEnd(*made);
    made->ready = true;
    recording = nullptr;
    return ok;
  }
  // How a skip over a statement part ends: a loop's step part goes on to read the
  // header's ")" after it; a branch of an if is passed over on its own, and an else
  // branch leaves its ";" for the statement after it.
  enum class SkipRole : uint8_t { kStepPart, kBranch, kElseBranch };

  // Passes over the statement part from d->pos as skipexpression does (and, for a step
  // part, reads the ")" that closes it as the scan of that ")" does), from the part's
  // form: where the part is plain tokens, numbers and names whose look-ups hold, and
  // the form read up to the token where the skip stops, the skip reads exactly what the
  // form read. Both stacks end empty. The operands the skip's scans put into the bottom
  // slot are not written: nothing reads that slot before a push writes it again (the
  // part of a loop or an if that runs next, the token read after a branch), and a
  // statement's working copy is not handed back. False (nothing done) where the form
  // cannot stand for the skip.
  bool skipByForm(const RecordedForm* form, SkipRole role) {
    // A part's form is complete once the part ran, and skips come after.
    if (!form) return false;
    if (form->skipUpTo == RecordedForm::kNotLookedAt) findSkipStop(*form);
    if (form->skipUpTo < 0) return false;
    const FormOp* const ops = form->ops.data();
    const FormOp* const stop = ops + form->skipUpTo;
    if (role == SkipRole::kStepPart && stop->op != operator_RPAR) return false;
    // The skip is a statement level of its own: at the limit, the text's skip reports it.
    // (A step part's never is: the first skip there, read from the text, ended the run.)
    if (role != SkipRole::kStepPart && runContext().depth >= kMaxStatementDepth) return false;
    // The skip's scan of a name whose look-up no longer holds may read it otherwise.
    for (const FormOp* o = ops; o != stop; ++o)
      if (o->code == FormOp::kName && !guardedName(form->steps[o->step])) return false;
    d->v_sp = 0;
    d->o_sp = 0;
    const FormStep& at = form->steps[stop->step];
    d->pos_before_scan = at.start;
    d->pos = at.end;
    // The skip leaves a ")" or "}" of the enclosing text, and an else branch's ";", for
    // the caller to read; a step part's ")" is read by the scan that follows the skip.
    const bool leftUnread = stop->op == operator_NEXTEXP ? role == SkipRole::kElseBranch : form->skipStopsBefore;
    if (leftUnread && role != SkipRole::kStepPart) --d->pos;
    return true;
  }

  // ---- a loop's pass at once

  // The lane that a loop part's form is, followed only by the result taken, tokens
  // read and the end: null where the form is anything else. `reads` takes the tokens
  // the form reads. (None is read right after a statement: the form holds none.)
  static const FormLane* wholeLane(const RecordedForm& form, uint32_t& reads) {
    if (form.ops.empty() || form.ops[0].code != FormOp::kLane) return nullptr;
    const FormLane& lane = form.lanes[form.ops[0].step];
    reads = lane.reads;
    for (size_t k = lane.end; k < form.ops.size(); ++k) {
      const FormOp& o = form.ops[k];
      switch (o.code) {
        case FormOp::kResult: break;
        case FormOp::kToken: ++reads; break;
        case FormOp::kReturn: return k + 1 == form.ops.size() && lane.lastRead >= 0 ? &lane : nullptr;
        default: return nullptr;
      }
    }
    return nullptr;
  }

  // A step part that reads one variable and steps it with "++" or "--": the tokens it
  // reads go to `plan`. False for any other step part.
  // Reads of tokens and variables' names push one value each, and only a computation
  // pops; so where the first operation after the reads is the step, which only the
  // result and the end follow, the part read exactly one name, and the form, which ran
  // to its end, ends with the result and the end.
  static bool stepsOneVariable(const RecordedForm& form, LoopPassPlan& plan) {
    uint32_t reads = 0;
    size_t k = 0;
    for (; k < form.ops.size(); ++k) {
      const FormOp& o = form.ops[k];
      if (o.code == FormOp::kName && o.op == operator_OPERAND)
        plan.counter = o.step;
      else if (o.code != FormOp::kToken)
        break;
      ++reads;
    }
    // Only a computation carries a step operator.
    if (k + 3 != form.ops.size() || !isStepOperator(form.ops[k].op)) return false;
    plan.reads += reads;
    return true;
  }

  static bool planPasses(LoopPassPlan& plan, const RecordedForm& test, const RecordedForm& body,
                         const RecordedForm& step, uint32_t bodyStart) {
    plan = {};
    uint32_t reads = 0;
    // The condition's truth is then its lane's last number, which the result takes.
    const FormLane* condition = wholeLane(test, reads);
    if (!condition || condition->assigns != operator_ERROR || condition->base != 0 || condition->depth != 1)
      return false;
    plan.reads = reads;
    const FormLane* assigning = wholeLane(body, reads);
    if (!assigning || assigning->assigns == operator_ERROR || assigning->base != 0) return false;
    plan.reads += reads;
    for (uint32_t k = assigning->program; k != assigning->until; ++k)
      if (body.program[k].kind == LaneStep::kTarget) plan.target = k;
    plan.bodyAssignsAfter = plan.reads - (reads - assigning->reads);
    if (!stepsOneVariable(step, plan)) return false;
    // The skip over the step part, which writes only what the condition of the next
    // pass writes again, must be the form's, which reads nothing off the form.
    if (step.skipUpTo == RecordedForm::kNotLookedAt) findSkipStop(step);
    if (step.skipUpTo < 0) return false;
    const FormOp& stop = step.ops[size_t(step.skipUpTo)];
    if (stop.op != operator_RPAR || step.steps[stop.step].end != bodyStart) return false;
    plan.test = &test;
    plan.body = &body;
    plan.step = &step;
    return true;
  }

  // A step of a held program with what it reads resolved: once every look-up of the
  // passes was asked, a name's number sits where its symbol keeps it for all of them,
  // and a function's name and a target's push do nothing.
  struct HeldStep {
    // Comparisons, the commonest loop conditions, have kinds of their own beside the
    // lane's four computations, so that each is one dispatch. A computation of two
    // numbers just read (`a*i`, `i < 200`) is one step with its two reads: the kinds
    // from kPairAdd on.
    enum Kind : uint8_t {
      kLoad,
      kCall,
      kAdd,
      kSubtract,
      kMultiply,
      kDivide,
      kLess,
      kLessOrEqual,
      kCompute,
      kPairAdd,
      kPairSubtract,
      kPairMultiply,
      kPairLess,
      kPairCompute
    };
    Kind kind;
    uint8_t slot;
    t_operator op;
    union {
      const double* from;
      FFunc1 call;
    };
    const double* right;  // a pair's second read
  };
  // Held programs up to this long are resolved on the stack.
  static constexpr size_t kHeldSteps = 32;

  // The steps [p, until) resolved into `held` on: where the resolved ones end.
  static HeldStep* holdProgram(const RecordedForm& form, const LaneStep* p, const LaneStep* until, HeldStep* held) {
    const FormStep* const steps = form.steps.data();
    HeldStep* const first = held;
    for (; p != until; ++p) {
      if (p->kind == LaneStep::kFunction || p->kind == LaneStep::kTarget) continue;
      HeldStep& h = *held++;
      h.kind = HeldStep::kLoad;
      h.slot = p->slot;
      h.op = p->op;
      switch (p->kind) {
        case LaneStep::kNumber: h.from = &steps[p->step].number; break;
        case LaneStep::kName: h.from = &steps[p->step].found->real_symbol->val.floatval.x; break;
        case LaneStep::kCall:
          h.kind = HeldStep::kCall;
          h.call = steps[p->step].found->real_symbol->function<FFunc1>();
          break;
        case LaneStep::kAdd: h.kind = HeldStep::kAdd; break;
        case LaneStep::kSubtract: h.kind = HeldStep::kSubtract; break;
        case LaneStep::kMultiply: h.kind = HeldStep::kMultiply; break;
        case LaneStep::kDivide: h.kind = HeldStep::kDivide; break;
        default:
          h.kind = p->op == operator_LT   ? HeldStep::kLess
                   : p->op == operator_LE ? HeldStep::kLessOrEqual
                                          : HeldStep::kCompute;
          break;
      }
      if (held - first >= 3) held = pairUp(held);
    }
    return held;
  }

  // Where the last of the steps up to `end` computes on the two slots the two before
  // it read, the three become one: where the steps then end.
  static HeldStep* pairUp(HeldStep* end) {
    HeldStep& left = end[-3];
    const HeldStep& second = end[-2];
    const HeldStep& computing = end[-1];
    if (left.kind != HeldStep::kLoad || second.kind != HeldStep::kLoad || second.slot != left.slot + 1 ||
        computing.slot != left.slot)
      return end;
    switch (computing.kind) {
      case HeldStep::kAdd: left.kind = HeldStep::kPairAdd; break;
      case HeldStep::kSubtract: left.kind = HeldStep::kPairSubtract; break;
      case HeldStep::kMultiply: left.kind = HeldStep::kPairMultiply; break;
      case HeldStep::kLess: left.kind = HeldStep::kPairLess; break;
      case HeldStep::kDivide:
      case HeldStep::kLessOrEqual:
      case HeldStep::kCompute: left.kind = HeldStep::kPairCompute; break;
      default: return end;
    }
    left.op = computing.kind == HeldStep::kDivide        ? operator_DIV
              : computing.kind == HeldStep::kLessOrEqual ? operator_LE
                                                         : computing.op;
    left.right = second.from;
    return end - 2;
  }

  // Runs a held program on the registers: false where a computation refuses its
  // numbers (a division by zero), where the form's own steps would stop too.
  [[gnu::always_inline]] static bool runHeld(const HeldStep* h, const HeldStep* end, double* regs) {
    for (; h != end; ++h) {
      switch (h->kind) {
        case HeldStep::kLoad: regs[h->slot] = *h->from; break;
        case HeldStep::kCall: regs[h->slot] = h->call(regs[h->slot + 1]); break;
        case HeldStep::kAdd: computeIn(operator_ADD, regs + h->slot); break;
        case HeldStep::kSubtract: computeIn(operator_SUB, regs + h->slot); break;
        case HeldStep::kMultiply: computeIn(operator_MUL, regs + h->slot); break;
        case HeldStep::kLess: computeIn(operator_LT, regs + h->slot); break;
        case HeldStep::kLessOrEqual: computeIn(operator_LE, regs + h->slot); break;
        case HeldStep::kDivide:
          if (!computeIn(operator_DIV, regs + h->slot)) return false;
          break;
        case HeldStep::kCompute:
          if (!computeIn(h->op, regs + h->slot)) return false;
          break;
        case HeldStep::kPairAdd: computeIn(operator_ADD, readPair(*h, regs)); break;
        case HeldStep::kPairSubtract: computeIn(operator_SUB, readPair(*h, regs)); break;
        case HeldStep::kPairMultiply: computeIn(operator_MUL, readPair(*h, regs)); break;
        case HeldStep::kPairLess: computeIn(operator_LT, readPair(*h, regs)); break;
        case HeldStep::kPairCompute:
          if (!computeIn(h->op, readPair(*h, regs))) return false;
          break;
        default: __builtin_unreachable();  // the kinds above are all there are
      }
    }
    return true;
  }

  // A pair's two reads into their slots, which a later pass's settling may read.
  [[gnu::always_inline]] static double* readPair(const HeldStep& h, double* regs) {
    double* const at = regs + h.slot;
    at[0] = *h.from;
    at[1] = *h.right;
    return at;
  }

  // Passes of a loop at once (runLoopPasses). What the parts of a pass write that no
  // later part of the pass reads (the condition's slots and result, the skip's bottom
  // slot, the step part's result, slot and positions) is written again, field for
  // field, by the condition and the skip of the pass that ends the loop, which always
  // runs part by part, before anything can read it; after an error nothing reads it.
  // Of the body's slots, the assignment's two are written at every pass: its target's
  // in full, as the step part pushes its variable over the bottom one, the other's
  // number only, as the text and the kinds, which no pass changes, decide the rest.
  // The slots above them are written once, as the last pass left them, where the
  // passes stop: a name's with the number it read then, which the pass may have
  // changed since by assigning or stepping it.
  bool runPasses(const LoopPassPlan& plan) {
    const RecordedForm& test = *plan.test;
    const RecordedForm& body = *plan.body;
    const RecordedForm& step = *plan.step;
    const FormLane& condition = test.lanes[test.ops[0].step];
    const FormLane& assigning = body.lanes[body.ops[0].step];
    const LaneStep* const conditionFrom = test.program.data() + condition.program;
    const LaneStep* const conditionUntil = test.program.data() + condition.until;
    const LaneStep* const bodyFrom = body.program.data() + assigning.program;
    const LaneStep* const bodyUntil = body.program.data() + assigning.until;
    const LaneSlotInfo* const info = body.laneSlots.data() + assigning.slots;
    const FormStep& targetAt = body.steps[body.program[plan.target].step];
    const FormStep& counterAt = step.steps[plan.counter];
    // In locals: the passes' stores into the record could otherwise be taken to change them.
    calcDataRec* const data = d;
    const uint32_t targetStart = targetAt.start, targetEnd = targetAt.end;
    const uint32_t counterStart = counterAt.start, counterEnd = counterAt.end;
    const t_operator stepping = step.ops[step.ops.size() - 3].op;
    const t_operator op = assigning.assigns;
    const t_operator computed = compoundOperator(op);  // operator_ERROR for "="
    // Only a division or remainder can refuse the pass's numbers.
    const bool refusable = op != operator_SET && mayRefuseNumbers(computed);
    const int base = assigning.base, depth = assigning.depth, top = assigning.top;
    const int right = depth - 1;  // the slot the assignment takes its number from
    const bool polls = !(d->CalcData && d->CalcData->IsCamera);
    pollEscape = false;  // a pass's polls are counted at once
    RunContext& context = runContext();
    double one[kStackDepth], other[kStackDepth];
    double* regs = one;    // the pass being looked at
    double* done = other;  // the last pass that ran
    uint64_t passes = 0;   // counted into the context once, where the passes stop
    symbol* counter = nullptr;
    symbol* target = nullptr;
    const auto stop = [&] {
      if (passes != 0) {
        settleProgram(body, info + (depth - base), depth, top, depth, done);
        for (int k = depth; k < top; ++k) d->v_stack[k].floatval.x = done[k];
      }
      return true;
    };
    enum class Pass : uint8_t { kRan, kStopped, kFailed };
    // The first pass asks every name's look-up and kind; nothing a pass does changes
    // the symbol tables or a kind, so the passes after run on what it found, resolved
    // once (holdProgram).
    HeldStep near[kHeldSteps];
    std::unique_ptr<HeldStep[]> far;  // for longer programs
    HeldStep* heldCondition = nullptr;
    HeldStep* heldBody = nullptr;
    HeldStep* heldEnd = nullptr;
    const auto pass = [&](auto asked) __attribute__((always_inline)) {
      constexpr bool kHeld = decltype(asked)::value;
      // Nothing is written before the whole pass is known to run to its end.
      uint32_t look = context.tokensUntilEscapeLook;  // the token of the pass that looks at the key
      if (polls && look < plan.reads && (context.escapePoll || plan.reads - look > kTokensPerLook))
        return Pass::kStopped;
      if (kHeld ? !runHeld(heldCondition, heldBody, regs)
                : runProgram(test, conditionFrom, conditionUntil, regs) != nullptr)
        return Pass::kStopped;
      if (!conditionHolds(regs[0])) return Pass::kStopped;
      if (!kHeld) {
        counter = guardedName(counterAt);
        if (!counter) return Pass::kStopped;
      }
      if (kHeld ? !runHeld(heldBody, heldEnd, regs) : runProgram(body, bodyFrom, bodyUntil, regs) != nullptr)
        return Pass::kStopped;
      if (!kHeld) {
        target = guardedName(targetAt);
        if (!target) return Pass::kStopped;
      }
      double x;
      if (refusable && !combinePlainNumbers(computed, target->val.floatval.x, regs[right], x)) return Pass::kStopped;
      if (polls) {
        if (look < plan.reads) {
          context.tokensUntilEscapeLook = 0;
          if (escapePressed()) return interruptedAt(plan, look, regs), Pass::kFailed;
          look = plan.reads - 1 - look;  // the tokens after the one that looked
        } else {
          look = plan.reads;
        }
        context.tokensUntilEscapeLook -= look;
      }
      // A statement that ran to its end left one value: the assignment's target is the
      // bottom slot and the number it takes the one above.
      if (!kHeld) {
        settleProgram(body, info, base, depth, depth, regs);
      } else {
        data->v_stack[right].floatval.x = regs[right];
        data->v_sp = 0;
        data->pos = targetEnd;
        pushName(data, target, targetStart);
        data->v_sp = depth;
      }
      if (!assignInBody(data, op, body, assigning)) return Pass::kFailed;
      data->v_sp = 0;
      data->pos = counterEnd;
      pushName(data, counter, counterStart);
      stepTopNumber(data, stepping);
      std::swap(regs, done);
      ++passes;
      return Pass::kRan;
    };
    Pass outcome = pass(std::false_type{});
    if (outcome == Pass::kRan) {
      // The target is the body's first push, into the bottom slot; a pass after the
      // first has nothing to do for it there.
      const size_t most = size_t(conditionUntil - conditionFrom) + size_t(bodyUntil - bodyFrom);
      HeldStep* held = near;
      if (most > kHeldSteps) {
        far.reset(new HeldStep[most]);
        held = far.get();
      }
      heldCondition = held;
      heldBody = holdProgram(test, conditionFrom, conditionUntil, held);
      heldEnd = holdProgram(body, bodyFrom + 1, bodyUntil, heldBody);
    }
    while (outcome == Pass::kRan) outcome = pass(std::true_type{});
    context.passesAtOnce += passes;
    return outcome == Pass::kFailed ? false : stop();
  }

  // The body's assignment `op`, on the slots its lane left: the number case, which the
  // pass was known to take, else the rule its own run would take there. The record and
  // the operator come in as values, which a pass's stores cannot be taken to change.
  [[gnu::always_inline]] bool assignInBody(calcDataRec* data, t_operator op, const RecordedForm& body,
                                           const FormLane& assigning) {
    return assignNumber(data, op) || assignByRule(body, assigning);
  }
  [[gnu::noinline]] bool assignByRule(const RecordedForm& body, const FormLane& assigning) {
    const FormStep& lastRead = body.steps[size_t(assigning.lastRead)];
    d->pos_before_scan = lastRead.start;
    d->pos = lastRead.posAfter;
    return assign(d, assigning.assigns);
  }

  // Escape was down at the pass's token `look`: what the parts did up to that token,
  // and its error. (Only the variables outlast the error, not the slots.)
  bool interruptedAt(const LoopPassPlan& plan, uint32_t look, const double* regs) {
    const RecordedForm* const forms[] = {plan.test, plan.body, plan.step};
    uint32_t read = 0;
    for (const RecordedForm* form : forms) {
      for (const FormOp& o : form->ops) {
        if (o.code > FormOp::kRead) continue;
        if (read++ != look) continue;
        // The body assigned once it read its lane's tokens.
        if (look >= plan.bodyAssignsAfter) {
          const FormLane& assigning = plan.body->lanes[plan.body->ops[0].step];
          settleProgram(*plan.body, plan.body->laneSlots.data() + assigning.slots, assigning.base, assigning.top,
                        assigning.depth, regs);
          if (!assignInBody(d, assigning.assigns, *plan.body, assigning)) return false;
        }
        const FormStep& at = form->steps[o.step];
        d->pos_before_scan = at.start;
        d->pos = at.end;
        return atToken(d, ErrorId::Interrupted);
      }
    }
    return false;
  }

  // Finds where skipexpression, passing over the part of `form`, stops: the operation
  // that reads that token (RecordedForm::skipUpTo), or RecordedForm::kNoSkip where the
  // form's reads do not reach it (the part ended at a comma, the text's end or an
  // error: its last read) or a statement, a string or a name that only the scanner
  // reads comes first.
  static void findSkipStop(const RecordedForm& form) {
    form.skipUpTo = RecordedForm::kNoSkip;
    int parens = 0, braces = 0;
    for (size_t i = 0; i < form.ops.size(); ++i) {
      const FormOp& o = form.ops[i];
      if (o.code == FormOp::kRead || o.code == FormOp::kStatement) return;
      if (o.code != FormOp::kToken) continue;
      bool stops = false, before = false;
      switch (o.op) {
        case operator_NEXTEXP: stops = braces == 0; break;
        case operator_LPAR: ++parens; break;
        case operator_RPAR: stops = before = --parens < 0; break;
        case operator_LDEEPAR: ++braces; break;
        case operator_RDEEPAR:
          --braces;
          stops = braces <= 0;
          before = braces < 0;
          break;
        default: break;
      }
      if (stops) {
        form.skipUpTo = int32_t(i);
        form.skipStopsBefore = before;
        return;
      }
    }
  }
};

}  // namespace

bool skipRecordedPart(calcDataRec* data, const RecordedForm* form) {
  Evaluation e{data, true};
  return e.skipByForm(form, Evaluation::SkipRole::kStepPart);
}

bool planLoopPasses(LoopPassPlan& plan, const RecordedForm* test, const RecordedForm* body, const RecordedForm* step,
                    uint32_t bodyStart) {
  return test && body && step && Evaluation::planPasses(plan, *test, *body, *step, bodyStart);
}

bool runLoopPasses(calcDataRec* data, const LoopPassPlan& plan) {
  Evaluation e{data, true};
  return e.runPasses(plan);
}

bool skipRecordedBranch(calcDataRec* data, const RecordedForm* form, bool elseStatement) {
  Evaluation e{data, true};
  return e.skipByForm(form, elseStatement ? Evaluation::SkipRole::kElseBranch : Evaluation::SkipRole::kBranch);
}

const RecordedForm* recordedPart(const calcDataRec* data, uint32_t at) {
  const RecordedForm* form = data->tokens ? data->tokens->formAt(at, true) : nullptr;
  return form && form->ready ? form : nullptr;
}

bool evaluate(calcDataRec* data, char* expression, bool evaluate1, const RecordedForm* known) {
  if (expression) {
    // A new text: whatever ended an earlier run no longer applies.
    resetRunAbort();
    data->buf = expression;
    data->pos = 0;
    data->tokens = runContext().scanningOnly ? nullptr : tokenCacheFor(data->keptTokens, expression);
  }
  Evaluation e{data, evaluate1};
  return e.run(known);
}
