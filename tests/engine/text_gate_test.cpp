// The gate in front of native builds: one case per kind of text it must refuse, with
// the reason it gives, and texts it must let through unchanged.
#include <gtest/gtest.h>

#include <string>

#include "engine/text_gate.h"

namespace {

// Checks the gate that screens expression text before a native build: a table of texts it must
// refuse, each paired with the exact reason it gives, and texts it must let through. Every case
// runs against the same four sources. The tests show Ball.pos and Ball.size are usable, and
// Ball.pos takes component members. Ball.label is refused as a string channel, and Ball.gone as a
// channel whose values compiled code cannot hold. Reasons end in "at line N", where lines are
// split by "\r\n".
const std::vector<GateSource> kSources = {
    {"Ball.pos", true, false}, {"Ball.size", true, false}, {"Ball.label", false, true}, {"Ball.gone", false, false}};

// The length comes from the std::string, not from a terminator, so the NUL cases hand the gate the
// bytes after the NUL as well.
GateVerdict Gate(const std::string& text) { return GateExpressionText(text.data(), uint32_t(text.size()), kSources); }

// One refusal case: why labels the case in the failure trace, text is the input, and reason is the
// full message expected from the gate.
struct Refused {
  const char* why;
  std::string text;
  const char* reason;
};

TEST(TextGate, RefusesWhatCppReadsOtherwiseOrWhatReachesBeyondTheText) {
  const Refused cases[] = {
      {"string that C++ ends early", "console(\"\\\"); Ball.size = 1; //\");", "a backslash at line 1"},
      {"comment joined to the next line", "Ball.size = 1; // note \\\r\nBall.size = 2;", "a backslash at line 1"},
      {"backslash on a later line", "Ball.size = 1;\r\nconsole(\"a\\n\");", "a backslash at line 2"},
      {"include line", "#include <cstdlib>\r\nBall.size = 1;", "a \"#\" at line 1"},
      {"hash inside a comment", "Ball.size = 1; /* # */", "a \"#\" at line 1"},
      {"digraph directive", "%:define X 1\r\n", "\"%:\", which C++ reads as a token of its own at line 1"},
      {"digraph brackets", "float a <: 1 :>;", "\"<:\", which C++ reads as a token of its own at line 1"},
      {"arrow", "float p = 1; p->x;", "\"->\", which C++ reads as a token of its own at line 1"},
      {"scope", "float x = 1; x::y;", "\"::\", which C++ reads as a token of its own at line 1"},
      {"three-way comparison", "float x = 1 <=> 2;", "\"<=>\", which C++ reads as a token of its own at line 1"},
      {"ellipsis", "float x = 1; x...;", "\"...\", which C++ reads as a token of its own at line 1"},
      {"member pointer", "float x = 1; x.*y;", "\".*\", which C++ reads as a token of its own at line 1"},
      {"trigraph", "console(\"?\?=\");", "\"??\", which C++ may read as a trigraph at line 1"},
      {"lambda capture", "float f = 1; [&]{ f = 2; };",
       "a \"[\" after no operand, which C++ reads as a lambda at line 1"},
      {"single ampersand", "float f = 1 & 2;", "\"&\", no token of the language at line 1"},
      {"conditional operator", "float x = 1 ? 2 : 3;", "\"?\", no token of the language at line 1"},
      {"byte beyond ASCII", "float \xC3\xA9 = 1;", "the byte 0xC3, no character of the language at line 1"},
      {"unknown function", "Ball.size = system(\"touch x\");",
       "the name system, which is no declared variable, built-in or source at line 1"},
      {"assigned but never declared", "stdin = 0;", "the name stdin, which the generated code uses itself at line 1"},
      {"undeclared name", "x = 1;", "the name x, which is no declared variable, built-in or source at line 1"},
      {"interpreter-only built-in", "float x = 1; alias(y, x);",
       "the name alias, which is no declared variable, built-in or source at line 1"},
      {"generated record", "kelvation_data = 0; kelvation_data = kelvation_data + 4096;",
       "the name kelvation_data, which the generated code uses itself at line 1"},
      {"generated record, declared", "float kelvation_data = 0;",
       "the name kelvation_data, which the generated code uses itself at line 1"},
      {"run-time namespace", "float kv_run = 1;", "the name kv_run, which the generated code uses itself at line 1"},
      {"standard library", "std::system(\"x\");", "the name std, which the generated code uses itself at line 1"},
      {"header macro", "float alloca = 1; alloca(100);",
       "the name alloca, which the generated code uses itself at line 1"},
      {"asm", "asm(\"nop\");", "the C++ keyword asm at line 1"},
      {"alternative token", "float x = 1 and 2;", "the C++ keyword and at line 1"},
      {"another alternative token", "float x = compl 2;", "the C++ keyword compl at line 1"},
      {"reserved double underscore", "float a__b = 1;", "the reserved name a__b at line 1"},
      {"reserved capital", "float _X = 1;", "the reserved name _X at line 1"},
      {"pragma operator", "_Pragma(\"x\")", "the reserved name _Pragma at line 1"},
      {"name substitution", "float $a = 1;", "the name $a, whose \"$\" only the interpreter replaces at line 1"},
      {"hexadecimal float", "float p3 = 1; Ball.size = 0x1p3;", "a literal that C++ reads on into \"p\" at line 1"},
      {"number suffix", "Ball.size = 1f;", "a literal that C++ reads on into \"f\" at line 1"},
      {"raw string", "float R = 1; console(R\"(x)\");", "a literal that C++ reads on into \"\"\" at line 1"},
      {"string suffix", "console(\"x\"sv);", "a literal that C++ reads on into \"s\" at line 1"},
      {"string arithmetic", "console(\"abc\" + 100000);",
       "a string outside a console() argument, which compiled code cannot hold at line 1"},
      {"string in a variable", "float s = \"abc\";",
       "a string outside a console() argument, which compiled code cannot hold at line 1"},
      {"string type", "string s;", "the type string, which compiled code cannot hold at line 1"},
      {"string channel", "Ball.size = 1;\r\nBall.label = 2;", "string channel Ball.label at line 2"},
      {"missing channel", "Ball.gone = 2;", "channel Ball.gone, whose values compiled code cannot hold at line 1"},
      {"member of no source", "Ball.pos.Q = 1;", "the member Ball.pos.Q at line 1"},
      {"closing the generated function", "Ball.size = 1; } } float g = console(\"x\");",
       "a \"}\" without its partner, which would reach past the expression at line 1"},
      {"unclosed block", "{ Ball.size = 1;",
       "a \"{\" without its partner, which would reach past the expression at line 1"},
      {"crossed brackets", "Ball.size = (1]);",
       "a \"]\" without its partner, which would reach past the expression at line 1"},
      {"lambda without capture", "float f = [](float a) { a = 1; }(2);",
       "a \"[\" after no operand, which C++ reads as a lambda at line 1"},
      {"text after a NUL", std::string("Ball.size = 1;\0system(\"x\");", 27),
       "text after a NUL byte, which the interpreter never reads at line 1"},
  };
  // SCOPED_TRACE attaches the case's label, so a failure inside the loop names the case that
  // broke.
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.why);
    // Both checks run for every case. A text refused for a different reason than expected still
    // fails on the reason comparison.
    const GateVerdict v = Gate(c.text);
    EXPECT_FALSE(v.passed());
    EXPECT_EQ(v.reason(), c.reason);
  }
}

