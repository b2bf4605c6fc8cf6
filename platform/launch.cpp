/*
 * Starts a program for the user: the host's launch hook may take it, else it is spawned here.
 * Documents and links go to xdg-open the same way.
 */
#include "platform/host_hooks.h"
#include "platform/host_symbols.h"
#include "platform/spawn.h"

namespace platform {

bool LaunchUserProgram(const std::vector<std::string>& args) {
  static const auto hook = reinterpret_cast<kv_hooks::LaunchFn>(HostSymbol(kv_hooks::kLaunch));
  if (hook != nullptr && !args.empty()) {
    std::vector<const char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    // A zero from the hook falls through to LaunchProgram.
    if (hook(argv.data()) != 0) return true;
  }
  return LaunchProgram(args);
}

bool OpenDocument(const std::string& pathOrLink) {
  if (pathOrLink.empty()) return false;
  return LaunchUserProgram({"xdg-open", pathOrLink});
}

}  // namespace platform
