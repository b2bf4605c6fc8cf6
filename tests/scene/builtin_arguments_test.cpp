// Every registered built-in, every argument, given what holds no number: a text or a
// variable never assigned (and for an object's name, a number). A built-in must never
// answer with whatever the argument's stack slot held before. Runs through "GENM" on
// the substitute host, with the engine's built-ins and the object-creating ones.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/generation/object_creation.h"
#include "engine/builtins/registry.h"
#include "tests/scene/scene_fixture.h"

namespace scene_test {
namespace {

// What a built-in reads from one argument:
//   'n' a number, 'v' a number or a vector: a text is error 13 or 33, an empty value 49;
//   's' a name (a text): a number is error -1 "name must be a string", an empty value 49;
//   '-' no number, or it checks the kind itself: only the outcome must not depend on
//       what the slot held.
struct ArgumentPlan {
  std::vector<std::string> good;  // variables set up below, one per argument
  std::string reads;              // one letter per argument
};

// The symbol_FUNCTION built-ins check their own arguments: each says here what it
// reads. A new one fails the test below until it is listed.
const std::map<std::string, ArgumentPlan>& HandlerPlans() {
  static const std::map<std::string, ArgumentPlan> plans = {
      {"alias", {{"gx", "gn"}, "--"}},
      {"av", {{"gn", "gv"}, "vv"}},
      {"beep", {{"gn"}, "-"}},
      {"console", {{"gn"}, "-"}},
      {"coord", {{"Sink.Position", "gn"}, "-n"}},
      {"delta", {{"Sink.value"}, "-"}},
      {"hermite", {{"gn", "gn", "gn", "gn", "gn"}, "-----"}},
      {"max", {{"gv", "gn"}, "vv"}},
      {"min", {{"gn", "gv"}, "vv"}},
      {"noise4d", {{"gv", "gn"}, "--"}},
      {"rand", {{"gn", "gn"}, "vv"}},
      {"random", {{"gv", "gv"}, "vv"}},
      {"speed", {{"Sink.value"}, "-"}},
      {"string", {{"gn"}, "n"}},
      {"vspeed", {{"Sink.value"}, "-"}},
      {"begin_setup", {{"gn"}, "-"}},
      {"end_setup", {{"gn"}, "-"}},
  };
  return plans;
}

ArgumentPlan CreatePlan(const BuiltinEntry& e) {
  const bool numberLast = std::string(e.name) == "create_bone" || std::string(e.name) == "create_camera";
  ArgumentPlan p{{"gs", "ge", "gv", "gv", numberLast ? "gn" : "gv"}, numberLast ? "ssvvn" : "ssvvv"};
  p.good.resize(size_t(e.arguments.least));
  p.reads.resize(size_t(e.arguments.least));
  return p;
}

// The fixed forms: the evaluator reads numbers, or vectors for the forms that take them.
ArgumentPlan FixedPlan(const BuiltinEntry& e) {
  const bool vectors = e.form == symbol_VVFUNC1 || e.form == symbol_VVFUNC2 || e.form == symbol_FVFUNC1 ||
                       e.form == symbol_FVFUNC2 || e.form == symbol_FVFUNC3;
  ArgumentPlan p;
  for (int i = 0; i < e.arguments.least; ++i) {
    p.good.push_back(vectors ? "gv" : "gn");
    p.reads += vectors ? 'v' : 'n';
  }
  return p;
}

struct Outcome {
  int32_t id = 0;
  std::string text;
  uint32_t start = 0, end = 0;
  std::vector<std::string> lines;  // what console printed
  bool operator==(const Outcome&) const = default;
};

class BuiltinArguments : public SceneTest {
 protected:
  // Runs «console(name(args))» after a statement that leaves the number `stale` in
  // every argument's slot, as an earlier call would.
  Outcome Call(const std::string& name, const std::vector<std::string>& args, int stale, uint32_t* argStart) {
    const std::string k = std::to_string(stale);
    const std::string v4 = "vec4(" + k + ", " + k + ", " + k + ", " + k + ")";
    std::string text = "gn = 2; gv = vec(1, 2, 3); gx = 1; gs = \"made\"; ge = \"\";\n";
    text += "r = av(" + v4 + ", " + v4 + ", " + v4 + ", " + v4 + ", " + v4 + ", " + v4 + ");\n";
    text += "console(" + name + "(";
    for (size_t i = 0; i < args.size(); ++i) {
      if (i > 0) text += ", ";
      argStart[i] = uint32_t(text.size());
      text += args[i];
    }
    text += "));";

    AddObject("Sink");  // with its Position (101) and value
    Start(text, {{"Sink.value", "Sink"}, {"Sink.Position", "Sink", 101}});
    const size_t linesBefore = host_->debugLines().size();
    GenerateFrame(3);
    Outcome o;
    const ExpressionErrorRec& e = Data()->lastCalculatorError;
    o.id = e.ID;
    o.text = e.explanationString;
    o.start = e.textStartOfs;
    o.end = e.textEndOfs;
    for (size_t i = linesBefore; i < host_->debugLines().size(); ++i)
      if (host_->debugLines()[i].rfind("KV: ", 0) == 0) o.lines.push_back(host_->debugLines()[i]);
    Finish();
    scene_.objects.resize(1);
    return o;
  }
};

TEST_F(BuiltinArguments, NoBuiltinAnswersWithAStaleNumber) {
  std::vector<BuiltinEntry> entries(builtinFunctionEntries().begin(), builtinFunctionEntries().end());
  entries.insert(entries.end(), objectCreationEntries().begin(), objectCreationEntries().end());
  ASSERT_GT(entries.size(), 60u);

  for (const BuiltinEntry& e : entries) {
    const std::string name = e.name;
    ArgumentPlan plan;
    if (e.form != symbol_FUNCTION) {
      plan = FixedPlan(e);
    } else if (name.rfind("create_", 0) == 0) {
      plan = CreatePlan(e);
    } else {
      const auto it = HandlerPlans().find(name);
      ASSERT_NE(it, HandlerPlans().end()) << name << ": say what it reads from its arguments";
      plan = it->second;
    }
    ASSERT_EQ(plan.good.size(), plan.reads.size()) << name;

    for (size_t i = 0; i < plan.good.size(); ++i) {
      const char reads = plan.reads[i];
      // What holds none of what the argument is read for, and the error that says so.
      struct Bad {
        std::string text;
        int32_t id;
        const char* message;
      };
      std::vector<Bad> bads = {{"u", 49, "uninitialized variable"}};
      if (reads == 's') bads.push_back({"7", -1, "name must be a string"});
      else if (reads == 'v') bads.push_back({"\"up\"", 33, "operation only defined for doubles and vectors"});
      else bads.push_back({"\"up\"", 13, "operation only defined for doubles"});

      for (const Bad& bad : bads) {
        std::vector<std::string> args = plan.good;
        args[i] = bad.text;
        uint32_t starts[8] = {};
        const std::string what = name + " argument " + std::to_string(i + 1) + " " + bad.text;
        const Outcome first = Call(name, args, 3, starts);
        if (reads == '-') {
          uint32_t unused[8] = {};
          EXPECT_EQ(Call(name, args, 5, unused), first) << what << ": the outcome depends on the slot's earlier number";
          continue;
        }
        EXPECT_EQ(first.id, bad.id) << what << ": " << first.text;
        EXPECT_EQ(first.text, bad.message) << what;
        EXPECT_EQ(first.start, starts[i]) << what;
        EXPECT_EQ(first.end, starts[i] + bad.text.size()) << what;
        EXPECT_TRUE(first.lines.empty()) << what << " printed " << first.lines.front();
      }
    }
  }
}

}  // namespace
}  // namespace scene_test
