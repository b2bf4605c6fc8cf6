// kvhost run, in-process: the example scenes, the table and the JSON document, the
// frame range, saving, failures and interruption.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/kvhost_cli.h"
#include "host/run_command.h"
#include "host/run_report_json.h"
#include "host/run_table.h"
#include "host/scene_file.h"
#include "platform/host_hooks.h"
#include "tests/host/driver_fixture.h"
#include "tests/build_paths.h"
#include "tests/host/host_test_support.h"

namespace driver_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The examples folder is found relative to this source file's path, as __FILE__ gives it.
std::string ExamplesFolder() { return (fs::path(__FILE__).parent_path() / ".." / ".." / "examples").string(); }

using Outcome = host_test::KvhostOutcome;

class KvhostRun : public ::testing::Test {
 protected:
  // Adds the built plug-in, the home folder, and the fixture's prefs and tmp folders to the given
  // words.
  Outcome Run(std::vector<std::string> args) {
    return host_test::RunKvhost(std::move(args), build_paths::Plugin(), build_paths::Home(), temp_ + "/prefs",
                                temp_ + "/tmp");
  }

  // Always appends --json and keeps the outcome in last_ so callers can check its status and
  // stderr. json::parse throws if stdout holds no JSON, for example after a usage error.
  json RunJson(std::vector<std::string> args) {
    args.push_back("--json");
    const Outcome o = Run(args);
    last_ = o;
    return json::parse(o.out);
  }

  // A scene with one object "Obj" (a "REAL" channel "value") and the plug-in object
  // carrying an instance with this expression.
  std::string WriteScene(const std::string& text, int32_t frames = 10) {
    // Every call writes to the same scene.json, so a later call replaces the file an earlier call
    // made.
    host::Scene scene;
    scene.timing.fps = 25;
    scene.timing.frames = frames;
    host::Object own;
    own.handle = kPluginObject;
    own.type = fourcc("PLUG");
    own.name = "Kelvane";
    scene.objects.push_back(own);
    host::Object obj;
    obj.handle = 2;
    obj.type = fourcc("GRUP");
    obj.name = "Obj";
    host::Channel value;
    value.number = kValueChannel;
    value.name = "value";
    value.type = fourcc("REAL");
    value.value = host_test::Double(0);
    obj.channels.push_back(value);
    scene.objects.push_back(obj);
    // The instance sits on the plug-in object. Its block is built from the expression and one
    // source that binds the variable "Obj.value" to the object "Obj".
    scene.instances.push_back({kPluginObject, MakeControlData({text, {{"Obj.value", "Obj"}}})});
    const std::string path = temp_ + "/scene.json";
    host::SaveSceneFile(scene, path);
    return path;
  }

