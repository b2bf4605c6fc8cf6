// A named entry of the system or the user symbol table: built-in functions,
// statements and constants, the expression's variables and bound channel variables.
#pragma once

#include <cstdint>

#include "records/host_records.h"
#include "records/calculator_data.h"
#include "records/kv_types.h"
#include "engine/value.h"

struct ChannelRec;
class calcDataRec;

// The form of a symbol, one byte: how the evaluator uses it.
enum t_symbol : uint8_t {
  symbol_NONE = 0,              // fresh, before its form is set; cannot be called
  symbol_VARIABLE = 1,          // user variables, per-frame variables, constants
  symbol_FFUNC1 = 2,            // double f(double)
  symbol_FFUNC2 = 3,            // double f(double, double)
  symbol_FFUNC3 = 4,            // double f(double, double, double)
  symbol_STRUCTFUNC = 5,        // statement: bool f(char* buf, uint32_t* pos, calcDataRec*)
  symbol_INDEXEDVARIABLE = 6,   // channel variable; func is IndexedVariableCallback
  symbol_VVFUNC1 = 7,           // DCoordinate f(DCoordinate)
  symbol_VVFUNC2 = 8,           // DCoordinate f(DCoordinate, DCoordinate)
  symbol_FVFUNC1 = 9,           // double f(DCoordinate)
  symbol_FVFUNC2 = 10,          // double f(DCoordinate, DCoordinate)
  symbol_FVFUNC3 = 11,          // double f(DCoordinate, DCoordinate, DCoordinate)
  symbol_VFFUNC3 = 12,          // DCoordinate f(double, double, double)
  symbol_V4FFUNC4 = 13,         // DCoordinate4 f(double, double, double, double)
  symbol_FUNCTION = 14,         // bool f(value* args, int32_t argc, calcDataRec*)
  symbol_void_func_void = 15,   // no symbol has it; calling it is an invalid call
};

// Handler types of the calling forms. Arguments and results by value.
using FFunc1 = double (*)(double);
using FFunc2 = double (*)(double, double);
using FFunc3 = double (*)(double, double, double);
// A statement: works on the text from *pos (just past its name), advances *pos past
// the statement; false after reporting an error.
using StructFunc = bool (*)(char* buf, uint32_t* pos, calcDataRec* data);
using VVFunc1 = DCoordinate (*)(DCoordinate);
using VVFunc2 = DCoordinate (*)(DCoordinate, DCoordinate);
using FVFunc1 = double (*)(DCoordinate);
using FVFunc2 = double (*)(DCoordinate, DCoordinate);
using FVFunc3 = double (*)(DCoordinate, DCoordinate, DCoordinate);
using VFFunc3 = DCoordinate (*)(double, double, double);
using V4FFunc4 = DCoordinate4 (*)(double, double, double, double);
// args[0] is the call's own stack slot and receives the result; args[1..argc] are the
// arguments in text order. The handler checks kinds and count itself and takes error
// spans from the arguments' pos and posEnd; false after reporting an error.
using FunctionHandler = bool (*)(value* args, int32_t argc, calcDataRec* data);

constexpr int kHashTableSize = 1013;
constexpr int kMaxNameLength = 127;

class symbol {
 public:
  char name[129];
  symbol* next;          // next symbol of the same hash chain
  value val;             // its var is always null
  void* func;            // handler of a function or statement; IndexedVariableCallback
  bool changed;          // the expression assigned to it
  char* reference;       // channel variable: the instance's host reference
  ChannelRec* channelRec;  // channel variable: the source record; null otherwise
  char* object;          // channel variable: the host object handle
  int32_t channelType;   // channel variable: the channel data type code
  t_symbol tag;
  HostProcPtr hostproc;  // channel variable: the host callback
  symbol* real_symbol;   // what a lookup of this name yields (itself, or an alias target)
  uint64_t presentIn;    // the emptying of the user table it was put in after (0: never)
  symbol* nextInTable;   // every unpinned symbol of the user table, newest first
  int32_t pins;          // pass bindings holding it: emptying the table takes it out, never deletes it
  bool namesake;         // held, and so is another symbol of its name (two bindings)
  uint32_t bucket;       // of its name in a hash table, computed once

  static symbol* hash_tableSystem[kHashTableSize];
  // The user table's unpinned symbols: deleted when it is emptied.
  static symbol* hash_tableUser[kHashTableSize];
  // The user table's pinned symbols, chained through `next` like the others: they stay
  // chained for as long as a binding holds them, and count as in the table only while
  // put in since the last emptying, so that emptying costs nothing for them.
  static symbol* hash_tablePinned[kHashTableSize];
  // Every unpinned user symbol, newest first, so that emptying the table visits only those.
  static symbol* userTableList;

