#include "engine/number_loop.h"

#include "engine/eval_state.h"
#include "engine/evaluator.h"
#include "engine/resolved_form.h"
#include "engine/run_abort.h"
#include "engine/run_context.h"
#include "engine/scanner.h"
#include "engine/statements.h"
#include "engine/symbol.h"
#include "engine/token_cache.h"

namespace {

// The stretch that makes up the whole part evaluated from d->pos, if there is one.
const NumberRun* wholePart(const calcDataRec* d) {
  TokenCache* const cache = d->tokens;
  if (!cache) return nullptr;
  const ResolvedForm* form = cache->formAt(d->pos, true);
  if (!form || !form->runsMade || form->runAt.empty() || form->runAt[0] == 0) return nullptr;
  const NumberRun* run = form->runs[form->runAt[0] - 1].get();
  // The evaluation's first step, with its fresh state, up to its end.
  if (!run->returnsTrue || run->startsAfterSemicolon || run->parens != 0 || run->brackets != 0 || run->braces != 0)
    return nullptr;
  return run;
}

// The part from d->pos checked before in this loop, or checked now; null when its
// stretch cannot run.
const NumberLoop::Checked* checkedPart(NumberLoop& loop, calcDataRec* d) {
  for (int i = 0; i < loop.count; ++i)
    if (loop.checked[i].pos == d->pos) return &loop.checked[i];
  const NumberRun* run = wholePart(d);
  if (!run) return nullptr;
  if (loop.count == NumberLoop::kParts) loop.count = 0;
  NumberLoop::Checked& c = loop.checked[loop.count];
  if (!checkNumberRun(*run, d, c.names)) return nullptr;
  c.pos = d->pos;
  c.run = run;
  ++loop.count;
  return &c;
}

// Reads the step part as skipexpression does, from the kept tokens alone: which names
// it pushes, what it pushes last and where it stops. False where a token was not kept
// or would need more than that (a statement, a string, the text's end).
bool makeSkip(NumberLoop& loop, const calcDataRec* d) {
  TokenCache* const cache = d->tokens;
  if (!cache) return false;
  int parens = 0, braces = 0;
  uint32_t p = d->pos;
  for (int n = 0; n < 2 * NumberLoop::kSkipTokens; ++n) {
    if (p > 0 && d->buf[p - 1] == 0) return false;
    const CachedToken* kept = cache->at(p);
    if (!kept) return false;
    switch (kept->kind) {
      case CachedToken::kName:
        if (loop.nameCount == NumberLoop::kSkipTokens) return false;
        loop.names[loop.nameCount] = {p, kept->start, kept->end};
        loop.lastPush = loop.nameCount++;
        break;
      case CachedToken::kNumber:
        loop.lastPush = -2;
        loop.numberStart = kept->start;
        loop.numberEnd = kept->end;
        loop.number = kept->number;
        break;
      case CachedToken::kKeyword: break;
      case CachedToken::kOperator: {
        const t_operator tok = kept->operators[0];
        loop.endBeforeScan = kept->start;
        loop.endPos = kept->end;
        switch (tok) {
          case operator_ERROR: return false;
          case operator_END: loop.endPos = kept->start; return true;
          case operator_NEXTEXP:
            if (braces == 0) return true;
            break;
          case operator_LPAR: ++parens; break;
          case operator_RPAR:
            if (--parens < 0) {
              --loop.endPos;
              return true;
            }
            break;
          case operator_LDEEPAR: ++braces; break;
          case operator_RDEEPAR:
            if (--braces == 0) return true;
            if (braces < 0) {
              --loop.endPos;
              return true;
            }
            break;
          default: break;
        }
        break;
      }
      default: return false;
    }
    p = kept->end;
  }
  return false;
}

}  // namespace

bool evaluateLoopPart(NumberLoop& loop, calcDataRec* d) {
  if (const NumberLoop::Checked* checked = checkedPart(loop, d)) {
    // The fresh stacks of an evaluation.
    d->v_sp = 0;
    d->o_sp = 0;
    d->o_stack[d->o_sp++] = operator_BEGIN;
    const bool poll = !(d->CalcData && d->CalcData->IsCamera);
    switch (runCheckedNumbers(*checked->run, d, poll, checked->names)) {
      case NumberRun::Outcome::kReturnedTrue: return true;
      case NumberRun::Outcome::kFailed: return false;
      default: break;
    }
  }
  loop.count = 0;
  return evaluate(d, nullptr, true);
}

