#include "engine/token_cache.h"

#include <cstring>
#include <memory>

void TokenCache::reset(const char* text, size_t length) {
  text_.assign(text, length);
  slot_.assign(length + 2, 0);  // the offsets of the text, its NUL and just past it
  tokens_.clear();
  formSlot_.assign(2 * (length + 2), 0);
  forms_.clear();
}

RecordedForm* TokenCache::makeForm(uint32_t pos, bool statementPart) {
  const size_t i = 2 * size_t(pos) + (statementPart ? 1 : 0);
  if (i >= formSlot_.size()) return nullptr;
  forms_.push_back(std::make_unique<RecordedForm>());
  formSlot_[i] = int32_t(forms_.size());
  return forms_.back().get();
}

// A place kept again keeps what the earlier reading left in the fields the new one
// does not write: each keeper sets the kind and every field its kind's readers use.
// A reading that keeps nothing is of a name whose look-up changed since it was kept
// (the same characters read as a name then), which moved the generation it was kept
// with: its readers find it again by its text, as for a name kept at an earlier frame.
CachedToken* TokenCache::keep(uint32_t pos) {
  if (pos >= slot_.size()) return nullptr;
  int32_t& i = slot_[pos];
  if (i == 0) {
    tokens_.emplace_back();
    i = int32_t(tokens_.size());
  }
  return &tokens_[size_t(i - 1)];
}

TokenCache* remakeTokenCache(std::unique_ptr<TokenCache>& kept, const char* text) {
  if (!kept) kept = std::make_unique<TokenCache>();
  kept->reset(text, std::strlen(text));
  return kept.get();
}
