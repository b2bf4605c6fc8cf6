#include "engine/scanner.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core_link.h"
#include "engine/expression_error.h"
#include "engine/run_abort.h"
#include "engine/name_rules.h"
#include "engine/symbol_tables.h"
#include "engine/text_utils.h"
#include "engine/token_cache.h"

namespace {

// Where a name is assembled; never written past its 130 bytes.
char scanname[130];
constexpr uint32_t kMaxAssembled = 129;

bool isBlank(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isNameChar(unsigned char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '.' || c == '#' || c == '$'; }

t_operator fail(calcDataRec* d, uint32_t start, uint32_t end, const char* msg, ErrorId id) {
  error(d, start, end, msg, id);
  return operator_ERROR;
}
t_operator fail(calcDataRec* d, uint32_t start, uint32_t end, ErrorId id) {
  return fail(d, start, end, errorText(id), id);
}

// Blanks and both kinds of comments; an unterminated block comment ends the text.
void skipBlanksAndComments(const char* buf, uint32_t& pos) {
  for (;;) {
    unsigned char c = buf[pos];
    if (isBlank(c)) {
      ++pos;
    } else if (c == '/' && buf[pos + 1] == '/') {
      pos += 2;
      while (buf[pos] && buf[pos] != '\n' && buf[pos] != '\r') ++pos;
    } else if (c == '/' && buf[pos + 1] == '*') {
      pos += 2;
      while (buf[pos] && !(buf[pos] == '*' && buf[pos + 1] == '/')) ++pos;
      if (buf[pos]) pos += 2;
    } else {
      return;
    }
  }
}

// The integer reading of a literal: decimal, octal with a leading 0, hexadecimal with
// 0x. Accumulated in double, so literals beyond 32 bits keep their magnitude.
size_t readInteger(const char* s, double& out) {
  size_t i = 0;
  double v = 0;
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    size_t j = 2;
    for (;; ++j) {
      unsigned char c = s[j];
      int digit = isDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (digit < 0) break;
      v = v * 16 + digit;
    }
    if (j > 2) {
      out = v;
      return j;
    }
    out = 0;  // "0x" without digits reads as the 0 alone
    return 1;
  }
  if (s[0] == '0') {
    for (i = 1; s[i] >= '0' && s[i] <= '7'; ++i) v = v * 8 + (s[i] - '0');
    out = v;
    return i;
  }
  for (; isDigit(s[i]); ++i) v = v * 10 + (s[i] - '0');
  out = v;
  return i;
}

// A literal beyond the double range: infinity when it is too large, 0 when too small.
double beyondRange(const char* s, size_t n) {
  size_t i = 0;
  long magnitude = 0;  // decimal exponent of the first significant digit
  bool significant = false;
  for (; i < n && isDigit(s[i]); ++i) {
    if (significant) ++magnitude;
    else if (s[i] != '0') significant = true;
  }
  if (i < n && s[i] == '.') {
    for (++i; i < n && isDigit(s[i]); ++i) {
      if (significant) continue;
      --magnitude;
      if (s[i] != '0') significant = true;
    }
  }
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negative = s[i] == '-';
    if (s[i] == '+' || s[i] == '-') ++i;
    long e = 0;
    for (; i < n && isDigit(s[i]); ++i)
      if (e < 100000) e = e * 10 + (s[i] - '0');
    magnitude += negative ? -e : e;
  }
  return magnitude > 0 ? HUGE_VAL : 0.0;
}

// The floating reading: digits, optional point and fraction, optional exponent. No
// hexadecimal floats, whatever the C library would accept.
size_t readFloat(const char* s, double& out) {
  size_t i = 0;
  while (isDigit(s[i])) ++i;
  if (s[i] == '.') {
    ++i;
    while (isDigit(s[i])) ++i;
  }
  if (s[i] == 'e' || s[i] == 'E') {
    size_t j = i + 1;
    if (s[j] == '+' || s[j] == '-') ++j;
    if (isDigit(s[j])) {
      while (isDigit(s[j])) ++j;
      i = j;
    }
  }
  out = 0;
  if (i > 0 && std::from_chars(s, s + i, out, std::chars_format::general).ec == std::errc::result_out_of_range)
    out = beyondRange(s, i);
  return i;
}

bool stackFull(const calcDataRec* d) { return d->v_sp >= kStackDepth; }

}  // namespace