void skipLoopStep(NumberLoop& loop, calcDataRec* d) {
  if (!loop.skipMade) {
    loop.skipMade = true;
    loop.skipFrom = d->pos;
    loop.skipKnown = makeSkip(loop, d);
  }
  // The passing over counts as a statement level.
  if (loop.skipKnown && d->pos == loop.skipFrom && !runAborted() && runContext().depth < kMaxStatementDepth) {
    symbol* last = nullptr;
    bool known = true;
    for (int i = 0; i < loop.nameCount && known; ++i) {
      const NumberLoop::SkippedName& n = loop.names[i];
      symbol* s = keptNameAt(d, n.from, n.start, n.end);
      // A statement's name would make it pass over that statement.
      known = s != nullptr && s->tag != symbol_STRUCTFUNC;
      if (i == loop.lastPush) last = s;
    }
    if (known) {
      // Each token was read into the bottom slot, the last one stays there.
      d->v_sp = 0;
      d->o_sp = 0;
      if (loop.lastPush >= 0) {
        d->pos = loop.names[loop.lastPush].end;
        pushName(d, last, loop.names[loop.lastPush].start);
      } else if (loop.lastPush == -2) {
        d->pos = loop.numberEnd;
        pushNumber(d, loop.numberStart, loop.number);
      }
      d->v_sp = 0;
      d->pos_before_scan = loop.endBeforeScan;
      d->pos = loop.endPos;
      return;
    }
  }
  loop.count = 0;
  skipexpression(d, false);
}

namespace {
const NumberLoop::Checked* checkedAt(const NumberLoop& loop, uint32_t pos) {
  for (int i = 0; i < loop.count; ++i)
    if (loop.checked[i].pos == pos) return &loop.checked[i];
  return nullptr;
}
}  // namespace

NumberLoopOutcome runNumberFor(NumberLoop& loop, calcDataRec* c, uint32_t conditionStart) {
  if (loop.count < NumberLoop::kParts || !loop.skipKnown || runAborted() || runContext().depth >= kMaxStatementDepth)
    return NumberLoopOutcome::kNotTaken;
  const NumberLoop::Checked* condition = checkedAt(loop, conditionStart);
  if (!condition || condition->run->endPos != loop.skipFrom) return NumberLoopOutcome::kNotTaken;
  // The header's ")" as its scan reads it, and the body right after it.
  const CachedToken* close = c->tokens ? c->tokens->at(loop.endPos) : nullptr;
  if (!close || close->kind != CachedToken::kOperator || close->operators[0] != operator_RPAR ||
      (loop.endPos > 0 && c->buf[loop.endPos - 1] == 0))
    return NumberLoopOutcome::kNotTaken;
  const NumberLoop::Checked* body = checkedAt(loop, close->end);
  const NumberLoop::Checked* step = checkedAt(loop, loop.skipFrom);
  if (!body || !step) return NumberLoopOutcome::kNotTaken;

  // The names the step part's passing over reads; the last one read stays in the bottom
  // slot, and must be a number to stand there as one.
  symbol* last[1] = {nullptr};
  for (int i = 0; i < loop.nameCount; ++i) {
    const NumberLoop::SkippedName& n = loop.names[i];
    symbol* s = keptNameAt(c, n.from, n.start, n.end);
    if (!s || s->tag == symbol_STRUCTFUNC) return NumberLoopOutcome::kNotTaken;
    if (i == loop.lastPush) last[0] = s;
  }
  NumberRun::Slot skipped;
  if (loop.lastPush >= 0) {
    if ((last[0]->tag != symbol_VARIABLE && last[0]->tag != symbol_INDEXEDVARIABLE) || !plainNumberValue(last[0]->val))
      return NumberLoopOutcome::kNotTaken;
    skipped = {NumberRun::Slot::kNumber, 0, int32_t(loop.names[loop.lastPush].start),
               int32_t(loop.names[loop.lastPush].end)};
  } else {
    skipped = {NumberRun::Slot::kNumber, -1, int32_t(loop.numberStart), int32_t(loop.numberEnd)};
  }

  const bool poll = !(c->CalcData && c->CalcData->IsCamera);
  // Keyed by this run of the loop: the slots its parts left unwritten.
  SlotsAside aside;
  for (;;) {
    if (runNumbersAside(*condition->run, c, poll, condition->names, aside) == NumberRun::Outcome::kFailed)
      return NumberLoopOutcome::kFailed;
    const bool holds = conditionHolds(c->result.getFloat());
    if (loop.lastPush != -1) {
      aside.values[0] = loop.lastPush >= 0 ? last[0]->val.floatval.x : loop.number;
      aside.info[0] = &skipped;
      aside.names[0] = last;
      if (aside.written == 0) aside.written = 1;
    }
    if (!holds) {
      aside.put(c);
      c->v_sp = 0;
      c->o_sp = 0;
      c->o_stack[0] = operator_BEGIN;
      c->pos_before_scan = close->start;
      c->pos = close->end;
      return NumberLoopOutcome::kEnded;
    }
    if (runNumbersAside(*body->run, c, poll, body->names, aside) == NumberRun::Outcome::kFailed ||
        runNumbersAside(*step->run, c, poll, step->names, aside) == NumberRun::Outcome::kFailed)
      return NumberLoopOutcome::kFailed;
  }
}
