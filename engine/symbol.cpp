#include "engine/symbol.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

symbol* symbol::hash_tableSystem[kHashTableSize];
symbol* symbol::hash_tableUser[kHashTableSize];
symbol* symbol::hash_tablePinned[kHashTableSize];
symbol* symbol::userTableList = nullptr;
uint64_t symbol::userGeneration_ = 1;
uint64_t symbol::lookupGeneration_ = 1;
uint64_t symbol::emptyings_ = 1;

namespace {
// System symbols that may alias a user variable (rare: alias with a constant first).
constinit std::vector<symbol*> g_aliasedSystemSymbols;
std::vector<symbol*>& aliasedSystemSymbols() { return g_aliasedSystemSymbols; }


// Released symbols, kept for the next frame's variables.
struct FreeBlock {
  FreeBlock* next;
};
FreeBlock* g_freeSymbols = nullptr;

symbol* makeSymbol(t_symbol form, const char* name) {
  auto* s = new symbol;
  s->tag = form;
  s->changed = false;
  size_t n = std::strlen(name);
  if (n > sizeof(s->name) - 1) n = sizeof(s->name) - 1;
  std::memcpy(s->name, name, n);
  s->name[n] = 0;
  return s;
}
}  // namespace

// Under AddressSanitizer every symbol goes back to the heap, so that a use of a deleted
// symbol is caught rather than hidden by the free list.
#if defined(__SANITIZE_ADDRESS__)
#define KV_SYMBOL_FREE_LIST 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_SYMBOL_FREE_LIST 0
#endif
#endif
#ifndef KV_SYMBOL_FREE_LIST
#define KV_SYMBOL_FREE_LIST 1
#endif

void* symbol::operator new(size_t size) {
  if (KV_SYMBOL_FREE_LIST && g_freeSymbols && size == sizeof(symbol)) {
    FreeBlock* b = g_freeSymbols;
    g_freeSymbols = b->next;
    return b;
  }
  return ::operator new(size);
}

void symbol::operator delete(void* p) noexcept {
  if (!p) return;
  if (!KV_SYMBOL_FREE_LIST) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = g_freeSymbols;
  g_freeSymbols = b;
}

symbol::symbol()
    : next(nullptr),
      func(nullptr),
      changed(false),
      reference(nullptr),
      channelRec(nullptr),
      object(nullptr),
      channelType(0),
      tag(symbol_NONE),
      hostproc(nullptr),
      real_symbol(this),
      presentIn(0),
      nextInTable(nullptr),
      pins(0),
      namesake(false),
      bucket(0) {
  name[0] = 0;
}

