// Frees a JSON document without asking for memory. The library's own destructor first
// gathers a document's values into a fresh list, so a document dropped while an
// out-of-memory error unwinds would ask for memory once more and end the program.
// Taken apart from its leaves up, every value is empty when it is freed. Documents read
// from files are at most kMaxSceneNesting deep, which bounds the recursion; those
// kvhost builds itself are a few levels deep.
#pragma once

#include <utility>

#include <nlohmann/json.hpp>

namespace host {

template <class Json>
void TakeApart(Json& j) noexcept {
  if (!j.is_structured()) return;
  for (auto& value : j) TakeApart(value);
  j.clear();
}

// Makes `j` (null or an object) an object with room for `count` keys. An object that
// grows copies its members whole (they cannot be moved) and frees the old copies, both
// of which take memory; an object given room for its keys first never grows.
template <class Json>
void ReserveKeys(Json& j, size_t count) {
  if (j.is_null()) j = Json::object();
  j.template get_ref<typename Json::object_t&>().reserve(count);
}

// Takes its document apart however the scope ends; a document moved out of it before
// then is left alone.
template <class Json>
class TakenApartAtEnd {
 public:
  explicit TakenApartAtEnd(Json& j) : j_(j) {}
  TakenApartAtEnd(const TakenApartAtEnd&) = delete;
  TakenApartAtEnd& operator=(const TakenApartAtEnd&) = delete;
  ~TakenApartAtEnd() { TakeApart(j_); }

 private:
  Json& j_;
};

template <class Json>
void AddMembers(Json&) {}

template <class Json, class Value, class... Rest>
void AddMembers(Json& j, const char* key, Value&& value, Rest&&... rest) {
  j.template get_ref<typename Json::object_t&>().emplace_back(key, Json(std::forward<Value>(value)));
  AddMembers(j, std::forward<Rest>(rest)...);
}

// Record<json>("frame", 3, "value", v): an object of these keys and values, in this
// order. The library's own form, {{"frame", 3}, {"value", v}}, builds each member as a
// list of two and frees the lists, which takes memory again; this one frees nothing.
template <class Json, class... KeysAndValues>
Json Record(KeysAndValues&&... keysAndValues) {
  static_assert(sizeof...(KeysAndValues) % 2 == 0, "a key for every value");
  Json j;
  TakenApartAtEnd<Json> done(j);
  ReserveKeys(j, sizeof...(KeysAndValues) / 2);
  AddMembers(j, std::forward<KeysAndValues>(keysAndValues)...);
  Json record = std::move(j);
  return record;
}

}  // namespace host
