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
#include "platform/files.h"

namespace host {

// A scene file that cannot be used; the message names the file and the faulty field.
class SceneFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest scene file kvhost reads, and so the largest it writes.
constexpr uint64_t kMaxSceneFile = uint64_t(64) << 20;

// `warnings`, when given, receives what the file holds that is used but probably not
// meant (a readable form that disagrees with the bytes beside it).
Scene ParseScene(const nlohmann::ordered_json& json, std::vector<std::string>* warnings = nullptr);
// Text with a key given twice in one object is refused.
Scene ParseSceneText(std::string_view text, std::vector<std::string>* warnings = nullptr);
// Only a regular file of at most kMaxSceneFile bytes is read. `document`, when given,
// gets the file as read, for a save that keeps the user's order; `stamp` the state of
// the file it was read from, for a save that must not write over a later one.
Scene LoadSceneFile(const std::string& path, nlohmann::ordered_json* document = nullptr,
                    std::vector<std::string>* warnings = nullptr, platform::FileStamp* stamp = nullptr);

nlohmann::ordered_json SceneToJson(const Scene& scene);
// Keys follow their order in `original` where it is given.
std::string SceneToText(const Scene& scene, const nlohmann::ordered_json* original = nullptr);
// Replaces the file whole, never in place: a failed save leaves it as it was. A link at
// path is written through; the file keeps its mode, owner and group. Files an
// interrupted save of the same scene left are removed; `warnings`, when given, names
// those that cannot be. Refused, the file left as it is: a scene whose text would be
// larger than kMaxSceneFile, and, where `readAs` is given, a file that is no longer
// the one read (written, replaced or removed since). A signal that ends the program
// during the save leaves no fresh file behind.
void SaveSceneFile(const Scene& scene, const std::string& path, const nlohmann::ordered_json* original = nullptr,
                   std::vector<std::string>* warnings = nullptr, const platform::FileStamp* readAs = nullptr);

}  // namespace host
