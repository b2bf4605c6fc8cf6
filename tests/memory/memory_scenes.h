// The scenes and folders of the out-of-memory tests.
#pragma once

#include <algorithm>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/host/one_channel_scene.h"

namespace memory_test {

// "Obj.value = frame;" over `frames` frames, and `objects` more objects each with a
// channel holding a few frame values: a long run, or a large file to read.
inline std::string SceneText(int frames, int objects) {
  nlohmann::json scene = host_test::OneChannelScene("Obj.value = frame;", frames);
  for (int i = 0; i < objects; ++i) {
    nlohmann::json frameValues = nlohmann::json::array();
    for (int f = 0; f < 5; ++f) frameValues.push_back({{"frame", f}, {"value", f * 0.5}});
    scene["objects"].push_back(
        {{"id", 10 + i},
         {"name", "Extra " + std::to_string(i)},
         {"type", "GRUP"},
         {"channels", nlohmann::json::array({{{"number", 300}, {"type", "REAL"}, {"frames", frameValues}}})}});
  }
  return scene.dump(1);
}

// The lengths of the paths a run holds move the allocation where memory runs out, so
// the tests run from folders of several: a folder inside `base` whose path, with
// "/scene.json" after it, has about `length` characters (`base` itself for 0, which the
// tests use for a scene named relative to its working folder).
inline std::string FolderOfLength(const std::string& base, size_t length) {
  std::string folder = base;
  const size_t tail = std::string("/scene.json").size();
  while (length > 0 && folder.size() + tail + 2 <= length) {
    const size_t room = length - folder.size() - tail - 1;  // for the name after "/"
    folder += "/" + std::string(std::min<size_t>(60, room), 'd');
  }
  return folder;
}

// The tests' names for the path lengths of FolderOfLength: "Relative" for 0, else
// "Path" and the length.
inline std::string PathLengthName(const ::testing::TestParamInfo<size_t>& info) {
  return info.param == 0 ? std::string("Relative") : "Path" + std::to_string(info.param);
}

}  // namespace memory_test
