#include "engine/statements.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/evaluator.h"
#include "engine/expression_error.h"
#include "engine/run_abort.h"
#include "engine/run_context.h"
#include "engine/scanner.h"
#include "engine/symbol.h"
#include "engine/symbol_tables.h"

namespace {

struct DepthGuard {
  DepthGuard() { ++runContext().depth; }
  ~DepthGuard() { --runContext().depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

// One statement level: its working copy of the caller's state. Statements evaluate
// their parts from fresh stacks, so only what they can observe is copied: the result,
// the bottom slot (the value of an empty statement), the counts, the operator stack,
// the text, the positions and the names; not the 64 value slots.
class Level {
 public:
  explicit Level(calcDataRec* from) {
    const int depth = runContext().depth;
    if (depth > kMaxStatementDepth) return;
    auto& pool = runContext().statePool;
    while (int(pool.size()) < depth) pool.push_back(std::make_unique<calcDataRec>());
    copy_ = pool[size_t(depth - 1)].get();
    copyFrom(from);
  }
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  // Null when the statements nest too deeply; the error has then been reported.
  calcDataRec* state() const { return copy_; }

 private:
  void copyFrom(calcDataRec* from) {
    calcDataRec* c = copy_;
    copyValue(c->result, from->result);
    copyValue(c->v_stack[0], from->v_stack[0]);
    c->v_sp = from->v_sp;
    // A copy carries no bindings: the strict-syntax test looks at the top slot.
    if (c->v_sp > 0) c->v_stack[c->v_sp - 1].var = nullptr;
    std::memcpy(c->o_stack, from->o_stack, sizeof(c->o_stack));
    c->o_sp = from->o_sp;
    c->buf = from->buf;
    c->tokens = from->tokens;
    c->pos = from->pos;
    c->pos_before_scan = from->pos_before_scan;
    c->CalcData = from->CalcData;
    const size_t n = strnlen(from->scriptname, sizeof(c->scriptname) - 1);
    std::memcpy(c->scriptname, from->scriptname, n);
    c->scriptname[n] = 0;
  }
  static void copyValue(value& to, const value& from) {
    to.var = nullptr;
    to.member = 0;
    to.assign(&from);
    to.ownsData = false;
    to.pos = from.pos;
    to.posEnd = from.posEnd;
  }

  DepthGuard depth_;
  calcDataRec* copy_ = nullptr;
};

calcDataRec* enter(Level& level, calcDataRec* caller) {
  calcDataRec* c = level.state();
  if (!c) {
    error(caller, caller->pos_before_scan, caller->pos, ErrorId::NestedTooDeeply);
    abortRun();
  }
  return c;
}

bool isTrue(const calcDataRec* c) { return conditionHolds(c->result.getFloat()); }

bool scanExpecting(calcDataRec* c, t_operator wanted, ErrorId id) {
  t_operator tok = scan(c, wanted == operator_LPAR);
  if (runAborted()) return false;
  if (tok != wanted) {
    error(c, c->pos_before_scan, c->pos, id);
    return false;
  }
  return true;
}

// The statement handler of the name the scanner just pushed, if it is a statement.
StructFunc statementOf(const calcDataRec* c, t_operator tok) {
  if (tok != operator_FUNC || c->v_sp < 1) return nullptr;
  const symbol* s = c->v_stack[c->v_sp - 1].var;
  return s && s->tag == symbol_STRUCTFUNC ? s->function<StructFunc>() : nullptr;
}

// A part of a loop, run once per pass. Once a run of it from the text made its form,
// the passes after run the form at once, as the lookup would find the same form there
// for as long as the text stays; a part that starts elsewhere is evaluated afresh.
struct LoopPart {
  uint32_t start = 0;
  const RecordedForm* form = nullptr;

  bool run(calcDataRec* c) {
    if (form && c->pos == start) return evaluate(c, nullptr, true, form);
    start = c->pos;
    form = nullptr;
    if (!evaluate(c, nullptr, true)) return false;
    form = recordedPart(c, start);
    return true;
  }
  // The form a skip over the part may go by, once the part ran from where the skip starts.
  const RecordedForm* at(const calcDataRec* c) const { return c->pos == start ? form : nullptr; }
};

// Passes over a for or while header and body met while skipping.
void skipLoop(calcDataRec* c) {
  const uint32_t before = c->pos;
  c->v_sp = c->o_sp = 0;
  if (scan(c, false) != operator_LPAR) {
    if (!runAborted()) c->pos = before;
    return;
  }
  for (int parens = 1; parens > 0 && !runAborted();) {
    c->v_sp = c->o_sp = 0;
    t_operator tok = scan(c, false);
    if (tok == operator_END) {
      c->pos = c->pos_before_scan;
      return;
    }
    if (tok == operator_ERROR && c->pos == c->pos_before_scan) return;
    if (tok == operator_LPAR) ++parens;
    else if (tok == operator_RPAR) --parens;
  }
  if (!runAborted()) skipexpression(c, false);
}

// Passes over the branch at c->pos by its recorded form where that can stand for the
// text's skip, else by the skip itself. False once the run was aborted.
bool passOverBranch(calcDataRec* c, bool elseStatement) {
  if (skipRecordedBranch(c, recordedPart(c, c->pos), elseStatement)) return true;
  skipexpression(c, elseStatement);
  return !runAborted();
}

}  // namespace

bool _if(char* buf, uint32_t* pos, calcDataRec* data) {
  Level level(data);
  calcDataRec* c = enter(level, data);
  if (!c) return false;
  c->pos = *pos;
  if (!scanExpecting(c, operator_LPAR, ErrorId::ParenExpected)) return false;
  if (!evaluate(c, nullptr, true)) return false;
  const bool condition = isTrue(c);
  if (!scanExpecting(c, operator_RPAR, ErrorId::CloseParenExpected)) return false;
  if (condition) {
    if (!evaluate(c, nullptr, true)) return false;
  } else if (!passOverBranch(c, false)) {
    return false;
  }
  *pos = c->pos;
  t_operator tok = scan(c, true);
  if (runAborted()) return false;
  if (statementOf(c, tok) == &_else) {
    if (condition) {
      if (!passOverBranch(c, true)) return false;
    } else if (!evaluate(c, nullptr, true)) {
      return false;
    }
    *pos = c->pos;
  }
  return true;
}

bool _else(char* buf, uint32_t* pos, calcDataRec* data) {
  error(data, *pos, *pos, ErrorId::ElseWithoutIf);
  return false;
}

bool _for(char* buf, uint32_t* pos, calcDataRec* data) {
  Level level(data);
  calcDataRec* c = enter(level, data);
  if (!c) return false;
  c->pos = *pos;
  if (!scanExpecting(c, operator_LPAR, ErrorId::ParenExpected)) return false;
  if (!evaluate(c, nullptr, true)) return false;
  const uint32_t conditionStart = c->pos;
  LoopPart test, body, step;
  // Once each part made its form, passes that can neither fail nor look at the key nor
  // end the loop run at once; every other pass, the last one included, runs part by part.
  LoopPassPlan passes;
  bool planned = false;
  for (;;) {
    c->pos = conditionStart;
    if (passes.test) {
      if (!runLoopPasses(c, passes)) return false;
      c->pos = conditionStart;
    }
    if (!test.run(c)) return false;
    const bool condition = isTrue(c);
    const uint32_t stepStart = c->pos;
    if (!skipRecordedPart(c, step.at(c))) {
      skipexpression(c, false);
      if (runAborted()) return false;
      if (!scanExpecting(c, operator_RPAR, ErrorId::CloseParenExpected)) return false;
    }
    if (!condition) {
      skipexpression(c, false);
      if (runAborted()) return false;
      *pos = c->pos;
      return true;
    }
    if (!body.run(c)) return false;
    c->pos = stepStart;
    if (!step.run(c)) return false;
    if (!planned && test.form && body.form && step.form) {
      planned = true;
      planLoopPasses(passes, test.form, body.form, step.form, body.start);
    }
  }
}

bool _while(char* buf, uint32_t* pos, calcDataRec* data) {
  Level level(data);
  calcDataRec* c = enter(level, data);
  if (!c) return false;
  c->pos = *pos;
  if (!scanExpecting(c, operator_LPAR, ErrorId::ParenExpected)) return false;
  const uint32_t conditionStart = c->pos;
  LoopPart test, body;
  for (;;) {
    c->pos = conditionStart;
    if (!test.run(c)) return false;
    const bool condition = isTrue(c);
    if (!scanExpecting(c, operator_RPAR, ErrorId::CloseParenExpected)) return false;
    if (!condition) {
      skipexpression(c, false);
      if (runAborted()) return false;
      *pos = c->pos;
      return true;
    }
    if (!body.run(c)) return false;
  }
}

void skipexpression(calcDataRec* data, bool elseStatement) {
  if (runAborted()) return;
  // Nested ifs recurse here too: bound them like the statements themselves.
  DepthGuard guard;
  if (runContext().depth > kMaxStatementDepth) {
    error(data, data->pos, data->pos, ErrorId::NestedTooDeeply);
    abortRun();
    return;
  }
  int braces = 0, parens = 0;
  for (;;) {
    data->v_sp = 0;
    data->o_sp = 0;
    t_operator tok = scan(data, false);
    if (runAborted()) return;
    if (StructFunc statement = statementOf(data, tok)) {
      if (statement == &_if) {
        skipexpression(data, false);
        if (runAborted()) return;
        const uint32_t before = data->pos;
        data->v_sp = data->o_sp = 0;
        t_operator next = scan(data, false);
        if (runAborted()) return;
        if (statementOf(data, next) == &_else) {
          skipexpression(data, true);
          if (runAborted()) return;
        } else {
          data->pos = before;
        }
        if (braces == 0) return;
      } else if (braces == 0) {
        if (statement == &_else) return;  // an else without its if ends the skip after it
        skipLoop(data);
        return;
      }
      continue;
    }
    switch (tok) {
      case operator_END: data->pos = data->pos_before_scan; return;
      case operator_NEXTEXP:
        if (braces == 0) {
          if (elseStatement) --data->pos;
          return;
        }
        break;
      case operator_LPAR: ++parens; break;
      case operator_RPAR:
        if (--parens < 0) {
          --data->pos;
          return;
        }
        break;
      case operator_LDEEPAR: ++braces; break;
      case operator_RDEEPAR:
        --braces;
        if (braces == 0) return;
        if (braces < 0) {
          --data->pos;
          return;
        }
        break;
      case operator_ERROR:
        if (data->pos == data->pos_before_scan) return;  // a bad character: it stays
        break;
      default: break;
    }
  }
}

namespace {
constexpr BuiltinEntry kStatements[] = {
    Builtin("else", _else),
    Builtin("for", _for),
    Builtin("if", _if),
    Builtin("while", _while),
};
}  // namespace

std::span<const BuiltinEntry> statementEntries() { return kStatements; }

void registerStatements() { registerBuiltinEntries(kStatements); }