namespace {

t_operator scanNumber(calcDataRec* d, CachedToken* keep) {
  const uint32_t start = d->pos;
  const char* s = d->buf + start;
  double iv = 0, fv = 0;
  size_t in = readInteger(s, iv);
  size_t fn = readFloat(s, fv);
  if (in == 0 && fn == 0) {
    d->pos = start + 1;
    return fail(d, start, start + 1, ErrorId::BadNumericConstant);
  }
  if (stackFull(d)) {
    d->pos = start + 1;
    return fail(d, start, start + 1, ErrorId::ValueStackOverflow);
  }
  const bool intWins = in >= fn;
  d->pos = start + uint32_t(intWins ? in : fn);
  if (keep) {
    keep->kind = CachedToken::kNumber;
    keep->end = d->pos;
    keep->number = intWins ? iv : fv;
  }
  return pushNumber(d, start, intWins ? iv : fv);
}

t_operator scanString(calcDataRec* d) {
  const uint32_t start = d->pos;
  uint32_t p = start + 1;
  unsigned char text[256];
  uint32_t n = 0;
  while (d->buf[p] && d->buf[p] != '"') {
    if (n < 255) text[1 + n++] = uint8_t(d->buf[p]);
    ++p;
  }
  ++p;  // the closing quote, or the text's NUL
  d->pos = p;
  if (stackFull(d)) return fail(d, start, p, ErrorId::ValueStackOverflow);
  text[0] = uint8_t(n);
  value& slot = d->v_stack[d->v_sp];
  slot.setPString(text);
  slot.var = nullptr;
  slot.pos = int32_t(start);
  slot.posEnd = int32_t(p);
  ++d->v_sp;
  return operator_OPERAND;
}

t_operator scanMember(calcDataRec* d) {
  const uint32_t start = d->pos;
  const unsigned char letter = d->buf[start + 1];
  if (letter == 0) {
    // Nothing follows the dot: never look past the text's end.
    d->pos = start + 1;
    return fail(d, start, start + 1, ErrorId::UnknownMember);
  }
  if (isNameChar(uint8_t(d->buf[start + 2]))) {
    d->pos = start + 1;
    return fail(d, start, start + 2, ErrorId::NotLinked);
  }
  d->pos = start + 2;
  switch (letter) {
    case 'X': return operator_MEMBERX;
    case 'Y': return operator_MEMBERY;
    case 'Z': return operator_MEMBERZ;
    case 'A': return operator_MEMBERA;
    case 'R': return operator_MEMBERR;
    case 'G': return operator_MEMBERG;
    case 'B': return operator_MEMBERB;
    case 'H': return operator_MEMBERH;
    case 'S': return operator_MEMBERS;
    case 'V': return operator_MEMBERV;
    default: return fail(d, start, start + 2, ErrorId::UnknownMember);
  }
}

[[gnu::noinline, gnu::cold]] t_operator valueStackOverflow(calcDataRec* d, uint32_t start) {
  return fail(d, start, d->pos, ErrorId::ValueStackOverflow);
}

}  // namespace

// The general push: a slot that owns a block, a component selection, a string.
t_operator pushSymbolCopy(calcDataRec* d, symbol* s, uint32_t start) {
  value& slot = d->v_stack[d->v_sp];
  slot.var = nullptr;
  slot.member = 0;
  slot.assign(&s->val);
  slot.var = s;
  slot.pos = int32_t(start);
  slot.posEnd = int32_t(d->pos);
  ++d->v_sp;
  return (s->tag == symbol_VARIABLE || s->tag == symbol_INDEXEDVARIABLE) ? operator_OPERAND : operator_FUNC;
}