uint32_t symbol::string_hash_function(const char* name) {
  uint32_t h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    h = (h << 4) + *p;
    uint32_t g = h & 0xF0000000u;
    if (g) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

symbol* symbol::addUser(t_symbol form, const char* name) {
  uint32_t bucket = string_hash_function(name) % kHashTableSize;
  if (symbol* s = findUserAt(bucket, [name](const symbol* s) { return std::strcmp(s->name, name) == 0; })) return s;
  symbol* s = makeSymbol(form, name);
  s->bucket = bucket;
  s->presentIn = emptyings_;
  s->next = hash_tableUser[bucket];
  hash_tableUser[bucket] = s;
  s->nextInTable = userTableList;
  userTableList = s;
  return s;
}

symbol* symbol::addSystem(t_symbol form, const char* name) {
  tablesChanged();
  uint32_t bucket = string_hash_function(name) % kHashTableSize;
  symbol* s = makeSymbol(form, name);
  s->next = hash_tableSystem[bucket];
  hash_tableSystem[bucket] = s;
  return s;
}

// Only ever on an empty table (one with symbols would lose them): the emptying that
// made it so moved the user generation past every look-up of its symbols.
void symbol::init_hash_tableUser() {
  std::memset(hash_tableUser, 0, sizeof(hash_tableUser));
  userTableList = nullptr;
  ++emptyings_;
}

void symbol::tablesChanged() {
  ++lookupGeneration_;
  ++userGeneration_;
}

namespace {
// Takes s out of a chain linked through `link`; false when the chain does not hold it.
bool unchain(symbol*& head, symbol* s, symbol* symbol::*link) {
  for (symbol** p = &head; *p; p = &((*p)->*link))
    if (*p == s) {
      *p = s->*link;
      s->*link = nullptr;
      return true;
    }
  return false;
}
}  // namespace

void symbol::pin(symbol* s) {
  if (s->pins++ > 0) return;
  unchain(hash_tableUser[s->bucket], s, &symbol::next);
  unchain(userTableList, s, &symbol::nextInTable);
  s->next = hash_tablePinned[s->bucket];
  hash_tablePinned[s->bucket] = s;
  s->namesake = false;
  for (symbol* o = s->next; o; o = o->next)
    if (std::strcmp(o->name, s->name) == 0) o->namesake = s->namesake = true;
}

void symbol::toChainFront(symbol* s) {
  unchain(hash_tablePinned[s->bucket], s, &symbol::next);
  s->next = hash_tablePinned[s->bucket];
  hash_tablePinned[s->bucket] = s;
}

void symbol::unpin(symbol* s) {
  if (--s->pins > 0) return;
  unchain(hash_tablePinned[s->bucket], s, &symbol::next);
  if (!s->inUserTable()) {
    delete s;
    return;
  }
  s->next = hash_tableUser[s->bucket];
  hash_tableUser[s->bucket] = s;
  s->nextInTable = userTableList;
  userTableList = s;
}

void symbol::init_hash_tableSystem() {
  tablesChanged();
  std::memset(hash_tableSystem, 0, sizeof(hash_tableSystem));
  aliasedSystemSymbols().clear();
}

void symbol::noteAliases(const value* args, int32_t argc) {
  for (int32_t i = 1; i <= argc; ++i) {
    symbol* s = args[i].var;
    if (!s || s->inUserTable() || s->real_symbol == s) continue;
    std::vector<symbol*>& aliased = aliasedSystemSymbols();
    if (std::find(aliased.begin(), aliased.end(), s) == aliased.end()) aliased.push_back(s);
  }
}

void symbol::delete_hash_tableUser() {
  // An alias from a system symbol to a user variable would outlive its target.
  std::vector<symbol*>& aliased = aliasedSystemSymbols();
  if (!aliased.empty()) {
    for (symbol* s : aliased)
      if (s->real_symbol != s && s->real_symbol->inUserTable()) s->real_symbol = s;
    aliased.erase(std::remove_if(aliased.begin(), aliased.end(), [](symbol* s) { return s->real_symbol == s; }),
                  aliased.end());
  }
  // The pinned symbols drop out by the count alone.
  for (symbol* s = userTableList; s;) {
    symbol* next = s->nextInTable;
    hash_tableUser[s->bucket] = nullptr;
    delete s;
    s = next;
  }
  userTableList = nullptr;
  ++emptyings_;
  ++userGeneration_;
}

void symbol::delete_hash_tableSystem() {
  tablesChanged();
  // User variables aliased to a system symbol must not keep pointing at it.
  auto unalias = [](symbol* s) {
    if (s->real_symbol != s && !s->real_symbol->inUserTable()) s->real_symbol = s;
  };
  for (symbol* s = userTableList; s; s = s->nextInTable) unalias(s);
  for (symbol* chain : hash_tablePinned)
    for (symbol* s = chain; s; s = s->next)
      if (s->inUserTable()) unalias(s);
  for (symbol*& chain : hash_tableSystem) {
    for (symbol* s = chain; s;) {
      symbol* next = s->next;
      delete s;
      s = next;
    }
    chain = nullptr;
  }
  aliasedSystemSymbols().clear();
}
