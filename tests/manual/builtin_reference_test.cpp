// The built-in reference beside the registry: the same names with the same argument
// counts, and the README's page written from it is current.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/generation/object_creation.h"
#include "engine/builtins/builtin_reference.h"
#include "engine/builtins/registry.h"
#include "engine/statements.h"
#include "manual/builtin_reference_page.h"

namespace {

// Shows a count as least..most, so least 1 and most 2 give "1..2".
std::string CountText(ArgumentCount n) { return std::to_string(n.least) + ".." + std::to_string(n.most); }

// Gathers the three registry tables into one map, so a name registered twice, even across two
// tables, fails. It then checks both ways that the reference describes exactly the registered
// names with the same counts.
TEST(BuiltinReference, ListsEveryRegisteredNameWithItsArgumentCount) {
  std::map<std::string, ArgumentCount> registered;
  for (const auto entries : {builtinFunctionEntries(), statementEntries(), objectCreationEntries()})
    for (const BuiltinEntry& e : entries) EXPECT_TRUE(registered.emplace(e.name, e.arguments).second) << e.name;
  std::map<std::string, ArgumentCount> described;
  for (const BuiltinReference& r : builtinReference())
    EXPECT_TRUE(described.emplace(r.name, ArgumentCountOf(r)).second) << r.name << " is described twice";

  for (const auto& [name, count] : registered) {
    const auto it = described.find(name);
    if (it == described.end()) {
      ADD_FAILURE() << name << " is registered but not in the reference";
      // A missing name has no count to compare.
      continue;
    }
    EXPECT_EQ(it->second, count) << name << ": the reference allows " << CountText(it->second)
                                 << " arguments, the registry " << CountText(count);
  }
  for (const auto& [name, count] : described)
    EXPECT_TRUE(registered.count(name)) << name << " is in the reference but not registered";
}

// Bracketed arguments are optional, and a trailing ... leaves no upper limit. Only the entry named
// if takes the statement form, so iffy with similar text counts one argument.
TEST(BuiltinReference, ArgumentListsCountAsTheyRead) {
  const struct {
    const char* name;
    const char* arguments;
    ArgumentCount expected;
  } cases[] = {
      {"f", "", Exactly(0)},
      {"f", "x", Exactly(1)},
      {"clamp", "min, max, x", Exactly(3)},
      {"coord", "position, [frame]", Between(1, 2)},
      {"min", "x, more...", AtLeast(1)},
      {"beep", "ignored...", AtLeast(0)},
      {"string", "[x], ignored...", AtLeast(0)},
      {"if", "if (condition) statement", kStatementParts},
      {"iffy", "if (x)", Exactly(1)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ArgumentCountOf({c.name, c.arguments, "", ""}), c.expected) << c.name << "(" << c.arguments << ")";
}

TEST(BuiltinReference, ThePageTheReadmeLinksIsCurrent) {
  // Found relative to this source file, two folders up, in docs.
  const auto page = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "docs" / "builtins.md";
  // Opened in binary mode, so line endings must match the generated page byte for byte.
  std::ifstream in(page, std::ios::binary);
  ASSERT_TRUE(in) << page;
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), BuiltinReferencePage()) << "run `make reference` to rewrite " << page;
}

}  // namespace
