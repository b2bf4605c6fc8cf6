// kvhost edit: opens the plug-in's editor window on one instance of a scene, as a host
// does when the user double-clicks the plug-in: "INIT", then "INTF", which returns
// when the window closes, then "FINI". Every callback of the editor (runs that write
// channel values, resizes of the blocks) is answered by the host meanwhile.
#pragma once

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "host/host.h"
#include "platform/files.h"

namespace host {

struct EditOptions {
  std::string scenePath;
  std::string instance;  // the name of the instance's object; empty: the scene's only instance
  bool save = false;     // write the scene file back afterwards
  // The file as it was read, so a save keeps the user's order and layout; may be null.
  const nlohmann::ordered_json* document = nullptr;
  // The state of the file as it was read: a save refuses a file changed since; may be null.
  const platform::FileStamp* readAs = nullptr;
};

// The instance of the host's scene that the options name; null, with the reason on
// `err`, when there is none or the name is ambiguous.
Instance* PickInstance(Host& h, const std::string& name, std::FILE* err);

// Runs the editor on the instance; returns the exit status (0, or 1 when a command
// failed or the scene cannot be saved).
int EditInstance(Host& h, Instance& instance, const EditOptions& options, std::FILE* out, std::FILE* err);

}  // namespace host
