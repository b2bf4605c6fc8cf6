// The scene file: JSON holding the timing, the objects with their channels and the
// plug-in instances with their control data (see "Scene files" in the README).
#pragma once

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

// `warnings`, when given, receives what the file holds that is used but probably not
// meant (a readable form that disagrees with the bytes beside it).
Scene ParseScene(const nlohmann::json& json, std::vector<std::string>* warnings = nullptr);
Scene ParseSceneText(std::string_view text, std::vector<std::string>* warnings = nullptr);
Scene LoadSceneFile(const std::string& path, std::vector<std::string>* warnings = nullptr);

nlohmann::json SceneToJson(const Scene& scene);
std::string SceneToText(const Scene& scene);
void SaveSceneFile(const Scene& scene, const std::string& path);

}  // namespace host
