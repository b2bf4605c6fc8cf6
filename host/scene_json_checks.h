// The checks every field of a scene file passes: each failure throws SceneFileError
// naming the field ("objects[2].instance.readable.frames.start: ...").
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

namespace host {

[[noreturn]] void Fail(const std::string& where, const std::string& what);
// An object whose keys are all among `allowed`.
void CheckKeys(const nlohmann::ordered_json& j, const std::string& where, std::initializer_list<const char*> allowed);
int64_t Integer(const nlohmann::ordered_json& j, const std::string& where, int64_t lo, int64_t hi);
double Number(const nlohmann::ordered_json& j, const std::string& where);
bool Flag(const nlohmann::ordered_json& j, const std::string& where);
std::string Text(const nlohmann::ordered_json& j, const std::string& where, size_t maxLength);
// A text that names something (an object, a channel, a variable): the plug-in holds
// names as C texts, where a NUL would end one early.
std::string Name(const nlohmann::ordered_json& j, const std::string& where, size_t maxLength);

}  // namespace host
