// One entry of the built-in registry: a name, its calling form, how many arguments
// it takes and its handler. What a built-in means to the user lives beside it, in
// builtin_reference.h, keyed by the same name.
#pragma once

#include <cstdint>
#include <span>

#include "engine/symbol.h"

// From `least` to `most` arguments; `most` kUnlimited for any number. A statement
// (if, else, for, while) reads its parts itself and has no argument count.
struct ArgumentCount {
  static constexpr int8_t kUnlimited = -1;
  static constexpr int8_t kStatement = -2;
  int8_t least;
  int8_t most;
  friend constexpr bool operator==(ArgumentCount, ArgumentCount) = default;
};

constexpr ArgumentCount Exactly(int8_t n) { return {n, n}; }
constexpr ArgumentCount Between(int8_t least, int8_t most) { return {least, most}; }
constexpr ArgumentCount AtLeast(int8_t least) { return {least, ArgumentCount::kUnlimited}; }
constexpr ArgumentCount kStatementParts{ArgumentCount::kStatement, ArgumentCount::kStatement};

// The handler as the form calls it: the form says which member holds it.
union BuiltinHandler {
  FFunc1 f1;
  FFunc2 f2;
  FFunc3 f3;
  FVFunc1 fv1;
  FVFunc2 fv2;
  FVFunc3 fv3;
  VVFunc1 vv1;
  VVFunc2 vv2;
  VFFunc3 vf3;
  V4FFunc4 v4f4;
  FunctionHandler function;
  StructFunc statement;
};

struct BuiltinEntry {
  const char* name;
  t_symbol form;
  ArgumentCount arguments;
  BuiltinHandler handler;
};

// Entries whose form follows from the handler's type, so that a handler of the wrong
// shape fails to compile instead of being called through the wrong signature. The
// fixed forms take as many arguments as their handler; a symbol_FUNCTION handler
// checks its count itself and says here what that count is.
constexpr BuiltinEntry Builtin(const char* name, FFunc1 h) { return {name, symbol_FFUNC1, Exactly(1), {.f1 = h}}; }
constexpr BuiltinEntry Builtin(const char* name, FFunc2 h) { return {name, symbol_FFUNC2, Exactly(2), {.f2 = h}}; }
constexpr BuiltinEntry Builtin(const char* name, FFunc3 h) { return {name, symbol_FFUNC3, Exactly(3), {.f3 = h}}; }
constexpr BuiltinEntry Builtin(const char* name, FVFunc1 h) { return {name, symbol_FVFUNC1, Exactly(1), {.fv1 = h}}; }
constexpr BuiltinEntry Builtin(const char* name, FVFunc2 h) { return {name, symbol_FVFUNC2, Exactly(2), {.fv2 = h}}; }
constexpr BuiltinEntry Builtin(const char* name, FVFunc3 h) { return {name, symbol_FVFUNC3, Exactly(3), {.fv3 = h}}; }
constexpr BuiltinEntry Builtin(const char* name, VVFunc1 h) { return {name, symbol_VVFUNC1, Exactly(1), {.vv1 = h}}; }
constexpr BuiltinEntry Builtin(const char* name, VVFunc2 h) { return {name, symbol_VVFUNC2, Exactly(2), {.vv2 = h}}; }
constexpr BuiltinEntry Builtin(const char* name, VFFunc3 h) { return {name, symbol_VFFUNC3, Exactly(3), {.vf3 = h}}; }
constexpr BuiltinEntry Builtin(const char* name, V4FFunc4 h) { return {name, symbol_V4FFUNC4, Exactly(4), {.v4f4 = h}}; }
constexpr BuiltinEntry Builtin(const char* name, FunctionHandler h, ArgumentCount n) {
  return {name, symbol_FUNCTION, n, {.function = h}};
}
constexpr BuiltinEntry Builtin(const char* name, StructFunc h) {
  return {name, symbol_STRUCTFUNC, kStatementParts, {.statement = h}};
}

// Enters the entries into the system symbol table, in order.
void registerBuiltinEntries(std::span<const BuiltinEntry> entries);
