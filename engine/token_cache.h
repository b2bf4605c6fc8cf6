// What the scanner found at each text offset, kept while the expression text stays the
// same: where the token begins after blanks and comments, a number's value, a name's
// keyword or the symbol its look-up found; and what evaluations that started at an
// offset did (recorded_form.h). Tokens are met in the same order as when every one is
// read, so errors, spans and linking happen exactly as without them.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/operators.h"
#include "engine/recorded_form.h"

class symbol;

struct CachedToken {
  enum Kind : uint8_t {
    kPlain,     // anything else: only the start is kept
    kNumber,    // a number literal and its value
    kKeyword,   // a type keyword, read as `keyword`
    kName,      // a name whose look-up found `found`
    kOperator,  // punctuation, read as `operators[operand expected]`
  };
  // What a name's look-up may have changed since it was kept.
  enum Scope : uint8_t {
    kLasting,  // a system symbol or a pass's bound symbol: valid while the tables keep their shape
    kFrame,    // a user variable: valid until the user table is emptied
  };

  uint32_t start = 0;  // the token's first character
  uint32_t end = 0;    // where scanning goes on (a name read without its member goes on at the dot)
  Kind kind = kPlain;
  Scope scope = kLasting;
  t_operator keyword = operator_ERROR;
  // "+", "-", "++" and "--" read differently where an operand is expected; each reading
  // is kept once it has been met (operator_ERROR: not met yet).
  t_operator operators[2] = {operator_ERROR, operator_ERROR};
  double number = 0;
  symbol* found = nullptr;  // before aliases: use found->real_symbol
  uint32_t bucket = 0;      // of the name found, in either table
  uint64_t generation = 0;  // symbol::lookupGeneration or symbol::userTableGeneration when found
  // symbol::lookupGeneration when found: a name read without its member ("a" of "a.X")
  // reads whole once a source of that whole name is bound.
  uint64_t shape = 0;
};

class TokenCache {
 public:
  // True when this cache was made for exactly that text.
  bool holds(const char* text) const {
    // Compares up to and including the terminating NUL, reading neither text past it.
    return std::strncmp(text_.c_str(), text, text_.size() + 1) == 0;
  }
  // Starts over for another text.
  void reset(const char* text, size_t length);

  // The token kept for a scan that starts at `pos`; null when none.
  CachedToken* at(uint32_t pos) {
    if (pos >= slot_.size()) return nullptr;
    const int32_t i = slot_[pos];
    return i > 0 ? &tokens_[size_t(i - 1)] : nullptr;
  }
  // Keeps a token for scans that start at `pos`, replacing what was kept there; null
  // for a place outside the text.
  CachedToken* keep(uint32_t pos);
  // The index of the token kept at `pos` (-1 when none): it stays that place's for as
  // long as the text does, whatever is kept there later.
  int32_t indexAt(uint32_t pos) const { return pos < slot_.size() ? slot_[pos] - 1 : -1; }
  CachedToken& token(int32_t index) { return tokens_[size_t(index)]; }

  // The recorded form of an evaluation from `pos` (a whole text's or a statement
  // part's); null when none was made.
  RecordedForm* formAt(uint32_t pos, bool statementPart) {
    const size_t i = 2 * size_t(pos) + (statementPart ? 1 : 0);
    return i < formSlot_.size() && formSlot_[i] > 0 ? forms_[size_t(formSlot_[i] - 1)].get() : nullptr;
  }
  // A new, empty form for that place; null outside the text.
  RecordedForm* makeForm(uint32_t pos, bool statementPart);

 private:
  std::string text_;
  std::vector<int32_t> slot_;  // per offset: index + 1 into tokens_, 0 when none
  // Keyed by the text and the offset a scan starts from; a name's look-up also by
  // the symbol tables' generations (stillFound, scanner.h).
  std::vector<CachedToken> tokens_;
  // Per offset and kind of evaluation: index + 1 into forms_. A form is filled while
  // its run goes on, so each has a place of its own that others' growth leaves alone.
  std::vector<int32_t> formSlot_;
  // Keyed by the text, the offset and the kind of evaluation; every name it reads is
  // guarded by its kept look-up, and a statement's end by the offset it ended at.
  std::vector<std::unique_ptr<RecordedForm>> forms_;
};

// `kept` made afresh for `text`.
TokenCache* remakeTokenCache(std::unique_ptr<TokenCache>& kept, const char* text);

// The cache `kept` holds for `text`: made afresh when it was made for another text.
// Every frame asks, so the common answer costs only the compare.
inline TokenCache* tokenCacheFor(std::unique_ptr<TokenCache>& kept, const char* text) {
  if (kept && kept->holds(text)) return kept.get();
  return remakeTokenCache(kept, text);
}