  // A host in the test's folders with that scene loaded and the plug-in loaded into
  // it, for tests that drive a run themselves; null when the plug-in cannot load.
  std::unique_ptr<host::Host> LoadedHost(const std::string& text, int32_t frames) {
    host::Folders folders;
    folders.home = build_paths::Home();
    folders.preferences = temp_ + "/prefs";
    folders.temporary = temp_ + "/tmp";
    auto h = std::make_unique<host::Host>(folders);
    // The scene is set before the plug-in is loaded, and a load failure is recorded as a test
    // failure.
    h->SetScene(host::LoadSceneFile(WriteScene(text, frames)));
    std::string error;
    if (!h->LoadPlugin(build_paths::Plugin(), &error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    return h;
  }

  host_test::TempFolder folder_;
  // folder_ is declared first, so it is built before temp_ copies its path.
  const std::string temp_ = folder_.path();
  Outcome last_;
};

TEST_F(KvhostRun, OrbitTablePrintsTheMoonsPathFrameByFrame) {
  const Outcome o = Run({"run", ExamplesFolder() + "/orbit.json"});
  ASSERT_EQ(o.status, 0) << o.err;
  std::istringstream lines(o.out);
  std::string header;
  std::getline(lines, header);
  // The header is matched exactly, including its leading space.
  EXPECT_EQ(header, " frame  Moon.Position");
  // At frame 15 the earth has moved to (5, 0, 0) and the moon is a quarter round on.
  EXPECT_NE(o.out.find("\n    15  (5, 10, 0)\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("Kelvane: ok"), std::string::npos);
}

TEST_F(KvhostRun, JsonListsEveryValueWrittenWithItsFrameObjectChannelAndType) {
  const json doc = RunJson({"run", ExamplesFolder() + "/orbit.json", "--from", "10", "--to", "12"});
  ASSERT_EQ(last_.status, 0) << last_.err;
  EXPECT_EQ(doc["result"], "ok");
  EXPECT_EQ(doc["frames"], json({{"from", 10}, {"to", 12}}));
  std::vector<int> frames;
  for (const json& w : doc["writes"]) {
    frames.push_back(w["frame"]);
    EXPECT_EQ(w["kind"], "value");
    EXPECT_EQ(w["object"], "Moon");
    EXPECT_EQ(w["channel"], "Position");
    EXPECT_EQ(w["type"], "CORD");
    ASSERT_EQ(w["value"].size(), 3u);
  }
  // Each frame's pass also writes the frame after it; the next pass finds that value
  // already there and sends nothing for it.
  EXPECT_EQ(frames, (std::vector<int>{10, 11, 12, 13}));
  EXPECT_EQ(doc["instances"],
            json::parse(R"([{"object": "Kelvane", "result": "ok", "error": null, "evaluation": "interpreted"}])"));
  EXPECT_TRUE(doc["created"].empty());
  EXPECT_TRUE(doc["diagnostics"].is_array());
}

TEST_F(KvhostRun, FollowReadsTheLeaderFiveFramesEarlier) {
  const json doc = RunJson({"run", ExamplesFolder() + "/follow.json", "--to", "40"});
  ASSERT_EQ(last_.status, 0) << last_.err;
  // The leader reaches (10, 0, 0) at frame 30; the follower gets there at frame 35.
  bool seen = false;
  for (const json& w : doc["writes"]) {
    // Only the writes at frame 35 are compared.
    if (w["frame"] != 35) continue;
    EXPECT_EQ(w["value"], json::parse("[10.0, 0.0, 0.0]"));
    seen = true;
  }
  EXPECT_TRUE(seen);
}

TEST_F(KvhostRun, EveryExampleRunsCleanly) {
  for (const char* name : {"default.json", "orbit.json", "bounce.json", "follow.json"}) {
    const json doc = RunJson({"run", ExamplesFolder() + "/" + name});
    EXPECT_EQ(last_.status, 0) << name << "\n" << last_.err;
    EXPECT_EQ(doc["result"], "ok") << name;
    EXPECT_FALSE(doc["writes"].empty()) << name;
  }
}

TEST_F(KvhostRun, ExpressionErrorIsReportedWithItsPlaceAndExitsNonZero) {
  // The second line divides by zero once frame is 3, so frames 0, 1 and 2 run before the failure.
  const std::string scene = WriteScene("Obj.value = 1;\nObj.value = 10 / (frame - 3);");
  const json doc = RunJson({"run", scene});
  // An expression error exits with its own status, apart from usage errors (2) and load errors
  // (1).
  EXPECT_EQ(last_.status, host::kExitExpressionError);
  EXPECT_EQ(doc["result"], "error");
  const json& e = doc["instances"][0]["error"];
  EXPECT_EQ(e["id"], 10);
  EXPECT_EQ(e["text"], "division by zero");
  EXPECT_EQ(e["line"], 2);
  EXPECT_EQ(e["frame"], 3);
  // start is less than end, so the reported place covers at least one character.
  EXPECT_LT(e["start"].get<int>(), e["end"].get<int>());
  std::vector<int> frames;
  for (const json& w : doc["writes"]) frames.push_back(w["frame"]);
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2})) << "nothing is written after the failure";
  EXPECT_EQ(doc["instances"][0]["description"], "division by zero") << "what \"DESC\" gives, as a host shows it";
  // The plug-in's dialog as the user reads it: its title and text, nothing of its layout.
  EXPECT_NE(last_.err.find("Kelvane: error in expression. Kelvane turned off\n"), std::string::npos) << last_.err;
  // The text of hidden controls is never printed to stderr.
  EXPECT_EQ(last_.err.find("(hidden)"), std::string::npos) << last_.err;

  // The same failure in table form, without --json.
  const Outcome table = Run({"run", scene});
  EXPECT_EQ(table.status, host::kExitExpressionError);
  EXPECT_NE(table.out.find("Kelvane: error 10: division by zero"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("at frame 3, line 2"), std::string::npos) << table.out;
}

TEST_F(KvhostRun, SceneFileChangesOnlyWhenSaveIsAsked) {
  const std::string scene = WriteScene("Obj.value = frame * 2;", 4);
  // The file's bytes are read before the run; a run without --save must leave them unchanged.
  std::ifstream in(scene, std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(in)), {});

  ASSERT_EQ(Run({"run", scene}).status, 0);
  std::ifstream again(scene, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), before);

