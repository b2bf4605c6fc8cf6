// What kvhost says beside the plug-in's errors: near names, the name an error is about,
// a missing ";" at the end of its line, the manual page; and the run's diagnostic
// lines, shown only with --debug.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/did_you_mean.h"
#include "host/kvhost_cli.h"
#include "tests/build_paths.h"
#include "tests/host/host_test_support.h"

namespace {

using nlohmann::json;

TEST(DidYouMean, NearNamesAreWithinAFewEditsForTheirLength) {
  const std::vector<std::string> names = {"from", "to", "sin", "sign", "sinh", "frame", "Sphere.Position"};
  const struct {
    const char* given;
    std::vector<std::string> nearest;
  } cases[] = {
      {"form", {"from"}},                             // two letters swapped: one edit
      {"sinn", {"sin", "sign", "sinh"}},              // equally near: all, in the list's order
      {"frme", {"frame"}},                            // one letter left out
      {"Sphere.Positon", {"Sphere.Position"}},        // long names allow more
      {"Spere.Positon", {"Sphere.Position"}},         // two edits from nine letters up
      {"fxyz", {}},                                   // three edits: too far
      {"sgnn", {}},                                   // two edits in four letters: too far
      {"sin", {}},                                    // a known name needs no suggestion
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(host::NearestNames(c.given, names), c.nearest) << c.given;
  EXPECT_EQ(host::EditDistance("kitten", "sitting"), 3u);
  EXPECT_EQ(host::DidYouMean({"sin", "sign", "sinh"}), " (did you mean sin, sign or sinh?)");
  EXPECT_EQ(host::DidYouMean({"from"}, "--"), " (did you mean --from?)");
  EXPECT_EQ(host::DidYouMean({}), "");
}

using Outcome = host_test::KvhostOutcome;

class ErrorHints : public ::testing::Test {
 protected:
  // Obj (channels value and values, REAL) and the plug-in's object, whose instance
  // reads and writes Obj.value.
  std::string Scene(const std::string& expression, bool strict = false) {
    const json channel = {{"number", 200}, {"name", "value"}, {"type", "REAL"}, {"value", 0}};
    const json other = {{"number", 201}, {"name", "values"}, {"type", "REAL"}, {"value", 0}};
    const json scene = {
        {"version", 1},
        {"timing", {{"fps", 25}, {"frames", 10}, {"current", 0}}},
        {"objects",
         {{{"id", 1}, {"name", "Kelvane"}, {"type", "PLUG"},
           {"instance",
            {{"readable",
              {{"options", {{"strictSyntax", strict}}},
               {"sources", {{{"variable", "Obj.value"}, {"object", "Obj"}, {"channel", 200}}}},
               {"expression", expression}}}}}},
          {{"id", 2}, {"name", "Obj"}, {"type", "GRUP"}, {"channels", {channel, other}}}}}};
    const std::string path = temp_ / "scene.json";
    std::ofstream(path) << scene.dump();
    return path;
  }

  Outcome Run(std::vector<std::string> args) {
    return host_test::RunKvhost(std::move(args), build_paths::Plugin(), build_paths::Home(), temp_ / "prefs", temp_ / "tmp");
  }

  json ErrorOf(const std::string& expression, bool strict = false) {
    const Outcome o = Run({"run", Scene(expression, strict), "--json"});
    const json doc = json::parse(o.out);
    return doc["instances"][0]["error"];
  }

  host_test::TempFolder temp_;
};

TEST_F(ErrorHints, EachErrorNamesWhatItIsAbout) {
  const struct {
    const char* expression;
    bool strict;
    int id;
    const char* hint;
  } cases[] = {
      {"Obj.value = sinn(1);", false, 8, "sinn is no built-in function (did you mean sign, sin or sinh?)"},
      {"a = 1\nObj.value = a;", false, 8, "expected ';' at the end of line 1"},
      {"a = 1 // one\n/* two */ Obj.value = a;", false, 8, "expected ';' at the end of line 1"},
      {"Obj.value = 3 * .5;", false, 60, "a number needs a digit before its point: write 0.5 for .5"},
      {"v = vec(1, 2, 3); Obj.value = v.x;", false, 60, "members are capital letters: .X, not .x"},
      {"Obj.value = frme;", false, 49,
       "frme has no value yet in this frame, where every variable starts empty (did you mean frame?)"},
      {"height = 2; Obj.value = heigth;", false, 49,
       "heigth has no value yet in this frame, where every variable starts empty (did you mean height?)"},
      // Names of one or two letters are near too many others to suggest one.
      {"x = 2; Obj.value = y;", false, 49, "y has no value yet in this frame, where every variable starts empty"},
      {"v = vec(1, 2, 3); s = \"a\"; Obj.value = v - s;", false, 32, "the operands are vec and string"},
      {"Obj.values = 1;", false, 34, "Obj.values is not among the instance's sources (did you mean Obj.value?)"},
      {"x = Obk.value;", false, 37, "the scene has no object Obk (did you mean Obj?)"},
      {"x = Obj.valeu;", false, 38, "Obj has no channel valeu (did you mean value?)"},
      {"Obj.value = speed(Obj.value);", false, 46,
       "speed, vspeed and delta read the frame before, which frame 0 does not have: guard them with if (frame > 0)"},
      {"Obj.value = Obj.value[frame - 1];", false, 46,
       "the index reads a frame before 0 at this frame: guard it, as in if (frame >= 5)"},
      {"float count = 1; Obj.value = cuont;", true, 61,
       "with Compiler Mode (strictSyntax) on, declare cuont first: float cuont = 0; (did you mean count?)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    const json e = ErrorOf(c.expression, c.strict);
    ASSERT_TRUE(e.is_object()) << e;
    EXPECT_EQ(e["id"], c.id);
    EXPECT_EQ(e["hint"], c.hint);
    EXPECT_EQ(e["page"], build_paths::Home() + "/Kelvane_Manual/kv_syntax/errors/error_" + std::to_string(c.id) +
                             ".html");
  }
}

TEST_F(ErrorHints, AnErrorWhoseTextSaysItAllHasOnlyItsPage) {
  const json e = ErrorOf("Obj.value = 1 / (frame - frame);");
  EXPECT_EQ(e["id"], 10);
  EXPECT_TRUE(e["hint"].is_null());
  EXPECT_EQ(e["page"], build_paths::Home() + "/Kelvane_Manual/kv_syntax/errors/error_10.html");
}

TEST_F(ErrorHints, AMissingSemicolonIsShownAtTheEndOfItsLine) {
  const Outcome o = Run({"run", Scene("a = 1\nObj.value = a;")});
  EXPECT_EQ(o.status, 3);
  EXPECT_NE(o.out.find("Kelvane: error 8: operator expected\n"
                       "  at frame 0, line 1, column 6\n"
                       "  a = 1\n"
                       "       ^\n"
                       "  expected ';' at the end of line 1\n"
                       "  explained in " +
                       build_paths::Home() + "/Kelvane_Manual/kv_syntax/errors/error_8.html\n"),
            std::string::npos)
      << o.out;
}

TEST_F(ErrorHints, DiagnosticLinesShowOnlyWithDebugEachMarkedWithItsPass) {
  const std::string scene = Scene("Obj.value = frame; console(\"f=\", frame);");
  const Outcome quiet = Run({"run", scene, "--to", "1"});
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err.find("debug:"), std::string::npos) << quiet.err;

  const Outcome shown = Run({"run", scene, "--to", "1", "--debug"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  // Each pass evaluates its frame and the one after.
  EXPECT_NE(shown.err.find("debug: pass of frame 0: KV: f=0\n"
                           "debug: pass of frame 0: KV: f=1\n"
                           "debug: pass of frame 1: KV: f=1\n"
                           "debug: pass of frame 1: KV: f=2\n"),
            std::string::npos)
      << shown.err;

  // The document keeps them either way.
  const json doc = json::parse(Run({"run", scene, "--to", "0", "--json"}).out);
  EXPECT_EQ(doc["diagnostics"], json({"KV: f=0", "KV: f=1"}));
}

TEST_F(ErrorHints, TheRowAfterTheRangeIsMarkedAsEvaluatedAhead) {
  const Outcome o = Run({"run", Scene("Obj.value = frame + 1;"), "--to", "2"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("     2  3\n     3  4  (past the range's end: evaluated ahead by the last pass)\n"),
            std::string::npos)
      << o.out;
}

}  // namespace