namespace {

// Every variable and function name read pushes its symbol's value.
t_operator pushSymbol(calcDataRec* d, symbol* s, uint32_t start) {
  if (stackFull(d)) return valueStackOverflow(d, start);
  return pushName(d, s, start);
}

// Replaces the part scanname[partStart, len) that begins with '$' by the string of the
// user variable of that name, when there is one. False when the result does not fit.
bool substitutePart(uint32_t partStart, uint32_t& len) {
  if (len == partStart || scanname[partStart] != '$') return true;
  scanname[len] = 0;
  symbol* s = findUserSymbol(scanname + partStart);
  if (!s) return true;
  s = s->real_symbol;
  unsigned char part[256];
  std::memcpy(part, s->val.string, size_t(s->val.string[0]) + 1);
  if (partStart == 0) name_rules::correctObjectName(part);
  else name_rules::correctVariableName(part);
  if (partStart + part[0] > kMaxAssembled) return false;
  std::memcpy(scanname + partStart, part + 1, part[0]);
  len = partStart + part[0];
  return true;
}

// Statements of C that the language does not have. Read as names they would become
// variables and be ignored, so that «if (i == 3) break;» would silently do nothing.
const char* const kMissingStatements[] = {"break", "continue", "return", "switch", "case", "default", "goto", "do"};

bool isMissingStatement(const char* name) {
  for (const char* keyword : kMissingStatements)
    if (std::strcmp(name, keyword) == 0) return true;
  return false;
}

const char* const kTypeKeywords[] = {"float", "double", "int", "long", "bool", "vec", "vec4", "string", "data"};
const t_operator kTypeTokens[] = {operator_FLOAT, operator_FLOAT, operator_FLOAT, operator_FLOAT, operator_FLOAT,
                                  operator_VEC,   operator_VEC4,  operator_STRING, operator_DATA};

bool strictSyntax(calcDataRec* d) {
  const EngineCoreLink* link = engineCoreLink();
  return link && link->strictSyntax && d->CalcData && link->strictSyntax(d->CalcData);
}

// Under strict syntax an undeclared name is accepted only as the first argument of
// alias or right after a type keyword. The stacks may be empty (a skipped branch
// empties them): then neither holds.
bool declarationContext(const calcDataRec* d) {
  if (d->v_sp > 0) {
    const symbol* top = d->v_stack[d->v_sp - 1].var;
    if (top && top == findSystemSymbol("alias")) return true;
  }
  if (d->o_sp > 0) {
    t_operator op = d->o_stack[d->o_sp - 1];
    if (op >= operator_FLOAT && op <= operator_VOID) return true;
  }
  return false;
}

// What a look-up found may change with the tables: how long it holds.
void keepScope(CachedToken* keep, const symbol* found) {
  keep->shape = symbol::lookupGeneration();
  if (found->inUserTable() && found->pins == 0) {
    keep->scope = CachedToken::kFrame;
    keep->generation = symbol::userTableGeneration();
  } else {
    keep->scope = CachedToken::kLasting;
    keep->generation = symbol::lookupGeneration();
  }
}

// Keeps what a name's look-up found, for the next scan at the same place.
void keepName(CachedToken* keep, symbol* found, uint32_t end) {
  if (!keep) return;
  keep->kind = CachedToken::kName;
  keep->end = end;
  keep->found = found;
  keep->bucket = symbol::string_hash_function(found->name) % kHashTableSize;
  keepScope(keep, found);
}

t_operator scanName(calcDataRec* d, CachedToken* keep) {
  const uint32_t start = d->pos;
  const char* buf = d->buf;
  uint32_t len = 0, partStart = 0, raw = 0;
  uint32_t lastDotText = 0;  // text offset of the last dot
  bool dotted = false, tooLong = false;

  while (raw < kMaxAssembled && isNameChar(uint8_t(buf[d->pos]))) {
    char c = buf[d->pos];
    if (c == '.') {
      if (!substitutePart(partStart, len)) tooLong = true;
      lastDotText = d->pos;
      dotted = true;
      if (len < kMaxAssembled) scanname[len++] = '.';
      else tooLong = true;
      partStart = len;
    } else if (len < kMaxAssembled) {
      scanname[len++] = c;
    } else {
      tooLong = true;
    }
    ++d->pos;
    ++raw;
  }
  if (dotted && !substitutePart(partStart, len)) tooLong = true;
  scanname[len] = 0;
  // A part taken from a variable's string may read differently next time.
  if (std::memchr(buf + start, '$', d->pos - start)) keep = nullptr;

  if (raw == 0) {
    char msg[32];
    std::snprintf(msg, sizeof(msg), errorText(ErrorId::BadCharacter), buf[d->pos]);
    return fail(d, start, start, msg, ErrorId::BadCharacter);
  }
  if (tooLong || len > kMaxNameLength) return fail(d, start, d->pos, ErrorId::NameTooLong);

  // Most names are no keyword: look only at names of keyword length and initial.
  if (!dotted && len >= 3 && len <= 6 && std::strchr("fdilbvs", scanname[0])) {
    for (size_t i = 0; i < sizeof(kTypeKeywords) / sizeof(kTypeKeywords[0]); ++i)
      if (std::strcmp(scanname, kTypeKeywords[i]) == 0 && next_char(buf, d->pos) != '(') {
        if (keep) {
          keep->kind = CachedToken::kKeyword;
          keep->keyword = kTypeTokens[i];
          keep->end = d->pos;
        }
        return kTypeTokens[i];
      }
  }

  if (symbol* s = findSymbolEntry(scanname)) {
    keepName(keep, s, d->pos);
    return pushSymbol(d, s->real_symbol, start);
  }

  if (dotted) {
    // A one-character last part is a member: read it again as a member token.
    char* lastDot = std::strrchr(scanname, '.');
    if (lastDot && std::strlen(lastDot + 1) == 1) {
      char full[130];
      std::memcpy(full, scanname, len + 1);
      *lastDot = 0;
      d->pos = lastDotText;
      dotted = std::strchr(scanname, '.') != nullptr;
      if (symbol* s = findSymbolEntry(scanname)) {
        keepName(keep, s, d->pos);
        return pushSymbol(d, s->real_symbol, start);
      }
      if (dotted) std::memcpy(scanname, full, len + 1);
    }
  }

  if (dotted) {
    // A channel that is not linked yet. Report first: linking may resize the control
    // data, which holds the text, and move it.
    char name[130];
    std::memcpy(name, scanname, sizeof(name));
    char msg[160];
    std::snprintf(msg, sizeof(msg), "%s%s", error_text::kNotLinkedName, name);
    error(d, start, d->pos, msg, ErrorId::NotLinked);
    const EngineCoreLink* link = engineCoreLink();
    if (link && link->linkChannel && d->CalcData) {
      const bool moved = link->linkChannel(d->CalcData, name);
      symbol::tablesChanged();  // what names stand for is looked up afresh
      if (moved) abortRun();
    }
    return operator_ERROR;
  }

  if (isMissingStatement(scanname)) {
    char msg[200];
    std::snprintf(msg, sizeof(msg), error_text::kNoSuchStatement, scanname);
    fail(d, start, d->pos, msg, ErrorId::SyntaxError);
    // Like a bad character it stays where it is, so that passing over a branch that is
    // not taken stops at it too and the run fails whichever branch runs.
    d->pos = start;
    return operator_ERROR;
  }
  if (strictSyntax(d) && !declarationContext(d)) {
    char msg[160];
    std::snprintf(msg, sizeof(msg), "%s%s", errorText(ErrorId::NotDefined), scanname);
    return fail(d, start, d->pos, msg, ErrorId::NotDefined);
  }
  symbol* made = symbol::addUser(symbol_VARIABLE, scanname);
  keepName(keep, made, d->pos);
  return pushSymbol(d, made, start);
}

t_operator twoChar(calcDataRec* d, char second, t_operator withSecond, t_operator alone) {
  if (d->buf[d->pos + 1] == second) {
    d->pos += 2;
    return withSecond;
  }
  d->pos += 1;
  return alone;
}


// The punctuation at p: the token, with d->pos past it. operator_ERROR after an error
// was reported.
t_operator punctuation(calcDataRec* d, bool operand) {
  const uint32_t p = d->pos;
  const char c = d->buf[p];
  const char c2 = c ? d->buf[p + 1] : 0;
  switch (c) {
    case 0: d->pos = p + 1; return operator_END;
    case ';': d->pos = p + 1; return operator_NEXTEXP;
    case ',': d->pos = p + 1; return operator_COMMA;
    case '(': d->pos = p + 1; return operator_LPAR;
    case ')': d->pos = p + 1; return operator_RPAR;
    case '[': d->pos = p + 1; return operator_IDXLPAR;
    case ']': d->pos = p + 1; return operator_IDXRPAR;
    case '{': d->pos = p + 1; return operator_LDEEPAR;
    case '}': d->pos = p + 1; return operator_RDEEPAR;
    case '=': return twoChar(d, '=', operator_EQ, operator_SET);
    case '+':
      if (c2 == '=') return twoChar(d, '=', operator_SETADD, operator_SETADD);
      if (c2 == '+') return twoChar(d, '+', operand ? operator_PREINC : operator_POSTINC, operator_ERROR);
      d->pos = p + 1;
      return operand ? operator_PLUS : operator_ADD;
    case '-':
      if (c2 == '=') return twoChar(d, '=', operator_SETSUB, operator_SETSUB);
      if (c2 == '-') return twoChar(d, '-', operand ? operator_PREDEC : operator_POSTDEC, operator_ERROR);
      d->pos = p + 1;
      return operand ? operator_MINUS : operator_SUB;
    case '*': return twoChar(d, '=', operator_SETMUL, operator_MUL);
    case '/': return twoChar(d, '=', operator_SETDIV, operator_DIV);
    case '%': return twoChar(d, '=', operator_SETMOD, operator_MOD);
    case '^': return twoChar(d, '=', operator_SETPOW, operator_POW);
    case '<': return twoChar(d, '=', operator_LE, operator_LT);
    case '>': return twoChar(d, '=', operator_GE, operator_GT);
    case '!': return twoChar(d, '=', operator_NE, operator_NOT);
    case '&':
      if (c2 == '&') {
        d->pos = p + 2;
        return operator_logicAND;
      }
      d->pos = p + 1;
      return fail(d, p, p + 1, ErrorId::UseLogicalAnd);
    case '|':
      if (c2 == '|') {
        d->pos = p + 2;
        return operator_logicOR;
      }
      d->pos = p + 1;
      return fail(d, p, p + 1, ErrorId::UseLogicalOr);
    default: return scanMember(d);  // '.'
  }
}

bool isPunctuation(char c) { return c == 0 || std::strchr(";,()[]{}=+-*/%^<>!&|.", c) != nullptr; }

[[gnu::noinline]] t_operator scanAfresh(calcDataRec* d, bool operand, CachedToken* kept, uint32_t from);
[[gnu::noinline]] t_operator scanKept(calcDataRec* d, bool operand, CachedToken* kept, uint32_t from);

}  // namespace

