/*
 * Decides whether an expression text may be built into native code and returns the first refusal
 * it meets, together with its line. GateExpressionText copies the text so it always ends in a NUL
 * and refuses anything other than NUL after the first NUL. It then runs three passes over one
 * Reader: CheckBytes on the raw bytes, CollectDeclarations to gather declared names, and
 * CheckTokens over the scanner's lexemes. CheckTokens checks each name through CheckName and
 * CheckForbidden and tracks open brackets and console() calls. Because declarations are gathered
 * first, a name used before its declaration still counts as declared.
 */
#include "engine/text_gate.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>

#include "engine/gate_names.h"
#include "engine/scanner.h"

namespace {

// Every refusal and how a diagnostic line states it ("%s" is the subject).
struct RefusalRow {
  GateRefusal refusal;
  const char* text;
};
// reason() indexes this table by the refusal's numeric value, so the rows must stay in the enum's
// order. The static_assert checks only how many rows there are.
constexpr RefusalRow kRefusals[] = {
    {GateRefusal::kAfterNul, "text after a NUL byte, which the interpreter never reads"},
    {GateRefusal::kBackslash, "a backslash"},
    {GateRefusal::kHash, "a \"#\""},
    {GateRefusal::kForeignByte, "the byte %s, no character of the language"},
    {GateRefusal::kTrigraph, "\"??\", which C++ may read as a trigraph"},
    {GateRefusal::kCppTokenRun, "\"%s\", which C++ reads as a token of its own"},
    {GateRefusal::kForeignToken, "\"%s\", no token of the language"},
    {GateRefusal::kDollarName, "the name %s, whose \"$\" only the interpreter replaces"},
    {GateRefusal::kGluedLiteral, "a literal that C++ reads on into \"%s\""},
    {GateRefusal::kStringOutsideConsole, "a string outside a console() argument, which compiled code cannot hold"},
    {GateRefusal::kStringType, "the type %s, which compiled code cannot hold"},
    {GateRefusal::kCppKeyword, "the C++ keyword %s"},
    {GateRefusal::kReservedName, "the reserved name %s"},
    {GateRefusal::kGeneratedName, "the name %s, which the generated code uses itself"},
    {GateRefusal::kUndeclaredName, "the name %s, which is no declared variable, built-in or source"},
    {GateRefusal::kStringChannel, "string channel %s"},
    {GateRefusal::kUnheldChannel, "channel %s, whose values compiled code cannot hold"},
    {GateRefusal::kBadMember, "the member %s"},
    {GateRefusal::kUnbalanced, "a \"%s\" without its partner, which would reach past the expression"},
    {GateRefusal::kLambda, "a \"[\" after no operand, which C++ reads as a lambda"},
};
// kPassed comes last in the enum, so its value equals the number of refusals, and this requires
// exactly one row per refusal.
static_assert(std::size(kRefusals) == size_t(GateRefusal::kPassed));

// Runs of characters that C++ reads as one token where the language reads several.
constexpr std::string_view kCppRuns[] = {"->", "::", ".*", "...", "<=>", "<:", ":>", "<%", "%>", "%:"};

// These are the only letters accepted as a one-letter member after a dot.
constexpr std::string_view kMembers = "XYZARGBHSV";

// Covers ASCII letters, digits and underscore only. '$' and '.' are tested separately wherever
// they matter.
bool IsNameByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

struct Reader {
  const char* text;
  uint32_t end;  // the first NUL
  const std::vector<GateSource>& sources;
  // std::less<> lets find() take a string_view directly, without building a std::string.
  std::set<std::string, std::less<>> declared;

