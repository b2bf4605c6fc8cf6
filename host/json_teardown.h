// Frees a JSON document without asking for memory. The library's own destructor first
// gathers a document's values into a fresh list, so a document dropped while an
// out-of-memory error unwinds would ask for memory once more and end the program.
// Taken apart from its leaves up, every value is empty when it is freed. Documents read
// from files are at most kMaxSceneNesting deep, which bounds the recursion; those
// kvhost builds itself are a few levels deep.
#pragma once

#include <nlohmann/json.hpp>

namespace host {

template <class Json>
void TakeApart(Json& j) noexcept {
  if (!j.is_structured()) return;
  for (auto& value : j) TakeApart(value);
  j.clear();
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

}  // namespace host
