// Reads the text of a scene file into a JSON document that keeps the order of its keys
// (a saved scene keeps the user's order) and refuses an object that names a key twice,
// which plain JSON readers settle silently by keeping one of the two.
#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace host {

// Lists and objects within one another: a real scene uses fewer than ten levels.
constexpr size_t kMaxSceneNesting = 256;

// Throws SceneFileError: "line 3, column 5: ..." for text that is no JSON, and
// "objects[0].channels[1]: \"value\" given twice" for a repeated key, and
// "objects[0]...: nested deeper than 256 levels" for text nested beyond kMaxSceneNesting.
nlohmann::ordered_json ParseSceneJson(std::string_view text);

}  // namespace host