  uint32_t LineOf(uint32_t pos) const {
    uint32_t line = 1;
    for (uint32_t i = 0; i < pos && i < end; ++i)
      if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n')) ++line;
    return line;
  }
  GateVerdict Refuse(GateRefusal r, uint32_t pos, std::string subject = {}) const {
    return {r, std::move(subject), LineOf(pos)};
  }
  // A linear search for an exact name; the first match wins.
  const GateSource* Source(std::string_view name) const {
    for (const GateSource& s : sources)
      if (s.name == name) return &s;
    return nullptr;
  }
};

// Bytes that neither reading may differ on, wherever they are: in names, strings and
// comments alike.
GateVerdict CheckBytes(const Reader& r) {
  for (uint32_t i = 0; i < r.end; ++i) {
    const unsigned char c = uint8_t(r.text[i]);
    if (c == '\\') return r.Refuse(GateRefusal::kBackslash, i);
    if (c == '#') return r.Refuse(GateRefusal::kHash, i);
    // The next byte is at most the terminating NUL, so this read stays inside the copy.
    if (c == '?' && r.text[i + 1] == '?') return r.Refuse(GateRefusal::kTrigraph, i);
    // Blank means space, tab, LF, VT, FF or CR. Any other byte below 0x20, or any byte from 0x7F
    // up, is refused and shown in hex, for example "0xC3".
    const bool blank = c == ' ' || (c >= 0x09 && c <= 0x0D);
    if (!blank && (c < 0x20 || c >= 0x7F)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", unsigned(c));
      return r.Refuse(GateRefusal::kForeignByte, i, hex);
    }
  }
  return {};
}

std::string_view Text(const Reader& r, const Lexeme& l) { return {r.text + l.start, l.end - l.start}; }

bool IsTypeWord(std::string_view name) {
  return name == "float" || name == "double" || name == "int" || name == "long" || name == "bool" ||
         name == "vec" || name == "vec4";
}

// A name the text may not use at all, whatever it declares.
GateVerdict CheckForbidden(const Reader& r, std::string_view part, uint32_t pos) {
  const std::string name(part);
  // These checks run in a fixed order, and the first one that matches sets the refusal reported.
  if (part == "string" || part == "data") return r.Refuse(GateRefusal::kStringType, pos, name);
  if (part.find('$') != std::string_view::npos) return r.Refuse(GateRefusal::kDollarName, pos, name);
  // Refuses any part that starts with "_" followed by an uppercase letter, and any part containing
  // "__".
  if ((part.size() >= 2 && part[0] == '_' && part[1] >= 'A' && part[1] <= 'Z') ||
      part.find("__") != std::string_view::npos || part == "_Pragma")
    return r.Refuse(GateRefusal::kReservedName, pos, name);
  // A C++ keyword is allowed when it is also a type word or a word of the language, for example
  // "float" or "int".
  if (gate_names::IsCppKeyword(part) && !IsTypeWord(part) && !gate_names::IsLanguageWord(part))
    return r.Refuse(GateRefusal::kCppKeyword, pos, name);
  if (gate_names::IsGeneratedName(part)) return r.Refuse(GateRefusal::kGeneratedName, pos, name);
  return {};
}

// A name the scanner read (dots included) at pos.
GateVerdict CheckName(const Reader& r, std::string_view name, uint32_t pos) {
  // The parts C++ reads as names; a last part of one letter is a component.
  std::vector<std::string_view> parts;
  // Splits the name at each dot, so "a.b.X" gives "a", "b" and "X", while "a..b" gives an empty
  // middle part.
  for (size_t from = 0;;) {
    const size_t dot = name.find('.', from);
    parts.push_back(name.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from));
    if (dot == std::string_view::npos) break;
    from = dot + 1;
  }
  for (std::string_view part : parts) {
    // An empty part or one starting with a digit, as in "a.1", is refused as a foreign token.
    if (part.empty() || (part[0] >= '0' && part[0] <= '9'))
      return r.Refuse(GateRefusal::kForeignToken, pos, std::string(name));
    if (GateVerdict v = CheckForbidden(r, part, pos); !v.passed()) return v;
  }
  std::string_view whole = name;
  // A final part of one letter is a member unless the whole dotted name is itself a source. Then
  // the letter must be in kMembers, and the check continues without ".X". For example, "Ball.X" is
  // checked as "Ball", while "pos.Q" is refused when no source is named "pos.Q".
  if (parts.size() >= 2 && parts.back().size() == 1) {
    // Dropping two characters removes the dot together with the letter.
    const std::string_view without = name.substr(0, name.size() - 2);
    const bool member = kMembers.find(parts.back()[0]) != std::string_view::npos;
    if (r.Source(name) == nullptr) {
      if (!member) return r.Refuse(GateRefusal::kBadMember, pos, std::string(name));
      whole = without;
    }
  }
  // A source name passes only when compiled code holds its values and it is not a string channel.
  if (const GateSource* s = r.Source(whole)) {
    if (s->isString) return r.Refuse(GateRefusal::kStringChannel, pos, s->name);
    if (!s->held) return r.Refuse(GateRefusal::kUnheldChannel, pos, s->name);
    return {};
  }
  // A name that still contains a dot at this point is never accepted. A plain name passes when it
  // is a language word, a type word, a compiled built-in, a constant, a frame variable or declared
  // in the text.
  if (whole.find('.') == std::string_view::npos &&
      (gate_names::IsLanguageWord(whole) || IsTypeWord(whole) || gate_names::IsCompiledBuiltin(whole) ||
       gate_names::IsConstant(whole) || gate_names::IsFrameVariable(whole) ||
       r.declared.find(whole) != r.declared.end()))
    return {};
  return r.Refuse(GateRefusal::kUndeclaredName, pos, std::string(whole));
}

