// Runs of "kvhost run SCENE --json" in-process, with the build's plug-in and home
// folder and a private folder of the test's own for the scene, preferences and builds.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/kvhost_cli.h"
#include "tests/build_time_out.h"
#include "tests/host/host_test_support.h"

namespace compiler_e2e {

class KvhostRunTest : public ::testing::Test {
 protected:
  using json = nlohmann::json;

  void SetUp() override {
    build_time_out::WritePreferences(root_ + "/prefs");
    home_ = host_test::TestHome();
  }
  void TearDown() override {
    unsetenv("KV_COMPILER");
  }

  std::string Temp() const { return root_ + "/tmp"; }

  std::string SceneFile(const json& scene) const {
    const std::string path = root_ + "/scene.json";
    std::ofstream(path) << scene.dump(1);
    return path;
  }

  // The command line of a run of the scene file; an empty `temp` is Temp().
  std::vector<std::string> Arguments(const std::string& scenePath, const std::string& temp = "") const {
    return {"kvhost", "run",   scenePath,        "--json", "--plugin", host_test::TestPlugin(),
            "--home", home_, "--prefs", root_ + "/prefs", "--temp",   temp.empty() ? Temp() : temp};
  }

  // The run's JSON report; what it wrote to standard error is kept in errText_.
  json Run(const json& scene, const std::vector<std::string>& extra = {}, const std::string& temp = "") {
    std::vector<std::string> all = Arguments(SceneFile(scene), temp);
    all.insert(all.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    host::KvhostMain(int(argv.size()), argv.data(), out, err);
    const std::string text = host_test::ReadAll(out);
    errText_ = host_test::ReadAll(err);
    json j = json::parse(text, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << text << errText_;
    return j;
  }

  static bool HasLine(const json& report, const std::string& start) {
    for (const auto& line : report["diagnostics"])
      if (line.get<std::string>().rfind(start, 0) == 0) return true;
    return false;
  }

  host_test::TempFolder temp_;
  const std::string root_ = temp_.path();
  std::string home_;  // the host's home folder the runs are given
  std::string errText_;
};

}  // namespace compiler_e2e
