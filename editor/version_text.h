// The version the editor shows, on its status line and in the About picture; kept
// here only, so that the two cannot differ.
#pragma once

#include <string>

constexpr const char kKelvaneVersion[] = "2.0.1";

// What the status line says when it has nothing else to tell.
inline std::string StatusLineText() { return std::string("KELVANE V") + kKelvaneVersion; }
