#include "engine/number_run.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assignment_rules.h"
#include "engine/error_ids.h"
#include "engine/escape_poll.h"
#include "engine/eval_state.h"
#include "engine/expression_error.h"
#include "engine/kernels/math_kernels.h"
#include "engine/operator_rules.h"
#include "engine/reduce_table.h"
#include "engine/resolved_form.h"
#include "engine/run_abort.h"
#include "engine/run_context.h"
#include "engine/scanner.h"
#include "engine/setup_phase.h"
#include "engine/symbol.h"
#include "engine/token_cache.h"

namespace {

using Op = NumberRun::Op;
using Slot = NumberRun::Slot;

bool isBinary(t_operator op) {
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

bool isStep(t_operator op) {
  return op == operator_PREINC || op == operator_PREDEC || op == operator_POSTINC || op == operator_POSTDEC;
}

// The punctuation and operators a stretch reads; anything else ends it.
bool isPlainToken(t_operator tok) {
  switch (tok) {
    case operator_LPAR:
    case operator_RPAR:
    case operator_NEXTEXP:
    case operator_END:
    case operator_LDEEPAR:
    case operator_RDEEPAR:
    case operator_PLUS:
    case operator_MINUS:
    case operator_NOT:
    case operator_SET: return true;
    default: return isBinary(tok) || isStep(tok) || compoundOperator(tok) != operator_ERROR;
  }
}

// Follows the steps of a form from one place with the stacks as the evaluator would
// have them, writing the operations that do the same; stops at the first step it
// cannot be sure of and keeps what it made up to the last place where the value stack
// was empty again.
class RunMaker {
 public:
  RunMaker(const ResolvedForm& form, TokenCache& cache, const char* text, bool statementMode)
      : form_(form), cache_(cache), text_(text), statementMode_(statementMode) {}

  std::unique_ptr<NumberRun> make(size_t first, bool afterSemicolon, int32_t parens, int32_t brackets, int32_t braces) {
    run_ = std::make_unique<NumberRun>();
    kept_ = false;
    keptOpCount_ = 0;
    written_ = 0;
    polls_ = 0;
    writesResult_ = false;
    operand_ = true;
    followsSemicolon_ = false;
    run_->startsAfterSemicolon = restarted_ = afterSemicolon;
    run_->parens = parens_ = parens;
    run_->brackets = brackets_ = brackets;
    run_->braces = braces_ = braces;
    ops_.clear();
    vsp_ = 0;
    osp_ = 0;
    os_[osp_++] = operator_BEGIN;
    bool ended = false;
    for (size_t i = first; i < form_.steps.size() && !ended; ++i) {
      const FormStep& s = form_.steps[i];
      if (s.action == FormStep::kEnd) break;
      const Reduced r = step(s);
      if (r == Reduced::kFail) break;
      if (r == Reduced::kReturnTrue) {
        keepExit(i + 1, s, true);
        ended = true;
      } else if (vsp_ == 0 && osp_ == 1 && os_[0] == operator_BEGIN && s.action != FormStep::kContinue && restarted_) {
        keepExit(i + 1, s, false);
      }
    }
    if (!kept_) return nullptr;
    ops_.resize(keptOpCount_);
    run_->occurrences.resize(keptNames_);  // names met after the end are not looked up
    run_->ops = ops_;
    const NumberRun::Image& end = run_->images[run_->endImage];
    run_->endSlots = run_->slots.data() + end.first;
    run_->endCount = end.count;
    for (const Op& op : ops_)
      if (op.code == NumberRun::kBinary && (op.op == operator_DIV || op.op == operator_MOD))
        run_->firstFailing = std::min(run_->firstFailing, op.polls);
    for (const Op& op : ops_)
      if (op.code != NumberRun::kPoll) run_->quietOps.push_back(op);
    run_->quietOps = fused(run_->quietOps);
    return std::move(run_);
  }

 private:
  // Joins a read of a number or a variable into the operation right after it that
  // takes it as its right operand: one dispatch less, the same slots.
  static std::vector<Op> fused(const std::vector<Op>& ops) {
    std::vector<Op> out;
    for (size_t i = 0; i < ops.size(); ++i) {
      const Op& op = ops[i];
      const Op* next = i + 1 < ops.size() ? &ops[i + 1] : nullptr;
      const bool read = op.code == NumberRun::kConst || op.code == NumberRun::kLoad;
      if (read && next && next->b == op.a && (next->code == NumberRun::kBinary || next->code == NumberRun::kCall)) {
        Op joined = *next;
        if (next->code == NumberRun::kCall) {
          if (op.code != NumberRun::kLoad) {
            out.push_back(op);
            continue;
          }
          joined.code = NumberRun::kCallLoad;
          joined.occ2 = op.occ;
        } else if (op.code == NumberRun::kConst) {
          joined.code = NumberRun::kBinaryConst;
          joined.number = op.number;
        } else {
          joined.code = NumberRun::kBinaryLoad;
          joined.occ2 = op.occ;
        }
        out.push_back(joined);
        ++i;
        continue;
      }
      out.push_back(op);
    }
    return out;
  }

  // The whole stretch so far is kept: the evaluator goes on from step `next`.
  void keepExit(size_t next, const FormStep& s, bool returns) {
    kept_ = true;
    keptOpCount_ = ops_.size();
    keptNames_ = run_->occurrences.size();
    run_->polls = polls_;
    run_->endStep = next;
    run_->returnsTrue = returns;
    run_->endImage = image();
    run_->endOperators = osp_;
    run_->endPos = s.posAfter;
    run_->endPosBeforeScan = s.start;
    run_->endParens = parens_;
    run_->endBrackets = brackets_;
    run_->endBraces = braces_;
    run_->slotsWritten = uint8_t(written_);
    run_->writesResult = writesResult_;
  }

  // The slots as the steps would have left them: every slot the stretch wrote, in use
  // or not. A later push writes a slot whole only where it makes a number; a text, a
  // vector or an empty argument keeps what the slot held before in the fields it does
  // not use, and those are part of the value that a variable then takes.
  uint32_t image() {
    NumberRun::Image img;
    img.first = uint32_t(run_->slots.size());
    img.count = uint32_t(written_);
    img.depth = vsp_;
    for (uint32_t i = 0; i < img.count; ++i) run_->slots.push_back(vs_[i]);
    run_->images.push_back(img);
    return uint32_t(run_->images.size() - 1);
  }

  Op& emit(NumberRun::Code code) {
    Op& op = ops_.emplace_back();
    op.code = code;
    if (code == NumberRun::kPoll) ++polls_;
    op.polls = polls_;
    return op;
  }

  bool push(const Slot& slot) {
    if (vsp_ >= kStackDepth) return false;
    vs_[vsp_++] = slot;
    if (vsp_ > written_) written_ = vsp_;
    return true;
  }

  int32_t occurrence(const FormStep& s, bool function) {
    const size_t length = s.end - s.start;
    for (size_t i = 0; i < run_->occurrences.size(); ++i) {
      const NumberRun::Occurrence& o = run_->occurrences[i];
      if (o.function == function && o.end - o.start == length &&
          std::memcmp(text_ + o.start, text_ + s.start, length) == 0)
        return int32_t(i);
    }
    if (run_->occurrences.size() >= kMaxNumberRunNames) return -1;
    run_->occurrences.push_back({s.from, s.start, s.end, function});
    return int32_t(run_->occurrences.size() - 1);
  }

  // What the step's token read does to the value stack.
  bool read(const FormStep& s) {
    switch (s.read) {
      case FormStep::kToken: return s.action != FormStep::kGeneric && isPlainToken(s.token);
      case FormStep::kNumber: {
        Op& op = emit(NumberRun::kConst);
        op.a = uint8_t(vsp_);
        op.number = s.number;
        return push({Slot::kNumber, -1, int32_t(s.start), int32_t(s.end)});
      }
      case FormStep::kScan: {
        const CachedToken* kept = cache_.at(s.from);
        if (!kept || kept->kind != CachedToken::kName || kept->start != s.start || kept->end != s.end) return false;
        if (s.token == operator_OPERAND) {
          const int32_t occ = occurrence(s, false);
          if (occ < 0) return false;
          Op& op = emit(NumberRun::kLoad);
          op.a = uint8_t(vsp_);
          op.occ = occ;
          return push({Slot::kNumber, occ, int32_t(s.start), int32_t(s.end)});
        }
        if (s.token == operator_FUNC && operand_) {
          const int32_t occ = occurrence(s, true);
          return occ >= 0 && push({Slot::kFunction, occ, int32_t(s.start), int32_t(s.end)});
        }
        return false;
      }
    }
    return false;
  }

  Reduced step(const FormStep& s) {
    if (s.valueDepth != vsp_ || s.operatorDepth != osp_ || s.operand != operand_) return Reduced::kFail;
    if (!read(s)) return Reduced::kFail;
    Op& poll = emit(NumberRun::kPoll);
    poll.start = poll.posBeforeScan = s.start;
    poll.end = poll.pos = s.end;
    poll.image = image();
    followsSemicolon_ = restarted_;
    restarted_ = false;

    operand_ = s.operandAfter;
    parens_ = s.parens;
    brackets_ = s.brackets;
    braces_ = s.braces;
    if (s.action == FormStep::kContinue) return Reduced::kNextToken;

    const t_operator tok = s.classified;
    int32_t argc = 1;
    uint32_t reductions = 0;
    Reduced ending = Reduced::kGoOn;
    while (osp_ > 0 && kReduce.before[os_[osp_ - 1]][tok]) {
      const t_operator op = os_[--osp_];
      ++reductions;
      ending = reduce(op, tok, argc, s);
      if (ending != Reduced::kGoOn) break;
    }
    if (ending == Reduced::kGoOn) {
      if (tok == operator_END || tok == operator_NEXTEXP || osp_ >= kStackDepth) return Reduced::kFail;
      os_[osp_++] = tok;
    }
    if (ending == Reduced::kFail || reductions != s.reductions || uint8_t(ending) != s.ending) return Reduced::kFail;
    return ending == Reduced::kGoOn ? Reduced::kNextToken : ending;
  }

  // Where the reduction's error would stand: the step's scan.
  void at(Op& op, const FormStep& s) {
    op.pos = s.posAfter;
    op.posBeforeScan = s.start;
  }

  Reduced reduce(t_operator op, t_operator tok, int32_t& argc, const FormStep& s) {
    switch (op) {
      case operator_BEGIN: {
        if (vsp_ > 1) return Reduced::kFail;
        if (tok == operator_END && followsSemicolon_ && vsp_ == 0) return Reduced::kReturnTrue;
        if (written_ == 0) return Reduced::kFail;  // the bottom slot holds what came before
        emit(NumberRun::kResult);
        writesResult_ = true;
        if (tok == operator_END) return Reduced::kReturnTrue;
        if (statementMode_ && braces_ == 0) return Reduced::kReturnTrue;
        vsp_ = 0;
        osp_ = 0;
        os_[osp_++] = operator_BEGIN;
        operand_ = true;
        restarted_ = true;
        return Reduced::kNextToken;
      }
      case operator_LPAR: {
        if (tok != operator_RPAR || argc != 1) return Reduced::kFail;
        if (osp_ == 0 || os_[osp_ - 1] != operator_FUNC) return Reduced::kNextToken;  // a group
        const int32_t f = vsp_ - 2;
        if (f < 0 || vs_[f].kind != Slot::kFunction || vs_[f + 1].kind != Slot::kNumber) return Reduced::kFail;
        Op& call = emit(NumberRun::kCall);
        call.a = uint8_t(f);
        call.b = uint8_t(f + 1);
        call.occ = vs_[f].occ;
        vs_[f] = {Slot::kNumber, -1, vs_[f].pos, int32_t(s.posAfter)};
        vsp_ = f + 1;
        --osp_;
        return Reduced::kNextToken;
      }
      default: break;
    }
    if (isBinary(op)) return binary(op, s) ? Reduced::kGoOn : Reduced::kFail;
    if (op == operator_PLUS || op == operator_MINUS || op == operator_NOT) {
      if (vsp_ < 1 || vs_[vsp_ - 1].kind != Slot::kNumber) return Reduced::kFail;
      if (op != operator_PLUS) emit(op == operator_MINUS ? NumberRun::kNegate : NumberRun::kNot).a = uint8_t(vsp_ - 1);
      vs_[vsp_ - 1].occ = -1;
      return Reduced::kGoOn;
    }
    if (isStep(op)) {
      if (vsp_ < 1 || vs_[vsp_ - 1].kind != Slot::kNumber || vs_[vsp_ - 1].occ < 0) return Reduced::kFail;
      Op& inc = emit(NumberRun::kStep);
      inc.op = op;
      inc.a = uint8_t(vsp_ - 1);
      inc.occ = vs_[vsp_ - 1].occ;
      vs_[vsp_ - 1].occ = -1;
      return Reduced::kGoOn;
    }
    if (op == operator_SET) {
      if (vsp_ < 2) return Reduced::kFail;
      Slot& left = vs_[vsp_ - 2];
      const Slot& right = vs_[vsp_ - 1];
      if (left.kind != Slot::kNumber || right.kind != Slot::kNumber || left.occ < 0) return Reduced::kFail;
      Op& store = emit(NumberRun::kStore);
      store.a = uint8_t(vsp_ - 2);
      store.b = uint8_t(vsp_ - 1);
      store.occ = left.occ;
      left.occ = -1;  // the assignment's value keeps the name's span
      --vsp_;
      return Reduced::kGoOn;
    }
    if (const t_operator computed = compoundOperator(op); computed != operator_ERROR) {
      if (vsp_ < 2) return Reduced::kFail;
      const int32_t target = vs_[vsp_ - 2].occ;
      if (target < 0 || !binary(computed, s)) return Reduced::kFail;
      Op& store = emit(NumberRun::kStore);
      store.a = store.b = uint8_t(vsp_ - 1);
      store.occ = target;
      return Reduced::kGoOn;
    }
    return Reduced::kFail;
  }

  bool binary(t_operator op, const FormStep& s) {
    if (vsp_ < 2) return false;
    Slot& l = vs_[vsp_ - 2];
    const Slot& r = vs_[vsp_ - 1];
    if (l.kind != Slot::kNumber || r.kind != Slot::kNumber) return false;
    Op& b = emit(NumberRun::kBinary);
    b.op = op;
    b.a = uint8_t(vsp_ - 2);
    b.b = uint8_t(vsp_ - 1);
    b.start = uint32_t(l.pos < 0 ? 0 : l.pos);
    b.end = uint32_t(r.posEnd < 0 ? 0 : r.posEnd);
    at(b, s);
    b.image = image();
    l.occ = -1;
    l.posEnd = r.posEnd;
    --vsp_;
    return true;
  }

  const ResolvedForm& form_;
  TokenCache& cache_;
  const char* text_;
  const bool statementMode_;
  std::unique_ptr<NumberRun> run_;
  std::vector<Op> ops_;
  bool kept_ = false;
  size_t keptOpCount_ = 0;
  size_t keptNames_ = 0;

  Slot vs_[kStackDepth];
  int32_t vsp_ = 0;
  int32_t written_ = 0;
  uint32_t polls_ = 0;
  t_operator os_[kStackDepth] = {};
  int32_t osp_ = 0;
  bool operand_ = true;
  bool restarted_ = false;
  bool followsSemicolon_ = false;
  bool writesResult_ = false;
  int32_t parens_ = 0, brackets_ = 0, braces_ = 0;
};

// ---- running

}  // namespace

bool plainNumberValue(const value& v) {
  return v.tag == value_FLOAT && v.member == 0 && !v.ownsData && v.string[0] == 0 && v.floatval.y == 0 &&
         v.floatval.z == 0 && v.floatval_a == 0;
}

namespace {

// What the store rule leaves in a value that held a plain number or is given one.
void storeNumber(value& v, double x) {
  v.tag = value_FLOAT;
  v.member = 0;
  v.floatval = {x, 0, 0};
  v.floatval_a = 0;
  v.string[0] = 0;
}

}  // namespace

void writeNumberSlot(value& v, const Slot& s, double x, symbol* const* names) {
  if (s.kind == Slot::kFunction) return writePushedSymbol(v, names[s.occ], s.pos, s.posEnd);
  storeNumber(v, x);
  v.var = s.occ >= 0 ? names[s.occ] : nullptr;
  v.pos = s.pos;
  v.posEnd = s.posEnd;
}

void SlotsAside::put(calcDataRec* d) const {
  for (int i = 0; i < written; ++i) writeNumberSlot(d->v_stack[i], *info[i], values[i], names[i]);
}

namespace {

struct Machine {
  const NumberRun& run;
  calcDataRec* d;
  symbol* const* sym;
  double* r;
  bool pollsTaken;          // the whole stretch's polls were counted off on entry
  const SlotsAside* aside;  // slots earlier stretches left unwritten, or null

