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
  // When several names are equally near, they come back in this list's order.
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
  // The results are compared as vectors, so both the set of names and their order must match.
  for (const auto& c : cases) EXPECT_EQ(host::NearestNames(c.given, names), c.nearest) << c.given;
  // kitten to sitting: replace k with s, replace e with i, append g, giving 3.
  EXPECT_EQ(host::EditDistance("kitten", "sitting"), 3u);
  // Two or more names are joined with commas and "or" before the last. A prefix is put before each
  // name, and an empty list gives an empty text, so callers can append the result as it is.
  EXPECT_EQ(host::DidYouMean({"sin", "sign", "sinh"}), " (did you mean sin, sign or sinh?)");
  EXPECT_EQ(host::DidYouMean({"from"}, "--"), " (did you mean --from?)");
  EXPECT_EQ(host::DidYouMean({}), "");
}

using Outcome = host_test::KvhostOutcome;

// Writes a one-object scene for the plug-in in a temporary folder, runs kvhost on it with the
// built plug-in and home, and reads the reported error from the JSON output.
class ErrorHints : public ::testing::Test {
 protected:
  static json Sources() {
    // Only channels 200 and 202 have sources. Channel 201, "values", is left without one, which
    // the "Obj.values" case relies on.
    return {{{"variable", "Obj.value"}, {"object", "Obj"}, {"channel", 200}},
            {{"variable", "Obj.Spot"}, {"object", "Obj"}, {"channel", 202}}};
  }

  // Obj (channels value and values, REAL, and Spot, CORD) and the plug-in's object,
  // whose instance reads and writes Obj.value and Obj.Spot unless told other sources.
  std::string Scene(const std::string& expression, bool strict = false, const json& sources = Sources()) {
    const json channel = {{"number", 200}, {"name", "value"}, {"type", "REAL"}, {"value", 0}};
    const json other = {{"number", 201}, {"name", "values"}, {"type", "REAL"}, {"value", 0}};
    const json spot = {{"number", 202}, {"name", "Spot"}, {"type", "CORD"}, {"value", {0, 0, 0}}};
    // The plug-in object comes first, so objects[0] and instances[0] in later tests refer to its
    // instance.
    const json scene = {
        {"version", 1},
        {"timing", {{"fps", 25}, {"frames", 10}, {"current", 0}}},
        {"objects",
         {{{"id", 1},
           {"name", "Kelvane"},
           {"type", "PLUG"},
           {"instance",
            {{"readable",
              {{"options", {{"strictSyntax", strict}}}, {"sources", sources}, {"expression", expression}}}}}},
          {{"id", 2}, {"name", "Obj"}, {"type", "GRUP"}, {"channels", {channel, other, spot}}}}}};
    const std::string path = temp_ / "scene.json";
    // Every call writes the same path, replacing the previous scene.
    std::ofstream(path) << scene.dump();
    return path;
  }

  Outcome Run(std::vector<std::string> args) {
    // Preferences and temporary folders lie inside temp_, so runs share no state with the user's
    // own folders.
    return host_test::RunKvhost(std::move(args), build_paths::Plugin(), build_paths::Home(), temp_ / "prefs",
                                temp_ / "tmp");
  }

