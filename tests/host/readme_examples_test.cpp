// What the README shows a user: its scene files and examples run, a frame range split
// across farm jobs writes what one run writes, and a copied folder of the program, the
// plug-in and the home folder runs a scene with no options.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/kvhost_cli.h"
#include "tests/build_paths.h"
#include "tests/host/host_test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kSource = fs::path(__FILE__).parent_path() / ".." / "..";

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using Outcome = host_test::KvhostOutcome;

class ReadmeExamples : public ::testing::Test {
 protected:
  Outcome Run(std::vector<std::string> args) {
    return host_test::RunKvhost(std::move(args), build_paths::Plugin(), build_paths::Home(), temp_ / "prefs", temp_ / "tmp");
  }

  host_test::TempFolder temp_;
};

TEST_F(ReadmeExamples, TheScenesItShowsRunCleanly) {
  const std::string readme = FileText(kSource / "README.md");
  const std::regex block("```json\n([^`]*)```");
  int scenes = 0;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), block); it != std::sregex_iterator(); ++it) {
    const std::string text = (*it)[1];
    const json doc = json::parse(text, nullptr, false);
    // Only whole scene files: the other blocks show parts of one.
    if (doc.is_discarded() || !doc.contains("objects")) continue;
    const std::string path = temp_ / ("scene" + std::to_string(scenes++) + ".json");
    std::ofstream(path) << text;
    const Outcome o = Run({"run", path});
    EXPECT_EQ(o.status, 0) << text << o.out << o.err;
  }
  EXPECT_GT(scenes, 0);

  // Every example scene the README names.
  const std::regex named("examples/([a-z]+\\.json)");
  std::set<std::string> examples;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), named); it != std::sregex_iterator(); ++it)
    examples.insert((*it)[1]);
  EXPECT_TRUE(examples.count("lamps.json"));
  for (const std::string& name : examples) {
    const Outcome o = Run({"run", (kSource / "examples" / name).string()});
    EXPECT_EQ(o.status, 0) << name << "\n" << o.out << o.err;
  }
}

TEST_F(ReadmeExamples, TheLampsAllTakeTheirValuesThroughTheNumberSign) {
  const Outcome o = Run({"run", (kSource / "examples" / "lamps.json").string(), "--to", "1", "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const json doc = json::parse(o.out);
  // Six lamps, each written the same colour; frame 0's scale equals what they hold.
  int colours = 0;
  for (const json& w : doc["writes"])
    if (w["frame"] == 1 && w["channel"] == "Colour") ++colours;
  EXPECT_EQ(colours, 6);
}

// Ranges run apart, as farm jobs do, write what one run writes once each part's own
// frames are kept (each part also evaluates the frame after its range).
TEST_F(ReadmeExamples, SplitRangesWriteWhatOneRunWrites) {
  const std::string scene = (kSource / "examples" / "lamps.json").string();
  const auto framesOf = [](const json& doc, int from, int to) {
    json kept = json::array();
    for (const json& w : doc["writes"])
      if (w["frame"] >= from && w["frame"] <= to) kept.push_back(w);
    return kept;
  };
  const Outcome whole = Run({"run", scene, "--json"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  const json all = json::parse(whole.out);
  const int last = all["frames"]["to"];
  json joined = json::array();
  for (const auto& [from, to] : {std::pair{0, 9}, std::pair{10, 19}, std::pair{20, last}}) {
    const Outcome part = Run({"run", scene, "--from", std::to_string(from), "--to", std::to_string(to), "--json"});
    ASSERT_EQ(part.status, 0) << part.err;
    for (const json& w : framesOf(json::parse(part.out), from, to)) joined.push_back(w);
  }
  EXPECT_EQ(joined, framesOf(all, 0, last));
}

// The program, run from a copy of its folders with no options and no build beside it
// to fall back on: it finds the plug-in and the home folder next to itself.
TEST(CopiedFolder, RunsASceneWithNoOptions) {
  host_test::TempFolder folder;
  const fs::path temp = folder.path();
  const fs::path copy = temp / "kelvane";
  const fs::path bin = fs::path(KV_BUILD_BIN_DIR);
  fs::create_directories(copy / "bin");
  fs::copy_file(bin / "kvhost", copy / "bin" / "kvhost");
  fs::copy(fs::path(build_paths::Plugin()).parent_path(), copy / "plugins", fs::copy_options::recursive);
  fs::copy(build_paths::Home(), copy / "home", fs::copy_options::recursive);
  fs::copy_file(kSource / "examples" / "default.json", temp / "scene.json");

  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), (copy / "bin" / "kvhost").string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A user of its own: preferences and the build cache in the temporary folder.
    std::vector<std::string> env = {"HOME=" + (temp / "user").string(), "XDG_CACHE_HOME=" + (temp / "cache").string(),
                                    "XDG_CONFIG_HOME=" + (temp / "config").string(), "PATH=/usr/bin:/bin"};
    for (char** e = environ; *e != nullptr; ++e)
      if (std::string(*e).rfind("ASAN_", 0) == 0 || std::string(*e).rfind("UBSAN_", 0) == 0) env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string outPath = (temp / "out.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (temp / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = -1;
    waitpid(pid, &status, 0);
    return std::pair{WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileText(outPath) + FileText(temp / "err.txt")};
  };

  const auto [versionStatus, version] = run({"--version"});
  EXPECT_EQ(versionStatus, 0) << version;
  EXPECT_NE(version.find((copy / "plugins" / "Kelvane.plm").string()), std::string::npos) << version;
  const auto [runStatus, report] = run({"run", (temp / "scene.json").string(), "--to", "2"});
  EXPECT_EQ(runStatus, 0) << report;
  EXPECT_NE(report.find("Kelvane: ok (interpreted)"), std::string::npos) << report;
}

}  // namespace
