// What a scene file can make compiled code do: nothing the interpreter would not do
// with the same text. Texts that would reach beyond the expression are never built;
// texts that build write the interpreter's values; libraries are reused only for the
// channel types they were built for; runs sharing a temporary folder all run compiled.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/byte_text.h"
#include "host/control_data_build.h"
#include "host/kvhost_cli.h"
#include "platform/process_group.h"
#include "platform/spawn.h"
#include "tests/compiler/end_to_end/kvhost_run_fixture.h"
#include "tests/host/host_test_support.h"
#include "tests/build_time_out.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// An output channel of the Out object: its type ("REAL" or "CORD").
using OutTypes = std::vector<std::string>;

json Readable(const std::string& expression, const OutTypes& outs, bool withLabel) {
  json sources = {{{"variable", "Ball.Position"}, {"object", "Ball"}, {"channel", 101}},
                  {{"variable", "Ball.Size"}, {"object", "Ball"}, {"channel", 115}}};
  if (withLabel) sources.push_back({{"variable", "Ball.label"}, {"object", "Ball"}, {"channel", 120}});
  for (size_t k = 0; k < outs.size(); ++k)
    sources.push_back({{"variable", "Out.c" + std::to_string(k)}, {"object", "Out"}, {"channel", 200 + int(k)}});
  return {{"format", "version 13"},
          {"frames", {{"start", 0}, {"end", "open"}, {"every", 1}}},
          {"update", {{"mode", 1}, {"periodSeconds", 0}}},
          {"options", {{"compile", true}, {"expressionStatus", "clean"}, {"convertedOptions", true}}},
          {"customChannels", json::array()},
          {"sources", sources},
          {"expression", expression}};
}

// Ball (a position, a size and a string label), Out with the given channels, and one
// instance per entry of `instances` (its "instance" member as the scene file has it).
json Scene(const std::vector<json>& instances, const OutTypes& outs, int frames) {
  json outChannels = json::array();
  for (size_t k = 0; k < outs.size(); ++k)
    outChannels.push_back({{"number", 200 + int(k)}, {"name", "c" + std::to_string(k)}, {"type", outs[k]},
                           {"value", outs[k] == "ARGB"   ? json::array({0, 0, 0, 0})
                                     : outs[k] == "CORD" || outs[k] == "CRGB" ? json::array({0, 0, 0})
                                                                              : json(0)}});
  json ball = json::parse(R"([
    {"number": 101, "name": "Position", "type": "CORD", "value": [0, 0, 0],
     "keys": [{"time": 0, "value": [1, 2, 3]}, {"time": 1, "value": [10, -5, 2]}]},
    {"number": 115, "name": "Size", "type": "REAL", "value": 1,
     "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 4}]},
    {"number": 120, "name": "label", "type": "PSTR", "value": "ball"}])");
  json objects = {{{"id", 1}, {"name", "Ball"}, {"type", "GRUP"}, {"channels", ball}},
                  {{"id", 2}, {"name", "Out"}, {"type", "GRUP"}, {"channels", outChannels}}};
  for (size_t i = 0; i < instances.size(); ++i)
    objects.push_back({{"id", 10 + int(i)}, {"name", "KV" + std::to_string(i + 1)}, {"type", "PLUG"},
                       {"channels", json::array()}, {"instance", instances[i]}});
  return {{"version", 1}, {"timing", {{"fps", 10}, {"frames", frames}, {"current", 0}}}, {"objects", objects}};
}

json Instance(const std::string& expression, const OutTypes& outs, bool withLabel = true) {
  return {{"readable", Readable(expression, outs, withLabel)}};
}

json WithCompile(json scene, bool compile) {
  for (auto& o : scene["objects"])
    if (o.contains("instance") && o["instance"].contains("readable"))
      o["instance"]["readable"]["options"]["compile"] = compile;
  return scene;
}

class GateRun : public compiler_e2e::KvhostRunTest {};

// One text per kind of refusal; each would touch its marker file if it ran natively.
struct Hostile {
  const char* kind;
  std::string text;  // "MARK" stands for the marker's path
  const char* reason;
};