// The names the text declares: each name right after a type word, and each after a
// comma of the same declaration.
void CollectDeclarations(Reader& r) {
  // Tracks bracket depth so that a comma continues a declaration only at the depth where the
  // declaration began. In "float a = g(x, y), b;" the names declared are a and b, not y.
  bool inDeclaration = false, afterType = false;
  int depth = 0, declarationDepth = 0;
  for (Lexeme l = lexemeAt(r.text, 0); l.kind != Lexeme::kEnd && l.start < r.end; l = lexemeAt(r.text, l.end)) {
    const std::string_view t = Text(r, l);
    if (l.kind == Lexeme::kName) {
      // A dotted name after a type word is not recorded as declared.
      if (afterType && t.find('.') == std::string_view::npos) r.declared.insert(std::string(t));
      afterType = IsTypeWord(t);
      if (afterType) {
        inDeclaration = true;
        declarationDepth = depth;
      }
      continue;
    }
    afterType = false;
    if (t == "(" || t == "[" || t == "{") ++depth;
    if (t == ")" || t == "]" || t == "}") --depth;
    // Either a ";" or a closing bracket that drops below the declaration's depth ends the
    // declaration.
    if (t == ";" || depth < declarationDepth) inDeclaration = false;
    if (t == "," && inDeclaration && depth == declarationDepth) afterType = true;
  }
}

bool IsConsoleCall(std::string_view name) { return name == "console"; }

