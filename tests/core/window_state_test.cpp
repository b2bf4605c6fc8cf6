// The editor window's setters of the plugin data, as the editor module reaches them
// through the plug-in's table: they keep the data whole whatever the window hands in.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/commands/editor_module.h"
#include "core/control_data/plugin_data.h"

namespace {

// Clears every byte of the record, so each case starts from zeroed counts, texts and pointers.
std::unique_ptr<PluginDataRec> FreshData() {
  auto data = std::make_unique<PluginDataRec>();
  std::memset(data.get(), 0, sizeof(PluginDataRec));
  return data;
}

TEST(WindowState, TheSourceCountOnlyShrinks) {
  struct Case {
    uint16_t held, asked, expected;
  };
  // A larger request is ignored: with 3 held, asking for 4 keeps 3, and with 0 held even 65535
  // keeps 0.
  const Case cases[] = {{3, 2, 2}, {3, 0, 0}, {3, 3, 3}, {3, 4, 3}, {0, 65535, 0}};
  const KvPluginTable& table = PluginTableForEditor();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.held) + " held, " + std::to_string(c.asked) + " asked");
    auto data = FreshData();
    data->_countsources = c.held;
    table.setSourceCount(data.get(), c.asked);
    EXPECT_EQ(data->_countsources, c.expected);
  }
}

TEST(WindowState, TheLastErrorsExplanationIsCutToItsFieldAndEnded) {
  const KvPluginTable& table = PluginTableForEditor();
  auto data = FreshData();
  // Fills the field with 'x' first, so a missing terminator would show up as trailing x's.
  std::memset(data->lastCalculatorError.explanationString, 'x', sizeof data->lastCalculatorError.explanationString);
  const std::string longer(400, 'a');
  table.setLastError(data.get(), 35, longer.c_str());
  EXPECT_EQ(data->lastCalculatorError.ID, 35);
  const size_t field = sizeof data->lastCalculatorError.explanationString;
  // The 400-character text keeps only field minus one characters, which leaves room for the ending
  // zero.
  EXPECT_EQ(std::string(data->lastCalculatorError.explanationString), std::string(field - 1, 'a'));
  // A null explanation still sets the ID and leaves the text empty.
  table.setLastError(data.get(), 7, nullptr);
  EXPECT_EQ(data->lastCalculatorError.ID, 7);
  EXPECT_STREQ(data->lastCalculatorError.explanationString, "");
}

TEST(WindowState, NullDataIsLeftAlone) {
  const KvPluginTable& table = PluginTableForEditor();
  table.setWindowPlacement(nullptr, 1, 2, 3, 4);
  table.setSourceNameFilter(nullptr, nullptr);
  table.setSourceCount(nullptr, 0);
  table.setLastError(nullptr, 35, "x");
  table.setDisplayedObjects(nullptr, nullptr, 0);
  // The test passes as long as none of the calls crashes on null data.
  SUCCEED();
}

}  // namespace
