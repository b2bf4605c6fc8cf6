#include "tests/language/scan_vs_kept.h"

#include <vector>

#include "engine/escape_poll.h"
#include "tests/language/engine_instance.h"
#include "tests/language/random_program.h"

namespace language {

namespace {

std::vector<Source> firstSources() {
  return {{"Ball.val", 1, {2}}, {"Ball.size", 1, {3}}, {"Ball.pos", 2, {1, 2, 3}}, {"Lamp.color", 3, {10, 20, 30, 40}}};
}

// The same channels with other values, and perhaps a source that a name of the
// system table would otherwise answer.
std::vector<Source> secondSources(Choices& choices, const Variety& variety) {
  std::vector<Source> s = {
      {"Lamp.color", 3, {5, 6, 7, 8}}, {"Ball.pos", 2, {-1, 0.5, 4}}, {"Ball.size", 1, {0.5}}, {"Ball.val", 1, {-3}}};
  if (variety.constantNamedSources) {
    const char* names[] = {"", "pi", "true", "sin", "earth_grav"};
    const char* name = names[choices.pick(5)];
    if (*name) s.push_back({name, 1, {14}});
  }
  return s;
}

// The sources of the middle frame: the same channels but for one change a pass of
// another binding makes. Names read as user variables or as a member of another source
// change how the text's names read from one frame to the next.
std::vector<Source> changedSources(Choices& choices, std::vector<Source> s) {
  switch (choices.pick(7)) {
    case 0: s.erase(s.begin() + choices.pick(uint32_t(s.size()))); break;
    case 1: s.push_back({choices.pick(2) ? "a" : "i", 1, {7}}); break;
    case 2: s.push_back({choices.pick(2) ? "w" : "s", 2, {4, 5, 6}}); break;
    // A final one-character part is a member: these bind the number variables v and
    // Ball.pos.
    case 3: s.push_back({choices.pick(2) ? "Ball.pos.Y" : "v.X", 1, {9}}); break;
    case 4: s.push_back({choices.pick(2) ? "if" : "while", 1, {8}}); break;
    case 5:
      for (Source& one : s)
        if (one.name == "Ball.val") one = {"Ball.val", 2, {1, 2, 3}};
      break;
    // And these the variables v.X and Ball.pos.Y, which the text may read as a member.
    default: s.push_back({choices.pick(2) ? "v.X.Y" : "Ball.pos.Y.Z", 1, {11}}); break;
  }
  return s;
}

std::string describe(const Outcome& o) {
  std::string out = std::string(o.ok ? "succeeded\n" : "failed\n") + o.state;
  for (const std::string& line : o.transcript) out += "  " + line + "\n";
  return out;
}

bool same(const Outcome& a, const Outcome& b) {
  return a.ok == b.ok && a.state == b.state && a.transcript == b.transcript;
}

}  // namespace

std::string compareWays(const uint8_t* data, size_t size, const Variety& variety) {
  Choices choices(data, size);
  Options options;
  options.strict = choices.pick(6) == 0;
  options.escapeAfterPolls = 800;
  const int32_t first = int32_t(choices.pick(4));
  FrameSources sources;
  for (int i = 0; i < 2; ++i) {
    const std::vector<Source> lasting = i == 0 ? firstSources() : secondSources(choices, variety);
    for (std::vector<Source>& atFrame : sources[i]) atFrame = lasting;
    if (variety.changingSources && choices.pick(2) == 0) sources[i][1] = changedSources(choices, lasting);
  }
  const std::string text = randomProgram(choices);
  return compareWays(text, sources, options, first);
}

namespace {

std::string compareEveryWay(const std::string& text, const FrameSources& sources, const Options& options,
                            int32_t first) {
  const int32_t kFrames = kComparedFrames;

  // The reference, in the order of the runs it is held against: a fresh instance per
  // run and nothing kept.
  std::vector<Outcome> reference[2];
  {
    Session session;
    session.options = options;
    for (int32_t f = first; f < first + kFrames; ++f)
      for (int i = 0; i < 2; ++i) {
        Instance fresh(sources[i][f - first]);
        reference[i].push_back(fresh.run(text, f, true));
      }
  }

  auto differs = [&](const char* way, int i, int32_t f, const Outcome& o) -> std::string {
    const Outcome& r = reference[i][size_t(f - first)];
    if (same(o, r)) return "";
    return "text: " + text + "\n" + way + ", instance " + std::to_string(i + 1) + ", frame " + std::to_string(f) +
           " (frames from " + std::to_string(first) + ")" + (options.strict ? ", strict" : "") +
           (options.platformLooks ? ", the platform's looks" : "") + "\nscanning: " + describe(r) +
           "this way: " + describe(o);
  };

  for (bool scanningOnly : {false, true}) {
    Session session;
    session.options = options;
    Instance instances[2] = {Instance(sources[0][0]), Instance(sources[1][0])};
    const char* way = scanningOnly ? "scanning on kept states" : "kept forms";
    for (int32_t f = first; f < first + kFrames; ++f)
      for (int i = 0; i < 2; ++i) {
        instances[i].setSources(sources[i][f - first]);
        const std::string d = differs(way, i, f, instances[i].run(text, f, scanningOnly));
        if (!d.empty()) return d;
      }
  }
  return "";
}

}  // namespace

std::string compareWays(const std::string& text, const FrameSources& sources, const Options& options, int32_t first) {
  const std::string difference = compareEveryWay(text, sources, options, first);
  if (!difference.empty() || options.platformLooks) return difference;
  // Without a poll at every token, a loop's passes may run at once: the same ways again
  // with the platform's looks, Escape going down after about as many tokens.
  Options looking = options;
  looking.platformLooks = true;
  if (options.escapeAfterPolls >= 0) looking.escapeAfterPolls = options.escapeAfterPolls / int(kTokensPerLook);
  return compareEveryWay(text, sources, looking, first);
}

}  // namespace language
