// The gate and the translator against texts no user would write: a short deterministic
// campaign of the translation fuzz target, and the rule it holds every block to.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/compiler/translation_fuzz.h"

namespace {

TranslationRound Translate(const std::string& text) {
  return FuzzTranslationOnce(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The rule's own reading of C++: a bare name is found wherever it stands as a name,
// and nothing that only looks like one (a string, a comment, a hexadecimal number).
TEST(TranslationFuzz, ABareNameIsFoundOnlyWhereItStandsAsAName) {
  const struct {
    const char* cpp;
    const char* bare;
  } cases[] = {
      {"kvSet(kvU_x, kvVal(errno));", "errno"},
      {"if (kvTrue(kvVal(x))) kvSet(kvU_a, kvL(0x1p+0));", "x"},
      {"while (kvPoll(), kvTrue(kvVal(kvU_i))) { std::exit(0); }", "std"},
      {"kvSet(kvU_x, kvL(0x1.8p+3)); kvSet(kvU_y, kvL(0x1p-1074));", ""},
      {"kvCall(kvF_console, kvArgs{kvStr(\"system(\\\"rm\\\") errno\")});", ""},
      {"// system\r\n/* exit */ for (kvU_i; kvU_i; kvU_i) {} else {}", ""},
      {"kvL(1e+5) + kvL(.5e-3) + main", "main"},
      {"kvSet(kvU_c, kvVal('x')); _Z3foo", "_Z3foo"},
      {"number kvU_a; vec kvU_b; vec4 kvU_c; integer kvU_d;", "integer"},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstBareName(c.cpp), c.bare) << c.cpp;
}

// Texts made of the language's pieces and of names that C and C++ already give a
// meaning to: whatever the gate passes and the translator builds names only private
// spellings.
TEST(TranslationFuzz, NoNameOfTheTextReachesTheCppAsItself) {
  // Names, with those C and C++ already mean something by, then the signs around them.
  std::vector<std::string> pieces = {
      "x",          "i",        "errno",     "system",  "exit",  "std",    "main",  "int",           "float",
      "vec",        "string",   "if",        "else",    "while", "for",    "sin",   "vec(",          "cross(",
      "console(",   "pi",       "frame",     "time",    "__asm", "_Z3foo", "kvU_x", "cube.position", "cube.size",
      "lamp.color", "obj.flag", "obj.count", "obj.name"};
  for (const char* sign :
       {".X",   ".Y",    "[",          "]",     "(",       ")",       "{",  "}",  ";", ",",  "=",  "+=", "-",   "*",
        "/",    "%",     "^",          "<",     ">=",      "==",      "&&", "||", "!", "++", "--", "1",  "0.5", "2e3",
        "0x1F", "\"s\"", "\"a\\\"b\"", "/*c*/", "//c\r\n", "#define", "::", "->", "@", "<<", ">>", " ",  "\r\n"})
    pieces.push_back(sign);
  std::mt19937 random(38);
  int built = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    const int n = 1 + int(random() % 16);
    for (int k = 0; k < n; ++k) {
      text += pieces[random() % pieces.size()];
      if (random() % 3 == 0) text += ' ';
    }
    if (random() % 2) text += ";";
    const TranslationRound r = Translate(text);
    built += r.built;
    ASSERT_EQ(r.fault, "") << text;
  }
  // Whole statements of the kinds the translator builds, so the campaign reaches it.
  const char* const statements[] = {
      "float total = 1; float size = total + 2; cube.size = size;",
      "vec at = vec(1, 2, 3); cube.position = at * 2; cube.position.Y = at.X;",
      "float i; for (i = 0; i < 3; i++) { float step = i; lamp.color.R += step; }",
      "float n = 0; while (n < 2) n++; if (n) obj.count = n; else obj.flag = !n;",
      "console(\"main\", frame); float wave = sin(pi * time);",
  };
  for (const char* s : statements) {
    const TranslationRound r = Translate(s);
    EXPECT_TRUE(r.built) << s << "\n" << r.notBuilt;
    built += r.built;
    EXPECT_EQ(r.fault, "") << s;
  }
  EXPECT_GT(built, 5) << "the campaign must reach the translator, not stop at the gate";
}

}  // namespace
