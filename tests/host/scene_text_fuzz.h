// One round of the scene-reader fuzz target: the input is the text of a scene file.
// Whatever it is, the reader answers with a scene or with SceneFileError; and a scene
// it reads, once saved (in its own order and in the order of the text it came from),
// reads back as the same scene and saves to the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct SceneRound {
  bool read = false;
  // Empty, or how the round broke the rule.
  std::string fault;
};

SceneRound FuzzSceneTextOnce(const uint8_t* data, size_t size);