  ASSERT_EQ(Run({"run", scene, "--save"}).status, 0);
  const host::Scene saved = host::LoadSceneFile(scene);
  const host::Channel* value = host::FindChannel(*saved.Find(2), kValueChannel);
  ASSERT_NE(value, nullptr);
  // With --save, the channel holds the run's values: frame 3 gives 3 * 2 = 6.
  EXPECT_EQ(RealOf(value->frames.At(3)), 6.0);
  ASSERT_EQ(saved.instances.size(), 1u);
}

TEST_F(KvhostRun, CreatedObjectsAreListed) {
  // The created object is listed with its type and parent, and nothing else.
  const std::string scene = WriteScene("create_cross(\"Marker\", \"Obj\", vec(1, 2, 3), vec(0, 0, 0));", 2);
  const json doc = RunJson({"run", scene});
  ASSERT_EQ(last_.status, 0) << last_.err;
  EXPECT_EQ(doc["created"], json::parse(R"([{"object": "Marker", "type": "CRSS", "parent": "Obj"}])"));
}

TEST_F(KvhostRun, BadCommandLinesAreUsageErrorsThatSayWhy) {
  const struct {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{"run", "x.json", "--from", "-1"}, "kvhost: --from needs a frame number from 0, not -1\n"},
      {{"run", "x.json", "--to", "ten"}, "kvhost: --to needs a frame number from 0, not ten\n"},
      // The fixture adds its folder options after these words: "--to" takes the next.
      {{"run", "x.json", "--to"}, "kvhost: --to needs a frame number from 0, not --plugin\n"},
      {{"info", "x.json"}, "kvhost: info takes no scene file (given: x.json)\n"},
      {{"run"}, "kvhost: run needs a scene file: kvhost run SCENE\n"},
      {{"edit"}, "kvhost: edit needs a scene file: kvhost edit SCENE\n"},
      {{"run", "x.json", "y.json"}, "kvhost: run takes one scene file, not 2: x.json, y.json\n"},
      {{"rnu", "x.json"}, "kvhost: unknown command rnu (did you mean run?)\n"},
      {{"fly", "x.json"}, "kvhost: unknown command fly\n"},
      {{}, "kvhost: no command given: run, edit or info\n"},
  };
  // Every case exits with 2. Its message must begin stderr (rfind at position 0 is a prefix test),
  // and the usage follows it.
  for (const auto& c : cases) {
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.status, 2) << c.said;
    EXPECT_EQ(o.err.rfind(c.said, 0), 0u) << o.err;
    EXPECT_NE(o.err.find("usage:"), std::string::npos);
  }
}

