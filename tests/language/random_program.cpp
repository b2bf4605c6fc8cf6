/*
 * Builds random program texts of the language by walking a small grammar, with every construct
 * drawing its choices from one shared Choices stream. Each pick reads the next bytes, so the order
 * of calls decides which bytes settle what, and the same bytes always give the same text. Grammar
 * counts nesting in depth and narrows its choices as depth grows, so recursion ends. Past the end
 * of the bytes every pick is 0, which gives the shortest forms: an operand of "0" and a statement
 * of "a = 0;". randomProgram adds an optional preamble, a few statements and perhaps one spoiling
 * token.
 */
#include "tests/language/random_program.h"

#include <initializer_list>

namespace language {

namespace {

// A recursive-descent generator in which operand, expression, statement and block call one
// another, and only nested changes depth.
struct Grammar {
  Choices& choices;
  int depth = 0;

  // Each call consumes bytes from choices: one byte for n up to 256, and more for larger n.
  uint32_t pick(uint32_t n) { return choices.pick(n); }
  // pick returns less than the list's size, so the index stays in range; listing an entry twice
  // makes it twice as likely.
  std::string any(std::initializer_list<const char*> list) { return list.begin()[pick(uint32_t(list.size()))]; }

  template <class Make>
  std::string nested(Make make) {
    // Raised around make so that every choice made inside sees the deeper level, which operand and
    // statement use to stop nesting.
    ++depth;
    std::string made = make();
    --depth;
    return made;
  }

