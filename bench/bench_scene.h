// The objects the benchmarks' scenes are made of.
#pragma once

#include <cstdint>
#include <string>

#include "host/scene.h"

namespace bench {

// The object holding the expression instance: handle 1, which each scene's instance names.
host::Object PluginObject();

// A group object whose one channel, "value" at `channel`, holds the number `value`.
host::Object ValueObject(uint32_t handle, const std::string& name, int32_t channel, double value);

}  // namespace bench
