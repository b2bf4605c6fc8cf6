// The name tables of the text gate: what the language and compiled code offer, and
// what a text may never name because C++ or the generated code gives it a meaning of
// its own.
#pragma once

#include <string_view>

namespace gate_names {

// "if", "else", "for", "while", "true", "false".
bool IsLanguageWord(std::string_view name);
// The built-in functions the run-time of compiled code defines.
bool IsCompiledBuiltin(std::string_view name);
// The language's named constants.
bool IsConstant(std::string_view name);
// frame, fps, time, childgroups, iscamera, isanimator.
bool IsFrameVariable(std::string_view name);
// C++ keywords and alternative tokens.
bool IsCppKeyword(std::string_view name);
// The run-time's private spellings: "kv" followed by a capital or "_" (kvU_x, kvL,
// kvF_sin, ...); no C or C++ entity of the package headers starts like that.
bool IsPrivateSpelling(std::string_view name);
// Names of the generated code and the package headers: its entry and record, the
// run-time's namespaces, types and helpers, "std", every private spelling, and every
// macro of the headers.
bool IsGeneratedName(std::string_view name);

}  // namespace gate_names