// The accepted cases cover a value as the next word or after "=", an option placed before the
// command, a scene after the options, and unique prefixes such as --fr, --f, --js and --sa. With
// only --from 7, the range ends at 9, the last frame of a 10-frame scene.
TEST_F(KvhostRun, OptionsFollowTheGnuRules) {
  const std::string scene = WriteScene("Obj.value = frame;", 10);
  const struct {
    std::vector<std::string> args;
    int from, to;
  } accepted[] = {
      {{"run", scene, "--from", "3", "--to", "5"}, 3, 5},
      {{"run", scene, "--from=3", "--to=5"}, 3, 5},
      {{"--fr=2", "run", "--to", "4", scene}, 2, 4},
      {{"run", scene, "--f", "1", "--js", "--sa", "--to=2"}, 1, 2},
      {{"run", scene, "--json", "--from", "7"}, 7, 9},
  };
  for (const auto& c : accepted) {
    auto args = c.args;
    if (std::find(args.begin(), args.end(), "--json") == args.end()) args.push_back("--json");
    const json doc = RunJson(args);
    EXPECT_EQ(last_.status, 0) << args[0] << " " << last_.err;
    EXPECT_EQ(doc["frames"], json({{"from", c.from}, {"to", c.to}})) << args[0];
  }

  // The refused cases cover a misspelling with a suggestion, ambiguous prefixes that list their
  // candidates, a value given to a flag, a negative frame, unknown single-dash options (in -hx, h
  // is known and x is reported), and empty values.
  const struct {
    std::vector<std::string> args;
    const char* said;
  } refused[] = {
      {{"run", scene, "--form", "3"}, "kvhost: unknown option --form (did you mean --from?)\n"},
      {{"run", scene, "--p", "x"}, "kvhost: option --p is ambiguous: --plugin, --prefs\n"},
      {{"run", scene, "--t", "4"}, "kvhost: option --t is ambiguous: --temp, --to\n"},
      {{"run", scene, "--json=yes"}, "kvhost: --json takes no value\n"},
      {{"run", scene, "--from=-1"}, "kvhost: --from needs a frame number from 0, not -1\n"},
      {{"run", scene, "-x"}, "kvhost: unknown option -x\n"},
      {{"run", scene, "--json", "-hx"}, "kvhost: unknown option -x\n"},
      {{"run", scene, "--bogus=1"}, "kvhost: unknown option --bogus\n"},
      {{"run", scene, "--plugin="}, "kvhost: --plugin is given an empty value\n"},
      {{"run", scene, "--temp", ""}, "kvhost: --temp is given an empty value\n"},
      {{"run", scene, "--from="}, "kvhost: --from is given an empty value\n"},
  };
  for (const auto& c : refused) {
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.status, 2) << c.said;
    EXPECT_EQ(o.err.rfind(c.said, 0), 0u) << o.err;
    EXPECT_NE(o.err.find("usage:"), std::string::npos) << o.err;
  }
}

TEST_F(KvhostRun, VersionNamesKvhostAndThePlugin) {
  const Outcome o = Run({"--version"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out.rfind("kvhost 1.0\n", 0), 0u) << o.out;
  EXPECT_NE(o.out.find("Kelvane plug-in version 13 "), std::string::npos) << o.out;

  // The --version line is printed before the plug-in is loaded. With a missing plug-in, stdout
  // still holds that line, and the load failure gives status 1 and text on stderr.
  std::vector<std::string> args = {"kvhost", "--version", "--plugin", temp_ + "/missing.plm"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(host::KvhostMain(int(argv.size()), argv.data(), out, err), 1);
  EXPECT_EQ(host_test::ReadAll(out), "kvhost 1.0\n");
  EXPECT_NE(host_test::ReadAll(err), "");
}

// Columns count from 1, and a tab counts as one column. In the first case, column 14 is the "1" of
// "10", and the caret line keeps the tab so that it lines up under the source line. In the second
// case, column 8 is the "(" of "foo(1)".
TEST_F(KvhostRun, AnErrorShowsItsLineWithACaretUnderThePlace) {
  const struct {
    const char* expression;
    std::vector<std::string> lines;  // consecutive lines of the table
    int column;
  } cases[] = {
      {"Obj.value = 1;\n\tObj.value = 10 / (frame - 3);",
       {"Kelvane: error 10: division by zero", "  at frame 3, line 2, column 14",
        "  \tObj.value = 10 / (frame - 3);", "  \t            ^" + std::string(14, '~')},
       14},
      {"x = 1;\ny = foo(1);",
       {"Kelvane: error 8: operator expected", "  at frame 0, line 2, column 8", "  y = foo(1);", "         ^"},
       8},
      {"y = Obj.valu;",
       {"  y = Obj.valu;", "      ^~~~~~~~", "  Obj has no channel valu (did you mean value?)",
        "  to mend: check the channel's name against the object's \"channels\""},
       5},
  };
  for (const auto& c : cases) {
    const std::string scene = WriteScene(c.expression);
    const Outcome o = Run({"run", scene});
    EXPECT_EQ(o.status, host::kExitExpressionError) << c.expression;
    std::string expected;
    // The lines are joined with newlines but none after the last; the last element is found by
    // comparing addresses.
    for (const std::string& line : c.lines) expected += line + (&line == &c.lines.back() ? "" : "\n");
    EXPECT_NE(o.out.find(expected), std::string::npos) << o.out << "\n---\n" << expected;
    // The JSON document gives the same column that the table shows.
    const json doc = RunJson({"run", scene});
    EXPECT_EQ(doc["instances"][0]["error"]["column"], c.column) << c.expression;
  }
}

// A scene whose instance lists a source on an object the scene does not have.
constexpr const char* kMissingObjectScene = R"({"version": 1, "timing": {"fps": 25, "frames": 3},
  "objects": [{"id": 1, "name": "Kelvane", "type": "PLUG", "instance": {"readable": {
    "sources": [{"variable": "Ghost.Position", "object": "Ghost", "channel": 101}],
    "expression": "x = Ghost.Position;"}}}]})";

