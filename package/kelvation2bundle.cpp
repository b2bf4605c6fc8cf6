// kelvation2bundle FOLDER BASE PACKAGE LIBRARY
//
// Builds one expression library from the generated files FOLDER BASE_prefix.h and
// FOLDER BASE.cpp: the header's text ahead of the source's as one translation unit
// between the package's KVprefix.h and KVsuffix.h, compiled (log
// compiler_output.txt) and linked (log linker_output.txt) into
// FOLDER BASE.bundle/Contents/Windows/LIBRARY, with an export kelvation_build_key
// that names the two files' bytes. The bundle is made in a fresh folder beside it and
// renamed into place, whether the build succeeded or not. The compiler is the program named by
// the environment variable KV_COMPILER, else "c++". Exit code 0 only when the
// library is in place.
#include <fcntl.h>
#include <stdio.h>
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

#include "compiler/md5.h"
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

// The library's export that ties it to the very files it was built from: the MD5 of
// the header's bytes followed by the source's.
std::string BuildKeyText(const std::string& header, const std::string& source) {
  md5_context ctx;
  md5_starts(&ctx);
  md5_update(&ctx, reinterpret_cast<const uint8_t*>(header.data()), uint32_t(header.size()));
  md5_update(&ctx, reinterpret_cast<const uint8_t*>(source.data()), uint32_t(source.size()));
  uint8_t key[16];
  md5_finish(&ctx, key);
  std::string text = "extern \"C\" __attribute__((visibility(\"default\"))) const unsigned char kelvation_build_key[16];\n"
                     "const unsigned char kelvation_build_key[16] = {";
  for (uint8_t b : key) text += std::to_string(unsigned(b)) + ",";
  return text + "};\n";
}

// Puts the finished work folder at bundle: swapped with what is there, so that the
// bundle path names a whole bundle at every moment, then the old one removed. Links
// are replaced, never followed.
bool MoveIntoPlace(const std::string& work, const std::string& bundle, std::string& why) {
  if (renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, bundle.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) return why = std::strerror(errno), false;
  if (renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, bundle.c_str(), RENAME_EXCHANGE) == 0) {
    std::error_code ec;
    fs::remove_all(work, ec);  // now the old bundle; removing never follows its links
    return true;
  }
  // A file system without the swap: the old bundle is moved aside first.
  std::string aside = work + ".old";
  std::error_code ec;
  if (std::rename(bundle.c_str(), aside.c_str()) != 0 && errno != ENOENT) return why = std::strerror(errno), false;
  fs::remove_all(aside, ec);
  if (std::rename(work.c_str(), bundle.c_str()) != 0) return why = std::strerror(errno), false;
  return true;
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
  // Everything is made in a fresh folder of its own beside the bundle: nothing planted
  // in the folder can redirect a write, and builds of the same name at the same time
  // each have their own.
  std::string pattern = bundle + ".XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "kelvation2bundle: cannot make a folder beside %s: %s\n", bundle.c_str(),
                 std::strerror(errno));
    return 1;
  }
  const std::string work = pattern;
  const std::string windows = kv_package::LibraryFolder(work);
  const std::string compilerLog = work + "/" + kv_package::kCompilerLog;
  const std::string linkerLog = work + "/" + kv_package::kLinkerLog;
  std::error_code ec;
  fs::create_directories(windows, ec);

  // The logs always end at the bundle path, the library only when it was built.
  const auto finish = [&](int code) {
    std::string why;
    if (!MoveIntoPlace(work, bundle, why)) {
      std::fprintf(stderr, "kelvation2bundle: cannot put %s in place: %s\n", bundle.c_str(), why.c_str());
      fs::remove_all(work, ec);
      return 1;
    }
    return code;
  };
  if (ec) {
    std::fprintf(stderr, "kelvation2bundle: cannot make %s: %s\n", windows.c_str(), ec.message().c_str());
    fs::remove_all(work, ec);
    return 1;
  }
  WriteFile(compilerLog, "");
  WriteFile(linkerLog, "");

  const std::string headerPath = folder + base + "_prefix.h", sourcePath = folder + base + ".cpp";
  std::string header, source;
  if (!ReadFile(headerPath, header) || !ReadFile(sourcePath, source)) {
    WriteFile(compilerLog, "Not built: the generated files " + headerPath + " and " + sourcePath +
                               " cannot both be read.\n");
    WriteFile(linkerLog, "Not linked: nothing was compiled.\n");
    return finish(1);
  }

  // The header ends where the expression starts: one unit, with the compiler's
  // messages naming the generated file and line they are about.
  const std::string unit = work + "/Contents/" + base + "_unit.cpp";
  const std::string object = work + "/Contents/" + base + ".o";
  const std::string text = "#line 1 " + Quoted(headerPath) + "\n" + header + "\n#line 1 " + Quoted(sourcePath) +
                           "\n" + source + "\n" + BuildKeyText(header, source);
  if (!WriteFile(unit, text)) {
    WriteFile(compilerLog, "Not built: " + unit + " cannot be written.\n");
    return finish(1);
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
    return finish(1);
  }

  // A failed link leaves nothing in the library's folder.
  const std::string target = windows + "/" + library;
  const bool linked = RunStep({compiler, "-shared", "-fPIC", "-Wl,-z,defs", "-o", target, object}, linkerLog);
  fs::remove(object, ec);
  if (!linked) {
    fs::remove(target, ec);
    return finish(1);
  }
  return finish(0);
}
