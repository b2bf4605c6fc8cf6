// How kvhost writes a scene file people also edit by hand: the keys in the order the
// user wrote them, and short lists and small records on one line, as a person would
// write them, rather than one number per line.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace host {

// A long list kept out of a document, so that it is never held whole: a value of the
// binary kind in the document, of subtype n, stands for lists[n], a list of at least
// one object, handed out one element at a time.
struct LongList {
  size_t count = 0;
  std::function<nlohmann::ordered_json(size_t i)> element;
  const nlohmann::ordered_json* original = nullptr;  // the list's counterpart, set by FollowKeyOrder
};
using LongLists = std::vector<LongList>;

// Puts the keys of every object in `fresh` in the order its counterpart in `original`
// has them; keys the original lacks follow in their own order. Objects in lists are
// matched by their "number" where they have one (channels), else by their place. The
// elements of long lists follow the same rule as they are laid out.
void FollowKeyOrder(nlohmann::ordered_json& fresh, const nlohmann::ordered_json& original, LongLists* lists = nullptr);

// The document indented by two, with a list of plain values, or an object of plain
// values and such lists, on one line where that line stays short. Text that is no
// valid UTF-8 has its bad bytes replaced.
std::string LayOutJson(const nlohmann::ordered_json& document);
// The same text handed to `write` in pieces of some tens of kilobytes, with the long
// lists written in their places.
void LayOutJson(const nlohmann::ordered_json& document, const LongLists& lists,
                const std::function<void(std::string_view)>& write);

// `value` as JSON text, indented by `indent` (-1: on one line). Text kvhost writes may
// hold a plug-in's 8-bit bytes that are no valid UTF-8 ("caf\xE9"): each such byte
// becomes U+FFFD, where the library's own writer would throw.
std::string JsonText(const nlohmann::ordered_json& value, int indent = -1);

}  // namespace host