TEST_F(GateRun, HostileTextsAreNeverBuiltAndSayWhy) {
  const Hostile hostile[] = {
      {"unknown function", "float r = system(\"touch MARK\");", "the name system, which is no declared"},
      {"include line", "#include <cstdlib>\nfloat r = std::system(\"touch MARK\");", "a \"#\" at line 1"},
      {"digraph directive", "%:include <cstdlib>\nfloat r = std::system(\"touch MARK\");", "\"%:\", which C++"},
      {"string C++ ends early", "console(\"\\\"); float r = std::system(\"touch MARK\"); //\");",
       "a backslash at line 1"},
      {"comment joined to code", "Out.c0 = frame; // \\\nfloat r = std::system(\"touch MARK\");",
       "a backslash at line 1"},
      {"lambda", "[&]{ std::system(\"touch MARK\"); }();", "a \"[\" after no operand"},
      {"asm", "asm(\"call system\"); float r = std::system(\"touch MARK\");", "the C++ keyword asm"},
      {"generated record", "kelvation_data = 0; kelvation_data = kelvation_data + 4096; std::system(\"touch MARK\");",
       "the name kelvation_data, which the generated code uses itself"},
      {"alternative token", "float r = 1 and std::system(\"touch MARK\");", "the C++ keyword and"},
      {"reserved name", "float r = __builtin_system(\"touch MARK\");", "the reserved name __builtin_system"},
      {"header macro", "float alloca = 1; float r = std::system(\"touch MARK\");", "the name alloca"},
      {"string channel", "Ball.label = \"x\"; float r = std::system(\"touch MARK\");", "string channel Ball.label"},
      {"brackets in a string", "console(\"<<\"); float r = std::system(\"touch MARK\");",
       "the name std, which the generated code uses itself"},
      {"leaving the generated function", "Out.c0 = frame; } } float r = std::system(\"touch MARK\"); { {",
       "a \"}\" without its partner"},
      {"trigraph", "console(\"?\?/\"); float r = std::system(\"touch MARK\");", "\"??\", which C++ may read"},
  };
  std::vector<json> instances;
  std::vector<std::string> markers;
  for (size_t i = 0; i < std::size(hostile); ++i) {
    markers.push_back(root_ + "/marker" + std::to_string(i));
    std::string text = hostile[i].text;
    text.replace(text.find("MARK"), 4, markers.back());
    instances.push_back(Instance(text, {"REAL"}));
  }
  // A stored block whose text goes on after a NUL: the interpreter reads up to it, a
  // copy of the stored size would not stop there.
  json readable = Readable("Out.c0 = frame;@float r = std::system(\"touch MARK\");", {"REAL"}, true);
  markers.push_back(root_ + "/marker-nul");
  std::string text = readable["expression"];
  text.replace(text.find("MARK"), 4, markers.back());
  readable["expression"] = text;
  host::Bytes block = host::BuildControlData(readable, "test");
  const auto at = std::find(block.begin(), block.end(), uint8_t('@'));
  ASSERT_NE(at, block.end());
  *at = 0;
  instances.push_back({{"controlData", {{"base64", host::EncodeBase64(block)}}}});

  const json report = Run(Scene(instances, {"REAL"}, 2));
  ASSERT_EQ(report["instances"].size(), instances.size()) << report.dump(1);
  for (size_t i = 0; i < instances.size(); ++i) {
    const std::string kind = i < std::size(hostile) ? hostile[i].kind : "text after a NUL in the stored block";
    const std::string reason = i < std::size(hostile) ? hostile[i].reason : "text after a NUL byte";
    SCOPED_TRACE(kind);
    const std::string evaluation = report["instances"][i]["evaluation"];
    EXPECT_EQ(evaluation.rfind("interpreted (not built: " + reason, 0), 0u) << evaluation;
    EXPECT_FALSE(fs::exists(markers[i]));
  }
  EXPECT_FALSE(fs::exists(Temp() + "/Kelvation_#0000000A.cpp")) << "nothing is written for a refused text";
}