char next_char(const char* buf, uint32_t pos) {
  while (isBlank(uint8_t(buf[pos]))) ++pos;
  return buf[pos];
}

t_operator scan(calcDataRec* d, bool operand) {
  if (runAborted() || !d->buf) return operator_ERROR;
  const uint32_t from = d->pos;
  // Right after the terminating NUL: the end again, reading nothing past the text.
  if (from > 0 && d->buf[from - 1] == 0) {
    d->pos_before_scan = from - 1;
    return operator_END;
  }
  // The tokens met most take no call but the push of a variable's value: everything
  // else is done by functions of its own, so that this one stays small.
  CachedToken* const kept = d->tokens ? d->tokens->at(from) : nullptr;
  if (kept) {
    if (kept->kind == CachedToken::kOperator) {
      if (const t_operator op = kept->operators[operand]; op != operator_ERROR) {
        d->pos_before_scan = kept->start;
        d->pos = kept->end;
        return op;
      }
    } else if (kept->kind == CachedToken::kName && stillFound(*kept)) {
      d->pos_before_scan = kept->start;
      d->pos = kept->end;
      return pushSymbol(d, kept->found->real_symbol, kept->start);
    } else {
      return scanKept(d, operand, kept, from);
    }
  }
  return scanAfresh(d, operand, kept, from);
}