  json ErrorOf(const std::string& expression, bool strict = false, const json& sources = Sources()) {
    const Outcome o = Run({"run", Scene(expression, strict, sources), "--json"});
    // The run's output must be one JSON document; parse throws on any other output.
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
    // The default member initializer gives each case without its own sources the standard two.
    json sources = Sources();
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
      // A built-in or a constant is a near name too, and so is one that differs in case only.
      {"Obj.value = angel;", false, 49,
       "angel has no value yet in this frame, where every variable starts empty (did you mean angle?)"},
      {"Obj.value = Pi;", false, 49,
       "Pi has no value yet in this frame, where every variable starts empty (did you mean pi?)"},
      // The source's variable is misspelt, not the expression's name.
      {"Obj.value = 1;",
       false,
       34,
       "Obj.value is not among the instance's sources (did you mean Obj.valeu?)",
       {{{"variable", "Obj.valeu"}, {"object", "Obj"}, {"channel", 200}}}},
      {"Obj.value = 1;", false, 34,
       "Obj has the channel value (200), but no source names it: list {\"variable\": \"Obj.value\", \"object\": "
       "\"Obj\", \"channel\": 200} under \"sources\"",
       json::array()},
      // A source's number that is no channel of its object.
      {"Obj.value = 1;",
       false,
       38,
       "the source Obj.value gives \"channel\": 210, which Obj does not have (its channels: 200 value, 201 values, 202 "
       "Spot); value is 200",
       {{{"variable", "Obj.value"}, {"object", "Obj"}, {"channel", 210}}}},
      // Kinds that do not fit: the channel's kind and the mend.
      {"Obj.value = vec(1, 2, 3);", false, 57,
       "Obj.value is a number channel (REAL) and the value is a vector: give it one number: a component of the vector "
       "(.X, .Y or .Z) or its length(), as length(v)"},
      {"Obj.value = \"ten\";", false, 57,
       "Obj.value is a number channel (REAL) and the value is a text: give it a number, not a text"},
      {"Obj.Spot = frame * 2;", false, 57,
       "Obj.Spot is a vector channel (CORD) and the value is a number: give it a vector, as vec(x, y, z), or set one "
       "component: Obj.Spot.X = ..."},
      {"v = vec(1, 2, 3); v = 2;", false, 57,
       "v holds a vector and the value is a number: give it a vector, as vec(x, y, z), or set one component: v.X = "
       "..."},
      {"Obj.value = sin(\"90\");", false, 13, "\"90\" is a text and sin() takes numbers: write 90 without the quotes"},
      {"Obj.value = pow(2, \"ten\");", false, 13, "\"ten\" is a text and pow() takes numbers: give it a number"},
      {"Obj.value[frame] = 3;", false, 5,
       "Obj.value[frame] reads the channel at another frame and cannot be assigned: an expression writes the current "
       "frame's value only, as Obj.value = ..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    const json e = ErrorOf(c.expression, c.strict, c.sources);
    ASSERT_TRUE(e.is_object()) << e;
    EXPECT_EQ(e["id"], c.id);
    EXPECT_EQ(e["hint"], c.hint);
    // The page is derived from the error id, for example error_8.html for id 8, under the manual
    // folder in the home folder.
    EXPECT_EQ(e["page"],
              build_paths::Home() + "/Kelvane_Manual/kv_syntax/errors/error_" + std::to_string(c.id) + ".html");
  }
}

// In the example scene the name reaches the scene's lookup, which finds the channel but
// no source: the source whose variable is misspelt is the one offered.
TEST_F(ErrorHints, AChannelFoundButNamedByNoSourceOffersTheSourceMeantForIt) {
  json scene = json::parse(std::ifstream(host_test::ExampleScene("default.json")));
  // readable is a reference into scene, so each case's assignment to sources changes the document
  // dumped below.
  json& readable = scene["objects"][4]["instance"]["readable"];
  ASSERT_EQ(scene["objects"][4]["name"], "Kelvane");
  readable["expression"] = "Sphere.Rotation_Z = 3;";
  const struct {
    json sources;
    const char* hint;
  } cases[] = {
      {{{{"variable", "Sphere.Rotaton_Z"}, {"object", "Sphere"}, {"channel", 114}}},
       "no source is named Sphere.Rotation_Z (did you mean Sphere.Rotaton_Z?): spell the source's \"variable\" as "
       "the expression does"},
      {json::array(),
       "Sphere has the channel Rotation Z (114), but no source names it: list {\"variable\": \"Sphere.Rotation_Z\", "
       "\"object\": \"Sphere\", \"channel\": 114} under \"sources\""},
  };
  for (const auto& c : cases) {
    readable["sources"] = c.sources;
    const std::string path = temp_ / "example.json";
    std::ofstream(path) << scene.dump();
    const json e = json::parse(Run({"run", path, "--json"}).out)["instances"][0]["error"];
    EXPECT_EQ(e["id"], 38) << c.sources;
    EXPECT_EQ(e["hint"], c.hint) << c.sources;
  }
}

TEST_F(ErrorHints, ABuiltinsOwnErrorIsShownAtItsPlace) {
  const std::string expression = "create_cross(\"\", \"Obj\", vec(0, 0, 0), vec(0, 0, 0));";
  const Outcome o = Run({"run", Scene(expression)});
  // Status 3 is the outcome of a run stopped by the plug-in's error.
  EXPECT_EQ(o.status, 3);
  // The first argument, "", starts at column 14 because "create_cross(" has 13 characters. With
  // the two-space indent, the caret line has 15 spaces before "^~", which covers both quotes.
  EXPECT_NE(o.out.find("Kelvane: error -1: object name is empty\n"
                       "  at frame 0, line 1, column 14\n"
                       "  " +
                       expression +
                       "\n"
                       "               ^~\n"),
            std::string::npos)
      << o.out;
  const json e = ErrorOf(expression);
  EXPECT_EQ(e["id"], -1);
  EXPECT_EQ(e["line"], 1);
  EXPECT_EQ(e["column"], 14);
}

// A NaN is no value a channel can hold: the run says which value it dropped, once.
TEST_F(ErrorHints, AValueThatIsNoNumberIsNamedAsNotWritten) {
  // The divisor 2 - frame is 0 only at frame 2, where fmod gives NaN. Frames 0, 1 and 3 give
  // finite values, so exactly one value is dropped and the run still ends with status 0.
  const std::string scene = Scene("Obj.value = fmod(frame, 2 - frame);");
  const Outcome o = Run({"run", scene, "--to", "3"});
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string line = "Obj.value at frame 2: not written: the value is not a number (NaN), as fmod(x, 0)";
  const size_t at = o.out.find(line);
  EXPECT_NE(at, std::string::npos) << o.out;
  // A second search from just past the first match finds nothing, showing the line appears once.
  EXPECT_EQ(o.out.find(line, at + 1), std::string::npos) << o.out;

  const json doc = json::parse(Run({"run", scene, "--to", "3", "--json"}).out);
  const json dropped = {{{"variable", "Obj.value"}, {"frame", 2}, {"why", "the value is not a number (NaN)"}}};
  EXPECT_EQ(doc["notWritten"], dropped);
  // A run that drops nothing still has notWritten, as an empty array.
  EXPECT_EQ(json::parse(Run({"run", Scene("Obj.value = frame;"), "--json"}).out)["notWritten"], json::array());
}

// The plug-in builds only an expression whose status is clean; the run says so rather
// than interpreting without a word.
TEST_F(ErrorHints, CompileWithAStatusNotCleanSaysWhyItRunsInterpreted) {
  const std::string path = Scene("Obj.value = frame;");
  json scene = json::parse(std::ifstream(path));
  // The whole options object is replaced, so strictSyntax falls away and only compile and
  // expressionStatus are set.
  scene["objects"][0]["instance"]["readable"]["options"] = {{"compile", true}, {"expressionStatus", "changed"}};
  std::ofstream(path) << scene.dump();
  const json doc = json::parse(Run({"run", path, "--to", "1", "--json"}).out);
  EXPECT_EQ(doc["result"], "ok");
  EXPECT_EQ(doc["instances"][0]["evaluation"],
            "interpreted (not built: \"expressionStatus\" is \"changed\", and only an expression that last ran clean "
            "is built; set it to \"clean\", or run once with --save, which stores the clean run's status)");
}

TEST_F(ErrorHints, AnErrorWhoseTextSaysItAllHasOnlyItsPage) {
  // frame - frame is 0 at every frame, so the division fails. Its text needs no hint, and only the
  // page is given.
  const json e = ErrorOf("Obj.value = 1 / (frame - frame);");
  EXPECT_EQ(e["id"], 10);
  EXPECT_TRUE(e["hint"].is_null());
  EXPECT_EQ(e["page"], build_paths::Home() + "/Kelvane_Manual/kv_syntax/errors/error_10.html");
}

TEST_F(ErrorHints, AMissingSemicolonIsShownAtTheEndOfItsLine) {
  const Outcome o = Run({"run", Scene("a = 1\nObj.value = a;")});
  EXPECT_EQ(o.status, 3);
  // "a = 1" has 5 characters, so the missing ';' is at column 6. After the two-space indent, the
  // caret sits 7 spaces in.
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
  // Without --debug, no diagnostic line reaches stderr.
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
  // With --to 0 there is one pass, of frame 0. It evaluates frames 0 and 1, so two lines are kept.
  EXPECT_EQ(doc["diagnostics"], json({"KV: f=0", "KV: f=1"}));
}

TEST_F(ErrorHints, TheRowAfterTheRangeIsMarkedAsEvaluatedAhead) {
  const Outcome o = Run({"run", Scene("Obj.value = frame + 1;"), "--to", "2"});
  EXPECT_EQ(o.status, 0) << o.err;
  // With --to 2 the last pass also evaluates frame 3. Its row, frame + 1 = 4, is printed and
  // marked as lying past the range.
  EXPECT_NE(o.out.find("     2  3\n     3  4  (past the range's end: evaluated ahead by the last pass)\n"),
            std::string::npos)
      << o.out;
}

}  // namespace
