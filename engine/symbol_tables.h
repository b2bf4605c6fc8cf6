// The module's two symbol tables: the system table (built-in functions, statements,
// constants; from module set-up to the last instance's finish) and the user table
// (the expression's variables; emptied before every interpreted frame).
#pragma once

#include "engine/symbol.h"

// Builds the system table: statements, built-in functions, constants.
void initSystemVars();
// Empties the user table without freeing anything (module set-up).
void initUserVars();
// Destroys every symbol of the system table.
void freeSystemVars();
// Destroys every symbol of the user table (before every interpreted frame). System
// symbols aliased to a user variable are pointed back at themselves first.
void freeUserVars();

// The symbol a name stands for: the user table first, then the system table, through
// the found symbol's real_symbol; null when neither table holds the name.
symbol* lookupSymbol(const char* name);
// The symbol a look-up of the name meets first, before its aliases are followed:
// lookupSymbol is its real_symbol.
symbol* findSymbolEntry(const char* name);
// findSymbolEntry for the `length` characters of `text`, whose name falls in `bucket`:
// the scanner keeps both for a name it read before.
symbol* findSymbolEntryAt(uint32_t bucket, const char* text, size_t length);
// The symbol of that name in one table only (not followed through aliases); null when none.
symbol* findUserSymbol(const char* name);
symbol* findSystemSymbol(const char* name);

// Registers a built-in: a new system symbol of that form and handler, in front of any
// of the same name.
template <class F>
symbol* registerSystemFunction(t_symbol form, const char* name, F handler) {
  symbol* s = symbol::addSystem(form, name);
  s->setFunction(handler);
  return s;
}
