// kvhost's list of the language's function names, with which it compares a mistyped
// call, holds what the engine's reference holds.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/builtins/builtin_reference.h"
#include "host/language_names.h"

namespace {

TEST(LanguageNames, KvhostKnowsEveryBuiltInTheEngineHas) {
  std::set<std::string> engine;
  for (const BuiltinReference& entry : builtinReference()) engine.insert(entry.name);
  for (const char* statement : {"if", "else", "while", "for"}) engine.erase(statement);
  const auto names = host::BuiltinFunctionNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), engine);
}

}  // namespace
