// kvhost on a bare render node: a copy of bin/, plugins/ and home/ with no /proc, no
// /dev/null or no folder it may write. The system's parts are hidden in a mount
// namespace of the test's own; where none can be made (no root) the tests are skipped.
// They run the build without the sanitizers, which need /proc themselves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/program_folder.h"
#include "tests/temp_folder.h"

// Spawn copies this block into the child when it is given no environment of its own, so probes
// such as the unshare check run with the test's own variables.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Three steps up from this file, tests/host/bare_node_test.cpp, reach the source root, where the
// example scenes are copied from.
const fs::path kSource = fs::path(__FILE__).parent_path().parent_path().parent_path();

// Reads the file byte for byte; a file that cannot be opened gives an empty string.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The clues are, in order, what /proc tells, the path the program was started by and the working
// folder, and an empty folder means nothing could be told. The root is made canonical so that the
// expected folders match what the lookup resolves when the temporary folder sits behind a link.
TEST(ProgramFolder, IsFoundFromWhatTheSystemTells) {
  test_support::TempFolder temp;
  const fs::path root = fs::canonical(temp.path());
  fs::create_directories(root / "kelvane" / "bin");
  std::ofstream(root / "kelvane" / "bin" / "kvhost") << "program";
  fs::create_symlink(root / "kelvane" / "bin" / "kvhost", root / "link");
  const std::string bin = (root / "kelvane" / "bin").string();
  const struct {
    const char* what;
    host::ProgramClues clues;
    std::string folder;
  } cases[] = {
      {"/proc names the file", {bin + "/kvhost", "", ""}, bin},
      {"/proc wins over a path that names another file", {bin + "/kvhost", (root / "link").string(), "/"}, bin},
      {"without /proc: the absolute path it was started by", {"", bin + "/kvhost", ""}, bin},
      {"a relative path counts from the working folder", {"", "kelvane/bin/kvhost", root.string()}, bin},
      {"a link is followed to the program's own folder", {"", "link", root.string()}, bin},
      {"a /proc answer that names no file gives way", {"/gone/kvhost", bin + "/kvhost", ""}, bin},
      {"a relative path without a working folder tells nothing", {"", "kelvane/bin/kvhost", ""}, ""},
      {"a path that names no file tells nothing", {"", (root / "missing").string(), "/"}, ""},
      {"a folder is no program", {"", bin, "/"}, ""},
      {"nothing told", {"", "", ""}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(host::ProgramFolderFrom(c.clues), c.folder) << c.what;
}

// status stays -1 when the child could not be started or did not exit normally; out holds standard
// output and standard error together, in the order they were written.
struct NodeRun {
  int status = -1;
  std::string out;
};

class BareNode : public ::testing::Test {
 protected:
  // A test is skipped unless KV_TEST_UNSANITIZED names a build holding bin/kvhost and unshare can
  // make a mount namespace. Only then is root_ laid out with kelvane/bin, plugins and home, the
  // two example scenes, and an empty readonly folder for the test that remounts it.
  void SetUp() override {
    const char* named = std::getenv("KV_TEST_UNSANITIZED");
    const fs::path build = named != nullptr ? named : "";
    if (build.empty() || !fs::exists(build / "bin" / "kvhost"))
      GTEST_SKIP() << "no build without the sanitizers (KV_TEST_UNSANITIZED; make test names build/release)";
    // An empty environment makes Spawn pass on the test's own, so unshare is found and run as the
    // test itself would run it.
    if (Spawn({"unshare", "--mount", "--propagation", "private", "true"}, {}).status != 0)
      GTEST_SKIP() << "no mount namespace can be made here (it needs root)";
    // Canonical, so that the paths kvhost prints match the ones the tests build from root_.
    root_ = fs::canonical(temp_.path());
    const fs::path copy = root_ / "kelvane";
    fs::create_directories(copy / "bin");
    fs::copy_file(build / "bin" / "kvhost", copy / "bin" / "kvhost");
    fs::copy(build / "plugins", copy / "plugins", fs::copy_options::recursive);
    fs::copy(build / "home", copy / "home", fs::copy_options::recursive);
    fs::copy_file(kSource / "examples" / "default.json", root_ / "scene.json");
    fs::copy_file(kSource / "examples" / "compiled.json", root_ / "compiled.json");
    fs::create_directories(root_ / "readonly");
  }

  // Runs the program and its arguments with the working folder root_ in a mount
  // namespace where `hide` (shell lines, given root_ as $0) has run first.
  NodeRun OnNode(const std::string& hide, const std::vector<std::string>& command,
                 const std::vector<std::string>& environment = {}) {
    // The shell runs the hide lines, then changes to "$0", which is root_, and execs "$@", the
    // command. Because the steps are joined with &&, a hide line that fails keeps the command from
    // running and gives a status other than 0. The private propagation keeps the mounts out of the
    // namespace the test itself runs in.
    std::vector<std::string> args = {
        "unshare",     "--mount", "--propagation", "private", "sh", "-c", hide + " && cd \"$0\" && exec \"$@\"",
        root_.string()};
    args.insert(args.end(), command.begin(), command.end());
    // HOME and the XDG folders point under root_ and PATH is cut down, so the program finds
    // nothing of the user's. The caller's entries are appended after these.
    std::vector<std::string> env = {"HOME=" + (root_ / "user").string(), "XDG_CACHE_HOME=" + (root_ / "cache").string(),
                                    "XDG_CONFIG_HOME=" + (root_ / "config").string(), "PATH=/usr/bin:/bin"};
    env.insert(env.end(), environment.begin(), environment.end());
    return Spawn(args, env);
  }

  // args and env are taken by value because argv and envp point into their strings, which must
  // stay alive and writable until the spawn returns.
  NodeRun Spawn(std::vector<std::string> args, std::vector<std::string> env) {
    const std::string outPath = (fs::path(temp_.path()) / "node-out.txt").string();
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (env.empty())
      for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes to node-out.txt, truncated for each run; dup2 then makes standard error
    // the same descriptor, so both streams land in one file.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    NodeRun run;
    // posix_spawnp searches PATH for argv[0], so "unshare" needs no full path. A failed spawn
    // leaves status at -1.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
      int status = -1;
      waitpid(pid, &status, 0);
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = FileText(outPath);
    return run;
  }

  test_support::TempFolder temp_;
  fs::path root_;
};

// An empty tmpfs over /proc takes away /proc/self/exe, so the program must find its folder from
// the absolute or relative path it was started by, and still load the plug-in from
// kelvane/plugins.
TEST_F(BareNode, WithoutProcTheProgramFindsItsFolderByThePathItWasStartedBy) {
  const std::string noProc = "mount -t tmpfs none /proc";
  const struct {
    const char* what;
    std::vector<std::string> command;
  } cases[] = {
      {"by its absolute path", {(root_ / "kelvane" / "bin" / "kvhost").string(), "run", "scene.json", "--to", "1"}},
      {"by a path relative to the working folder", {"kelvane/bin/kvhost", "run", "scene.json", "--to", "1"}},
  };
  for (const auto& c : cases) {
    const NodeRun run = OnNode(noProc, c.command);
    EXPECT_EQ(run.status, 0) << c.what << "\n" << run.out;
    EXPECT_NE(run.out.find("Kelvane: ok (interpreted)"), std::string::npos) << c.what << "\n" << run.out;
  }
  // A lone program has nothing beside it, and says where it looked, never at the
  // folders of the build.
  fs::create_directories(root_ / "lone");
  fs::copy_file(root_ / "kelvane" / "bin" / "kvhost", root_ / "lone" / "kvhost");
  const NodeRun lone = OnNode(noProc, {"lone/kvhost", "run", "scene.json"});
  EXPECT_EQ(lone.status, 1) << lone.out;
  // The lone program's folder is root_/lone, and the plug-in is looked for in plugins/ beside that
  // folder, so the line must name root_/plugins/Kelvane.plm.
  EXPECT_NE(lone.out.find("cannot load plug-in " + (root_ / "plugins" / "Kelvane.plm").string()), std::string::npos)
      << lone.out;
}

// A compiled scene whose build cannot happen still runs, interpreted, with status 0, and the
// message names the reason: /dev/null hidden by an empty /dev, or every folder it could write in
// made read-only.
TEST_F(BareNode, ACompiledSceneNamesWhatTheNodeLacksForItsBuild) {
  // Given only to the /dev/null case, so that the build folder there lies under root_ and not in
  // the user's folders.
  const std::string temp = "--temp=" + (root_ / "build").string();
  const std::string readonly = (root_ / "readonly").string();
  const struct {
    const char* what;
    std::string hide;
    std::vector<std::string> options;
    std::vector<std::string> environment;
    std::string said;
  } cases[] = {
      {"no /dev/null",
       "mount -t tmpfs none /dev",
       {temp},
       {},
       "Kelvane: ok (interpreted (not built: the device /dev/null cannot be opened"},
      {"no folder to write",
       "mount --bind \"$0/readonly\" \"$0/readonly\" && mount -o remount,ro,bind \"$0/readonly\"",
       {},
       {"XDG_CACHE_HOME=" + readonly + "/cache", "TMPDIR=" + readonly},
       "Kelvane: ok (interpreted (not built: temporary folder " + readonly + "/cache/kvhost/"},
  };
  for (const auto& c : cases) {
    // --to 0, so the run only needs to get as far as choosing between the built and the
    // interpreted scene.
    std::vector<std::string> command = {"kelvane/bin/kvhost", "run", "compiled.json", "--to", "0"};
    command.insert(command.end(), c.options.begin(), c.options.end());
    const NodeRun run = OnNode(c.hide, command, c.environment);
    EXPECT_EQ(run.status, 0) << c.what << "\n" << run.out;
    EXPECT_NE(run.out.find(c.said), std::string::npos) << c.what << "\n" << run.out;
  }
}

}  // namespace