GateVerdict CheckTokens(Reader& r) {
  // Parentheses not preceded by a name push an empty view, so calls.back() always belongs to the
  // innermost open parenthesis.
  std::vector<std::string_view> calls;  // the name before each open parenthesis
  std::vector<std::pair<char, uint32_t>> open;  // brackets not closed yet, and where
  std::string_view previousName;
  Lexeme previous;
  for (Lexeme l = lexemeAt(r.text, 0); l.kind != Lexeme::kEnd && l.start < r.end; l = lexemeAt(r.text, l.end)) {
    const std::string_view t = Text(r, l);
    // A run may start anywhere outside a string: "x..." is one name to the scanner.
    for (uint32_t at = l.start; l.kind != Lexeme::kString && at < l.end; ++at) {
      const std::string_view rest(r.text + at, r.end - at);
      for (std::string_view run : kCppRuns)
        if (rest.substr(0, run.size()) == run) return r.Refuse(GateRefusal::kCppTokenRun, at, std::string(run));
    }
    // At the end of the text this byte is the copy's terminating NUL.
    const unsigned char after = uint8_t(r.text[l.end]);
    switch (l.kind) {
      case Lexeme::kOther: return r.Refuse(GateRefusal::kForeignToken, l.start, std::string(t));
      case Lexeme::kNumber:
        // A number directly followed by a name byte, '.', '$' or '"' is refused, for example "2x",
        // because C++ would read the two as one token.
        if (IsNameByte(after) || after == '.' || after == '$' || after == '"')
          return r.Refuse(GateRefusal::kGluedLiteral, l.end, std::string(1, char(after)));
        break;
      case Lexeme::kString: {
        // A name byte directly before or after the quotes is refused, because C++ reads it as a
        // literal prefix or suffix, as in L"a" or "a"x.
        if (IsNameByte(after) || after == '$' || after == '"')
          return r.Refuse(GateRefusal::kGluedLiteral, l.end, std::string(1, char(after)));
        if (l.start > 0 && (IsNameByte(uint8_t(r.text[l.start - 1])) || r.text[l.start - 1] == '$'))
          return r.Refuse(GateRefusal::kGluedLiteral, l.start, "\"");
        // Compiled code holds a string only as a whole argument of console().
        const Lexeme next = lexemeAt(r.text, l.end);
        const std::string_view n = Text(r, next);
        const std::string_view p = Text(r, previous);
        // A string passes only as a whole argument of the innermost open call, which must be
        // console. The token before it must be "(" or ",", and the token after it ")" or ",". So
        // console("a", x) passes, while console("a" + x) is refused.
        if (calls.empty() || !IsConsoleCall(calls.back()) || (p != "(" && p != ",") || (n != ")" && n != ","))
          return r.Refuse(GateRefusal::kStringOutsideConsole, l.start);
        break;
      }
      case Lexeme::kName:
        if (GateVerdict v = CheckName(r, t, l.start); !v.passed()) return v;
        break;
      case Lexeme::kPunctuation:
        if (t == "&" || t == "|") return r.Refuse(GateRefusal::kForeignToken, l.start, std::string(t));
        // A dot token, such as the one after ")", must be exactly a dot plus a member letter with
        // no name byte after it. "(a+b).X" passes; ".Xy" is refused.
        if (t[0] == '.') {
          if (t.size() != 2 || kMembers.find(t[1]) == std::string_view::npos || IsNameByte(after) || after == '$')
            return r.Refuse(GateRefusal::kBadMember, l.start, std::string(t));
        }
        // "[" is accepted only after a name, ")" or "]".
        if (t == "[" && previous.kind != Lexeme::kName && Text(r, previous) != ")" && Text(r, previous) != "]")
          return r.Refuse(GateRefusal::kLambda, l.start);
        if (t == "(") calls.push_back(previous.kind == Lexeme::kName ? previousName : std::string_view());
        if (t == ")" && !calls.empty()) calls.pop_back();
        // The generated code around the text holds only if every bracket the text
        // opens it also closes.
        if (t == "(" || t == "[" || t == "{") open.push_back({t[0], l.start});
        // A closing bracket must match the innermost open one, so "(]" is refused at the "]".
        if (t == ")" || t == "]" || t == "}") {
          const char partner = t == ")" ? '(' : t == "]" ? '[' : '{';
          if (open.empty() || open.back().first != partner) return r.Refuse(GateRefusal::kUnbalanced, l.start, std::string(t));
          open.pop_back();
        }
        break;
      case Lexeme::kEnd: break;
    }
    // previousName changes only at names, while previous follows every lexeme; the console check
    // relies on both.
    if (l.kind == Lexeme::kName) previousName = t;
    previous = l;
  }
  // A bracket left unclosed at the end is reported at the last one still open.
  if (!open.empty()) return r.Refuse(GateRefusal::kUnbalanced, open.back().second, std::string(1, open.back().first));
  return {};
}

}  // namespace

std::string GateVerdict::reason() const {
  if (passed()) return {};
  const char* format = kRefusals[size_t(refusal)].text;
  char text[400];
  // The subject is cut to 160 characters so the formatted text fits the 400-byte buffer. Formats
  // without "%s" leave the subject out.
  std::snprintf(text, sizeof text, format, subject.substr(0, 160).c_str());
  return std::string(text) + " at line " + std::to_string(line);
}

GateVerdict GateExpressionText(const char* text, uint32_t size, const std::vector<GateSource>& sources) {
  // The scanner reads up to the first NUL: a copy that always has one.
  std::string copy(text, size);
  // strlen stops at the first NUL, so end marks where the scanner stops reading.
  const uint32_t end = uint32_t(std::strlen(copy.c_str()));
  Reader r{copy.c_str(), end, sources, {}};
  // Trailing NULs are accepted: "a\0\0" passes on to the checks, while "a\0b" is refused at the
  // first NUL.
  for (uint32_t i = end; i < size; ++i)
    if (copy[i] != '\0') return r.Refuse(GateRefusal::kAfterNul, end);
  // Bad bytes are refused before any lexeme is read, and names are collected before the tokens are
  // checked.
  if (GateVerdict v = CheckBytes(r); !v.passed()) return v;
  CollectDeclarations(r);
  return CheckTokens(r);
}