TEST_F(KvhostRun, ABindingErrorSaysHowToMendItAndIsSaidOnce) {
  const std::string scene = temp_ + "/ghost.json";
  std::ofstream(scene) << kMissingObjectScene;
  // --debug sends debug lines to stderr; the error itself appears in the table on stdout.
  const Outcome o = Run({"run", scene, "--debug"});
  EXPECT_EQ(o.status, host::kExitExpressionError);
  EXPECT_NE(o.out.find("Kelvane: error 37: object not found: Ghost\n"
                       "  in the instance's \"sources\", before any frame was evaluated\n"
                       "  to mend: check the object's name"),
            std::string::npos)
      << o.out;
  const std::string line = "debug: pass of frame 0: object not found: Ghost\n";
  const size_t first = o.err.find(line);
  EXPECT_NE(first, std::string::npos) << o.err;
  // The debug line is searched for again past its first place, so a second copy would fail the
  // test.
  EXPECT_EQ(o.err.find(line, first + 1), std::string::npos) << "said twice:\n" << o.err;

  const json doc = RunJson({"run", scene});
  EXPECT_EQ(doc["diagnostics"], json({"object not found: Ghost"}));
  // A binding error has no place in the expression text, so its column is null.
  EXPECT_EQ(doc["instances"][0]["error"]["column"], nullptr);
  EXPECT_EQ(doc["instances"][0]["description"], "object not found: Ghost");
}

TEST_F(KvhostRun, AReadableFormWithoutConvertedOptionsNeedsNoConversion) {
  const struct {
    const char* options;
    bool converted;
  } cases[] = {{"", false}, {R"(, "options": {"keyframes": false})", false},
               {R"(, "options": {"convertedOptions": false})", true}};
  for (const auto& c : cases) {
    const std::string scene = temp_ + "/options.json";
    // The case's options text is spliced into the readable form right after the expression member.
    std::ofstream(scene) << R"({"version": 1, "timing": {"fps": 25, "frames": 2},
      "objects": [{"id": 1, "name": "Kelvane", "type": "PLUG", "instance": {"readable": {
        "expression": "x = 1;")" << c.options << "}}}]}";
    const Outcome o = Run({"run", scene, "--debug"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err.find("converted old-style options") != std::string::npos, c.converted) << c.options << o.err;
  }
}

TEST_F(KvhostRun, TheFramePastTheScenesEndIsMarked) {
  // A 3-frame scene has frames 0 to 2. The pass for frame 2 also writes frame 3, which is the only
  // frame marked past the scene's end.
  const std::string scene = WriteScene("Obj.value = frame + 1;", 3);
  const Outcome table = Run({"run", scene});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("     3  4  (past the scene's end"), std::string::npos) << table.out;
  EXPECT_EQ(table.out.find("     2  3  (past"), std::string::npos) << table.out;

  const json doc = RunJson({"run", scene});
  for (const json& w : doc["writes"]) {
    if (w["frame"] == 3)
      EXPECT_EQ(w["pastEnd"], true) << w;
    else
      EXPECT_FALSE(w.contains("pastEnd")) << w;
  }
}

