// The table the plug-in hands its editor module: every function the module may call is
// there. A slot left out of the table's initialiser is null, and the module would call
// through it only when the user reaches that command.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "core/editor_link/editor_boundary.h"
#include "core/commands/editor_module.h"

namespace {

using Function = void (*)();

TEST(EditorTable, ThePlugInFillsEverySlotAndGivesItsOwnSize) {
  const KvPluginTable& table = PluginTableForEditor();
  EXPECT_EQ(table.size, sizeof(KvPluginTable));
  // After its size the table holds function pointers only.
  constexpr size_t first = offsetof(KvPluginTable, debugLine);
  static_assert((sizeof(KvPluginTable) - first) % sizeof(Function) == 0);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&table);
  for (size_t at = first; at < sizeof(KvPluginTable); at += sizeof(Function)) {
    Function slot;
    std::memcpy(&slot, bytes + at, sizeof slot);
    EXPECT_NE(slot, nullptr) << "the slot at byte " << at;
  }
}

}  // namespace
