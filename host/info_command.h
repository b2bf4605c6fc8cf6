// kvhost info: loads the plug-in and prints what it answers to "INFO".
#pragma once

#include <cstdio>
#include <string>

#include "host/host.h"

namespace host {

// 0 when the plug-in answered; 1 when it could not be loaded or refused.
int RunInfo(const std::string& plugin, const Folders& folders, bool json, std::FILE* out, std::FILE* err);

}  // namespace host
