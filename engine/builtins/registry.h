// Registration of the built-in functions in the system symbol table.
#pragma once

#include <span>

#include "engine/builtins/builtin_entry.h"

// Enters every built-in function into the system symbol table. Called by
// initSystemVars after the statements and before the constants.
void registerBuiltinFunctions();

// The built-in functions registerBuiltinFunctions enters, in its order.
std::span<const BuiltinEntry> builtinFunctionEntries();