  std::string number() {
    return any({"0", "1", "2", "0.5", "-0", "3e2", "0x10", "07", "1e999", "0.49", "2.5", "-1", "1e-300"});
  }
  // Mostly numbers, so that most texts run on past their first lines; vectors, strings,
  // increments, other frames and unknown names now and then.
  std::string operand() {
    // Out of 40, values 0 to 13 give a number and 14 to 29 a name. Past depth 3 only 32 values are
    // drawn, so 30 and 31 remain but 32, 33 and every nesting case from 34 up are cut off.
    const uint32_t n = pick(depth > 3 ? 32 : 40);
    if (n < 14) return number();
    if (n < 30)
      return any({"a",          "b",        "i",         "s",   "frame", "time",       "pi",           "true",
                  "earth_grav", "Ball.val", "Ball.size", "v.X", "q.A",   "Ball.pos.Y", "Lamp.color.A", "childgroups",
                  "w",          "w.X",      "a.X",       "s.Y"});
    switch (n) {
      case 30: return any({"v", "Ball.pos", "Lamp.color", "q", "-v", "-Ball.pos"});
      case 31: return any({"\"t\"", "t", "\"7\"", "\"\""});
      case 32: return any({"a++", "--b", "i--", "++i", "-a", "!b", "s++", "-s"});
      case 33: return any({"Ball.size[frame]", "Ball.pos[frame - 1]", "Ball.size[2].X", "unknown", "Other.val"});
      case 34:
        return nested([&] {
          std::string call = any({"sin(", "cos(", "abs(", "sqrt(", "floor(", "length(", "unit("});
          return call + expression() + ")";
        });
      case 35:
        return nested([&] {
          // Drawn in separate declarations so the three expressions read their bytes in a fixed
          // left-to-right order.
          std::string x = expression(), y = expression(), z = expression();
          return "vec(" + x + ", " + y + ", " + z + ")";
        });
      case 36:
        return nested([&] {
          std::string x = expression(), y = expression(), z = expression(), w = expression();
          return "vec4(" + x + ", " + y + ", " + z + ", " + w + ")";
        });
      case 37: return nested([&] { return "(" + expression() + ")"; });
      default:
        return nested([&] {
          std::string call = any({"max(", "min(", "fmod(", "pow("});
          std::string x = expression(), y = expression();
          return call + x + ", " + y + ")";
        });
    }
  }
  std::string expression() {
    std::string e = operand();
    // Appends 0 to 2 operator-operand pairs; for example, pick(3) = 2 gives "a + 1 * b". Since +,
    // - and * are listed twice, they come more often.
    for (uint32_t n = pick(3); n > 0; --n)
      e += " " + any({"+", "-", "*", "+", "-", "*", "/", "%", "^", "<", "<=", ">", ">=", "==", "!=", "&&", "||"}) +
           " " + operand();
    return e;
  }
  std::string target() {
    return any({"a", "b", "s", "a", "b", "s", "c", "v.X", "q.A", "Ball.val", "Ball.val", "Ball.pos.Z", "Lamp.color.A",
                "t", "v", "Ball.pos", "Lamp.color", "w", "i"});
  }
  std::string statement() {
    // Up to depth 2, cases 0 to 12 and the default (13, a nested block) are possible; deeper, only
    // cases 0 to 3 are, and none of those nests.
    switch (pick(depth > 2 ? 4 : 14)) {
      case 0: {
        std::string to = target();
        std::string op = any({"=", "+=", "-=", "*=", "/=", "=", "=", "++", "--"});
        // Increment and decrement take no right side, as in "a++;".
        if (op == "++" || op == "--") return to + op + ";";
        return to + " " + op + " " + expression() + ";";
      }
      case 1: {
        std::string declared = any({"float ", "vec ", "vec4 ", "string ", "data "});
        declared += any({"a", "b", "v", "w", "t", "q"});
        if (pick(2) == 0) return declared + ";";
        return declared + " = " + expression() + ";";
      }
      case 2: return expression() + ";";
      case 3: {
        // A kind that changes from one frame to the next.
        std::string name = any({"a", "t", "v", "s"});
        // k is 1 to 3, and with k = 1 every frame takes the first branch.
        std::string k = std::to_string(1 + pick(3));
        return "if (frame % " + k + " == 0) " + name + " = " + any({"\"s\"", "vec(1, 2, 3)", "vec4(1, 2, 3, 4)"}) +
               "; else " + name + " = " + number() + ";";
      }
      case 4: return "console(" + expression() + ");";
      case 5:
        return nested([&] {
          std::string condition = expression();
          return "if (" + condition + ") " + statement();
        });
      case 6:
        return nested([&] {
          std::string condition = expression(), then = statement();
          return "if (" + condition + ") " + then + " else " + statement();
        });
      case 7:
        return nested([&] {
          std::string steps = any({"0", "1", "3", "frame", "2.5", "Ball.size", "a", "w", "v.X", "s"});
          // Now and then a step that names a statement, calls a function or reads a
          // name whose kind the frame decides.
          std::string step = any({"i++", "++i", "i += 1", "i = i + 1", "i--", "i += a", "i = i + abs(1)", "if (1) i++",
                                  "i += sin(1) + 1", "i = i + 1, a++", "i++, w"});
          return "for (i = 0; i < " + steps + "; " + step + ") " + block();
        });
      case 8:
        return nested([&] {
          std::string condition = expression();
          return "while (" + condition + ") { a = a + 1; if (a > 4) " + any({"a = -1e9;", "b = 0;", "i = 1;"}) + " " +
                 statement() + " }";
        });
      case 9:
        return nested([&] {
          std::string condition = expression();
          return "for (n = 0; " + condition + "; n++) { " + statement() + " if (n > 3) n = 1e9; }";
        });
      case 10: {
        // A name there at some frames only, or as another kind.
        std::string k = std::to_string(1 + pick(3));
        // With k = 2, for example, w is written at odd frames only, and at the others this
        // statement leaves w untouched.
        return "if (frame % " + k + " == 1) " +
               any({"w = vec(1, 2, 3);", "w = 4;", "float w = 2;", "w = \"u\";", "vec w;"});
      }
      case 11:
        // Expressions that begin inside a group or a block, or after an empty one.
        switch (pick(5)) {
          case 0: return ";";
          case 1: return "{ }";
          case 2: return "{ " + expression() + " }";
          case 3: return "(" + expression() + ");";
          default: return "; " + expression() + ";";
        }
      case 12:
        return nested([&] {
          std::string condition = expression();
          // The i < 3 clause caps the passes at three unless the body changes i.
          return "for (i = 0; " + condition + " && i < 3; i++) { " + statement() + " }";
        });
      default: return nested([&] { return block(); });
    }
  }
  std::string block() {
    std::string b = "{ ";
    for (uint32_t n = 1 + pick(3); n > 0; --n) b += statement() + " ";
    return b + "}";
  }
};

}  // namespace

std::string randomProgram(Choices& choices) {
  Grammar grammar{choices};
  // Now and then a text spoilt at one place: the error must come at the same point.
  const bool spoil = choices.pick(6) == 0;
  // where and spoiler are drawn even when spoil is false, so the bytes read after them do not
  // depend on whether the text is spoilt.
  const uint32_t where = choices.pick(1000);
  const std::string spoiler =
      grammar.any({"@", ")", "(", ";", "..", "[", "]", "else", "<<", "}", "{", "\"", ",", "&", "$"});
  std::string p;
  // Variables most statements read start out set, now and then as another kind.
  if (choices.pick(8) != 0)
    p += "a = 1; b = 2; c = 3; s = 0; i = 0; v = vec(1, 2, 3); q = vec4(1, 2, 3, 4); t = \"x\"; ";
  // Makes 1 to 4 statements and stops early once the bytes run out; if they are already used up,
  // none are made.
  for (uint32_t n = 1 + choices.pick(4); n > 0 && !choices.exhausted(); --n) p += grammar.statement() + " ";
  // Taking where % (size + 1) allows every place from the start to the end; for example, 500 in a
  // 40-character text inserts at 8.
  if (spoil) p.insert(where % (p.size() + 1), spoiler);
  return p;
}

}  // namespace language
