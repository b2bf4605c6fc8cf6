// The Functions menu's table: pairs of (menu label, template text) in groups, each
// group closed by a pair of empty strings. A row's menu id is the base id plus the
// row number, closing rows counted.
#pragma once

#include <cstddef>

struct FunctionTemplate {
  const char* label;
  const char* text;
};

extern const FunctionTemplate functions[];
extern const size_t kFunctionRows;
