#include "host/program_folder.h"

#include <filesystem>
#include <system_error>

namespace host {

std::string ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || program.empty()) return {};
  return program.parent_path().string();
}

std::string BesideProgram(std::string_view relative, std::string fallback) {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return fallback;
  const std::filesystem::path candidate = (std::filesystem::path(folder).parent_path() / relative).lexically_normal();
  std::error_code ec;
  return std::filesystem::exists(candidate, ec) ? candidate.string() : fallback;
}

}  // namespace host
