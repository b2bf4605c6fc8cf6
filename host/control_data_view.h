// A plug-in instance's control data as people read it in a scene file: frame range,
// update mode, options, custom channels, sources and the expression. Written beside
// the exact bytes; an instance given only this form gets its bytes built from it
// (control_data_build.h).
#pragma once

#include <nlohmann/json.hpp>

#include "host/scene.h"

namespace host {

// The readable form of a block; for a block that is no current control data (too
// short for its counts, another version, another byte order) only a "format" that
// says so.
nlohmann::ordered_json DescribeControlData(const Bytes& block);

}  // namespace host
