// Registration of the built-in functions in the system symbol table.
#pragma once

// Enters every built-in function into the system symbol table. Called by
// initSystemVars after the statements and before the constants.
void registerBuiltinFunctions();
