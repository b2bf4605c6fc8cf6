// The one table of what compiled code offers, held to the interpreter: every built-in
// of the registry and of the reference is either in compiled code's table or listed
// as running only interpreted, every row names a real built-in, the constants have
// the interpreter's values to the bit, and the gate answers from the same table.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <string>

#include "engine/builtins/builtin_reference.h"
#include "engine/builtins/registry.h"
#include "engine/gate_names.h"
#include "engine/runtime_names.h"
#include "engine/symbol_tables.h"

namespace {

std::set<std::string> CompiledNames() {
  std::set<std::string> names;
  for (const runtime_names::Function& f : runtime_names::kFunctions) names.insert(f.name);
  return names;
}
std::set<std::string> InterpreterOnlyNames() { return {std::begin(runtime_names::kInterpreterOnly), std::end(runtime_names::kInterpreterOnly)}; }

TEST(RuntimeNames, EveryBuiltInIsCompiledOrRunsOnlyInterpreted) {
  const std::set<std::string> compiled = CompiledNames(), interpreted = InterpreterOnlyNames();
  std::set<std::string> known;
  for (const BuiltinEntry& e : builtinFunctionEntries()) known.insert(e.name);
  for (const BuiltinReference& r : builtinReference()) known.insert(r.name);
  for (const char* statement : {"if", "else", "for", "while"}) known.erase(statement);
  for (const std::string& name : known) {
    EXPECT_TRUE(compiled.count(name) + interpreted.count(name) == 1) << name << " is in neither list or in both";
  }
  for (const std::string& name : compiled) EXPECT_TRUE(known.count(name)) << name << " is no built-in";
  for (const std::string& name : interpreted) EXPECT_TRUE(known.count(name)) << name << " is no built-in";
  for (const std::string& name : compiled) EXPECT_TRUE(gate_names::IsCompiledBuiltin(name)) << name;
  for (const std::string& name : interpreted) EXPECT_FALSE(gate_names::IsCompiledBuiltin(name)) << name;
}

TEST(RuntimeNames, TheConstantsAreTheInterpretersToTheBit) {
  symbol::delete_hash_tableSystem();
  symbol::init_hash_tableSystem();
  initSystemVars();
  size_t systemConstants = 0;
  for (const runtime_names::Constant& c : runtime_names::kConstants) {
    const symbol* s = findSystemSymbol(c.name);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->tag, symbol_VARIABLE) << c.name;
    EXPECT_EQ(std::bit_cast<uint64_t>(s->val.getFloat()), std::bit_cast<uint64_t>(c.value)) << c.name;
    ++systemConstants;
  }
  // No system variable is missing from the table.
  size_t variables = 0;
  for (uint32_t bucket = 0; bucket < kHashTableSize; ++bucket)
    for (const symbol* s = symbol::hash_tableSystem[bucket]; s != nullptr; s = s->next)
      if (s->tag == symbol_VARIABLE) ++variables;
  EXPECT_EQ(variables, systemConstants);
  symbol::delete_hash_tableSystem();
}

TEST(RuntimeNames, ThePrivateSpellingsAreReservedByTheGate) {
  for (const char* name : {"kvU_x", "kvS_Ball", "kvF_sin", "kvC_pi", "kvV_frame", "kvL", "kvArgs", "kvT0_a"})
    EXPECT_TRUE(gate_names::IsGeneratedName(name)) << name;
  for (const char* name : {"kv", "kvalue", "kvx"}) EXPECT_FALSE(gate_names::IsPrivateSpelling(name)) << name;
}

}  // namespace
