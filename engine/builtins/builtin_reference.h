// What each built-in means to the person writing an expression: its arguments in
// order, its result and one line on what it does. Kept apart from the registry,
// which holds only what the evaluator needs, and keyed by the same names; the README's
// reference page is written from it.
#pragma once

#include <span>

#include "engine/builtins/builtin_entry.h"

// `arguments` lists the arguments in order, separated by ", ": "[x]" may be left out,
// "x..." stands for any number of them (none included). A statement's entry shows its
// whole form instead, starting with its own name.
struct BuiltinReference {
  const char* name;
  const char* arguments;
  const char* result;
  const char* summary;
};

std::span<const BuiltinReference> builtinReference();

// How many arguments an entry's `arguments` list allows.
ArgumentCount ArgumentCountOf(const BuiltinReference& entry);
