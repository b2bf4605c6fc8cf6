// The substitute host's scene with one instance whose editor is taken as open: the
// window-free editor functions work on the permanent record copy, as the window's
// handlers do.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/commands/editor_module.h"
#include "core/control_data/plugin_data.h"
#include "core/editor_link/source_buffer.h"
#include "editor/plugin_table.h"
#include "tests/scene/scene_fixture.h"

namespace editor_logic_test {

class EditorLogicTest : public scene_test::SceneTest {
 protected:
  // The editor linked beside the core reaches it through the table the plug-in hands
  // its module.
  EditorLogicTest() { UsePluginTable(&PluginTableForEditor()); }
  // Starts the scene and marks the editor open, as the window's construction does.
  void Open(const std::string& text = "", const std::vector<scene_test::SourceSpec>& sources = {}) {
    Start(text, sources);
    Data()->DoInterface = 1;
  }
  void TearDown() override {
    if (host_ && !host_->instances().empty()) Data()->DoInterface = 0;
    SceneTest::TearDown();
  }
  PluginInfoRec* Permanent() { return Data()->permanentInfo; }

  // Buffers sources as the interface command does when the editor opens.
  void Buffer(const std::vector<std::string>& names, int32_t channel = scene_test::kValueChannel) {
    for (const std::string& name : names) {
      ChannelRec rec{};
      rec.variablename[0] = static_cast<unsigned char>(name.size());
      std::copy(name.begin(), name.end(), rec.variablename + 1);
      rec.chanID.channelnum = channel;
      wxAddChannel(Permanent(), rec);
    }
  }
  std::vector<std::string> BufferedNames() {
    std::vector<std::string> out;
    for (int i = 0; i < Data()->_countsources; ++i) out.push_back(scene_test::Text(Data()->sources[i].variablename));
    return out;
  }
  bool Logged(const std::string& line) {
    const auto& lines = host_->debugLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

}  // namespace editor_logic_test
