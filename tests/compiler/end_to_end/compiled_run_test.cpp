// Compiled expressions end to end: kvhost plays a scene whose instance has the Compile
// option set, the plug-in translates, the compiler package builds, and the frames run
// compiled. The same scene interpreted must write exactly the same values. Every build
// here is a real one, so the cases share a few builds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/kvhost_cli.h"
#include "platform/spawn.h"
#include "tests/compiler/end_to_end/kvhost_run_fixture.h"
#include "tests/host/host_test_support.h"
#include "tests/build_time_out.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One output of the case table: a statement that assigns OUT, and the channel type
// of OUT.
struct Case {
  const char* name;
  const char* type;  // "REAL" or "CORD"
  const char* statement;
};

const Case kCases[] = {
    {"arithmetic", "REAL", "OUT = (frame * 3.5 - 2) / 7 + fmod(frame, 4) * pow(1.5, 2) - -frame;"},
    {"vector arithmetic", "CORD", "OUT = vec(frame, Ball.Size * 2, -1) + Ball.Position * 0.5 - vec(1, 1, 1) / 4;"},
    {"vector functions", "CORD", "OUT = cross(Ball.Position, vec(0, 0, 1)) + unit(vec(1, frame + 1, 2)) * length(Ball.Position);"},
    {"members", "REAL", "OUT = Ball.Position.X * 2 + Ball.Position.Z - Ball.Position.Y;"},
    {"math built-ins", "REAL",
     "OUT = sin(frame * 10) + cos(frame * 7) + sqrt(abs(frame - 5)) + floor(frame / 3) + round(frame * 0.7)"
     " + exp(frame * 0.1) + log10(frame + 1) + atan(frame * 0.3) + min(frame, 3) + max(frame, 4);"},
    // One draw per statement: C++ leaves the order of the two sides of "+" open.
    {"random", "REAL", "{ float r = random(1); OUT = r + random(frame, frame + 10) * 2; }"},
    {"noise", "REAL", "OUT = noise(frame * 0.37) + noise3d(vec(frame * 0.1, 0.5, 0.25));"},
    {"frame indexing", "REAL", "OUT = Ball.Size[frame + 1] - Ball.Size[0] + Ball.Position[frame].X;"},
    {"if for while", "REAL",
     "{ float s = 0; float i; for (i = 0; i < frame; i++) { if (fmod(i, 2) == 0) s += i; else s -= 1; }"
     " float n = 0; while (n < 3) n++; OUT = s * 10 + n; }"},
};

const std::string kBallChannels = R"([
  {"number": 100, "name": "X-Form", "type": "LABL"},
  {"number": 101, "name": "Position", "type": "CORD", "parent": 100, "value": [0, 0, 0],
   "keys": [{"time": 0, "value": [1, 2, 3]}, {"time": 1, "value": [10, -5, 2]}]},
  {"number": 115, "name": "Size", "type": "REAL", "value": 1,
   "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 4}]}
])";

std::string PlugName(size_t i) { return "KV" + std::to_string(i + 1); }

// A scene with the object Ball, an object Out with one channel per case, and one plug-in
// instance per expression, all with the Compile option as given.
json Scene(const std::vector<std::string>& expressions, bool compile, int frames = 12) {
  json outChannels = json::array();
  json sources = {{{"variable", "Ball.Position"}, {"object", "Ball"}, {"channel", 101}},
                  {{"variable", "Ball.Size"}, {"object", "Ball"}, {"channel", 115}}};
  for (size_t k = 0; k < std::size(kCases); ++k) {
    const int number = 200 + int(k);
    const std::string name = "c" + std::to_string(k);
    const bool vector = std::string(kCases[k].type) == "CORD";
    outChannels.push_back({{"number", number}, {"name", name}, {"type", kCases[k].type},
                           {"value", vector ? json::array({0, 0, 0}) : json(0)}});
    sources.push_back({{"variable", "Out." + name}, {"object", "Out"}, {"channel", number}});
  }
  json objects = json::array();
  objects.push_back({{"id", 1}, {"name", "Ball"}, {"type", "GRUP"}, {"channels", json::parse(kBallChannels)}});
  objects.push_back({{"id", 2}, {"name", "Out"}, {"type", "GRUP"}, {"channels", outChannels}});
  for (size_t i = 0; i < expressions.size(); ++i) {
    json readable = {{"format", "version 13"},
                     {"frames", {{"start", 0}, {"end", "open"}, {"every", 1}}},
                     {"update", {{"mode", 1}, {"periodSeconds", 0}}},
                     {"options", {{"compile", compile}, {"expressionStatus", "clean"}, {"convertedOptions", true}}},
                     {"customChannels", json::array()},
                     {"sources", sources},
                     {"expression", expressions[i]}};
    objects.push_back({{"id", 10 + int(i)},
                       {"name", PlugName(i)},
                       {"type", "PLUG"},
                       {"channels", json::array()},
                       {"instance", {{"readable", readable}}}});
  }
  return {{"version", 1}, {"timing", {{"fps", 10}, {"frames", frames}, {"current", 0}}}, {"objects", objects}};
}

