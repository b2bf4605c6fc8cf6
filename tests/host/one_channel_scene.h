// The smallest scene a run needs: one object "Obj" with a number channel "value"
// (200), and the plug-in's object "Kelvane" whose instance runs `expression` over
// `frames` frames, reading and writing that channel.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace host_test {

inline nlohmann::json OneChannelScene(const std::string& expression, int frames) {
  nlohmann::json scene = nlohmann::json::parse(R"({
    "version": 1,
    "timing": {"fps": 25, "frames": 4},
    "objects": [
      {"id": 2, "name": "Obj", "type": "GRUP",
       "channels": [{"number": 200, "name": "value", "type": "REAL", "value": 0}]},
      {"id": 1, "name": "Kelvane", "type": "PLUG",
       "instance": {"readable": {"sources": [{"variable": "Obj.value", "object": "Obj", "channel": 200}]}}}
    ]
  })");
  scene["timing"]["frames"] = frames;
  scene["objects"][1]["instance"]["readable"]["expression"] = expression;
  return scene;
}

}  // namespace host_test
