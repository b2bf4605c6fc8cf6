// Texts made at random, from the fuzz dictionary's tokens and from a small grammar of
// statements, loops and calls, run through the fixture: every run is held against the
// token-by-token reading with nothing kept (values, variables, errors with their ids,
// spans and texts, links, indexed reads, keys and Escape polls, in order).
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "engine/token_cache.h"

namespace engine_test {
namespace {

// The dictionary's quoted tokens, with the escapes the dictionary format uses.
std::vector<std::string> dictionaryTokens() {
  std::vector<std::string> tokens;
  std::ifstream in(KV_FUZZ_DICTIONARY);
  std::string line;
  while (std::getline(in, line)) {
    const size_t open = line.find('"'), close = line.rfind('"');
    if (open == std::string::npos || close <= open) continue;
    std::string token;
    for (size_t i = open + 1; i < close; ++i) {
      if (line[i] == '\\' && i + 1 < close) ++i;
      token += line[i];
    }
    tokens.push_back(token);
  }
  return tokens;
}

class Differential : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    addSource({"cube.position", 2, 1, 2, 3});
    addSource({"cube.size", 1, 7});
    addSource({"lamp.color", 3, 10, 20, 30, 40});
    // Endless loops are part of the language: Escape ends them, at the same token
    // on every way of running.
    rec().escapeAfterPolls = 300;
  }

  // Runs the text at two frames, with and without strict syntax.
  void runAll(const std::string& text, uint32_t choice) {
    Recorder fresh;  // what earlier texts left is no part of this one's
    fresh.escapeAfterPolls = rec().escapeAfterPolls;
    rec() = fresh;
    rec().strict = choice & 1;
    rec().linkMovesText = (choice & 6) == 6;
    run(text, int32_t(choice >> 4) % 5);
    run(text, 3);
  }
};

TEST_F(Differential, DictionaryTokenMixes) {
  std::vector<std::string> tokens = dictionaryTokens();
  ASSERT_FALSE(tokens.empty()) << KV_FUZZ_DICTIONARY;
  for (const char* t : {"a", "b", "x", "1", "0.5", "2e3", "\"s\"", "+", "-", "*", "/", "=", "<", ">", "!", ".Y",
                        "sin", "vec", "string", "i", "@", "cube.position[1]", "obj.chan", "$v", "0x1F", "010"})
    tokens.push_back(t);
  std::mt19937 random(20261215);
  for (int i = 0; i < 600; ++i) {
    std::string text;
    const int n = int(random() % 24);
    for (int k = 0; k < n; ++k) {
      text += tokens[random() % tokens.size()];
      if (random() % 3 == 0) text += ' ';
    }
    runAll(text, uint32_t(random()));
  }
}

// Texts that take another way, fail elsewhere or stand for other symbols from one
// frame to the next: what a run at one frame kept must give way wherever a run at
// another frame reads otherwise.
TEST_F(Differential, FramesThatTakeAnotherWay) {
  const char* const texts[] = {
      "if (frame > 1) x = a; else x = \"s\" + 1; y = x;",
      "s = 0; for (i = 0; i < frame; i++) { s = s + i * cube.size; } s;",
      "x = 1 / (frame - 1); y = 2;",
      "if (frame == 2) t = \"s\"; t = 1; t + 1;",
      "v = 1; if (frame == 1) alias(v, w); v = 3; w;",
      "while (frame > 2) { } 1;",
      "if (frame == 3) obj.chan = 1; cube.position.Y * 2;",
      "if (frame > 0) { if (frame > 1) { x = 1; } else x = 2; } else { x = 3; } x;",
      "z = frame; z = z == 2 ? 1 : 0;",
      "q = frame; (q) = q + 1; cube.size[q - 2] + q;",
      "$m = frame; if (frame > 1) m = \"size\"; cube.$m;",
      // The "{" makes the statement end elsewhere at odd frames: the numbers after it
      // must not be computed from where it ended at another frame.
      "if (frame % 2 {== 0) t = 1; else t = 2; 3 - t * 2;",
  };
  rec().escapeAfterPolls = 60;
  for (const char* text : texts)
    for (int32_t frame = 0; frame < 4; ++frame) {
      Recorder fresh;
      fresh.escapeAfterPolls = rec().escapeAfterPolls;
      rec() = fresh;
      run(text, frame);
    }
}

