#include "host/json_layout.h"

#include <algorithm>

#include "host/json_teardown.h"

namespace host {

std::string JsonText(const nlohmann::ordered_json& value, int indent) {
  return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

using json = nlohmann::ordered_json;

// Lines a person reads without scrolling.
constexpr size_t kLineWidth = 100;

// Text gathered before it is handed on.
constexpr size_t kPiece = size_t(64) << 10;

// A stand-in for a long list is no plain value: what holds it never goes on one line.
bool IsPlain(const json& v) { return !v.is_structured() && !v.is_binary(); }

bool IsPlainList(const json& v) { return v.is_array() && std::all_of(v.begin(), v.end(), IsPlain); }

// What goes on one line: a list of plain values, or an object of plain values and
// such lists.
bool IsFlat(const json& v) {
  if (v.is_array()) return IsPlainList(v);
  if (!v.is_object()) return true;
  return std::all_of(v.begin(), v.end(), [](const json& m) { return IsPlain(m) || IsPlainList(m); });
}

std::string Scalar(const json& v) { return JsonText(v); }

std::string OneLine(const json& v) {
  if (!v.is_structured()) return Scalar(v);
  const bool object = v.is_object();
  std::string out = object ? "{" : "[";
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    out += first ? "" : ", ";
    first = false;
    if (object) out += Scalar(json(it.key())) + ": ";
    out += OneLine(*it);
  }
  return out + (object ? "}" : "]");
}

const json* Counterpart(const json& element, size_t index, const json& original);

// Where the text goes: gathered in `out`, handed to `write` (when there is one) a
// piece at a time.
struct Output {
  std::string out;
  const LongLists* lists = nullptr;
  const std::function<void(std::string_view)>* write = nullptr;

  void HandOn(size_t atLeast) {
    if (write == nullptr || out.size() < atLeast) return;
    (*write)(out);
    out.clear();
  }
};

void Write(Output& o, const json& v, size_t indent, size_t lead);

// A long list is written as Write writes a list of objects, which never fits on one line.
void WriteLongList(Output& o, const LongList& list, size_t indent) {
  const std::string inner(indent + 2, ' ');
  o.out += "[\n";
  for (size_t i = 0; i < list.count; ++i) {
    if (i != 0) o.out += ",\n";
    o.out += inner;
    json element = list.element(i);
    TakenApartAtEnd<json> doneElement(element);
    if (list.original != nullptr && list.original->is_array())
      if (const json* was = Counterpart(element, i, *list.original)) FollowKeyOrder(element, *was);
    Write(o, element, indent + 2, inner.size());
    o.HandOn(kPiece);
  }
  o.out += "\n" + std::string(indent, ' ') + "]";
}

void Write(Output& o, const json& v, size_t indent, size_t lead) {
  std::string& out = o.out;
  if (v.is_binary() && o.lists != nullptr) {
    WriteLongList(o, o.lists->at(size_t(v.get_binary().subtype())), indent);
    return;
  }
  if (!v.is_structured() || v.empty()) {
    out += v.is_structured() ? (v.is_object() ? "{}" : "[]") : Scalar(v);
    return;
  }
  if (IsFlat(v)) {
    std::string line = OneLine(v);
    if (lead + line.size() <= kLineWidth) {
      out += line;
      return;
    }
  }
  const bool object = v.is_object();
  const std::string inner(indent + 2, ' ');
  out += object ? "{\n" : "[\n";
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it != v.begin()) out += ",\n";
    out += inner;
    std::string key = object ? Scalar(json(it.key())) + ": " : "";
    out += key;
    Write(o, *it, indent + 2, inner.size() + key.size());
  }
  out += "\n" + std::string(indent, ' ') + (object ? "}" : "]");
}

const json* Counterpart(const json& element, size_t index, const json& original) {
  if (element.is_object() && element.contains("number")) {
    for (const json& o : original)
      if (o.is_object() && o.contains("number") && o["number"] == element["number"]) return &o;
    return nullptr;
  }
  return index < original.size() ? &original[index] : nullptr;
}

}  // namespace

void FollowKeyOrder(json& fresh, const json& original, LongLists* lists) {
  if (fresh.is_binary() && lists != nullptr) {
    lists->at(size_t(fresh.get_binary().subtype())).original = &original;
    return;
  }
  if (fresh.is_array() && original.is_array()) {
    for (size_t i = 0; i < fresh.size(); ++i)
      if (const json* o = Counterpart(fresh[i], i, original)) FollowKeyOrder(fresh[i], *o, lists);
    return;
  }
  if (!fresh.is_object() || !original.is_object()) return;
  json ordered;
  TakenApartAtEnd<json> doneOrdered(ordered);
  ReserveKeys(ordered, fresh.size());
  for (auto it = original.begin(); it != original.end(); ++it) {
    auto found = fresh.find(it.key());
    if (found == fresh.end()) continue;
    FollowKeyOrder(*found, *it, lists);
    ordered[it.key()] = std::move(*found);
  }
  for (auto it = fresh.begin(); it != fresh.end(); ++it)
    if (!ordered.contains(it.key())) ordered[it.key()] = std::move(*it);
  TakeApart(fresh);  // what is left is empty, and frees without taking memory
  fresh = std::move(ordered);
}

std::string LayOutJson(const json& document) {
  Output o;
  Write(o, document, 0, 0);
  return o.out + "\n";
}

void LayOutJson(const json& document, const LongLists& lists, const std::function<void(std::string_view)>& write) {
  Output o;
  o.lists = &lists;
  o.write = &write;
  Write(o, document, 0, 0);
  o.out += "\n";
  o.HandOn(0);
}

}  // namespace host