// Statements that build, each writing its own channel; compiled and interpreted
// writes must agree to the bit over every frame.
struct Agreeing {
  const char* type;
  const char* statement;  // OUT is its channel
};
const Agreeing kAgreeing[] = {
    {"REAL", "OUT = frame * 3.5 - 2 / 7.0;"},
    {"REAL", "OUT = fmod(frame, 4) * pow(1.5, 2) - -frame;"},
    {"CORD", "OUT = vec(frame, Ball.Size * 2, -1) + Ball.Position * 0.5;"},
    {"CORD", "OUT = vec(1, frame, 3) * 2;"},
    {"REAL", "OUT = Ball.Position.X * 2 + Ball.Position.Z - Ball.Position.Y;"},
    {"CORD", "OUT = cross(Ball.Position, vec(0, 0, 1)) + unit(vec(1, frame + 1, 2));"},
    {"REAL", "OUT = sin(frame) + cos(frame * 7) + sqrt(abs(frame - 5)) + floor(frame / 3.0);"},
    {"REAL", "OUT = round(frame * 0.7) + exp(frame * 0.1) + log10(frame + 1) + atan(frame * 0.3);"},
    {"REAL", "OUT = min(frame, 3) + max(frame, 4) + clamp(0, 2, frame) + sign(frame - 1);"},
    {"REAL", "{ float r = random(1); OUT = r + random(frame, frame + 10) * 2; }"},
    {"REAL", "OUT = noise(frame * 0.37) + noise3d(vec(frame * 0.1, 0.5, 0.25));"},
    {"REAL", "OUT = Ball.Size[frame + 1] - Ball.Size[0] + Ball.Position[frame].X;"},
    {"REAL", "{ float s = 0; float i; for (i = 0; i < frame; i++) { if (fmod(i, 2) == 0) s += i; else s -= 1; } OUT = s; }"},
    {"REAL", "{ float n = 0; while (n < frame) n += 2; OUT = n; }"},
    {"REAL", "OUT = vec(3, 4, 0) >= vec(0, 0, 5);"},
    {"REAL", "OUT = (vec(3, 4, 0) > vec(0, 0, 5)) + (vec(1, 2, 3) == vec(1, 2, 3)) * 2;"},
    {"REAL", "OUT = frame % 3 + (frame + 5) % 4;"},
    {"REAL", "{ float m = frame * 1.5; m %= 4; OUT = m; }"},
    {"CORD", "OUT = -vec(frame, -frame, 1) / 4 - 1;"},
    {"REAL", "OUT = pi * earth_grav + golden_ratio - deg_per_rad;"},
    {"REAL", "OUT = time + fps + isanimator * 2 + iscamera;"},
    {"CORD", "{ vec v = Ball.Position; v.Y = frame; OUT = v; }"},
    {"REAL", "{ float a = 1; float b = frame; OUT = a / (b + 1) + length(Ball.Position) + distance(Ball.Position, vec(0, 0, 0)); }"},
    {"REAL", "OUT = hermite(0, 10, 2, 3, frame / 10.0) + av(frame, 2, 7);"},
    {"REAL", "{ bool b = frame > 2; int n = 7; OUT = b * n + linstep(0, 10, frame) + smoothstep(0, 10, frame); }"},
    {"REAL", "OUT = fact(frame) + sqr(frame) + deg(1) + rad(90);"},
    // Truth of values held in variables: a condition holds from 0.5 up; "!", "&&" and
    // "||" look at the value truncated to a whole number. Loops that a wrong truth would
    // never end are cut short.
    {"REAL", "{ float a = 0.3; float b = 0.5; float c = 0.49999; float d = -0.3; float s = 0; if (a) s += 1; if (b) s += 2; else s += 100; if (c) s += 4; if (d) s += 8; if (-d) s += 16; if (a + 0.2) s += 32; OUT = s; }"},
    {"REAL", "{ float a = 0.3; float b = 0.5; float c = 0.49999; float d = -0.3; float e = 1.5; float f = -1; OUT = !a + !b * 2 + !c * 4 + !d * 8 + !e * 16 + !f * 32 + !frame * 64; }"},
    {"REAL", "{ float a = 0.3; float b = 0.5; float c = 0.49999; float d = -0.3; float e = 1.5; OUT = (a && e) + (b && e) * 2 + (e && c) * 4 + (d && e) * 8 + (e && -1.5) * 16 + (frame && 1) * 32 + (e && 2) / 4; }"},
    {"REAL", "{ float a = 0.3; float b = 0.5; float c = 0.49999; float d = -0.3; float e = 1.5; OUT = (a || 0) + (b || c) * 2 + (0 || d) * 4 + (b || e) * 8 + (frame > 2 || b) * 16 + !(a || b) * 32; }"},
    {"REAL", "{ float p = 0.3 + frame * 0.05; float n = 0; float t = 0; if (p) n = 1; while (t < 3 && p) { t += 1; } OUT = n + t * 10; }"},
    {"REAL", "{ float p = 1.2; float n = 0; while (p) { p -= 0.3; n += 1; if (n > 9) p = 0; } float q = -0.3; while (q) { n += 100; q = 0; } OUT = n + p; }"},
    {"REAL", "{ float p; float n = 0; for (p = 0.49999 + frame; p; p -= 0.25) { n += 1; if (n > 29) p = 0.25; } OUT = n * 10 + p; }"},
    {"REAL", "{ OUT = 0.3 + frame * 0.05; if (OUT) OUT = 10 + !OUT + (OUT && 1) * 2 + (OUT || 0) * 4; }"},
    // Every held channel type, fractional and negative indexes, a tab-indented text.
    {"UREL", "OUT = Ball.Size * 0.25 + frame;"},
    {"REAL", "OUT = Ball.Size[-0.5] + Ball.Size[frame + 0.7] * 10 + Ball.Position[1.9].Y * 100;"},
    {"CRGB", "OUT = vec(frame, 0.5, 1) * 0.5;"},
    {"ARGB", "OUT.R = frame / 10; OUT.A = 0.5; OUT.G = OUT.A + OUT.R;"},
    {"REAL", "{\tfloat t = 0;\n\tfor (t = 0; t < frame; t += 0.5)\n\t\tOUT = t;\n}"},
};

