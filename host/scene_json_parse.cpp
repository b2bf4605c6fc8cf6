#include "host/scene_json_parse.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "host/json_teardown.h"
#include "host/scene_file.h"

namespace host {

namespace {

using json = nlohmann::ordered_json;

// Builds the document, keeping the path to the value being read so a repeated key can
// be named where it stands. The library's own builder would let an object's members be
// copied whole each time the object grows (its members cannot be moved), and the old
// copies freed: both take memory a failure may not have. Here an object grows by
// moving its members, and nothing is freed that still holds a tree.
class StrictReader {
 public:
  explicit StrictReader(json& result) : root_(result) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(json::number_integer_t v) { return Put(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Put(v); }
  bool number_float(json::number_float_t v, const json::string_t&) { return Put(v); }
  bool string(json::string_t& v) { return Put(std::move(v)); }
  bool binary(json::binary_t& v) { return Put(json(std::move(v))); }

  bool start_object(std::size_t) {
    json* object = Place(json::object());
    Open();
    open_.emplace_back().object = true;
    containers_.push_back(object);
    return true;
  }
  bool key(json::string_t& k) {
    Level& level = open_.back();
    if (!level.keys.insert(k).second) {
      const std::string where = Path(open_.size() - 1);
      throw SceneFileError((where.empty() ? "scene" : where) + ": \"" + k + "\" given twice");
    }
    level.key = k;
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) {
    json* array = Place(json::array());
    Open();
    open_.emplace_back();
    containers_.push_back(array);
    return true;
  }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without
    // its tag; a number too large for a double ("1e400") comes as another kind.
    std::string what = e.what();
    if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
    throw SceneFileError(what);
  }

 private:
  struct Level {
    bool object = false;
    std::set<std::string> keys;
    std::string key;   // objects: the key of the value being read
    size_t index = 0;  // lists: the index of the value being read
    size_t next = 0;   // lists: the index of the next value
  };

  bool Put(json value) {
    Place(std::move(value));
    return true;
  }

  // Puts a value where the next one goes: the document itself, the end of the open
  // list, or the open object under the key just read. Returns where it now lies.
  json* Place(json&& value) {
    if (containers_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& parent = *containers_.back();
    Level& level = open_.back();
    if (!level.object) {
      level.index = level.next++;
      auto& list = parent.get_ref<json::array_t&>();
      list.push_back(std::move(value));  // a list's values move as it grows
      return &list.back();
    }
    auto& members = parent.get_ref<json::object_t&>();
    if (members.size() == members.capacity()) GrowByMoving(members);
    members.emplace_back(level.key, std::move(value));
    return &members.back().second;
  }

  // Room for twice the members, taken before anything moves: a failure leaves the
  // object as it was.
  static void GrowByMoving(json::object_t& members) {
    json::object_t grown;
    grown.reserve(std::max<size_t>(4, 2 * members.size()));
    size_t moved = 0;
    try {
      for (auto& member : members) {
        grown.emplace_back(member.first, std::move(member.second));
        ++moved;
      }
    } catch (...) {
      // Copying a key failed: the values go back where they were.
      for (size_t i = 0; i < moved; ++i) (members.begin() + std::ptrdiff_t(i))->second = std::move((grown.begin() + std::ptrdiff_t(i))->second);
      throw;
    }
    members.swap(grown);
  }

  // Every later step over the document (the copy, the checks, the layout of a save)
  // goes one call deeper per level: refusing deep text here bounds them all.
  void Open() const {
    if (open_.size() < kMaxSceneNesting) return;
    std::string where = Path(open_.size());
    if (where.size() > 60) where = where.substr(0, where.find_last_of("[.", 60)) + "...";
    throw SceneFileError((where.empty() ? "scene" : where) + ": nested deeper than " +
                         std::to_string(kMaxSceneNesting) + " levels");
  }

  bool Close() {
    open_.pop_back();
    containers_.pop_back();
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

  json& root_;
  std::vector<json*> containers_;  // the open lists and objects, outermost first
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
    std::string what = e.what();
    if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
    throw SceneFileError(what);
  }
  json read = std::move(result);
  return read;
}

}  // namespace host
