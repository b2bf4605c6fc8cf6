// The expression written as C++ from the language's tokens: which texts are not built
// and why, the exact literals, and that every name in the written block is a private
// spelling or one of the few words the translation itself writes.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "core/compile/expression_translation.h"
#include "records/kv_types.h"

namespace {

const std::vector<CppSource> kSources = {{"ball.position", fourcc("CORD")},
                                         {"ball.size", fourcc("REAL")},
                                         {"ball.colour", fourcc("ARGB")},
                                         {"ball.label", fourcc("PSTR")},
                                         {"ball.gone", 0}};

ExpressionTranslation Translate(const std::string& text) {
  return TranslateExpression(text.data(), uint32_t(text.size()), kSources);
}

// A text that builds, and a piece its block must hold.
struct Written {
  const char* text;
  const char* written;
};

// Each text builds and its block holds the piece; returns the blocks.
template <size_t N>
std::vector<std::string> ExpectWritten(const Written (&cases)[N]) {
  std::vector<std::string> blocks;
  for (const Written& c : cases) {
    const ExpressionTranslation t = Translate(c.text);
    EXPECT_TRUE(t.built) << c.text << ": " << t.reason;
    EXPECT_NE(t.block.find(c.written), std::string::npos) << c.text << ":\n" << t.block;
    blocks.push_back(t.block);
  }
  return blocks;
}

struct Refused {
  const char* text;
  const char* reason;  // a part of the reason
};

// Each of these either fails interpreted or would read differently in C++: none is
// built, and the reason names what and where.
const Refused kRefused[] = {
    {"y = 1;", "the name y, which is no declared variable, built-in or source at line 1"},
    {"system(1); float system;", "the call of system, which is no built-in"},
    {"float x = 1;\r\nball.size = y + x;", "the name y, which is no declared variable, built-in or source at line 2"},
    {"ball.size = x; float x = 1;", "the name x, which is no declared variable"},
    {"{ float x = 1; } ball.size = x;", "the name x outside the block that declares it"},
    {"if (frame > 1) float x = 1; ball.size = x;", "the name x outside the block that declares it"},
    {"for (float i = 0; i < 3; i++) ball.size = i; ball.size = i;", "the name i outside the block"},
    {"string s;", "the type string, which compiled code cannot hold"},
    {"$obj.position = vec(1,2,3);", "only the interpreter reads"},
    {"create_cross(\"a\", \"b\", vec(0,0,0), vec(0,0,0));", "the built-in create_cross, which runs only interpreted"},
    {"alias(ball.position, ball.position);", "the built-in alias, which runs only interpreted"},
    {"float v = speed(ball.position.Y);", "speed() of something that is no source variable"},
    {"ball.position = vec(1,2,3); if (0)", "a statement without its body at line 1"},
    {"ball.position = vec(1,2,3),", "an operator expected before \",\""},
    {"vec v = (<<1,2,3) + <<4,5,6>>>>;", "a vector's components without their \">>\" before \")\""},
    {"float a = 1 << 2;", "a \"<<\" where an operator goes"},
    {"float a = 8 >> 1;", "an operator expected before \">\""},
    {"float a = 1 <<= 2;", "an operand expected before \"<=\""},
    {"ball.position = < <1,2,3>>;", "an operand expected before \"<\""},
    {"ball.position = <<1,2,3> >;", "an operand expected before \">\""},
    {"ball.position = <<1,2,3>>>>;", "an operator expected before \">\""},
    {"ball.position = <<>>;", "a vector's brackets without components"},
    {"ball.position = (<<1,2,3)>>;", "a vector's components without their \">>\""},
    {"pi = 3;", "an assignment to a constant"},
    {"float pi = 3;", "the declaration of pi, a name of the language itself"},
    {"float frame = 3;", "the declaration of frame, a name of the language itself"},
    {"float x; vec x;", "the variable x, declared as two kinds"},
    {"else ball.size = 1;", "ELSE without IF"},
    {"float a = 1 & 2;", "an operator expected before \"&\""},
    {"{ float a = 1 }", "an operator expected before \"}\""},
    {"ball.size = 1; }", "a \"}\" without its \"{\""},
    {"{ ball.size = 1;", "a \"{\" without its \"}\""},
    {"ball.position.Q = 1;", "the member ball.position.Q"},
    {"ball.position.A = 1;", "the member ball.position.A"},
    {"ball.size.X = 1;", "the member ball.size.X"},
    {"float f = 2; f.X = 1;", "the member f.X"},
    {"vec v; ball.size = (v).W;", "the member .W"},
    {"(ball.size) = 1;", "an assignment to no variable"},
    {"5++;", "\"++\" on no variable"},
    {"float a = random();", "the call of random without arguments"},
    {"float a = sin(1, 2);", "sin() with 2 arguments"},
    {"for (;;) { }", "an operand expected before \";\""},
    {"float x = \"a\";", "a string outside a console() argument"},
    {"console(\"open);", "a string without its closing quote"},
    {"ball.label = 1;", "string channel ball.label"},
    {"ball.gone = 1;", "channel ball.gone, whose values compiled code cannot hold"},
    {"float a = frame[1];", "a \"[\" after no source variable"},
    {"float a = (1, 2);", "a \"(\" without its \")\" before \",\""},
    {"float a = if (1) 2;", "the statement if inside an expression"},
    {"float a = 1 + float b;", "the declaration float inside an expression"},
    {"float a = 2x;", "an operator expected before \"x\""},
    {"float a = 1 ? 2 : 3;", "an operator expected before \"?\""},
};

// What the interpreter stops with a stack overflow is not built; what fits is.
TEST(ExpressionTranslation, TextsNearTheInterpretersStackLimitsAreNotBuilt) {
  const auto nested = [](int n) { return "ball.size = " + std::string(size_t(n), '(') + "1" + std::string(size_t(n), ')') + ";"; };
  const auto arguments = [](int n) {
    std::string text = "ball.size = av(1";
    for (int i = 1; i < n; ++i) text += ", 1";
    return text + ");";
  };
  const auto statements = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "if (1) ";
    return text + "ball.size = 1;";
  };
  EXPECT_TRUE(Translate(nested(39)).built);
  EXPECT_FALSE(Translate(nested(40)).built);
  EXPECT_TRUE(Translate(arguments(38)).built);
  EXPECT_FALSE(Translate(arguments(39)).built);
  EXPECT_TRUE(Translate(statements(60)).built);
  EXPECT_EQ(Translate(statements(61)).reason, "a text nested too deeply for the interpreter's stacks at line 1");
}

