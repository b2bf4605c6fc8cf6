// The scene reader against texts no user would write: a short deterministic campaign of
// the scene-reader fuzz target over the example scenes, cut, spliced and with bytes
// changed, so that it reaches the fields of every kind of object and channel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/host/scene_text_fuzz.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(__FILE__).parent_path() / ".." / ".." / "examples";

std::vector<std::string> ExampleTexts() {
  std::vector<std::string> texts;
  for (const auto& entry : fs::directory_iterator(kExamples)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return texts;
}

SceneRound Round(const std::string& text) {
  return FuzzSceneTextOnce(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(SceneTextFuzz, EveryExampleSavesToATextThatReadsBackTheSame) {
  const std::vector<std::string> examples = ExampleTexts();
  ASSERT_FALSE(examples.empty()) << kExamples;
  for (const std::string& text : examples) {
    const SceneRound r = Round(text);
    EXPECT_TRUE(r.read) << text.substr(0, 200);
    EXPECT_EQ(r.fault, "");
  }
}

// Values at the edges of what the fields hold, put where an example has a value.
TEST(SceneTextFuzz, ChangedExamplesAreReadWholeOrRefused) {
  const std::vector<std::string> examples = ExampleTexts();
  ASSERT_FALSE(examples.empty()) << kExamples;
  const std::vector<std::string> pieces = {
      "0",           "-1",          "1e308", "-0.0",     "4294967295", "4294967296",       "1.5",      "\"\"",
      "\"\\u0000\"", "null",        "true",  "[]",       "{}",         "[1,2,3,4]",        "\"GRUP\"", "\"PLUG\"",
      "\"PSTR\"",    "\"\\u00e9\"", "\"x\"", "\"KVRS\"", "1e-320",     "9007199254740993", ",",        ":",
      "\"",          "\\",          "\xff",
  };
  std::mt19937 random(3805);
  for (int round = 0; round < 1500; ++round) {
    std::string text = examples[random() % examples.size()];
    for (int edits = 1 + int(random() % 3); edits > 0 && !text.empty(); --edits) {
      const size_t at = random() % text.size();
      switch (random() % 4) {
        case 0: {  // a value replaced by another
          const size_t end = text.find_first_of(",}]\n", at);
          text.replace(at, (end == std::string::npos ? text.size() : end) - at, pieces[random() % pieces.size()]);
          break;
        }
        case 1: text.insert(at, pieces[random() % pieces.size()]); break;
        case 2: text.erase(at, 1 + random() % 8); break;
        default: text[at] = char(random()); break;
      }
    }
    const SceneRound r = Round(text);
    ASSERT_EQ(r.fault, "") << text;
  }
}

}  // namespace
