#include "host/scene_json_parse.h"

#include <set>
#include <string>
#include <vector>

#include "host/json_teardown.h"
#include "host/scene_file.h"

namespace host {

namespace {

using json = nlohmann::ordered_json;
using DomParser = nlohmann::detail::json_sax_dom_parser<json>;

// Builds the document as the library's own reader does, keeping the path to the value
// being read so a repeated key can be named where it stands.
class StrictReader {
 public:
  explicit StrictReader(json& result) : dom_(result) {}

  bool null() { return Value() && dom_.null(); }
  bool boolean(bool v) { return Value() && dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return Value() && dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& text) { return Value() && dom_.number_float(v, text); }
  bool string(json::string_t& v) { return Value() && dom_.string(v); }
  bool binary(json::binary_t& v) { return Value() && dom_.binary(v); }

  bool start_object(std::size_t n) {
    Value();
    Open();
    open_.emplace_back().object = true;
    return dom_.start_object(n);
  }
  bool key(json::string_t& k) {
    Level& level = open_.back();
    if (!level.keys.insert(k).second) {
      const std::string where = Path(open_.size() - 1);
      throw SceneFileError((where.empty() ? "scene" : where) + ": \"" + k + "\" given twice");
    }
    level.key = k;
    return dom_.key(k);
  }
  bool end_object() {
    open_.pop_back();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) {
    Value();
    Open();
    open_.emplace_back();
    return dom_.start_array(n);
  }
  bool end_array() {
    open_.pop_back();
    return dom_.end_array();
  }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    return dom_.parse_error(position, token, e);
  }

 private:
  struct Level {
    bool object = false;
    std::set<std::string> keys;
    std::string key;   // objects: the key of the value being read
    size_t index = 0;  // lists: the index of the value being read
    size_t next = 0;   // lists: the index of the next value
  };

  // Every later step over the document (the copy, the checks, the layout of a save)
  // goes one call deeper per level: refusing deep text here bounds them all.
  void Open() const {
    if (open_.size() < kMaxSceneNesting) return;
    std::string where = Path(open_.size());
    if (where.size() > 60) where = where.substr(0, where.find_last_of("[.", 60)) + "...";
    throw SceneFileError((where.empty() ? "scene" : where) + ": nested deeper than " +
                         std::to_string(kMaxSceneNesting) + " levels");
  }

  // A value begins: in a list it takes the next index.
  bool Value() {
    if (!open_.empty() && !open_.back().object) open_.back().index = open_.back().next++;
    return true;
  }

  // "objects[2].channels[0]": where the value at depth `depth` stands.
  std::string Path(size_t depth) const {
    std::string path;
    for (size_t i = 0; i < depth; ++i) {
      if (open_[i].object)
        path += (path.empty() ? "" : ".") + open_[i].key;
      else
        path += "[" + std::to_string(open_[i].index) + "]";
    }
    return path;
  }

  DomParser dom_;
  std::vector<Level> open_;
};

}  // namespace

nlohmann::ordered_json ParseSceneJson(std::string_view text) {
  json result;
  // A document given up half-read is freed without taking memory (json_teardown.h).
  TakenApartAtEnd<json> unfinished(result);
  StrictReader reader(result);
  try {
    json::sax_parse(text, &reader);
  } catch (const json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without its tag;
    // a number too large for a double ("1e400") comes as another kind of exception.
    std::string what = e.what();
    if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
    throw SceneFileError(what);
  }
  json read = std::move(result);
  return read;
}

}  // namespace host