// Blocks nest without limit in the interpreter, but the translation and the compiler
// recurse per block and per nested operation: past a bound the text is not built,
// without running out of stack, and a long chain of operators is read once.
TEST(ExpressionTranslation, DeepBlocksLongNamesAndLongChainsAreNotBuilt) {
  const auto blocks = [](size_t n) { return std::string(n, '{') + "ball.size = 1;" + std::string(n, '}'); };
  const auto chain = [](size_t terms) {
    std::string text = "ball.size = 1";
    for (size_t i = 1; i < terms; ++i) text += "+1";
    return text + ";";
  };
  const std::string name127(127, 'n'), name126(126, 'n');
  const struct {
    std::string text;
    const char* reason;  // nullptr: built
  } cases[] = {
      {blocks(200), nullptr},
      {blocks(201), "blocks nested deeper than compiled code takes at line 1"},
      {blocks(24000), "blocks nested deeper than compiled code takes at line 1"},
      {"if (1) {" + blocks(199) + "}", nullptr},
      {"float " + name127 + " = 1; ball.size = " + name127 + ";", nullptr},
      {"float " + name127 + "n = 1;", "longer than the 127 characters a name may have"},
      {"ball.size = 1; if (0) ball.size = " + name127 + "n;", "longer than the 127 characters a name may have"},
      {"vec " + name126.substr(1) + "; ball.size = " + name126.substr(1) + ".X;", nullptr},
      {"vec " + name126 + "; ball.size = " + name126 + ".X;", "longer than the 127 characters a name may have"},
      {chain(256), nullptr},
      {chain(257), "operations nested deeper than compiled code takes at line 1"},
      {chain(120000), "operations nested deeper than compiled code takes at line 1"},
      {"float a; a = " + chain(257).substr(12), "operations nested deeper than compiled code takes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    const ExpressionTranslation t = Translate(c.text);
    EXPECT_EQ(t.built, c.reason == nullptr) << t.reason;
    if (c.reason != nullptr) {
      EXPECT_NE(t.reason.find(c.reason), std::string::npos) << t.reason;
    }
  }
}

// A long translation asks its watch between tokens and stops with the watch's reason.
TEST(ExpressionTranslation, TheWatchIsAskedAndStopsALongTranslation) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "ball.size = 1;\r\n";
  int asked = 0;
  const ExpressionTranslation goesOn =
      TranslateExpression(text.data(), uint32_t(text.size()), kSources, [&]() -> const char* {
        ++asked;
        return nullptr;
      });
  EXPECT_TRUE(goesOn.built) << goesOn.reason;
  EXPECT_GT(asked, 1);
  const ExpressionTranslation stopped = TranslateExpression(text.data(), uint32_t(text.size()), kSources,
                                                            [] { return "the translation, interrupted by Escape"; });
  EXPECT_FALSE(stopped.built);
  EXPECT_EQ(stopped.reason.rfind("the translation, interrupted by Escape at line ", 0), 0u) << stopped.reason;
}