  // Writes the slots as the steps would have left them at `image`.
  void writeSlots(uint32_t imageIndex) const {
    const NumberRun::Image& img = run.images[imageIndex];
    const Slot* slots = run.slots.data() + img.first;
    for (uint32_t i = 0; i < img.count; ++i) writeNumberSlot(d->v_stack[i], slots[i], r[i], sym);
    d->v_sp = img.depth;
  }

  [[gnu::noinline, gnu::cold]] NumberRun::Outcome fail(const Op& op, ErrorId id) const {
    if (pollsTaken) runContext().tokensUntilEscapeLook += run.polls - op.polls;  // the tokens not met
    if (aside) aside->put(d);
    writeSlots(op.image);
    d->pos = op.pos;
    d->pos_before_scan = op.posBeforeScan;
    error(d, op.start, op.end, errorText(id), id);
    return NumberRun::Outcome::kFailed;
  }
};

[[gnu::always_inline]] inline void storeVariable(symbol* const* sym, int32_t occ, double x) {
  symbol* s = sym[occ];
  storeNumber(s->val, x);
  s->changed = true;
}

// False when the operation's rule reports an error.
// False for the division or remainder by zero that the general rules report.
[[gnu::always_inline]] inline bool binaryNumbers(const Op& op, double* r) {
  double x;
  if (!combinePlainNumbers(op.op, r[op.a], r[op.b], x)) return false;
  r[op.a] = x;
  return true;
}

NumberRun::Outcome execute(const NumberRun& run, calcDataRec* d, bool poll, symbol* const* sym, double* __restrict r,
                           const SlotsAside* aside);

}  // namespace

void makeNumberRuns(ResolvedForm& form, TokenCache& cache, const char* text, bool statementMode) {
  form.runsMade = true;
  form.runAt.assign(form.steps.size(), 0);
  RunMaker maker(form, cache, text, statementMode);
  // A stretch starts with the stacks just emptied: at the evaluation's start, or
  // after a step decided afresh (a statement) that the bottom marker ended.
  for (size_t i = 0; i < form.steps.size() && form.runs.size() < 0xFFFF;) {
    const FormStep& s = form.steps[i];
    const bool fresh = s.action != FormStep::kEnd && s.valueDepth == 0 && s.operatorDepth == 1 && s.operand &&
                       (i == 0 || form.steps[i - 1].action == FormStep::kGeneric);
    if (!fresh) {
      ++i;
      continue;
    }
    const FormStep* before = i > 0 ? &form.steps[i - 1] : nullptr;
    std::unique_ptr<NumberRun> run = maker.make(i, before != nullptr, before ? before->parens : 0,
                                                before ? before->brackets : 0, before ? before->braces : 0);
    if (!run) {
      ++i;
      continue;
    }
    const size_t next = run->endStep;
    form.runs.push_back(std::move(run));
    form.runAt[i] = uint16_t(form.runs.size());
    i = next > i ? next : i + 1;
  }
}

bool checkNumberRun(const NumberRun& run, calcDataRec* d, symbol** sym) {
  if (runAborted() || global_setup_phase) return false;
  // Every name must read as it did, as a plain number or a function of one number.
  const size_t n = run.occurrences.size();
  for (size_t i = 0; i < n; ++i) {
    const NumberRun::Occurrence& o = run.occurrences[i];
    symbol* s = keptNameAt(d, o.from, o.start, o.end);
    if (!s) return false;
    if (o.function) {
      if (s->tag != symbol_FFUNC1 || !s->func || s->val.member != 0 || s->val.string[0] != 0) return false;
    } else if ((s->tag != symbol_VARIABLE && s->tag != symbol_INDEXEDVARIABLE) || !plainNumberValue(s->val)) {
      return false;
    }
    sym[i] = s;
  }
  // The steps would free a block that a slot or the result owns: theirs to do.
  for (uint32_t i = 0; i < run.slotsWritten; ++i)
    if (d->v_stack[i].ownsData) return false;
  return !(run.writesResult && (d->result.ownsData || d->result.tag == value_DATA));
}

NumberRun::Outcome runNumbers(const NumberRun& run, calcDataRec* d, bool poll) {
  symbol* sym[kMaxNumberRunNames];
  if (!checkNumberRun(run, d, sym)) return NumberRun::Outcome::kNotTaken;
  return runCheckedNumbers(run, d, poll, sym);
}

NumberRun::Outcome runCheckedNumbers(const NumberRun& run, calcDataRec* d, bool poll, symbol* const* sym) {
  double r[kStackDepth];
  const NumberRun::Outcome outcome = execute(run, d, poll, sym, r, nullptr);
  if (outcome == NumberRun::Outcome::kFailed) return outcome;
  const Machine m{run, d, sym, r, false, nullptr};
  m.writeSlots(run.endImage);
  d->o_sp = run.endOperators;
  if (d->o_sp > 0) d->o_stack[0] = operator_BEGIN;
  d->pos = run.endPos;
  d->pos_before_scan = run.endPosBeforeScan;
  return outcome;
}

NumberRun::Outcome runNumbersAside(const NumberRun& run, calcDataRec* d, bool poll, symbol* const* sym,
                                   SlotsAside& aside) {
  const NumberRun::Outcome outcome = execute(run, d, poll, sym, aside.values, &aside);
  if (outcome == NumberRun::Outcome::kFailed) return outcome;
  const NumberRun::Slot* const slots = run.endSlots;
  const uint32_t count = run.endCount;
  for (uint32_t i = 0; i < count; ++i) {
    aside.info[i] = slots + i;
    aside.names[i] = sym;
  }
  if (int(count) > aside.written) aside.written = int(count);
  return outcome;
}

namespace {

// The operations of the stretch in order; the slots are left to the caller unless an
// error is reported.
NumberRun::Outcome execute(const NumberRun& run, calcDataRec* d, bool poll, symbol* const* sym, double* __restrict r,
                           const SlotsAside* aside) {
  // Where no token of the stretch reaches the platform's look at the key state, the
  // count goes down by all of them at once; a test's own poll is asked at every token.
  RunContext& context = runContext();
  ++context.numberRuns;
  bool pollsTaken = false;
  uint32_t lookAt = 0;  // the poll whose look at the key state was taken on entry
  bool pressed = false;
  if (poll && !context.escapePoll && run.polls > 0) {
    uint32_t left = run.polls;
    const uint32_t count = context.tokensUntilEscapeLook;
    if (count < run.polls && count < run.firstFailing) {
      // Poll count + 1 looks at the key state. No error comes before it and nothing
      // else before it is seen by anyone, so the look may come on entry.
      lookAt = count + 1;
      pressed = lookAtEscapeKey();
      left = run.polls - lookAt;
    }
    if (!pressed && context.tokensUntilEscapeLook >= left) {
      context.tokensUntilEscapeLook -= left;
      poll = false;
      pollsTaken = true;
    }
  }
  const std::vector<Op>& ops = poll ? run.ops : run.quietOps;
  uint32_t polled = 0;
  for (const Op *at = ops.data(), *end = at + ops.size(); at != end; ++at) {
    const Op& op = *at;
    switch (op.code) {
      case NumberRun::kPoll:
        // Up to the look taken on entry, the count stands for these polls; that one is
        // answered; the ones after it count down from it.
        if (++polled < lookAt) break;
        if (polled == lookAt) {
          if (pressed) return Machine{run, d, sym, r, pollsTaken, aside}.fail(op, ErrorId::Interrupted);
          break;
        }
        if (escapePressed()) return Machine{run, d, sym, r, pollsTaken, aside}.fail(op, ErrorId::Interrupted);
        break;
      case NumberRun::kConst: r[op.a] = op.number; break;
      case NumberRun::kLoad: r[op.a] = sym[op.occ]->val.floatval.x; break;
      case NumberRun::kBinaryConst:
        r[op.b] = op.number;
        if (!binaryNumbers(op, r)) return Machine{run, d, sym, r, pollsTaken, aside}.fail(op, ErrorId::DivisionByZero);
        break;
      case NumberRun::kBinaryLoad: r[op.b] = sym[op.occ2]->val.floatval.x; [[fallthrough]];
      case NumberRun::kBinary:
        if (!binaryNumbers(op, r)) return Machine{run, d, sym, r, pollsTaken, aside}.fail(op, ErrorId::DivisionByZero);
        break;
      case NumberRun::kNegate: r[op.a] = negatedNumber(r[op.a]); break;
      case NumberRun::kNot: r[op.a] = notOfNumber(r[op.a]); break;
      case NumberRun::kCallLoad: r[op.b] = sym[op.occ2]->val.floatval.x; [[fallthrough]];
      case NumberRun::kCall: r[op.a] = sym[op.occ]->function<FFunc1>()(r[op.b]); break;
      case NumberRun::kStore:
        storeVariable(sym, op.occ, r[op.b]);
        r[op.a] = r[op.b];
        break;
      case NumberRun::kStep: {
        const double stepped = steppedNumber(op.op, r[op.a]);
        storeVariable(sym, op.occ, stepped);
        r[op.a] = stepAnswer(op.op, stepped);
        break;
      }
      case NumberRun::kResult:
        storeNumber(d->result, r[0]);
        d->result.var = nullptr;
        break;
    }
  }
  return run.returnsTrue ? NumberRun::Outcome::kReturnedTrue : NumberRun::Outcome::kGoesOn;
}

}  // namespace