TEST_F(KvhostRun, JsonListsTheDialogsWithTheirHiddenControls) {
  const json doc = RunJson({"run", WriteScene("Obj.value = 1 / 0;")});
  // The division by zero brings up the plug-in's error dialog, resource 4715.
  ASSERT_EQ(doc["dialogs"].size(), 1u) << doc["dialogs"];
  const json& dialog = doc["dialogs"][0];
  EXPECT_EQ(dialog["resourceId"], 4715);
  EXPECT_EQ(dialog["title"], "Kelvane");
  bool shownText = false, hidden = false;
  for (const json& c : dialog["controls"]) {
    ASSERT_TRUE(c["id"].is_number_integer() && c["text"].is_string() && c["shown"].is_boolean()) << c;
    shownText = shownText || (c["shown"] == true && c["text"] == "error in expression. Kelvane turned off");
    hidden = hidden || c["shown"] == false;
  }
  EXPECT_TRUE(shownText) << dialog;
  EXPECT_TRUE(hidden) << dialog;

  // A run without an error brings up no dialog, which gives an empty array.
  EXPECT_EQ(RunJson({"run", WriteScene("Obj.value = 1;")})["dialogs"], json::array());
}

TEST_F(KvhostRun, HelpPrintsTheUsageAndSucceeds) {
  for (const char* flag : {"--help", "-h"}) {
    const Outcome o = Run({flag});
    EXPECT_EQ(o.status, 0) << flag;
    EXPECT_NE(o.out.find("usage: kvhost run SCENE"), std::string::npos) << o.out;
    // Help goes to stdout with status 0, and nothing is written to stderr.
    EXPECT_EQ(o.err, "") << flag;
  }
}

// A scene whose own object has no channels yet: the instance's custom channel exists
// only once "ICHN" has declared it.
constexpr const char* kCustomChannelScene = R"({"version": 1, "timing": {"fps": 25, "frames": 3},
  "objects": [{"id": 1, "name": "Kelvane", "type": "PLUG", "instance": {"readable": {
    "customChannels": [{"name": "speed", "number": 2000, "type": "number", "id": 1}],
    "sources": [{"variable": "Kelvane.speed", "object": "Kelvane", "channel": 2000}],
    "expression": "Kelvane.speed = frame * 2;"}}}]})";

TEST_F(KvhostRun, CustomChannelsAreDeclaredBeforeTheRun) {
  const std::string scene = temp_ + "/custom.json";
  std::ofstream(scene) << kCustomChannelScene;
  const json doc = RunJson({"run", scene});
  ASSERT_EQ(last_.status, 0) << last_.out << last_.err;
  ASSERT_FALSE(doc["writes"].empty());
  // Writes to the custom channel are named by its declared name; the second write, at frame 2,
  // holds 2 * 2 = 4.
  EXPECT_EQ(doc["writes"][0]["channel"], "speed");
  EXPECT_EQ(doc["writes"][1]["frame"], 2);
  EXPECT_EQ(doc["writes"][1]["value"], 4.0);
}

TEST_F(KvhostRun, ARefusedStartShowsWhatTheHostWouldSay) {
  std::unique_ptr<host::Host> loaded = LoadedHost("Obj.value = frame + 1;", 5);
  ASSERT_TRUE(loaded);
  loaded->faults().Refuse(fourcc("MMAL"), 5, 1);  // no memory for the permanent record copy
  // The run is driven directly, without an interrupt flag or the second pointer.
  const host::RunReport report = host::RunScene(*loaded, host::RunOptions{}, nullptr, nullptr);
  ASSERT_EQ(report.instances.size(), 1u);
  // The host's refusal is passed on as INIT's answer, 1, with the description the plug-in gives
  // for it.
  EXPECT_EQ(report.instances[0].initResult, 1);
  EXPECT_EQ(report.instances[0].description, "Plug-in could not allocate needed memory");
  std::FILE* out = std::tmpfile();
  host::PrintRunTable(report, out);
  EXPECT_NE(host_test::ReadAll(out).find("Kelvane: error: \"INIT\" answered 1: Plug-in could not allocate needed memory"),
            std::string::npos);
}