  symbol();
  symbol(const symbol&) = delete;
  symbol& operator=(const symbol&) = delete;
  ~symbol() = default;

  // Symbols come from a free list: the user table is emptied and refilled every frame,
  // and that must not cost heap allocations.
  static void* operator new(size_t size);
  static void operator delete(void* p) noexcept;

  value* GetValue() { return &val; }
  void* GetFunction() const { return func; }
  void SetChanged(bool c) { changed = c; }
  bool isINDEXEDVARIABLE() const { return tag == symbol_INDEXEDVARIABLE; }
  // Lives in the user table (an unpinned one dies when the table is emptied).
  bool inUserTable() const { return presentIn == emptyings_; }

  // Stores a handler of any of the function forms in func.
  template <class F>
  void setFunction(F f) {
    func = reinterpret_cast<void*>(f);
  }
  template <class F>
  F function() const {
    return reinterpret_cast<F>(func);
  }

  // The user symbol of that name, created (with that form, empty) when missing.
  static symbol* addUser(t_symbol form, const char* name);
  // A new system symbol, in front of any of the same name.
  static symbol* addSystem(t_symbol form, const char* name);
  // ELF hash of a name; the bucket is the hash modulo 1013.
  static uint32_t string_hash_function(const char* name);

  // Counts the emptyings of the user table: a symbol found there is valid only while
  // the count stays the same.
  static uint64_t userTableGeneration() { return userGeneration_; }
  // Counts the changes that may make a name stand for another symbol: the system table
  // rebuilt, a pass's sources bound or released, a channel linked. Each also counts as
  // an emptying of the user table.
  static uint64_t lookupGeneration() { return lookupGeneration_; }
  static void tablesChanged();
  // Puts a pinned symbol that is out of the table back into it as a fresh symbol of
  // `form`: no value, no handler, not aliased. Every bound symbol comes back on every
  // frame, so this is inline.
  static void reinsertUser(symbol* s, t_symbol form) {
    if (s->inUserTable()) {
      // Still in the table as it is; but put back last, it hides any other of its name.
      if (s->namesake) toChainFront(s);
      return;
    }
    s->func = nullptr;
    s->changed = false;
    s->reference = nullptr;
    s->channelRec = nullptr;
    s->object = nullptr;
    s->channelType = 0;
    s->tag = form;
    s->hostproc = nullptr;
    s->real_symbol = s;
    // No value: what a new symbol's is, down to the string and the components that a
    // value of another kind may read.
    s->val.clear();
    s->val.pos = s->val.posEnd = 0;
    s->val.floatval = {0, 0, 0};
    s->val.floatval_a = 0;
    s->val.string[0] = 0;
    s->val.dataSize = 0;
    s->val.dataTag = 0;
    s->val.memSize = 0;
    relinkUser(s);
  }
  // Puts a symbol that is out of the table back into it as it is. Only for a pinned
  // symbol that nothing changed since its binding stored it: it then holds what
  // reinsertUser and that binding would leave, but for the value the binding stores.
  static void relinkUser(symbol* s) {
    s->presentIn = emptyings_;
    // The one put back last hides any other of its name, as a newer symbol would.
    if (s->namesake) toChainFront(s);
  }
  // relinkUser for a pinned symbol that is already the first of its name among the
  // pinned ones put back since the last emptying.
  static void putBack(symbol* s) { s->presentIn = emptyings_; }
  // A binding's hold on a user symbol: the first one moves it among the pinned.
  static void pin(symbol* s);
  // Drops one binding's hold; the last one deletes a symbol that is out of the table,
  // and leaves one in the table to the table.
  static void unpin(symbol* s);
  // The user symbol named as `named` tells, in the bucket: a pinned one first, as the
  // one put back in last; null when none.
  template <class Named>
  static symbol* findUserAt(uint32_t bucket, Named named) {
    for (symbol* s = hash_tablePinned[bucket]; s; s = s->next)
      if (s->presentIn == emptyings_ && named(s)) return s;
    for (symbol* s = hash_tableUser[bucket]; s; s = s->next)
      if (named(s)) return s;
    return nullptr;
  }

  static void init_hash_tableUser();
  static void init_hash_tableSystem();
  static void delete_hash_tableUser();
  static void delete_hash_tableSystem();

  // After a built-in ran with these argument slots: a system symbol among them that now
  // aliases a user variable is remembered, so that emptying the user table can point it
  // back at itself.
  static void noteAliases(const value* args, int32_t argc);

 private:
  static uint64_t userGeneration_;
  static uint64_t lookupGeneration_;
  static uint64_t emptyings_;  // of the user table

  static void toChainFront(symbol* s);
};