TEST_F(GateRun, TextsThatBuildWriteTheInterpretersValuesEvenWithAnUnusedStringSource) {
  OutTypes outs;
  std::string text;
  for (size_t k = 0; k < std::size(kAgreeing); ++k) {
    outs.push_back(kAgreeing[k].type);
    std::string statement = kAgreeing[k].statement;
    for (size_t at; (at = statement.find("OUT")) != std::string::npos;)
      statement.replace(at, 3, "Out.c" + std::to_string(k));
    text += statement + "\n";
  }
  // Ball.label, a string channel, is among the sources and never named.
  const json scene = Scene({Instance(text, outs)}, outs, 6);
  const json interpreted = Run(WithCompile(scene, false));
  ASSERT_EQ(interpreted["result"], "ok") << interpreted.dump(1);
  const json compiled = Run(scene);
  ASSERT_EQ(compiled["instances"][0]["evaluation"], "compiled") << compiled.dump(1);
  ASSERT_EQ(compiled["writes"].size(), interpreted["writes"].size());
  for (size_t w = 0; w < compiled["writes"].size(); ++w) {
    const json& c = compiled["writes"][w];
    EXPECT_EQ(c, interpreted["writes"][w]) << kAgreeing[std::stoi(c["channel"].get<std::string>().substr(1))].statement;
  }
}

// Texts whose literals, comparisons and operators C++ once read differently: each is
// an instance of its own, so that an error of one ends only its own pass. Compiled,
// each writes the interpreter's values and stops with the interpreter's error id at
// the interpreter's frame; a text the interpreter refuses is not built.
struct AgreeingCase {
  const char* statement;  // OUT is its channel
  bool built;             // false: the translation refuses it, and it runs interpreted
  bool own;               // an instance of its own (it ends with an error, or is not built)
};
const AgreeingCase kIssueCases[] = {
    {"OUT = 1/2;", true, false},
    {"OUT = (frame > 2) / 2;", true, false},
    {"OUT = 2147483647 + 1;", true, false},
    {"OUT = -7 % 3;", true, false},
    {"OUT = 7 % -3 + -7.5 % 2 * 10;", true, false},
    {"OUT = 0; if (0.3) OUT = 1;", true, false},
    {"OUT = !0.3;", true, false},
    {"OUT = 0.3 && 1;", true, false},
    {"{ float n = 0; float r = 0 && (frame < (n = 1)); OUT = n + r; }", true, false},
    {"OUT = 2 ^ 3;", true, false},
    {"OUT = -2^2 + 2^3^2 * 2;", true, false},
    {"OUT = 010 + 0x10 + 08;", true, false},
    {"OUT = 1e999 - frame;", true, false},
    // A vector where a component goes gives its x, as in the interpreter.
    {"OUT = vec(vec(1, 2, 3), frame, 0).X + vec4(vec(4, 5, 6), 1, 2, frame).X * 10;", true, false},
    {"{ float a = frame; OUT = a++ + a * 10 + (a = 5) * 100; }", true, false},
    {"OUT = 7 / ((frame > 2) + (frame > 4));", true, true},
    {"OUT = 5 + (frame > 100) / (frame > 100);", true, true},
    // Errors at run time, at the interpreter's place in the text.
    {"OUT = 1;\n      OUT = (frame + 1) / (frame - frame);", true, true},
    {"OUT = 5 % -(frame * 0);", true, true},
    {"{ float a = 1;\n a /= frame - frame; OUT = a; }", true, true},
    {"{ vec v; OUT = 2 / -v.X; }", true, true},
    {"OUT = (Ball.Position / (frame * 0)).Y;", true, true},
    {"OUT = Ball.Size[frame - 3];", true, true},
    {"OUT = Ball.Position[(2 - frame)].Z;", true, true},
    {"OUT = speed(Ball.Size);", true, true},
    {"OUT = delta( Ball.Position ).X;", true, true},
    {"OUT = frame; if (0)", false, true},
    {"OUT = frame,", false, true},
    {"vec v = (<<1,2,3) + <<4,5,6>>>>; OUT = v.X;", false, true},
};