t_operator scanKnownName(calcDataRec* d, bool operand) {
  CachedToken* const kept = d->tokens && !runAborted() ? d->tokens->at(d->pos) : nullptr;
  if (kept && kept->kind == CachedToken::kName && stillFound(*kept)) {
    d->pos_before_scan = kept->start;
    d->pos = kept->end;
    return pushSymbol(d, kept->found->real_symbol, kept->start);
  }
  return scan(d, operand);
}

symbol* keptNameRefound(CachedToken* kept, const char* text) {
  const uint32_t length = kept->end - kept->start;
  if (kept->scope == CachedToken::kFrame) {
    // As the scan does for a variable of an earlier frame: found again by its text.
    if (!keptExtentHolds(*kept, text)) return nullptr;
    symbol* s = findSymbolEntryAt(kept->bucket, text + kept->start, length);
    if (!s) return nullptr;
    kept->found = s;
    keepScope(kept, s);
    return s->real_symbol;
  }
  // A name read whole whose tables changed shape: the scan looks it up as it stands
  // (a kept name holds no "$"). One read without its member may read whole now: that
  // is the scan's to do.
  if (length == 0 || length > uint32_t(kMaxNameLength)) return nullptr;
  if (isNameChar(uint8_t(text[kept->end]))) return nullptr;
  char name[kMaxNameLength + 1];
  std::memcpy(name, text + kept->start, length);
  name[length] = 0;
  symbol* s = findSymbolEntry(name);
  if (!s) return nullptr;
  keepName(kept, s, kept->end);
  return s->real_symbol;
}