// "<<" and ">>" are a vector's brackets where they stand as tokens, and nothing else:
// never a shift, and never inside a string or a comment.
TEST(ExpressionTranslation, VectorBracketsAreAVectorFromTokens) {
  const Written cases[] = {
      {"ball.position = <<0,frame,0>>;",
       "kvSet(kvS_ball.kvS_position, kvVal(kvCall(kvF_vec, kvArgs{kvVal(kvL(0x0p+0)), kvVal(kvV_frame), "
       "kvVal(kvL(0x0p+0))})))"},
      {"ball.size = <<1, 2 > 1, 3>>.Y;", "kvM<1>(kvVal(kvCall(kvF_vec, kvArgs{kvVal(kvL(0x1p+0)), kvVal(kvCall(kvO_gt"},
      {"ball.size = <<1,2,3>> > 1;", "kvCall(kvO_gt, kvArgs{kvVal(kvCall(kvF_vec, "},
      {"console(\"<<1>>\"); // <<2>>\r\nball.size = 1; /* >> */",
       "kvCall(kvF_console, kvArgs{\"\\074\\074\\061\\076\\076\"})"},
  };
  for (const std::string& block : ExpectWritten(cases)) {
    EXPECT_EQ(block.find("<<"), std::string::npos) << block;
    EXPECT_EQ(block.find(">>"), std::string::npos) << block;
  }
  EXPECT_EQ(Translate("console(\"<<1>>\"); // <<2>>").block.find("kvF_vec"), std::string::npos);
}