TEST_F(KvhostRun, AnInstanceSwitchedOffByAnEarlierFailureSaysWhyNothingRan) {
  const std::string scene = WriteScene("Obj.value = 1 / 0;", 3);
  // The failing run is saved, so the instance's stored status records the failure.
  ASSERT_EQ(Run({"run", scene, "--save"}).status, host::kExitExpressionError);
  // The saved status keeps the instance off, whatever the text says now.
  const Outcome o = Run({"run", scene});
  EXPECT_EQ(o.status, host::kExitExpressionError);
  EXPECT_NE(o.out.find("Kelvane: skipped: nothing ran"), std::string::npos) << o.out;
  // The table tells the user which option to change.
  EXPECT_NE(o.out.find("\"expressionStatus\" to \"changed\""), std::string::npos) << o.out;
  const json doc = RunJson({"run", scene});
  EXPECT_EQ(doc["instances"][0]["result"], "skipped");
  EXPECT_EQ(doc["result"], "skipped");
  EXPECT_TRUE(doc["writes"].empty());
}

TEST_F(KvhostRun, AnUnknownNameInABranchNotTakenLeavesEveryFrameWritten) {
  // (An unknown object: a misspelt channel costs a walk over every channel number per
  // frame, which the driver tests cover.)
  for (const char* text : {"if (frame < 0) { y = Ghost.value; }\nObj.value = frame + 1;",
                           "Obj.value = frame + 1;\nif (frame < 0) { y = Ghost.value; }"}) {
    // The branch is never taken, so the unknown object is never read. The scene has 48 frames (0
    // to 47), and the run from 3 writes frames 3 to 48 with frame + 1.
    const std::string scene = WriteScene(text, 48);
    const json doc = RunJson({"run", scene, "--from", "3", "--save"});
    ASSERT_EQ(last_.status, 0) << text << "\n" << last_.err;
    std::vector<int> frames;
    for (const json& w : doc["writes"]) {
      frames.push_back(w["frame"]);
      EXPECT_EQ(w["value"], frames.back() + 1.0) << text;
    }
    std::vector<int> expected;
    for (int f = 3; f <= 48; ++f) expected.push_back(f);
    EXPECT_EQ(frames, expected) << text;
    // The error stays on record, and the run was clean.
    EXPECT_NE(doc["instances"][0]["error"], nullptr) << text;
    // The saved file is read as JSON to get at the readable form's options.
    const json saved = json::parse(std::ifstream(scene));
    EXPECT_EQ(saved["objects"][0]["instance"]["readable"]["options"]["expressionStatus"], "clean") << text;
    const host::Scene written = host::LoadSceneFile(scene);
    const host::Channel* value = host::FindChannel(*written.Find(2), kValueChannel);
    ASSERT_NE(value, nullptr);
    // Frame 47 holds 47 + 1 = 48 in the saved channel.
    EXPECT_EQ(RealOf(value->frames.At(47)), 48.0) << text;
  }
}

TEST_F(KvhostRun, AReadableFormThatDisagreesWithTheBytesIsWarnedAbout) {
  const std::string scene = WriteScene("Obj.value = frame;", 2);
  json file = json::parse(std::ifstream(scene));
  json& readable = file["objects"][0]["instance"]["readable"];
  ASSERT_TRUE(readable.contains("expression")) << file.dump();
  // Only the readable expression is changed; controlData still holds "Obj.value = frame;".
  readable["expression"] = "Obj.value = frame * 100;";
  std::ofstream(scene) << file.dump();

  const json doc = RunJson({"run", scene});
  EXPECT_EQ(last_.status, 0) << last_.err;
  EXPECT_NE(last_.err.find("kvhost: warning: "), std::string::npos) << last_.err;
  EXPECT_NE(last_.err.find("differs from controlData in expression"), std::string::npos) << last_.err;
  // The last write is frame 2, the frame past the end of a 2-frame scene. It gives 2 from
  // controlData's expression, where the edited readable form would give 200.
  EXPECT_EQ(doc["writes"].back()["value"], 2.0) << "the bytes are used";

  // Agreeing forms (as kvhost saves them) give no warning.
  const std::string agreeing = WriteScene("Obj.value = frame;", 2);
  RunJson({"run", agreeing});
  EXPECT_EQ(last_.err.find("warning"), std::string::npos) << last_.err;
}

