// The scene file: JSON holding the timing, the objects with their channels and the
// plug-in instances with their control data (see "Scene files" in the README).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/scene.h"

namespace host {

// A scene file that cannot be used; the message names the file and the faulty field.
class SceneFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest scene file kvhost reads.
constexpr uint64_t kMaxSceneFile = uint64_t(64) << 20;

// `warnings`, when given, receives what the file holds that is used but probably not
// meant (a readable form that disagrees with the bytes beside it).
Scene ParseScene(const nlohmann::ordered_json& json, std::vector<std::string>* warnings = nullptr);
// Text with a key given twice in one object is refused.
Scene ParseSceneText(std::string_view text, std::vector<std::string>* warnings = nullptr);
// Only a regular file of at most kMaxSceneFile bytes is read. `document`, when given,
// gets the file as read, for a save that keeps the user's order.
Scene LoadSceneFile(const std::string& path, nlohmann::ordered_json* document = nullptr,
                    std::vector<std::string>* warnings = nullptr);

nlohmann::ordered_json SceneToJson(const Scene& scene);
// Keys follow their order in `original` where it is given.
std::string SceneToText(const Scene& scene, const nlohmann::ordered_json* original = nullptr);
// Replaces the file whole, never in place: a failed save leaves it as it was. A link at
// path is written through; the file keeps its mode, owner and group. Files an
// interrupted save of the same scene left are removed; `warnings`, when given, names
// those that cannot be.
void SaveSceneFile(const Scene& scene, const std::string& path, const nlohmann::ordered_json* original = nullptr,
                   std::vector<std::string>* warnings = nullptr);

}  // namespace host
