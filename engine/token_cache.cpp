#include "engine/token_cache.h"

#include <cstring>
#include <memory>

bool TokenCache::holds(const char* text, size_t length) const {
  return text_.size() == length && std::memcmp(text_.data(), text, length) == 0;
}

void TokenCache::reset(const char* text, size_t length) {
  text_.assign(text, length);
  slot_.assign(length + 2, 0);  // the offsets of the text, its NUL and just past it
  tokens_.clear();
  formSlot_.assign(2 * (length + 2), 0);
  forms_.clear();
}

ResolvedForm* TokenCache::makeForm(uint32_t pos, bool statementPart) {
  const size_t i = 2 * size_t(pos) + (statementPart ? 1 : 0);
  if (i >= formSlot_.size()) return nullptr;
  forms_.push_back(std::make_unique<ResolvedForm>());
  formSlot_[i] = int32_t(forms_.size());
  return forms_.back().get();
}

CachedToken* TokenCache::keep(uint32_t pos) {
  if (pos >= slot_.size()) return nullptr;
  int32_t& i = slot_[pos];
  if (i == 0) {
    tokens_.emplace_back();
    i = int32_t(tokens_.size());
  } else {
    tokens_[size_t(i - 1)] = CachedToken{};
  }
  return &tokens_[size_t(i - 1)];
}

namespace {
// Several instances take turns frame by frame: a few texts are kept, the one met
// longest ago gives way.
constexpr size_t kKeptTexts = 8;

struct Caches {
  std::unique_ptr<TokenCache> cache[kKeptTexts];
  uint64_t lastUse[kKeptTexts] = {};
  uint64_t clock = 0;
  size_t last = 0;  // the one met last: the same text frame after frame
};
Caches& caches() {
  static Caches c;
  return c;
}
}  // namespace

bool TokenCache::holds(const char* text) const {
  // Compares up to and including the terminating NUL, reading neither text past it.
  return std::strncmp(text_.c_str(), text, text_.size() + 1) == 0;
}

TokenCache* tokenCacheFor(const char* text) {
  Caches& c = caches();
  if (c.cache[c.last] && c.cache[c.last]->holds(text)) {
    c.lastUse[c.last] = ++c.clock;
    return c.cache[c.last].get();
  }
  const size_t length = std::strlen(text);
  size_t oldest = 0;
  for (size_t i = 0; i < kKeptTexts; ++i) {
    if (c.cache[i] && c.cache[i]->holds(text, length)) {
      c.lastUse[i] = ++c.clock;
      c.last = i;
      return c.cache[i].get();
    }
    if (c.lastUse[i] < c.lastUse[oldest]) oldest = i;
  }
  if (!c.cache[oldest]) c.cache[oldest] = std::make_unique<TokenCache>();
  c.cache[oldest]->reset(text, length);
  c.lastUse[oldest] = ++c.clock;
  c.last = oldest;
  return c.cache[oldest].get();
}

void clearTokenCaches() {
  Caches& c = caches();
  for (size_t i = 0; i < kKeptTexts; ++i) {
    c.cache[i].reset();
    c.lastUse[i] = 0;
  }
  c.last = 0;
}
