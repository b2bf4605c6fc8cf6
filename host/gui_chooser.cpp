#include "host/gui_chooser.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/program_folder.h"
#include "platform/dynamic_library.h"
#include "platform/private_path.h"

namespace host {
namespace {

using ChooseFile = const char* (*)(int newFile, const char* prompt);

// The module's function, loaded once and kept (the toolkit cannot be unloaded safely);
// null, with a line on standard error, when it cannot be had.
ChooseFile LoadChooser() {
  static ChooseFile choose = nullptr;
  if (choose != nullptr) return choose;
  const std::string folder = ProgramFolder();
  const std::string path = folder + "/" + kChooserModuleFile;
  // Code is loaded only from where no other user could have put it.
  if (folder.empty() || !platform::PrivateToUser(folder, path)) {
    std::fprintf(stderr, "kvhost: %s is missing or lies where others can write: no file chooser\n", kChooserModuleFile);
    return nullptr;
  }
  void* module = platform::OpenResidentLibrary(path.c_str());
  if (module != nullptr) choose = reinterpret_cast<ChooseFile>(platform::LibrarySymbol(module, "kvhost_choose_file"));
  if (choose == nullptr)
    std::fprintf(stderr, "kvhost: %s cannot be loaded: %s\n", kChooserModuleFile, platform::LibraryError());
  return choose;
}

}  // namespace

Host::ChooserHandler GuiChooser() {
  return [](bool newFile, const std::string& prompt) -> std::optional<std::string> {
    const ChooseFile choose = LoadChooser();
    const char* chosen = choose != nullptr ? choose(newFile ? 1 : 0, prompt.c_str()) : nullptr;
    if (chosen == nullptr) return std::nullopt;
    return std::string(chosen);
  };
}

}  // namespace host
