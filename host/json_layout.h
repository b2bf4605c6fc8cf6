// How kvhost writes a scene file people also edit by hand: the keys in the order the
// user wrote them, and short lists and small records on one line, as a person would
// write them, rather than one number per line.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace host {

// Puts the keys of every object in `fresh` in the order its counterpart in `original`
// has them; keys the original lacks follow in their own order. Objects in lists are
// matched by their "number" where they have one (channels), else by their place.
void FollowKeyOrder(nlohmann::ordered_json& fresh, const nlohmann::ordered_json& original);

// The document indented by two, with a list of plain values, or an object of plain
// values and such lists, on one line where that line stays short. Text that is no
// valid UTF-8 has its bad bytes replaced.
std::string LayOutJson(const nlohmann::ordered_json& document);

// `value` as JSON text, indented by `indent` (-1: on one line). Text kvhost writes may
// hold a plug-in's 8-bit bytes that are no valid UTF-8 ("caf\xE9"): each such byte
// becomes U+FFFD, where the library's own writer would throw.
std::string JsonText(const nlohmann::ordered_json& value, int indent = -1);

}  // namespace host
