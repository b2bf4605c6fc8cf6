#include "host/program_folder.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace host {

namespace {

// The file a path names, links resolved, when it is a regular file.
std::string RegularFile(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  if (ec || !std::filesystem::is_regular_file(real, ec)) return {};
  return real.string();
}

}  // namespace

ProgramClues ProgramCluesOfThisProcess() {
  ProgramClues clues;
  std::error_code ec;
  clues.linkTarget = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) clues.linkTarget.clear();
  if (const auto* execName = reinterpret_cast<const char*>(getauxval(AT_EXECFN))) clues.startedAs = execName;
  clues.workingFolder = std::filesystem::current_path(ec).string();
  if (ec) clues.workingFolder.clear();
  return clues;
}

std::string ProgramFolderFrom(const ProgramClues& clues) {
  std::string program;
  // What /proc names is the file itself, even when the path it was started by has
  // been renamed or removed since.
  if (!clues.linkTarget.empty() && clues.linkTarget.front() == '/') program = RegularFile(clues.linkTarget);
  if (program.empty() && !clues.startedAs.empty()) {
    std::filesystem::path started(clues.startedAs);
    if (started.is_relative()) {
      if (clues.workingFolder.empty()) return {};
      started = std::filesystem::path(clues.workingFolder) / started;
    }
    program = RegularFile(started);
  }
  if (program.empty()) return {};
  return std::filesystem::path(program).parent_path().string();
}

std::string ProgramFolder() {
  // Asked at start only, before anything could change the working folder.
  static const std::string folder = ProgramFolderFrom(ProgramCluesOfThisProcess());
  return folder;
}

std::string BesideProgram(std::string_view relative) {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return {};
  return (std::filesystem::path(folder).parent_path() / relative).lexically_normal().string();
}

std::string ProgramFolderUnknown() {
  return "kvhost cannot tell which folder it runs from (/proc/self/exe cannot be read and the path it was started "
         "by names no file), so it finds no plug-in and no home folder beside it: give them with --plugin PATH "
         "(plugins/Kelvane.plm of the copy) and --home DIR (its home/)";
}

}  // namespace host
