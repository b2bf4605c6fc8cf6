// kelvation2bundle FOLDER BASE PACKAGE LIBRARY
//
// Builds one expression library from the generated files FOLDER BASE_prefix.h and
// FOLDER BASE.cpp: the header's text ahead of the source's as one translation unit
// between the package's KVprefix.h and KVsuffix.h, compiled (log
// compiler_output.txt) and linked (log linker_output.txt) into
// FOLDER BASE.bundle/Contents/Windows/LIBRARY, with an export kelvation_build_key
// that names the two files' bytes and everything else the library is made of (the
// package's headers, the compiler, its environment and its arguments). The bundle is
// made in a fresh folder beside it and renamed into place, whether the build
// succeeded or not. The compiler is the program named by the environment variable
// KV_COMPILER, else "c++", by its absolute path; it runs with the build's own
// environment (a PATH of the system's folders and the compiler's, and the C
// locale), whatever the caller's holds. Exit code 0 only when the library is in place. SIGTERM, SIGHUP or SIGINT
// stops the compiler and removes the unfinished folder.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/compile/md5.h"
#include "package/build_recipe.h"
#include "package/bundle_paths.h"
#include "platform/process_group.h"
#include "platform/spawn.h"

namespace {

namespace fs = std::filesystem;

// The signal that asked the build to stop, 0 while none has.
volatile sig_atomic_t g_stopSignal = 0;
// The build step running now, for a stop signal to end.
volatile pid_t g_step = 0;

void OnStop(int signal) {
  g_stopSignal = signal;
  // The tool leads its own group when the package starts it: the whole group (the
  // compiler and the passes it started) is ended; otherwise only the step.
  if (getpgrp() == getpid()) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTERM, &ignore, nullptr);
    kill(0, SIGTERM);
  } else if (g_step > 0) {
    kill(g_step, SIGTERM);
  }
}

void CatchStopSignals() {
  struct sigaction stop {};
  stop.sa_handler = OnStop;
  sigemptyset(&stop.sa_mask);
  for (int s : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&stop.sa_mask, s);
  for (int s : {SIGTERM, SIGHUP, SIGINT}) sigaction(s, &stop, nullptr);
}

// Ends the tool by the signal that stopped it, once its folder is gone.
[[noreturn]] void StopNow() {
  const int s = g_stopSignal;
  signal(s, SIG_DFL);
  raise(s);
  _exit(128 + s);
}

// From here on the tool and the steps it starts have the build's environment only.
void UseBuildEnvironment(const std::string& compiler) {
  const std::vector<std::string> fixed = kv_package::BuildEnvironment(compiler);
  clearenv();
  for (const std::string& entry : fixed) {
    const size_t equals = entry.find('=');
    setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
}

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
  if (g_stopSignal != 0) return false;
  const int32_t pid = platform::SpawnProgramInGroup(args, log);
  if (pid <= 0) {
    WriteFile(log, "Not built: " + platform::WhyNotStarted("the compiler " + args[0], errno) + "\n");
    return false;
  }
  g_step = pid;
  const bool ok = platform::WaitProgram(pid, -1) == 0;
  g_step = 0;
  return ok;
}

// The library's export that ties it to the very files it was built from and to what
// built them: the MD5 of the header's bytes, the source's and the environment key.
std::string BuildKeyText(const std::string& header, const std::string& source, const uint8_t environment[16]) {
  md5_context ctx;
  md5_starts(&ctx);
  md5_update(&ctx, reinterpret_cast<const uint8_t*>(header.data()), uint32_t(header.size()));
  md5_update(&ctx, reinterpret_cast<const uint8_t*>(source.data()), uint32_t(source.size()));
  md5_update(&ctx, environment, 16);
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

// The folder a build works in stays locked while its tool lives: a folder nobody
// holds is what a build that was killed left behind.
int LockFolder(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Removes the work folders of this name's builds whose tool has gone ("<bundle>.XXXXXX",
// and "<bundle>.XXXXXX.old" set aside by one).
void RemoveAbandonedBuilds(const std::string& folder, const std::string& base) {
  const std::string prefix = base + ".bundle.";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder, ec)) {
    const std::string name = entry.path().filename().string();
    const size_t tail = name.size() - std::min(name.size(), prefix.size());
    if (name.compare(0, prefix.size(), prefix) != 0 || !(tail == 6 || (tail == 10 && name.ends_with(".old"))))
      continue;
    if (entry.is_symlink(ec) || !entry.is_directory(ec)) continue;
    const int fd = LockFolder(entry.path().string());
    if (fd < 0) continue;
    fs::remove_all(entry.path(), ec);
    close(fd);
  }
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
  // The library and its folders are closed to others whatever mask the caller has:
  // a library others could change is never loaded.
  umask(077);
  CatchStopSignals();
  const std::string bundle = kv_package::BundleFolder(folder, base);
  RemoveAbandonedBuilds(folder, base);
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
  const int workLock = LockFolder(work);
  (void)workLock;  // held until the tool ends
  const std::string windows = kv_package::LibraryFolder(work);
  const std::string compilerLog = work + "/" + kv_package::kCompilerLog;
  const std::string linkerLog = work + "/" + kv_package::kLinkerLog;
  std::error_code ec;
  fs::create_directories(windows, ec);

  // The logs always end at the bundle path, the library only when it was built; a
  // stopped build leaves nothing.
  const auto finish = [&](int code) {
    if (g_stopSignal != 0) {
      fs::remove_all(work, ec);
      StopNow();
    }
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

  // The compiler by its absolute path, and the key of everything that makes the
  // library besides the generated files.
  std::string why;
  const std::string compiler = kv_package::CompilerPath(&why);
  uint8_t environment[16];
  if (compiler.empty() || !kv_package::EnvironmentKey(package, compiler, folder, false, environment, &why)) {
    WriteFile(compilerLog, "Not built: the compiler cannot be used: " + why + "\n");
    WriteFile(linkerLog, "Not linked: nothing was compiled.\n");
    return finish(1);
  }

  // The header ends where the expression starts: one unit, with the compiler's
  // messages naming the generated file and line they are about.
  const std::string unit = work + "/Contents/" + base + "_unit.cpp";
  const std::string object = work + "/Contents/" + base + ".o";
  const std::string text = "#line 1 " + Quoted(headerPath) + "\n" + header + "\n#line 1 " + Quoted(sourcePath) +
                           "\n" + source + "\n" + BuildKeyText(header, source, environment);
  if (!WriteFile(unit, text)) {
    WriteFile(compilerLog, "Not built: " + unit + " cannot be written.\n");
    return finish(1);
  }

  // The compiler sees the build's own environment only (plain ASCII logs, whatever the
  // user's language: the editor shows them as bytes).
  UseBuildEnvironment(compiler);
  std::vector<std::string> compile = {compiler};
  for (std::string& a : kv_package::CompileArguments(package, unit, object)) compile.push_back(std::move(a));
  const bool compiled = RunStep(compile, compilerLog);
  if (!compiled) {
    WriteFile(linkerLog, "Not linked: the compilation failed (see compiler_output.txt).\n");
    fs::remove(object, ec);
    return finish(1);
  }

  // A failed link leaves nothing in the library's folder.
  const std::string target = windows + "/" + library;
  std::vector<std::string> link = {compiler};
  for (std::string& a : kv_package::LinkArguments(target, object)) link.push_back(std::move(a));
  const bool linked = RunStep(link, linkerLog);
  fs::remove(object, ec);
  if (!linked) {
    fs::remove(target, ec);
    return finish(1);
  }
  return finish(0);
}