// The case table as one expression: case k assigns Out.ck.
std::string CaseExpression() {
  std::string text;
  for (size_t k = 0; k < std::size(kCases); ++k) {
    std::string statement = kCases[k].statement;
    statement.replace(statement.find("OUT"), 3, "Out.c" + std::to_string(k));
    text += statement + "\n";
  }
  return text;
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class CompiledRun : public compiler_e2e::KvhostRunTest {
 protected:
  void SetUp() override {
    KvhostRunTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fs::exists(home_ + "/KVcompiler.app/Contents/Windows/compiler.dll")) << "no compiler package in " << home_;
  }

  static std::string plugin() { return host_test::TestPlugin(); }

  // A stand-in for the C++ compiler: a script that runs the real one with extra
  // arguments, or that only sleeps.
  std::string FakeCompiler(const std::string& body) {
    const std::string path = root_ + "/fake-c++";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0700);
    return path;
  }
};

TEST_F(CompiledRun, CompiledFramesWriteWhatTheInterpreterWritesAndTheLibraryIsReused) {
  const std::vector<std::string> expressions = {CaseExpression()};
  const json interpreted = Run(Scene(expressions, false));
  ASSERT_EQ(interpreted["result"], "ok") << interpreted.dump(1);
  ASSERT_EQ(interpreted["instances"][0]["evaluation"], "interpreted");

  const json compiled = Run(Scene(expressions, true));
  ASSERT_EQ(compiled["result"], "ok") << compiled.dump(1);
  ASSERT_EQ(compiled["instances"][0]["evaluation"], "compiled") << compiled.dump(1);
  // The first build had no earlier library to reuse, which is no failure to report.
  EXPECT_FALSE(HasLine(compiled, "KV: LoadDLL")) << compiled.dump(1);
  ASSERT_EQ(compiled["writes"].size(), interpreted["writes"].size());
  for (size_t w = 0; w < compiled["writes"].size(); ++w) {
    const json& c = compiled["writes"][w];
    EXPECT_EQ(c, interpreted["writes"][w]) << "case " << kCases[std::stoi(c["channel"].get<std::string>().substr(1))].name;
  }

  // The generated files lie in the private temporary folder under the instance's name.
  const fs::path source = fs::path(Temp()) / "Kelvation_#0000000A.cpp";
  const fs::path header = fs::path(Temp()) / "Kelvation_#0000000A_prefix.h";
  const fs::path library = fs::path(Temp()) / "Kelvation_#0000000A.bundle/Contents/Windows/libkvKelvation_#0000000A.dll";
  ASSERT_TRUE(fs::exists(source) && fs::exists(header) && fs::exists(library));
  EXPECT_EQ(FileText(header).rfind("/*\r *          Kelvane generated C++ Code\r */\r\runsigned char kelvation_md5[17]={", 0), 0u);
  EXPECT_NE(FileText(source).find("kvS_Out.kvS_c0.save_value(&(kelvation_data->sourceValues[2]));\r"), std::string::npos);

  // A second translation of the same control data loads the library it built: nothing
  // is written and nothing built.
  const auto sourceTime = fs::last_write_time(source);
  const auto libraryTime = fs::last_write_time(library);
  const json again = Run(Scene(expressions, true));
  EXPECT_EQ(again["instances"][0]["evaluation"], "compiled") << again.dump(1);
  EXPECT_EQ(again["writes"], compiled["writes"]);
  EXPECT_EQ(fs::last_write_time(source), sourceTime);
  EXPECT_EQ(fs::last_write_time(library), libraryTime);
  EXPECT_FALSE(HasLine(again, "KV: LoadDLL"));

  // A library that has gone is built again, without a word about the one that is not there.
  fs::remove(library);
  const json rebuilt = Run(Scene(expressions, true));
  EXPECT_FALSE(HasLine(rebuilt, "KV: LoadDLL")) << rebuilt.dump(1);
  EXPECT_EQ(rebuilt["instances"][0]["evaluation"], "compiled") << rebuilt.dump(1);
  EXPECT_EQ(rebuilt["writes"], compiled["writes"]);
}