// An operation that may fail carries the span the interpreter reports its error over:
// both operands (without parentheses or a prefix sign), an index, or a sampling call
// from its name to the end of its argument; a component a name ends in is left out.
TEST(ExpressionTranslation, OperationsThatMayFailCarryTheInterpretersSpan) {
  const Written cases[] = {
      {"ball.size = 1 / frame;", "kvCallAt(12, 21, kvO_div, "},
      {"ball.size = (1 + 2) % -(frame);", "kvCallAt(13, 29, kvO_mod, "},
      {"ball.size /= frame;", "kvCallAt(0, 18, kvO_div, "},
      {"vec v; ball.size = 2 / v.X;", "kvCallAt(19, 24, kvO_div, "},
      {"ball.size = ball.size[frame - 3];", "kvAt(22, 31, kvS_ball.kvS_size, "},
      {"ball.size = speed( ball.size );", "kvSampleAt(12, 28, kvF_speed, kvS_ball.kvS_size)"},
      {"float a;\r\n  a = 2 / (ball.size[1] / 0);",
       "kvCallAt(16, 37, kvO_div, kvArgs{kvVal(kvL(0x1p+1)), kvVal((kvCallAt(21, 37, kvO_div, "},
  };
  ExpectWritten(cases);
}

TEST(ExpressionTranslation, TextsThatCannotAgreeAreNotBuiltAndSayWhy) {
  for (const Refused& r : kRefused) {
    const ExpressionTranslation t = Translate(r.text);
    EXPECT_FALSE(t.built) << r.text << "\n" << t.block;
    EXPECT_NE(t.reason.find(r.reason), std::string::npos) << r.text << ": " << t.reason;
  }
}

// Every literal is the double the scanner reads, written exactly: 010 is octal 8, 08
// reads on as the decimal 8, hexadecimal as whole numbers, and a literal beyond the
// double range is infinity.
TEST(ExpressionTranslation, LiteralsAreTheScannersExactDoubles) {
  const struct {
    const char* literal;
    const char* written;
  } cases[] = {
      {"010", "kvL(0x1p+3)"},      {"08", "kvL(0x1p+3)"},       {"0x10", "kvL(0x1p+4)"},
      {"0.1", "kvL(0x1.999999999999ap-4)"}, {"2147483647", "kvL(0x1.fffffffcp+30)"},
      {"1e999", "kvLInfinity()"},  {"0", "kvL(0x0p+0)"},        {"1.5e3", "kvL(0x1.77p+10)"},
  };
  for (const auto& c : cases) {
    const ExpressionTranslation t = Translate(std::string("ball.size = ") + c.literal + ";");
    ASSERT_TRUE(t.built) << t.reason;
    EXPECT_NE(t.block.find(std::string("kvVal(") + c.written + ")"), std::string::npos) << c.literal << ": " << t.block;
  }
}

// The evaluator's priorities: "^" above the multiplication and below the prefix
// minus, assignments to the right, every operator through the run-time's objects.
TEST(ExpressionTranslation, OperatorsFollowTheEvaluatorsPriorities) {
  const Written cases[] = {
      {"ball.size = -2^2;", "kvCall(kvO_pow, kvArgs{kvVal(kvO_neg(kvVal(kvL(0x1p+1)))), kvVal(kvL(0x1p+1))})"},
      {"ball.size = 2*3^2;",
       "kvCall(kvO_mul, kvArgs{kvVal(kvL(0x1p+1)), kvVal(kvCall(kvO_pow, kvArgs{kvVal(kvL(0x1.8p+1)), "
       "kvVal(kvL(0x1p+1))}))})"},
      {"ball.size = 1 < 2 == 1;",
       "kvCall(kvO_eq, kvArgs{kvVal(kvCall(kvO_lt, kvArgs{kvVal(kvL(0x1p+0)), kvVal(kvL(0x1p+1))})), "
       "kvVal(kvL(0x1p+0))})"},
      {"float a; float b; a = b = 1;", "kvSet(kvU_a, kvVal(kvSet(kvU_b, kvVal(kvL(0x1p+0)))))"},
      {"ball.size += 2;",
       "kvSetC(kvS_ball.kvS_size, kvCall(kvO_add, kvArgs{kvVal(kvS_ball.kvS_size), kvVal(kvL(0x1p+1))}))"},
      {"ball.position.Y = 1;", "kvSet(kvM<1>(kvS_ball.kvS_position), kvVal(kvL(0x1p+0)))"},
      {"ball.size = ball.size[frame - 1];",
       "kvAt(22, 31, kvS_ball.kvS_size, kvVal(kvCall(kvO_sub, kvArgs{kvVal(kvV_frame), kvVal(kvL(0x1p+0))})))"},
      {"ball.size = !0.5 || pi;", "kvCall(kvO_or, kvArgs{kvVal(kvO_not(kvVal(kvL(0x1p-1)))), kvVal(kvC_pi)})"},
      {"while (frame < 0) ball.size = 1;", "while (kvPoll(), kvTrue(kvVal(kvCall(kvO_lt, "},
      {"console(\"a<b\", 1);", "kvCall(kvF_console, kvArgs{\"\\141\\074\\142\", kvVal(kvL(0x1p+0))})"},
      {"ball.size = speed(ball.size);", "kvSampleAt(12, 27, kvF_speed, kvS_ball.kvS_size)"},
  };
  ExpectWritten(cases);
}

