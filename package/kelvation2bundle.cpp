// kelvation2bundle FOLDER BASE PACKAGE LIBRARY
//
// Builds one expression library from the generated files FOLDER BASE_prefix.h and
// FOLDER BASE.cpp: the header's text ahead of the source's as one translation unit
// between the package's KVprefix.h and KVsuffix.h, compiled (log
// compiler_output.txt) and linked (log linker_output.txt) into
// FOLDER BASE.bundle/Contents/Windows/LIBRARY. The compiler is the program named by
// the environment variable KV_COMPILER, else "c++". Exit code 0 only when the
// library is in place.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "package/bundle_paths.h"
#include "platform/process_group.h"
#include "platform/spawn.h"

namespace {

namespace fs = std::filesystem;

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return !in.bad();
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return !out.fail();
}

// A file name inside a #line directive, as a C string literal.
std::string Quoted(const std::string& path) {
  std::string q = "\"";
  for (char c : path) {
    if (c == '\\' || c == '"') q += '\\';
    if (c == '\n' || c == '\r') c = '?';
    q += c;
  }
  return q + "\"";
}

// Runs one build step with its output going to the log; true when it succeeded.
bool RunStep(const std::vector<std::string>& args, const std::string& log) {
  const int32_t pid = platform::SpawnProgramInGroup(args, log);
  if (pid <= 0) {
    const std::string why = std::strerror(errno);
    WriteFile(log, "Not built: the compiler " + args[0] + " could not be started: " + why + "\n");
    return false;
  }
  return platform::WaitProgram(pid, -1) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: kelvation2bundle FOLDER BASE PACKAGE LIBRARY\n");
    return 2;
  }
  const std::string folder = argv[1], base = argv[2], package = argv[3], library = argv[4];
  if (!kv_package::IsPlainLibraryName(library)) {
    std::fprintf(stderr, "kelvation2bundle: %s is no plain library file name\n", library.c_str());
    return 2;
  }
  const std::string bundle = kv_package::BundleFolder(folder, base);
  const std::string windows = kv_package::LibraryFolder(bundle);
  const std::string compilerLog = bundle + "/" + kv_package::kCompilerLog;
  const std::string linkerLog = bundle + "/" + kv_package::kLinkerLog;

  std::error_code ec;
  fs::create_directories(windows, ec);
  if (ec) {
    std::fprintf(stderr, "kelvation2bundle: cannot make %s: %s\n", windows.c_str(), ec.message().c_str());
    return 1;
  }
  // Logs of an earlier build must not pass for this one's.
  WriteFile(compilerLog, "");
  WriteFile(linkerLog, "");

  const std::string headerPath = folder + base + "_prefix.h", sourcePath = folder + base + ".cpp";
  std::string header, source;
  if (!ReadFile(headerPath, header) || !ReadFile(sourcePath, source)) {
    WriteFile(compilerLog, "Not built: the generated files " + headerPath + " and " + sourcePath +
                               " cannot both be read.\n");
    WriteFile(linkerLog, "Not linked: nothing was compiled.\n");
    return 1;
  }

  // The header ends where the expression starts: one unit, with the compiler's
  // messages naming the generated file and line they are about.
  const std::string unit = bundle + "/Contents/" + base + "_unit.cpp";
  const std::string object = bundle + "/Contents/" + base + ".o";
  const std::string text = "#line 1 " + Quoted(headerPath) + "\n" + header + "\n#line 1 " + Quoted(sourcePath) +
                           "\n" + source + "\n";
  if (!WriteFile(unit, text)) {
    WriteFile(compilerLog, "Not built: " + unit + " cannot be written.\n");
    return 1;
  }

  // Plain ASCII logs, whatever the user's language: the editor shows them as bytes.
  setenv("LC_ALL", "C", 1);
  // A whole-number division by 0 would stop the host; it stops the build instead.
  const char* chosen = std::getenv("KV_COMPILER");
  const std::string compiler = chosen != nullptr && chosen[0] != '\0' ? chosen : "c++";
  const bool compiled = RunStep({compiler, "-std=c++20", "-O2", "-fPIC", "-fno-gnu-unique", "-fvisibility=hidden",
                                 "-fno-dollars-in-identifiers", "-Werror=div-by-zero", "-include", package + "/KVexports.h", "-I",
                                 package, "-I", package + "/include", "-c", unit, "-o", object},
                                compilerLog);
  if (!compiled) {
    WriteFile(linkerLog, "Not linked: the compilation failed (see compiler_output.txt).\n");
    fs::remove(object, ec);
    return 1;
  }

  // Linked under a temporary name and renamed into place: a library that is still
  // loaded keeps its own file, and a failed link leaves no half-written library.
  const std::string target = windows + "/" + library;
  const std::string temporary = windows + "/." + library + "." + std::to_string(getpid()) + ".tmp";
  const bool linked =
      RunStep({compiler, "-shared", "-fPIC", "-Wl,-z,defs", "-o", temporary, object}, linkerLog);
  fs::remove(object, ec);
  if (!linked) {
    fs::remove(temporary, ec);
    return 1;
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    std::ofstream(linkerLog, std::ios::app) << "Not built: " << target << " cannot be replaced: " << ec.message()
                                             << "\n";
    fs::remove(temporary, ec);
    return 1;
  }
  return 0;
}
