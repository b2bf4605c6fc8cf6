// The built-in reference page the README links to (docs/builtins.md), written from
// the reference table beside the registry.
#pragma once

#include <string>

std::string BuiltinReferencePage();