namespace {

// The kept tokens that the scan itself does not answer: numbers, type keywords and
// names whose look-up may have changed.
t_operator scanKept(calcDataRec* d, bool operand, CachedToken* kept, uint32_t from) {
  switch (kept->kind) {
    case CachedToken::kNumber:
      d->pos = d->pos_before_scan = kept->start;
      if (stackFull(d)) {
        d->pos = kept->start + 1;
        return fail(d, kept->start, kept->start + 1, ErrorId::ValueStackOverflow);
      }
      d->pos = kept->end;
      return pushNumber(d, kept->start, kept->number);
    case CachedToken::kKeyword:
      d->pos_before_scan = kept->start;
      d->pos = kept->end;
      return kept->keyword;
    case CachedToken::kName:
      if (kept->scope == CachedToken::kFrame && keptExtentHolds(*kept, d->buf)) {
        // A variable of an earlier frame: the same name is looked up again, by the
        // text and bucket kept. A name that is not found is read afresh, which makes
        // it or reports it. A name read without its member is found so only while
        // no source of the whole name can have been bound (keptExtentHolds).
        if (symbol* s = findSymbolEntryAt(kept->bucket, d->buf + kept->start, kept->end - kept->start)) {
          kept->found = s;
          keepScope(kept, s);
          d->pos_before_scan = kept->start;
          d->pos = kept->end;
          return pushSymbol(d, s->real_symbol, kept->start);
        }
      }
      break;
    default: break;
  }
  return scanAfresh(d, operand, kept, from);
}

}  // namespace

namespace {

// The scan of what no kept token answers; keeps what it finds for the next scan from
// the same place.
t_operator scanAfresh(calcDataRec* d, bool operand, CachedToken* kept, uint32_t from) {
  TokenCache* const cache = d->tokens;
  skipBlanksAndComments(d->buf, d->pos);
  d->pos_before_scan = d->pos;
  const uint32_t p = d->pos;
  const char c = d->buf[p];
  if (isPunctuation(c)) {
    const t_operator tok = punctuation(d, operand);
    // What a scan from here reads is kept for the next one, unless it was an error.
    if (cache && tok != operator_ERROR) {
      CachedToken* keep = kept && kept->kind == CachedToken::kOperator ? kept : cache->keep(from);
      if (keep) {
        keep->kind = CachedToken::kOperator;
        keep->start = p;
        keep->end = d->pos;
        keep->operators[operand] = tok;
      }
    }
    return tok;
  }
  if (c == '"') return scanString(d);
  // Names and numbers are kept whatever was kept here before.
  CachedToken* keep = cache ? cache->keep(from) : nullptr;
  if (keep) keep->start = p;
  if (isDigit(uint8_t(c))) return scanNumber(d, keep);
  return scanName(d, keep);
}

}  // namespace

Lexeme lexemeAt(const char* buf, uint32_t pos) {
  skipBlanksAndComments(buf, pos);
  Lexeme l;
  l.start = pos;
  const unsigned char c = uint8_t(buf[pos]);
  if (c == 0) {
    l.end = pos;
    return l;
  }
  if (c == '"') {
    uint32_t p = pos + 1;
    while (buf[p] && buf[p] != '"') ++p;
    l.kind = Lexeme::kString;
    l.end = buf[p] ? p + 1 : p;
    return l;
  }
  if (isDigit(c)) {
    double iv = 0, fv = 0;
    const size_t in = readInteger(buf + pos, iv);
    const size_t fn = readFloat(buf + pos, fv);
    l.kind = Lexeme::kNumber;
    l.end = pos + uint32_t(in >= fn ? in : fn);
    l.number = in >= fn ? iv : fv;
    return l;
  }
  if (c == '.' && isLetter(uint8_t(buf[pos + 1]))) {
    // A component letter after an operand: the scanner's member token.
    l.kind = Lexeme::kPunctuation;
    l.end = pos + 2;
    return l;
  }
  if (c != '.' && isNameChar(c)) {
    uint32_t p = pos;
    while (isNameChar(uint8_t(buf[p]))) ++p;
    l.kind = Lexeme::kName;
    l.end = p;
    return l;
  }
  if (isPunctuation(char(c))) {
    const char c2 = buf[pos + 1];
    const bool two = (c2 == '=' && std::strchr("=+-*/%^<>!", char(c))) || (c == '+' && c2 == '+') ||
                     (c == '-' && c2 == '-') || (c == '&' && c2 == '&') || (c == '|' && c2 == '|');
    l.kind = Lexeme::kPunctuation;
    l.end = pos + (two ? 2 : 1);
    return l;
  }
  l.kind = Lexeme::kOther;
  l.end = pos + 1;
  return l;
}