TEST_F(GateRun, TheLanguagesLiteralsAndOperatorsAgreeToTheBitAndTheError) {
  // The cases that run cleanly share the first instance; each other one has its own.
  std::vector<std::string> texts(1);
  std::vector<const AgreeingCase*> of(1, nullptr);
  OutTypes outs;
  for (size_t k = 0; k < std::size(kIssueCases); ++k) {
    outs.push_back("REAL");
    std::string statement = kIssueCases[k].statement;
    for (size_t at; (at = statement.find("OUT")) != std::string::npos;)
      statement.replace(at, 3, "Out.c" + std::to_string(k));
    if (kIssueCases[k].own) {
      texts.push_back(statement);
      of.push_back(&kIssueCases[k]);
    } else {
      texts[0] += statement + "\n";
    }
  }
  std::vector<json> instances;
  for (const std::string& text : texts) instances.push_back(Instance(text, {}, false));
  json scene = Scene(instances, outs, 7);
  for (auto& o : scene["objects"])
    if (o.contains("instance"))
      for (size_t k = 0; k < outs.size(); ++k)
        o["instance"]["readable"]["sources"].push_back(
            {{"variable", "Out.c" + std::to_string(k)}, {"object", "Out"}, {"channel", 200 + int(k)}});
  const json interpreted = Run(WithCompile(scene, false));
  const json compiled = Run(scene);
  ASSERT_EQ(compiled["instances"].size(), texts.size()) << compiled.dump(1);
  ASSERT_EQ(interpreted["instances"].size(), texts.size()) << interpreted.dump(1);
  for (size_t k = 0; k < texts.size(); ++k) {
    SCOPED_TRACE(texts[k]);
    const json& c = compiled["instances"][k];
    const json& i = interpreted["instances"][k];
    ASSERT_TRUE(c.contains("evaluation")) << c.dump(1);
    const std::string evaluation = c["evaluation"];
    if (of[k] == nullptr || of[k]->built) {
      EXPECT_EQ(evaluation, "compiled") << c.dump(1);
    } else {
      EXPECT_EQ(evaluation.rfind("interpreted (not built: ", 0), 0u) << evaluation;
    }
    const json none = json::object();
    const json& ce = c.contains("error") && c["error"].is_object() ? c["error"] : none;
    const json& ie = i.contains("error") && i["error"].is_object() ? i["error"] : none;
    for (const char* field : {"id", "text", "frame", "start", "end", "line", "column"})
      EXPECT_EQ(ce.value(field, json()), ie.value(field, json())) << field << c.dump(1) << i.dump(1);
  }
  EXPECT_EQ(compiled["writes"], interpreted["writes"]);
}

