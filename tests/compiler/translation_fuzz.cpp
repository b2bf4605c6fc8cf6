/*
 * FuzzTranslationOnce passes one input first through GateExpressionText and then, only if the gate
 * passes it, through TranslateExpression, both with the same fixed list of sources. It records how
 * far the input got in a TranslationRound. When a block is built, FirstBareName scans the block
 * and the round's fault names the first bare name it finds. FirstBareName is a small C++ scanner:
 * it steps over strings, characters, comments and numbers. It returns the first name that neither
 * starts with "kv" nor is one of the translator's own words.
 */
#include "tests/compiler/translation_fuzz.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "core/compile/cpp_text.h"
#include "core/compile/expression_translation.h"
#include "engine/text_gate.h"
#include "records/kv_types.h"

namespace {

// Both helpers cast to unsigned char because passing a negative char to isalpha or isalnum is
// undefined behaviour.
bool NameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool NamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Past a quoted literal that opens at text[i].
size_t PastQuoted(const std::string& text, size_t i) {
  // A backslash skips two characters, so an escaped quote does not end the literal; the result
  // points one past the closing quote.
  const char quote = text[i++];
  while (i < text.size() && text[i] != quote) i += text[i] == '\\' ? 2 : 1;
  return i + 1;
}

// Past a preprocessing number that opens at text[i]: digits, letters, dots, and a
// sign after an exponent letter, as in 0x1.8p+3.
size_t PastNumber(const std::string& text, size_t i) {
  while (i < text.size()) {
    const char c = text[i];
    // A sign continues the number only right after e, E, p or P, so "1e+5" is one number while
    // "1+5" stops at the "+". The caller starts one character in, so text[i - 1] always exists.
    if ((c == '+' || c == '-') && std::string_view("eEpP").find(text[i - 1]) != std::string_view::npos) {
      ++i;
    } else if (NamePart(c) || c == '.' || c == '\'') {
      ++i;
    } else {
      break;
    }
  }
  return i;
}

// The words the translator writes of its own: C++'s statements, the run-time's types, and
// void, in the cast that marks a declared variable used.
bool TranslatorsOwnWord(std::string_view name) {
  for (std::string_view word : {"if", "else", "while", "for", "number", "vec", "vec4", "void"})
    if (name == word) return true;
  return false;
}

// The sources every round reads, one of each kind compiled code holds and a text.
const std::vector<CppSource>& Sources() {
  // The list is built once and shared by the gate list and the translator call.
  static const std::vector<CppSource> sources = {
      {"cube.position", fourcc("CORD")}, {"cube.size", fourcc("REAL")}, {"lamp.color", fourcc("ARGB")},
      {"obj.flag", fourcc("BOOL")},      {"obj.count", fourcc("SINT")}, {"obj.name", fourcc("PSTR")},
  };
  return sources;
}

// Only the text type is reported as not held by compiled code.
bool HeldByCompiledCode(uint32_t type) { return type != fourcc("PSTR"); }

}  // namespace

std::string FirstBareName(const std::string& cpp) {
  size_t i = 0;
  while (i < cpp.size()) {
    const char c = cpp[i];
    if (c == '"' || c == '\'') {
      i = PastQuoted(cpp, i);
    } else if (cpp.compare(i, 2, "//") == 0) {
      const size_t end = cpp.find_first_of("\r\n", i);
      i = end == std::string::npos ? cpp.size() : end;
    } else if (cpp.compare(i, 2, "/*") == 0) {
      const size_t end = cpp.find("*/", i + 2);
      i = end == std::string::npos ? cpp.size() : end + 2;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < cpp.size() && std::isdigit(static_cast<unsigned char>(cpp[i + 1])))) {
      // Starting at i + 1 gives PastNumber a preceding character for its exponent-sign check.
      i = PastNumber(cpp, i + 1);
    } else if (NameStart(c)) {
      size_t end = i;
      while (end < cpp.size() && NamePart(cpp[end])) ++end;
      const std::string_view name(cpp.data() + i, end - i);
      // Any name that begins with "kv", such as kvU_x, counts as a private spelling and is skipped
      // whole.
      if (name.substr(0, 2) != "kv" && !TranslatorsOwnWord(name)) return std::string(name);
      i = end;
    } else {
      ++i;
    }
  }
  return {};
}

TranslationRound FuzzTranslationOnce(const uint8_t* data, size_t size) {
  TranslationRound round;
  const char* text = reinterpret_cast<const char*>(data);
  // Sizes above UINT32_MAX are clamped, so only the first UINT32_MAX bytes reach the gate and the
  // translator.
  const uint32_t textSize = uint32_t(size > UINT32_MAX ? UINT32_MAX : size);
  std::vector<GateSource> gate;
  // Each gate entry carries the source's name, whether compiled code holds it, and whether it is
  // the text type.
  for (const CppSource& s : Sources()) gate.push_back({s.name, HeldByCompiledCode(s.type), s.type == fourcc("PSTR")});
  const GateVerdict verdict = GateExpressionText(text, textSize, gate);
  // A gate refusal ends the round with passedGate and built both false and the gate's reason kept.
  if (!verdict.passed()) {
    round.notBuilt = verdict.reason();
    return round;
  }
  round.passedGate = true;
  const ExpressionTranslation translation = TranslateExpression(text, textSize, Sources());
  round.built = translation.built;
  if (!round.built) {
    round.notBuilt = translation.reason;
    return round;
  }
  const std::string bare = FirstBareName(translation.block);
  // Only the first offending name is reported; the scan stops there.
  if (!bare.empty()) round.fault = "the name " + bare + " reached the C++ as itself";
  return round;
}