TEST_F(KvhostRun, CtrlCActsAsEscapeAndEndsTheRun) {
  std::unique_ptr<host::Host> loaded = LoadedHost("Obj.value = frame + 1;", 50);
  ASSERT_TRUE(loaded);
  host::Host& h = *loaded;
  // The flag is set before the run starts. The key source reports Escape as held only while the
  // flag is nonzero, so the first check during the run sees it.
  volatile std::sig_atomic_t interrupted = 1;
  h.SetKeySource([&](int32_t key) { return key == kv_hooks::kKeyEscape && interrupted != 0; });

  const host::RunReport report = host::RunScene(h, host::RunOptions{}, &interrupted, nullptr);
  EXPECT_TRUE(report.interrupted);
  EXPECT_TRUE(report.Failed());
  ASSERT_EQ(report.instances.size(), 1u);
  EXPECT_EQ(report.instances[0].result, "interrupted");
  EXPECT_EQ(report.instances[0].error.ID, 1001);
  EXPECT_EQ(host::RunReportToJson(report)["result"], "interrupted");
  // Only the first frame's pass, with its write for the frame after, may run.
  EXPECT_LE(report.writes.size(), 2u) << "the run stops after its first frame";
}

TEST_F(KvhostRun, AnInstanceWhoseStartIsRefusedIsAnError) {
  std::unique_ptr<host::Host> loaded = LoadedHost("Obj.value = frame + 1;", 5);
  ASSERT_TRUE(loaded);
  host::Host& h = *loaded;
  // The refused ALOC answer, 9, comes back as INIT's result.
  h.faults().Refuse(fourcc("ALOC"), 9);  // the plug-in cannot get its run-time block

  const host::RunReport report = host::RunScene(h, host::RunOptions{}, nullptr, nullptr);
  ASSERT_EQ(report.instances.size(), 1u);
  EXPECT_EQ(report.instances[0].result, "error");
  EXPECT_EQ(report.instances[0].initResult, 9);
  EXPECT_TRUE(report.Failed());
  // A refused start writes nothing.
  EXPECT_TRUE(report.writes.empty());
  const json j = host::RunReportToJson(report);
  EXPECT_EQ(j["result"], "error");
  EXPECT_EQ(j["instances"][0]["initResult"], 9);
}

TEST(WrittenValues, AreGivenAsNumbersListsOrText) {
  EXPECT_EQ(host::WrittenValueJson(fourcc("REAL"), host_test::Double(2.5)), 2.5);
  // CRGB bytes are read as three little-endian 16-bit words: 0x6464 = 25700, 0, and 0xFFFF =
  // 65535.
  host::Bytes words = {0x64, 0x64, 0x00, 0x00, 0xFF, 0xFF};
  EXPECT_EQ(host::WrittenValueJson(fourcc("CRGB"), words).dump(), "[25700,0,65535]");
  EXPECT_EQ(host::WrittenValueJson(fourcc("BOOL"), host::Bytes{1}), 1);
  // A 256-byte PSTR whose first byte is the length 2 decodes to "hi".
  host::Bytes text(256, 0);
  text[0] = 2;
  text[1] = 'h';
  text[2] = 'i';
  EXPECT_EQ(host::WrittenValueJson(fourcc("PSTR"), text), "hi");
  // A REAL value needs more than two bytes; a shorter one gives null.
  EXPECT_TRUE(host::WrittenValueJson(fourcc("REAL"), host::Bytes{1, 2}).is_null()) << "too short";
}

}  // namespace
}  // namespace driver_test