TEST_F(CompiledRun, TheCompiledExampleRunsCompiledWithTheInterpretersResults) {
  const fs::path example = fs::path(__FILE__).parent_path() / "../../../examples/compiled.json";
  json scene = json::parse(FileText(example));
  const json compiled = Run(scene);
  EXPECT_EQ(compiled["result"], "ok");
  EXPECT_EQ(compiled["instances"][0]["evaluation"], "compiled") << compiled.dump(1);
  for (json& object : scene["objects"])
    if (object.contains("instance")) object["instance"]["readable"]["options"]["compile"] = false;
  const json interpreted = Run(scene, {}, root_ + "/tmp-interpreted");
  EXPECT_EQ(interpreted["instances"][0]["evaluation"], "interpreted");
  EXPECT_FALSE(compiled["writes"].empty());
  EXPECT_EQ(compiled["writes"], interpreted["writes"]);
}

TEST_F(CompiledRun, WithoutThePackageTheFramesAreInterpreted) {
  const std::string emptyHome = root_ + "/home";
  fs::create_directories(emptyHome);
  home_ = emptyHome;
  const json report = Run(Scene({"Out.c0 = frame * 2;"}, true, 3));
  EXPECT_EQ(report["result"], "ok");
  EXPECT_EQ(report["instances"][0]["evaluation"], "interpreted");
  EXPECT_TRUE(HasLine(report, "KV: LoadCompiler: compiler not found"));
  EXPECT_TRUE(HasLine(report, "KV: CompileDLL: no compiler"));
  EXPECT_EQ(report["writes"].size(), 3u);
}

TEST_F(CompiledRun, RefusedBuildsAndLibrariesLeaveTheInterpreter) {
  struct Refusal {
    const char* name;
    const char* compilerScript;  // what runs as the C++ compiler; "" for the real one
    const char* expression;
    const char* line;            // the diagnostic line that says why
    bool buildLogs;              // a build ran and its logs are named
  } refusals[] = {
      {"build error", "", "Out.c0 = vec(1, 2, frame);", "KV: CompileDLL: error while compiling", true},
      {"build past its time-out", "[ \"$1\" = --version ] && exec c++ --version\nsleep 20", "Out.c0 = frame * 2;",
       "KV: CompileDLL: error while compiling", true},
      {"variable name no C++ name", "", "Out.c0 = frame * 2;", "KV: translateToCpp: variable Out.it's is no", false},
  };
  std::ofstream(root_ + "/prefs/Kelvane.preferences") << "CompilerTimeOut 2\n";
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    if (*r.compilerScript != '\0')
      setenv("KV_COMPILER", FakeCompiler(r.compilerScript).c_str(), 1);
    else
      unsetenv("KV_COMPILER");
    json scene = Scene({r.expression}, true, 3);
    if (std::string(r.name) == "variable name no C++ name") {
      // A variable name with a character no C++ name holds.
      for (auto& source : scene["objects"][2]["instance"]["readable"]["sources"])
        if (source["variable"] == "Out.c1") source["variable"] = "Out.it's";
    }
    const std::string temp = root_ + "/tmp-" + std::to_string(&r - refusals);
    const json report = Run(scene, {}, temp);
    EXPECT_EQ(report["instances"][0]["evaluation"], "interpreted") << report.dump(1);
    EXPECT_TRUE(HasLine(report, r.line)) << report["diagnostics"].dump(1);
    EXPECT_EQ(report["instances"][0].contains("buildLogs"), r.buildLogs) << report["instances"].dump(1);
  }
}

