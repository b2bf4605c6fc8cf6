// The check an expression text passes before it is built into native code: C++ must
// read it as the language does, and it may name nothing but the expression's own
// variables, the built-ins compiled code offers and its sources. Whatever it refuses
// runs interpreted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A source as the text may name it: its variable name (without a one-letter member)
// and whether compiled code holds its values (numbers, vectors, colours).
struct GateSource {
  std::string name;
  bool held = true;
  bool isString = false;  // a string channel
};

// Why a text is not built; the first entries are refusals, kPassed ends the list.
enum class GateRefusal : uint8_t {
  kAfterNul,
  kBackslash,
  kHash,
  kForeignByte,
  kTrigraph,
  kCppTokenRun,
  kForeignToken,
  kDollarName,
  kGluedLiteral,
  kStringOutsideConsole,
  kStringType,
  kCppKeyword,
  kReservedName,
  kGeneratedName,
  kUndeclaredName,
  kStringChannel,
  kUnheldChannel,
  kBadMember,
  kUnbalanced,
  kLambda,
  kPassed,
};

struct GateVerdict {
  GateRefusal refusal = GateRefusal::kPassed;
  std::string subject;  // the name or token concerned; empty when the reason needs none
  uint32_t line = 0;    // counted from 1
  bool passed() const { return refusal == GateRefusal::kPassed; }
  // "a backslash at line 2", "string channel Ball.label at line 1", ...
  std::string reason() const;
};

// Reads text[0, size) once. Bytes after the first NUL must all be NUL.
GateVerdict GateExpressionText(const char* text, uint32_t size, const std::vector<GateSource>& sources);
