/*
 * Runs one fuzz round on raw bytes: they are parsed as scene JSON and then as a scene, and a
 * SceneFileError counts as a proper refusal. Any other exception is a fault. A scene that reads is
 * saved twice, once in its own order and once in the order of the document it came from. ReadsBack
 * checks each saved text, returning an empty string when it parses to an equal scene and saves
 * again to the same bytes.
 */
#include "tests/host/scene_text_fuzz.h"

#include <exception>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/scene_file.h"
#include "host/scene_json_parse.h"

namespace {

// A saved text read back: the same scene, and the same text when saved again the same way.
std::string ReadsBack(const host::Scene& scene, const std::string& saved, const nlohmann::ordered_json* original) {
  try {
    const host::Scene again = host::ParseSceneText(saved);
    if (!(again == scene)) return "the saved text reads back as another scene";
    // The same ordering document is passed again, so a correct save reproduces the saved text byte
    // for byte.
    if (host::SceneToText(again, original) != saved) return "the saved text saves again otherwise";
  } catch (const host::SceneFileError& e) {
    return std::string("the saved text is refused: ") + e.what();
  }
  return {};
}

}  // namespace

SceneRound FuzzSceneTextOnce(const uint8_t* data, size_t size) {
  SceneRound round;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  host::Scene scene;
  nlohmann::ordered_json document;
  try {
    document = host::ParseSceneJson(text);
    scene = host::ParseScene(document);
  } catch (const host::SceneFileError&) {
    // A refused input leaves read false and fault empty, which is not a failure.
    return round;
  } catch (const std::exception& e) {
    round.fault = std::string("the reader threw other than a scene file error: ") + e.what();
    return round;
  }
  round.read = true;
  try {
    round.fault = ReadsBack(scene, host::SceneToText(scene), nullptr);
    // The second check runs only if the first passed, so fault reports the first rule broken.
    if (round.fault.empty()) round.fault = ReadsBack(scene, host::SceneToText(scene, &document), &document);
  } catch (const std::exception& e) {
    round.fault = std::string("a scene read cannot be saved: ") + e.what();
  }
  return round;
}
