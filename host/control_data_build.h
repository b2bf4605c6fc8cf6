// Control data bytes from the readable form a scene file holds for an instance: the
// keys DescribeControlData writes. A header field left out keeps the value of a fresh
// block; a custom channel or source record needs all of its fields.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "host/scene.h"

namespace host {

// The largest control data a scene file may hold.
inline constexpr uint64_t kMaxSceneControlData = 16u << 20;

// Throws SceneFileError naming `where` and the faulty field for an unknown key, a
// wrong type, a value out of its field's range, a name longer than its field, a text
// holding a NUL, or more records than the block can hold.
Bytes BuildControlData(const nlohmann::ordered_json& readable, const std::string& where);

}  // namespace host