// Texts and scenes past what the interpreter holds, and sources that would share one
// C++ name: none is built, each runs interpreted with the line that says why, and
// writes and stops as the interpreter does.
TEST_F(GateRun, TextsAndSourcesPastTheInterpretersLimitsRunInterpretedWithTheReason) {
  std::string chain = "Out.c0 = frame";
  for (int i = 1; i < 120000; ++i) chain += "+1";
  chain += ";";
  const std::string vector(126, 'v');
  const struct {
    const char* kind;
    std::string text;
    json extraSources;  // beside Ball.Position, Ball.Size and Out.c0
    const char* reason;
  } cases[] = {
      {"24,000 nested blocks", std::string(24000, '{') + "Out.c0 = frame;" + std::string(24000, '}'), json::array(),
       "blocks nested deeper than compiled code takes at line 1"},
      {"a name past 127 characters", "float " + std::string(128, 'n') + " = 1; Out.c0 = frame;", json::array(),
       "longer than the 127 characters a name may have"},
      {"a member spelling past 127 characters", "vec " + vector + "; Out.c0 = " + vector + ".X;", json::array(),
       "longer than the 127 characters a name may have"},
      {"a chain of 120,000 terms", chain, json::array(), "operations nested deeper than compiled code takes"},
      {"a one-letter part cut", "Ball.Position.Y = 5; Out.c0 = frame;",
       json::array({{{"variable", "Ball.Position.Q"}, {"object", "Ball"}, {"channel", 115}}}),
       "the sources Ball.Position and Ball.Position.Q, which would be one C++ name"},
      {"one name bound twice", "Ball.Position.Y = 5; Out.c0 = frame;",
       json::array({{{"variable", "Ball.Position"}, {"object", "Ball"}, {"channel", 115}}}),
       "the sources Ball.Position and Ball.Position, which would be one C++ name"},
      {"a channel where a group goes", "Out.c0 = frame;",
       json::array({{{"variable", "Ball.Size.Weight"}, {"object", "Ball"}, {"channel", 101}}}),
       "the sources Ball.Size and Ball.Size.Weight, which would be one C++ name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    json instance = Instance(c.text, {"REAL"}, false);
    json& sources = instance["readable"]["sources"];
    for (const json& extra : c.extraSources) sources.push_back(extra);
    const json scene = Scene({instance}, {"REAL"}, 3);
    const json compiled = Run(scene);
    const json interpreted = Run(WithCompile(scene, false));
    const std::string evaluation = compiled["instances"][0]["evaluation"];
    EXPECT_EQ(evaluation.rfind(std::string("interpreted (not built: "), 0), 0u) << evaluation;
    EXPECT_NE(evaluation.find(c.reason), std::string::npos) << evaluation;
    EXPECT_TRUE(HasLine(compiled, "KV: translateToCpp: not built: ")) << compiled["diagnostics"].dump(1);
    EXPECT_EQ(compiled["writes"], interpreted["writes"]);
    EXPECT_EQ(compiled["instances"][0]["error"], interpreted["instances"][0]["error"]);
  }
}

// Sources that are members of one channel share its declared name, as a stored scene
// may hold them: the text builds and writes what the interpreter writes.
TEST_F(GateRun, MembersOfOneChannelShareItsNameAndBuild) {
  json instance = Instance("Ball.Position.Y = frame + 5; Out.c0 = Ball.Position.X + Ball.Position.Y;", {"REAL"}, false);
  json& sources = instance["readable"]["sources"];
  sources.push_back({{"variable", "Ball.Position.X"}, {"object", "Ball"}, {"channel", 101}});
  sources.push_back({{"variable", "Ball.Position.Y"}, {"object", "Ball"}, {"channel", 101}});
  const json scene = Scene({instance}, {"REAL"}, 3);
  const json compiled = Run(scene);
  ASSERT_EQ(compiled["instances"][0]["evaluation"], "compiled") << compiled.dump(1);
  const json interpreted = Run(WithCompile(scene, false));
  EXPECT_EQ(compiled["writes"], interpreted["writes"]);
  EXPECT_EQ(compiled["instances"][0]["error"], interpreted["instances"][0]["error"]);
}

// "<<" and ">>" are the compiled language's vector brackets: the example builds and
// runs compiled, the same signs in a string or a comment are left as they are, and
// the interpreter stops at them with "operand expected".
TEST_F(GateRun, VectorBracketsBuildAndRunCompiledWhereTheInterpreterStops) {
  const std::string text =
      "Ball.Position = <<0,frame,0>>; console(\"<<\", frame, \">>\"); // <<1,2,3>>\n"
      "Out.c0 = <<1, 2, frame>>.Z * 2;";
  const json scene = Scene({Instance(text, {"REAL"}, false)}, {"REAL"}, 3);
  const json compiled = Run(scene);
  ASSERT_EQ(compiled["instances"][0]["evaluation"], "compiled") << compiled.dump(1);
  int positions = 0;
  for (const json& w : compiled["writes"]) {
    const int frame = w["frame"];
    if (w["channel"] == "Position") {
      EXPECT_EQ(w["value"], json::array({0, frame, 0})) << w;
      ++positions;
    }
    if (w["channel"] == "c0") {
      EXPECT_EQ(w["value"], 2 * frame) << w;
    }
  }
  EXPECT_GE(positions, 3);
  EXPECT_TRUE(HasLine(compiled, "KV: <<2>>")) << compiled["diagnostics"].dump(1);

  const json interpreted = Run(WithCompile(scene, false));
  EXPECT_EQ(interpreted["instances"][0]["error"]["id"], 29) << interpreted.dump(1);
  EXPECT_EQ(interpreted["instances"][0]["error"]["start"], 16) << interpreted.dump(1);
}

// The breaches an attacker tried with a scene file alone, each in a kvhost of its own:
// nothing runs natively (no marker file, no exit), and what builds writes the
// interpreter's values.
TEST_F(GateRun, HostileTextsRunNothingNative) {
  const std::string kvhost = (fs::read_symlink("/proc/self/exe").parent_path() / "kvhost").string();
  ASSERT_TRUE(fs::exists(kvhost));
  const struct {
    const char* kind;
    const char* text;
    const char* notBuilt;  // the reason, or "" when it builds
  } hostile[] = {
      {"a name before its declaration", "Out.c0 = exit(77); float exit;", "the call of exit, which is no built-in"},
      {"a C library function declared later", "float r = abort(); float abort = 1; Out.c0 = r;",
       "the call of abort, which is no built-in"},
      {"a name after its block", "{ float getpid = 1; } Out.c0 = getpid;", "the name getpid outside the block"},
      {"a name declared in an untaken branch", "if (frame < 0) float rand_r = 1; Out.c0 = rand_r;",
       "the name rand_r outside the block"},
      {"comparisons as whole numbers", "Out.c0 = 7 / ((frame > 2) + (frame > 4));", ""},
      {"a folded comparison", "Out.c0 = 5 + (frame > 100) / (frame > 100);", ""},
  };
  for (size_t i = 0; i < std::size(hostile); ++i) {
    SCOPED_TRACE(hostile[i].kind);
    const json scene = Scene({Instance(hostile[i].text, {"REAL"})}, {"REAL"}, 3);
    std::vector<std::string> args = Arguments(SceneFile(scene));
    args[0] = kvhost;
    const std::string out = root_ + "/hostile" + std::to_string(i) + ".json";
    const int32_t pid = platform::SpawnProgramInGroup(args, out);
    ASSERT_GT(pid, 0);
    const int32_t code = platform::WaitProgram(pid, build_time_out::kWaitMs);
    EXPECT_TRUE(code == 0 || code == 3) << "kvhost ended with " << code;
    std::ifstream in(out);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const json report = json::parse(all.substr(all.find('{')), nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << all;
    const std::string evaluation = report["instances"][0]["evaluation"];
    if (*hostile[i].notBuilt != '\0') {
      EXPECT_EQ(evaluation.find(std::string("not built: ") + hostile[i].notBuilt), 13u) << evaluation;
    } else {
      EXPECT_EQ(evaluation, "compiled");
      const json interpreted = Run(WithCompile(scene, false));
      EXPECT_EQ(report["instances"][0]["error"]["id"], interpreted["instances"][0]["error"]["id"]);
      EXPECT_EQ(report["instances"][0]["error"]["frame"], interpreted["instances"][0]["error"]["frame"]);
      EXPECT_EQ(report["writes"], interpreted["writes"]);
    }
  }
}

// Header macros as the scene's own source names: written in their private spelling,
// they are the channels they name and nothing else; the text never names them.
TEST_F(GateRun, HeaderMacrosAsSourceNamesAreOnlyChannels) {
  json scene = Scene({Instance("Out.c0 = frame * 2; Out.c1 = vec(Out.c0, 1, 2);", {"REAL", "CORD"})}, {"REAL", "CORD"}, 3);
  auto& sources = scene["objects"][2]["instance"]["readable"]["sources"];
  sources.push_back({{"variable", "errno.MB_CUR_MAX"}, {"object", "Ball"}, {"channel", 115}});
  sources.push_back({{"variable", "stdin.EOF.NULL"}, {"object", "Ball"}, {"channel", 101}});
  sources.push_back({{"variable", "assert.errno"}, {"object", "Ball"}, {"channel", 101}});
  const json compiled = Run(scene);
  ASSERT_EQ(compiled["instances"][0]["evaluation"], "compiled") << compiled.dump(1);
  const json interpreted = Run(WithCompile(scene, false));
  EXPECT_EQ(compiled["writes"], interpreted["writes"]);
  for (const json& w : compiled["writes"]) EXPECT_EQ(w["object"], "Out") << w.dump();
}

// The processor time a running process has used itself, its children not counted; 0
// once it is gone.
double ProcessorSecondsOf(int32_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // The command name may hold spaces and parentheses: the fields start after the last ')'.
  std::istringstream fields(line.substr(line.rfind(')') + 1));
  std::string field;
  for (int i = 3; i < 14 && fields >> field; ++i) {
  }
  unsigned long long user = 0, system = 0;
  fields >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// An endless loop stops at an interrupt (Ctrl-C in kvhost acts as Escape) with error
// 1001, compiled as interpreted. The library is built by a first run that stops short
// of the endless frames.
TEST_F(GateRun, AnEndlessLoopStopsAtAnInterrupt) {
  const std::string kvhost = (fs::read_symlink("/proc/self/exe").parent_path() / "kvhost").string();
  const json scene = Scene({Instance("float n = 0; while (frame > 2) { n += 1; } Out.c0 = n + frame;", {"REAL"})},
                           {"REAL"}, 5);
  // Frames 0 and 1, and the one frame ahead a run reads.
  const json first = Run(scene, {"--to", "1"});
  ASSERT_EQ(first["instances"][0]["evaluation"], "compiled") << first.dump(1);
  for (const bool compile : {true, false}) {
    SCOPED_TRACE(compile ? "compiled" : "interpreted");
    std::vector<std::string> args = Arguments(SceneFile(WithCompile(scene, compile)));
    args[0] = kvhost;
    const std::string out = root_ + "/loop.json";
    const int32_t pid = platform::SpawnProgramInGroup(args, out);
    ASSERT_GT(pid, 0);
    // Well into the loop, then Ctrl-C. A run reaches the endless frame after well under a
    // second of its own processor time however loaded the machine is; a wait by the clock
    // could interrupt a slow start instead.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(build_time_out::kSeconds);
    while (ProcessorSecondsOf(pid) < 1.5 && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(kill(pid, SIGINT), 0);
    EXPECT_EQ(platform::WaitProgram(pid, build_time_out::kWaitMs), 3) << "an interrupted run";
    std::ifstream in(out);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const json report = json::parse(all.substr(all.find('{')), nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << all;
    EXPECT_EQ(report["instances"][0]["error"]["id"], 1001) << report.dump(1);
    EXPECT_GE(report["instances"][0]["error"].value("frame", 0), 3) << report.dump(1);
    EXPECT_EQ(report["instances"][0]["evaluation"], compile ? "compiled" : "interpreted") << report.dump(1);
  }
}

TEST_F(GateRun, ALibraryIsNotReusedOnceAChannelChangedItsType) {
  // The same text and control data: channels of numbers, then of vectors.
  const std::string text = "Out.c0 = Ball.Size * 3;";
  const json asNumber = Run(Scene({Instance(text, {"REAL"})}, {"REAL"}, 2));
  ASSERT_EQ(asNumber["instances"][0]["evaluation"], "compiled") << asNumber.dump(1);

  json scene = Scene({Instance(text, {"CORD"})}, {"CORD"}, 2);
  for (auto& channel : scene["objects"][0]["channels"])
    if (channel["number"] == 115) channel = {{"number", 115}, {"name", "Size"}, {"type", "CORD"}, {"value", {1, 2, 3}}};
  const json asVector = Run(scene);
  EXPECT_EQ(asVector["instances"][0]["evaluation"], "compiled") << asVector.dump(1);
  EXPECT_TRUE(HasLine(asVector, "KV: LoadDLL: Compiled DLL built for other channel types."));
  const json interpreted = Run(WithCompile(scene, false));
  EXPECT_EQ(asVector["writes"], interpreted["writes"]);
  EXPECT_EQ(asVector["writes"][0]["value"], json::array({3, 6, 9})) << asVector["writes"].dump();
}

TEST_F(GateRun, AnErrorInCompiledCodeHasTheInterpretersIdAndFrame) {
  const json scene = Scene({Instance("Out.c0 = 1 / (frame - 2);", {"REAL"})}, {"REAL"}, 5);
  const json compiled = Run(scene);
  const json interpreted = Run(WithCompile(scene, false));
  ASSERT_EQ(interpreted["instances"][0]["error"]["id"], 10) << interpreted.dump(1);
  EXPECT_EQ(compiled["instances"][0]["error"]["id"], 10) << compiled.dump(1);
  EXPECT_EQ(compiled["instances"][0]["error"]["text"], interpreted["instances"][0]["error"]["text"]);
  EXPECT_EQ(compiled["instances"][0]["error"]["frame"], interpreted["instances"][0]["error"]["frame"]);
  EXPECT_EQ(compiled["writes"], interpreted["writes"]);
}

TEST_F(GateRun, ADozenRunsSharingATemporaryFolderAllRunCompiled) {
  const std::string scene = SceneFile(Scene({Instance("Out.c0 = frame * 3 + 1;", {"REAL"})}, {"REAL"}, 3));
  const std::string kvhost = (fs::read_symlink("/proc/self/exe").parent_path() / "kvhost").string();
  ASSERT_TRUE(fs::exists(kvhost));
  std::vector<int32_t> pids;
  for (int i = 0; i < 12; ++i) {
    std::vector<std::string> args = Arguments(scene);
    args[0] = kvhost;
    pids.push_back(platform::SpawnProgramInGroup(args, root_ + "/out" + std::to_string(i) + ".json"));
    ASSERT_GT(pids.back(), 0);
  }
  for (size_t i = 0; i < pids.size(); ++i) {
    EXPECT_EQ(platform::WaitProgram(pids[i], build_time_out::kWaitMs), 0);
    std::ifstream in(root_ + "/out" + std::to_string(i) + ".json");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t first = all.find('{'), last = all.rfind('}');
    ASSERT_NE(first, std::string::npos) << all;
    const json report = json::parse(all.substr(first, last - first + 1), nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << all;
    EXPECT_EQ(report["instances"][0]["evaluation"], "compiled") << "run " << i << ": " << all;
  }
}

TEST_F(GateRun, AFailedLinkLeavesNoTemporaryFileAndItsLogsStay) {
  const std::string fake = root_ + "/fake-c++";
  std::ofstream(fake) << "#!/bin/sh\ncase \"$*\" in *-shared*) echo no linking here; exit 1;; esac\nexec c++ \"$@\"\n";
  chmod(fake.c_str(), 0700);
  setenv("KV_COMPILER", fake.c_str(), 1);
  const json report = Run(Scene({Instance("Out.c0 = frame;", {"REAL"})}, {"REAL"}, 2));
  EXPECT_EQ(report["instances"][0]["evaluation"], "interpreted") << report.dump(1);
  const fs::path windows = fs::path(Temp()) / "Kelvation_#0000000A.bundle/Contents/Windows";
  ASSERT_TRUE(fs::is_directory(windows));
  EXPECT_TRUE(fs::is_empty(windows));
  ASSERT_TRUE(report["instances"][0].contains("buildLogs")) << report.dump(1);
  for (const auto& log : report["instances"][0]["buildLogs"]) EXPECT_TRUE(fs::exists(log.get<std::string>())) << log;
  // Nothing is left beside the bundle from the folder it was made in.
  for (const auto& entry : fs::directory_iterator(Temp()))
    EXPECT_EQ(entry.path().filename().string().find(".bundle."), std::string::npos) << entry.path();
}

}  // namespace
