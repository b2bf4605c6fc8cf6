// A scene file may hold an instance's control data twice: as bytes and in readable
// form. The bytes are used; a readable form that says something else was probably
// edited by someone who expected it to count.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/scene.h"

namespace host {

// A warning naming `where` and the fields that differ, or nothing when the readable
// form holds what the bytes hold.
std::optional<std::string> ReadableDisagreement(const nlohmann::ordered_json& readable, const Bytes& bytes,
                                                const std::string& where);

}  // namespace host
