// Arbitrary texts through calc: binary bytes, unterminated strings and comments,
// deep nesting and random mixes of the language's tokens end with an error or a
// result, never with a crash, a sanitizer report or a hang.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "calc_fuzz_body.h"

namespace {

// Puts the options byte in front of the text, giving the layout FuzzCalcOnce expects. A text with
// an embedded NUL is cut there by the body.
void runText(uint8_t options, const std::string& text) {
  std::vector<uint8_t> bytes;
  bytes.push_back(options);
  bytes.insert(bytes.end(), text.begin(), text.end());
  FuzzCalcOnce(bytes.data(), bytes.size());
}

TEST(CalcFuzz, TrickyTexts) {
  const std::string texts[] = {
      "\"unterminated", "/* unterminated", "// only", "a = \"x", "if (", "if (1", "if (0) {", "for (",
      "for (;;", "while (", "while (1) {", "else", "}", ")", "]", "[", "(", ".", "a.", ".X", "..", "$", "$.", "$.$",
      "x.$", "#", "a#.b", "0x", "0x.", "1e", "1e+", "08.", std::string(300, '('), std::string(300, '['),
      std::string(300, '{'), std::string(300, '-') + "1", std::string(200, '!') + "1", "t(" + std::string(100, ','),
      "a=b=c=d=e=f=g", "1^" + std::string(70, '1'), "cube.position[cube.size[1]]", "cube.position.X.Y.Z++",
      "lamp.color.A = lamp.color.R", "cube.position = 1", "cube.size = \"s\"", "x = cube.size[-1]",
      "if (0) if (0) if (0) else else else", "if (0) for (", "if (0) while (1", "if (0) { for (;;) {",
      std::string("\x01\x02\x7f\x80\xff", 5), "a = 1; a .xy", "float float", "vec vec4 string data",
      "float (1)", "data d = d; d = d; e = d", "x = 1 % 0", "-2147483648 % -1", "1e999 % 1",
      "string s = \"\"; s = s + s + s", "alias(pi, x); pi", "x[0]", "frame[0]"};
  // Each tricky text runs under several option bytes, so strict syntax, linking and the set-up
  // phase all see it.
  for (const std::string& t : texts)
    for (uint8_t options : {0, 1, 2, 4, 7})
      runText(options, t);
  // Nothing is asserted: reaching this line without a crash, sanitizer report or hang is the pass.
  SUCCEED();
}

TEST(CalcFuzz, RandomTokenMixes) {
  const char* tokens[] = {"a",  "b",     "x",     "1",     "0.5",   "2e3",   "\"s\"", "+",      "-",    "*",
                          "/",  "%",     "^",     "=",     "+=",    "-=",    "*=",    "/=",     "%=",   "^=",
                          "==", "!=",    "<",     "<=",    ">",     ">=",    "&&",    "||",     "!",    "++",
                          "--", "(",     ")",     "[",     "]",     "{",     "}",     ",",      ";",    ".X",
                          ".A", "if",    "else",  "for",   "while", "float", "vec",   "vec4",   "string", "data",
                          "pi", "frame", "cube.position", "cube.size", "lamp.color", "obj.chan", "@", "'", "&", "|",
                          "\r", " ",     "//",    "/*",    "*/",    "$v",    "$v.chan", "0x1F", "010"};
  // A fixed seed replays the same 4000 texts on every run, so a failing text can be reproduced.
  std::mt19937 random(20240611);
  for (int i = 0; i < 4000; ++i) {
    std::string text;
    // Between 0 and 39 tokens, so the empty text is among the inputs.
    const int n = int(random() % 40);
    for (int k = 0; k < n; ++k) {
      text += tokens[random() % (sizeof(tokens) / sizeof(tokens[0]))];
      // A space follows about one token in three. Without one, neighbours fuse: "+" then "=" reads
      // as "+=", and "/" then "*" opens a comment.
      if (random() % 3 == 0) text += ' ';
    }
    // The whole random byte serves as options, so every combination of option bits comes up.
    runText(uint8_t(random()), text);
  }
  SUCCEED();
}

TEST(CalcFuzz, RandomBytes) {
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    // Lengths run from 0 to 199; a length of 0 passes no options byte at all, and a length of 1
    // passes options with an empty text.
    std::vector<uint8_t> bytes(random() % 200);
    for (uint8_t& b : bytes) b = uint8_t(random());
    // The raw bytes go straight through, so the options byte and any NULs inside are random too.
    FuzzCalcOnce(bytes.data(), bytes.size());
  }
  SUCCEED();
}

}  // namespace
