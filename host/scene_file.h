// The scene file: JSON holding the timing, the objects with their channels and the
// plug-in instances with their control data (see "Scene files" in the README).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/scene.h"

namespace host {

// A scene file that cannot be used; the message names the file and the faulty field.
class SceneFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Scene ParseScene(const nlohmann::json& json);
Scene ParseSceneText(std::string_view text);
Scene LoadSceneFile(const std::string& path);

nlohmann::json SceneToJson(const Scene& scene);
std::string SceneToText(const Scene& scene);
void SaveSceneFile(const Scene& scene, const std::string& path);

}  // namespace host
