// kvhost info and --version: load the plug-in and prints what it answers to "INFO".
#pragma once

#include <cstdio>
#include <string>

#include "host/host.h"

namespace host {

// 0 when the plug-in answered; 1 when it could not be loaded or refused.
int RunInfo(const std::string& plugin, const Folders& folders, bool json, std::FILE* out, std::FILE* err);

// kvhost's own version.
constexpr const char* kKvhostVersion = "1.0";

// kvhost --version: kvhost's version, then the plug-in's name and version from "INFO".
// 0 when the plug-in answered; 1 when it could not be loaded or refused.
int RunVersion(const std::string& plugin, const Folders& folders, std::FILE* out, std::FILE* err);

}  // namespace host