// Whatever a text names, the block names only private spellings and the few words
// the translation writes itself; and it is one block, closed at its end.
TEST(ExpressionTranslation, TheBlockNamesNothingButPrivateSpellings) {
  const char* const texts[] = {
      "float errno = 1; vec stdin; float MB_CUR_MAX = errno; ball.size = MB_CUR_MAX;",
      "float x = 0; for (float i = 0; i < 3; i++) { if (i > 1) x += i; else { x -= 1; } } ball.size = x;",
      "vec v = vec(1, 2, 3); v.X = sin(frame) + pi; ball.position = v * 2 + cross(v, ball.position);",
      "// a comment with system(\"id\")\r\nball.colour.A = true; /* exit(1) */ ball.size = random(1, 2);",
  };
  const std::set<std::string> ownWords = {"if", "else", "while", "void", "number", "vec", "vec4"};
  for (const char* text : texts) {
    const ExpressionTranslation t = Translate(text);
    ASSERT_TRUE(t.built) << text << ": " << t.reason;
    ASSERT_EQ(t.block.front(), '{');
    ASSERT_EQ(t.block.substr(t.block.size() - 3), "\r\n}");
    int depth = 0;
    for (size_t i = 0; i < t.block.size(); ++i) {
      const char c = t.block[i];
      if (c == '"') {  // octal escapes only
        for (++i; t.block[i] != '"'; ++i) ASSERT_TRUE(t.block[i] == '\\' || std::isdigit(uint8_t(t.block[i])));
        continue;
      }
      if (c == '{') ++depth;
      if (c == '}') --depth;
      ASSERT_TRUE(depth > 0 || i == t.block.size() - 1) << "the block closes before its end: " << t.block;
      if (std::isalnum(uint8_t(c)) || c == '_') {
        size_t end = i;
        while (end < t.block.size() && (std::isalnum(uint8_t(t.block[end])) || t.block[end] == '_' ||
                                        (std::isdigit(uint8_t(c)) && t.block[end] == '.')))
          ++end;
        const std::string word = t.block.substr(i, end - i);
        EXPECT_TRUE(std::isdigit(uint8_t(c)) || word.rfind("kv", 0) == 0 || ownWords.count(word) != 0)
            << word << " in " << t.block;
        i = end - 1;
      }
    }
  }
}

// The statements stay on the lines they were written on, so a build message points
// at the text's own line.
TEST(ExpressionTranslation, StatementsKeepTheirLines) {
  const ExpressionTranslation t = Translate("float a = 1;\r\n\r\nball.size = a;\r\n");
  ASSERT_TRUE(t.built) << t.reason;
  size_t line = 1;
  for (size_t i = 0; i < t.block.find("kvSet(kvS_ball"); ++i) line += t.block[i] == '\n';
  EXPECT_EQ(line, 3u) << t.block;
}

}  // namespace
