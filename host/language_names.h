// The names the expression language gives every expression, as a user writes them:
// what a mistyped name is compared with before kvhost says "did you mean".
#pragma once

#include <span>
#include <string>

namespace host {

// Built-in functions, object-creating ones and the set-up pair included.
std::span<const std::string> BuiltinFunctionNames();

// Constants and the variables every frame gives (frame, time, fps, ...).
std::span<const std::string> GivenValueNames();

}  // namespace host