// The reference reads every token: it neither makes a recorded form nor uses one, so
// that the runs held against it are held against scanning.
TEST_F(Differential, TheReferenceKeepsNothing) {
  const std::string text = "s = 0; for (i = 0; i < 3; i++) { s = s + i; } s;";
  state_.reset();
  runOnce(text, 1, true);
  EXPECT_EQ(state_->keptTokens, nullptr);
  runOnce(text, 1, false);
  ASSERT_NE(state_->keptTokens, nullptr);
  const RecordedForm* made = state_->keptTokens->formAt(0, false);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->ready);
  EXPECT_EQ(runOnce(text, 1, true).state, runOnce(text, 1, false).state);
}

// Mostly well-formed texts, so that most of a run is evaluation rather than an early
// error: assignments, arithmetic over numbers, vectors and strings, calls, sources,
// indexing, members, if/else, for and while.
struct Grammar {
  std::mt19937& random;
  int depth = 0;

  uint32_t pick(uint32_t n) { return uint32_t(random() % n); }
  const char* any(std::initializer_list<const char*> list) { return list.begin()[pick(uint32_t(list.size()))]; }

  // One level deeper while `make` runs.
  template <class Make>
  std::string nested(Make make) {
    ++depth;
    std::string made = make();
    --depth;
    return made;
  }
  std::string operand() {
    switch (pick(depth > 3 ? 5 : 9)) {
      case 0: return any({"1", "2.5", "0", "3e2", "0x10", "07", "1e999"});
      case 1: return any({"a", "b", "s", "i", "v", "frame", "time", "fps"});
      case 2: return any({"cube.position", "cube.size", "lamp.color", "cube.position.Y", "lamp.color.A"});
      case 3: return any({"\"t\"", "pi", "a++", "--b", "-a", "!b"});
      case 4: return any({"v.X", "cube.size[frame - 1]", "cube.position[2].Z", "unknown"});
      case 5:
        return nested([&] {
          std::string call = any({"sin(", "cos(", "abs(", "sqrt(", "string("});
          return call + expression() + ")";
        });
      case 6:
        return nested([&] {
          std::string x = expression(), y = expression(), z = expression();
          return "vec(" + x + ", " + y + ", " + z + ")";
        });
      case 7: return nested([&] { return "(" + expression() + ")"; });
      default:
        return nested([&] {
          std::string call = any({"max(", "min(", "clamp("});
          std::string x = expression(), y = expression();
          return call + x + ", " + y + ")";
        });
    }
  }
  std::string expression() {
    std::string e = operand();
    for (uint32_t n = pick(4); n > 0; --n)
      e += std::string(" ") + any({"+", "-", "*", "/", "%", "^", "<", ">=", "==", "!=", "&&", "||"}) + " " + operand();
    return e;
  }
  std::string target() { return any({"a", "b", "s", "v", "v.X", "cube.size", "cube.position.Z", "lamp.color"}); }
  std::string statement() {
    switch (pick(depth > 2 ? 3 : 8)) {
      case 0: {
        std::string to = target();
        std::string op = any({"=", "+=", "-=", "*=", "=", "="});
        return to + " " + op + " " + expression() + ";";
      }
      case 1: {
        std::string declared = any({"float ", "vec ", "string ", ""});
        declared += any({"a", "b", "v", "w"});
        return declared + " = " + expression() + ";";
      }
      case 2: return expression() + ";";
      case 3:
        return nested([&] {
          std::string condition = expression();
          return "if (" + condition + ") " + statement();
        });
      case 4:
        return nested([&] {
          std::string condition = expression(), then = statement();
          return "if (" + condition + ") " + then + " else " + statement();
        });
      case 5:
        return nested([&] {
          std::string steps = std::to_string(pick(6));
          return "for (i = 0; i < " + steps + "; i++) " + block();
        });
      case 6:
        return nested([&] { return "while (" + expression() + ") { a = a + 1; if (a > 4) i = 1; }"; });
      default: return nested([&] { return block(); });
    }
  }
  std::string block() {
    std::string b = "{ ";
    for (uint32_t n = 1 + pick(3); n > 0; --n) b += statement() + " ";
    return b + "}";
  }
  std::string program() {
    std::string p;
    for (uint32_t n = 1 + pick(4); n > 0; --n) p += statement() + " ";
    return p;
  }
};

TEST_F(Differential, GrammarPrograms) {
  std::mt19937 random(1215);
  Grammar grammar{random};
  for (int i = 0; i < 500; ++i) {
    std::string text = grammar.program();
    // Now and then a text spoilt at one place: the error must come at the same point.
    if (random() % 4 == 0) text.insert(random() % (text.size() + 1), grammar.any({"@", ")", "(", ";", "..", "[", "else"}));
    runAll(text, uint32_t(random()));
  }
}

}  // namespace
}  // namespace engine_test