// A library at the expected path that is not this expression's, or lacks an entry, is
// refused when it would be reused; a build then replaces it.
TEST_F(CompiledRun, AForeignOrIncompleteLibraryIsNeverRun) {
  struct Impostor {
    const char* name;
    const char* source;
    const char* line;
  } impostors[] = {
      {"foreign digest",
       "extern \"C\" { unsigned char kelvation_md5[17] = {1, 2, 3}; int kelvation(void*) { __builtin_trap(); } }",
       "KV: LoadDLL: Compiled DLL not for this expression."},
      {"missing entry", "extern \"C\" { unsigned char kelvation_md5[17] = {1, 2, 3}; }",
       "KV: LoadDLL: Cannot find all symbols in bundle. There was an error while compiling."},
  };
  const json scene = Scene({"Out.c0 = frame * 2;"}, true, 3);
  const json built = Run(scene);
  ASSERT_EQ(built["instances"][0]["evaluation"], "compiled") << built.dump(1);
  const std::string library = Temp() + "/Kelvation_#0000000A.bundle/Contents/Windows/libkvKelvation_#0000000A.dll";
  for (const Impostor& impostor : impostors) {
    SCOPED_TRACE(impostor.name);
    const std::string source = root_ + "/impostor.cpp";
    std::ofstream(source) << impostor.source << "\n";
    const int32_t pid = platform::SpawnProgram({"c++", "-shared", "-fPIC", "-o", library, source});
    ASSERT_EQ(platform::WaitProgram(pid, build_time_out::kWaitMs), 0);

    const json report = Run(scene);
    EXPECT_TRUE(HasLine(report, impostor.line)) << report["diagnostics"].dump(1);
    EXPECT_EQ(report["instances"][0]["evaluation"], "compiled") << report.dump(1);
    EXPECT_EQ(report["writes"], built["writes"]);
  }
}

TEST_F(CompiledRun, AGeneratedFileThatCannotBeWrittenEndsTheTranslation) {
  ASSERT_EQ(mkdir(Temp().c_str(), 0700), 0);
  // A folder where the prefix header would go: it cannot be opened for writing.
  fs::create_directory(Temp() + "/Kelvation_#0000000A_prefix.h");
  const json report = Run(Scene({"Out.c0 = frame * 2;"}, true, 3));
  EXPECT_EQ(report["result"], "ok");
  EXPECT_EQ(report["instances"][0]["evaluation"], "interpreted");
  EXPECT_TRUE(HasLine(report, "KV: translateToCpp: cannot write Kelvation_#0000000A_prefix.h"))
      << report["diagnostics"].dump(1);
  EXPECT_FALSE(HasLine(report, "KV: CompileDLL"));
  EXPECT_FALSE(fs::exists(Temp() + "/Kelvation_#0000000A.cpp"));
  EXPECT_EQ(report["writes"].size(), 3u);
}

TEST_F(CompiledRun, RendererInstancesNeverRunEachOthersLibrary) {
  // Inside the renderer every instance has the handle 0 and so one library path: the
  // second instance finds the first one's library there, refuses it, and builds its
  // own over it, which it loads through its own file while the first keeps running.
  const std::vector<std::string> expressions = {"Out.c0 = frame * 2;", "Out.c0 = frame * 3;"};
  const json report = Run(Scene(expressions, true, 2), {"--renderer"});
  ASSERT_EQ(report["instances"].size(), 2u);
  EXPECT_EQ(report["instances"][0]["evaluation"], "compiled") << report.dump(1);
  EXPECT_EQ(report["instances"][1]["evaluation"], "compiled")
      << report.dump(1) << FileText(fs::path(Temp()) / "Kelvation_#00000000.bundle/compiler_output.txt");
  EXPECT_TRUE(HasLine(report, "KV: translateToCpp: Compiling expression in Camera."));
  EXPECT_TRUE(HasLine(report, "KV: LoadDLL: Compiled DLL not for this expression."));
  EXPECT_TRUE(fs::exists(fs::path(Temp()) / "Kelvation_#00000000.cpp"));
}

}  // namespace