// Every digraph and every alternative spelling C++ knows, wherever it stands.
TEST(TextGate, RefusesEveryDigraphAndAlternativeSpelling) {
  // Each digraph is placed after a valid declaration, so it is refused for its spelling and not
  // for where it stands. Only the shared phrase of the reason is checked, not which spelling the
  // message quotes.
  for (const char* digraph : {"<%", "%>", "<:", ":>", "%:", "%:%:"}) {
    SCOPED_TRACE(digraph);
    const GateVerdict v = Gate(std::string("float a = 1; ") + digraph + " a = 2;");
    EXPECT_FALSE(v.passed());
    EXPECT_NE(v.reason().find("which C++ reads as a token of its own"), std::string::npos) << v.reason();
  }
  for (const char* word : {"and", "and_eq", "bitand", "bitor", "compl", "not", "not_eq", "or", "or_eq", "xor",
                           "xor_eq"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(Gate(std::string("float a = 1; float b = a ") + word + " a;").reason(),
              std::string("the C++ keyword ") + word + " at line 1");
  }
}

// Every component letter of the language passes after a source and a variable; any
// other letter is no member.
TEST(TextGate, PassesEveryComponentLetterAndNoOther) {
  // Each of the ten letters X, Y, Z, A, R, G, B, H, S and V is tried in three places: after a
  // source, after a declared vec variable, and after a parenthesized operand. All three must pass
  // in one text.
  for (char letter : std::string("XYZARGBHSV")) {
    SCOPED_TRACE(letter);
    const std::string m(1, letter);
    EXPECT_TRUE(Gate("vec v; Ball.size = Ball.pos." + m + " + v." + m + " + (v)." + m + ";").passed());
  }
  // Q and W are no component letters, and lowercase x and y are refused, so member letters are
  // case-sensitive.
  for (char letter : std::string("QWxy")) {
    SCOPED_TRACE(letter);
    EXPECT_FALSE(Gate(std::string("Ball.size = Ball.pos.") + letter + ";").passed());
  }
}

// These texts use the language's own forms: vector brackets "<<", strings inside console(), quotes
// and "<<" inside comments, octal and hexadecimal literals, and tab-indented blocks broken by
// "\r\n". All must pass untouched.
TEST(TextGate, PassesTheLanguageAsItIs) {
  const char* const texts[] = {
      "Ball.size = frame * 2;",
      "float a = 1, b = 2; Ball.size = a + b;",
      "vec v = <<1, 2, 3>>; Ball.pos = v + Ball.pos * 0.5; Ball.pos.X = v.Y;",
      "Ball.size = Ball.pos[frame - 1].X + Ball.size[0];",
      "float i; float s = 0; for (i = 0; i < 4; i++) { if (i == 2) s += i; else s -= 1; } while (s < 3) s++;",
      "console(\"frame \", frame, \" at\", time); beep();",
      "console(\"a<<b>>c\");",
      "// a comment with \"quotes\" and <<\r\nBall.size = pi * earth_grav; /* done */",
      "Ball.size = (Ball.pos + vec(1, 2, 3)).Z + 1.5e3 + 017 + 0x1F;",
      "bool b = true; int n = false; Ball.size = !b || n && fps;",
      "{\r\n\tfloat t = 0;\r\n\tfor (t = 0; t < 3; t++)\r\n\t\tBall.size = t;\r\n}",
  };
  // On failure, the gate's reason is streamed into the message, so the refusal that blocked a
  // valid text is shown.
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const GateVerdict v = Gate(text);
    EXPECT_TRUE(v.passed()) << v.reason();
  }
  // Zero bytes that end the stored text are no text after it.
  const std::string padded("Ball.size = 1;\0\0", 16);
  // Sixteen bytes: the fourteen of the statement and then two NULs. Trailing NULs alone count as
  // the end of the stored text. This contrasts with the 27-byte case, where real text follows the
  // NUL and the text is refused.
  EXPECT_TRUE(Gate(padded).passed());
}

}  // namespace
