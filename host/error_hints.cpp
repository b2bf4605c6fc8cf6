#include "host/error_hints.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>
#include <string_view>

#include "host/did_you_mean.h"
#include "host/fourcc_text.h"
#include "host/language_names.h"
#include "records/kv_types.h"

namespace host {

namespace {

bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool NameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool LineBreak(char c) { return c == '\r' || c == '\n'; }

// Which bytes of the text are code: not in a comment, a string or white space.
std::vector<bool> CodeBytes(const std::string& text) {
  std::vector<bool> code(text.size(), false);
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && !LineBreak(text[i])) ++i;
    } else if (text.compare(i, 2, "/*") == 0) {
      const size_t close = text.find("*/", i + 2);
      i = close == std::string::npos ? text.size() : close + 2;
    } else if (text[i] == '"') {
      code[i++] = true;
      while (i < text.size() && text[i] != '"' && !LineBreak(text[i])) code[i++] = true;
      if (i < text.size() && text[i] == '"') code[i++] = true;
    } else {
      code[i] = !std::isspace(static_cast<unsigned char>(text[i]));
      ++i;
    }
  }
  return code;
}

// The end of the last code byte before `at`: where the token before it ends.
size_t CodeEndBefore(const std::vector<bool>& code, size_t at) {
  while (at > 0 && !code[at - 1]) --at;
  return at;
}

// The name (letters, digits, '_' and dots) that ends at `end`; empty when none does.
std::string NameEndingAt(const std::string& text, size_t end) {
  size_t begin = end;
  while (begin > 0 && (NameChar(text[begin - 1]) || text[begin - 1] == '.')) --begin;
  while (begin < end && !NameStart(text[begin])) ++begin;
  return text.substr(begin, end - begin);
}

bool IsPlainName(std::string_view s) {
  return !s.empty() && NameStart(s[0]) && std::all_of(s.begin(), s.end(), [](char c) { return NameChar(c); });
}

bool IsDottedName(std::string_view s) {
  return !s.empty() && NameStart(s[0]) &&
         std::all_of(s.begin(), s.end(), [](char c) { return NameChar(c) || c == '.'; });
}

// The names the text gives a value to (`name =`, `name +=`, `name++`) or declares
// (`float name`), in the order met.
std::vector<std::string> NamesGivenValues(const std::string& text, const std::vector<bool>& code) {
  static constexpr std::string_view kTypes[] = {"float", "int", "double", "vec", "vec4", "string", "data"};
  std::vector<std::string> names;
  std::string previous;
  for (size_t i = 0; i < text.size();) {
    if (!code[i] || !NameStart(text[i]) || (i > 0 && (NameChar(text[i - 1]) || text[i - 1] == '.'))) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && (NameChar(text[end]) || text[end] == '.')) ++end;
    const std::string name = text.substr(i, end - i);
    size_t next = end;
    while (next < text.size() && !code[next]) ++next;
    const std::string_view after = std::string_view(text).substr(next, 2);
    const bool assigned = (!after.empty() && after[0] == '=' && after != "==") ||
                          after == "+=" || after == "-=" || after == "*=" || after == "/=" || after == "++" ||
                          after == "--";
    const bool declared = std::find(std::begin(kTypes), std::end(kTypes), previous) != std::end(kTypes);
    if ((assigned || declared) && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    previous = name;
    i = end;
  }
  return names;
}

// Every name a plain variable of the expression may mean: what the language gives,
// the sources, and what the text assigns or declares.
std::vector<std::string> SourceVariables(const HintSources& from) {
  std::vector<std::string> names;
  for (const SourceBinding& s : from.sources) names.push_back(s.variable);
  return names;
}

std::vector<std::string> VariableCandidates(const HintSources& from, const std::vector<bool>& code) {
  std::vector<std::string> names(GivenValueNames().begin(), GivenValueNames().end());
  const std::vector<std::string> sources = SourceVariables(from);
  names.insert(names.end(), sources.begin(), sources.end());
  const std::vector<std::string> given = NamesGivenValues(*from.expression, code);
  names.insert(names.end(), given.begin(), given.end());
  return names;
}

bool SameLettersOtherCase(std::string_view a, std::string_view b) {
  return a != b && a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// " (did you mean ...?)": a name that differs only in case (Pi for pi), else one near
// enough for a name long enough that a near one means something: one or two letters
// are near too many names by chance.
std::string Near(const std::string& name, const std::vector<std::string>& candidates) {
  std::vector<std::string> cased;
  for (const std::string& c : candidates)
    if (SameLettersOtherCase(name, c) && std::find(cased.begin(), cased.end(), c) == cased.end()) cased.push_back(c);
  if (!cased.empty()) return DidYouMean(cased);
  constexpr size_t kShortest = 3;
  return name.size() < kShortest ? std::string() : DidYouMean(NearestNames(name, candidates));
}

bool Contains(std::span<const std::string> names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// What follows `prefix` in the plug-in's text ("variable is not linked: " and the name).
std::string After(const ExpressionErrorRec& e, std::string_view prefix) {
  const std::string text(e.explanationString, strnlen(e.explanationString, sizeof e.explanationString));
  return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : std::string();
}

std::string SpanText(const ExpressionErrorRec& e, const std::string& text) {
  if (e.textStartOfs >= text.size() || e.textEndOfs <= e.textStartOfs) return {};
  return text.substr(e.textStartOfs, std::min<size_t>(e.textEndOfs, text.size()) - e.textStartOfs);
}

// A channel's name as a variable holds it: blanks and other characters that a name
// cannot hold become '_'.
std::string VariableSpelling(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (!NameChar(c)) c = '_';
  return out;
}

ErrorHint OperatorExpected(const ExpressionErrorRec& e, const HintSources& from, const std::vector<bool>& code) {
  const std::string& text = *from.expression;
  const size_t start = std::min<size_t>(e.textStartOfs, text.size());
  const size_t before = CodeEndBefore(code, start);
  // A statement that runs on into the next line lacks its ";" where the line ends.
  if (before > 0 && std::any_of(text.begin() + std::ptrdiff_t(before), text.begin() + std::ptrdiff_t(start), LineBreak) &&
      std::strchr(";{}", text[before - 1]) == nullptr) {
    const auto line = 1 + std::count(text.begin(), text.begin() + std::ptrdiff_t(before), '\r');
    return {"expected ';' at the end of line " + std::to_string(line), uint32_t(before)};
  }
  if (start < text.size() && text[start] == '(') {
    const std::string name = NameEndingAt(text, before);
    if (IsPlainName(name)) {
      const auto builtins = BuiltinFunctionNames();
      if (std::find(builtins.begin(), builtins.end(), name) != builtins.end()) return {};
      return {name + " is no built-in function" + DidYouMean(NearestNames(name, builtins)), std::nullopt};
    }
  }
  return {};
}

ErrorHint Uninitialized(const ExpressionErrorRec& e, const HintSources& from, const std::vector<bool>& code) {
  const std::string name = SpanText(e, *from.expression);
  if (!IsDottedName(name)) return {};
  // The value a name may have been meant to take: a variable, a source, a constant,
  // or the result of a built-in.
  std::vector<std::string> candidates = VariableCandidates(from, code);
  candidates.insert(candidates.end(), BuiltinFunctionNames().begin(), BuiltinFunctionNames().end());
  std::erase(candidates, name);
  return {name + " has no value yet in this frame, where every variable starts empty" + Near(name, candidates),
          std::nullopt};
}

ErrorHint NotDefined(const ExpressionErrorRec& e, const HintSources& from, const std::vector<bool>& code) {
  const std::string name = After(e, "variable is not defined: ");
  if (name.empty()) return {};
  std::vector<std::string> candidates = VariableCandidates(from, code);
  std::erase(candidates, name);
  return {"with Compiler Mode (strictSyntax) on, declare " + name + " first: float " + name + " = 0;" +
              Near(name, candidates),
          std::nullopt};
}

const Object* ObjectNamed(const Scene* scene, const std::string& name) {
  if (scene == nullptr) return nullptr;
  for (const Object& o : scene->objects)
    if (o.name == name) return &o;
  return nullptr;
}

ErrorHint ObjectNotFound(const ExpressionErrorRec& e, const HintSources& from) {
  const std::string name = After(e, "object not found: ");
  if (name.empty() || from.scene == nullptr) return {};
  std::vector<std::string> names;
  for (const Object& o : from.scene->objects) names.push_back(o.name);
  const std::string near = DidYouMean(NearestNames(name, names));
  if (near.empty()) return {};
  return {"the scene has no object " + name + near, std::nullopt};
}

const Channel* ChannelNumbered(const Object& o, int32_t number) {
  for (const Channel& c : o.channels)
    if (c.number == number) return &c;
  return nullptr;
}

// "100 X-Form, 101 Position, ...": what a source's "channel" may be, cut short for an
// object of very many channels.
std::string ChannelNumbers(const Object& o) {
  constexpr size_t kMost = 16;
  std::string text;
  for (size_t i = 0; i < o.channels.size() && i < kMost; ++i)
    text += (i ? ", " : "") + std::to_string(o.channels[i].number) + " " + o.channels[i].name;
  if (o.channels.size() > kMost) text += ", ...";
  return text;
}

// "channel not found: Sphere.Rotation_Z": the source's number names no channel of its
// object; the object's numbers, and the one of the channel the name spells.
ErrorHint SourceNumberNotFound(const std::string& variable, const HintSources& from) {
  const auto source = std::find_if(from.sources.begin(), from.sources.end(),
                                   [&](const SourceBinding& s) { return s.variable == variable; });
  if (source == from.sources.end()) return {};
  const Object* o = ObjectNamed(from.scene, source->object);
  if (o == nullptr) return {};
  std::string text = "the source " + variable + " gives \"channel\": " + std::to_string(source->channel) + ", which " +
                     o->name + " does not have (its channels: " + ChannelNumbers(*o) + ")";
  const size_t dot = variable.rfind('.');
  const std::string spelt = dot == std::string::npos ? std::string() : variable.substr(dot + 1);
  for (const Channel& c : o->channels)
    if (!spelt.empty() && VariableSpelling(c.name) == spelt)
      return {text + "; " + c.name + " is " + std::to_string(c.number), std::nullopt};
  return {text, std::nullopt};
}

// A channel the object has that no source names: the source that was meant to name it
// (its variable misspelt), or the source to list. Nothing when the object lacks it.
std::optional<ErrorHint> UnlistedChannel(const Object& o, const std::string& channel, const HintSources& from) {
  const std::string variable = o.name + "." + channel;
  for (const Channel& c : o.channels) {
    if (VariableSpelling(c.name) != channel) continue;
    const std::string near = DidYouMean(NearestNames(variable, SourceVariables(from)));
    if (!near.empty())
      return ErrorHint{
          "no source is named " + variable + near + ": spell the source's \"variable\" as the expression does",
          std::nullopt};
    return ErrorHint{o.name + " has the channel " + c.name + " (" + std::to_string(c.number) +
                         "), but no source names it: list {\"variable\": \"" + variable + "\", \"object\": \"" +
                         o.name + "\", \"channel\": " + std::to_string(c.number) + "} under \"sources\"",
                     std::nullopt};
  }
  return std::nullopt;
}

// "variable is not linked: Obj.value": a source near the name, or the one to list.
ErrorHint NotLinked(const ExpressionErrorRec& e, const HintSources& from) {
  const std::string name = After(e, "variable is not linked: ");
  const std::string near = DidYouMean(NearestNames(name, SourceVariables(from)));
  if (!near.empty()) return {name + " is not among the instance's sources" + near, std::nullopt};
  const size_t dot = name.rfind('.');
  const Object* o = dot == std::string::npos ? nullptr : ObjectNamed(from.scene, name.substr(0, dot));
  if (o == nullptr) return {};
  return UnlistedChannel(*o, name.substr(dot + 1), from).value_or(ErrorHint{});
}

// "channel not found: Positon (objectname: Sphere)": the channels of that object, or,
// when the object has that channel, the source that was meant to name it.
ErrorHint ChannelNotFound(const ExpressionErrorRec& e, const HintSources& from) {
  const std::string rest = After(e, "channel not found: ");
  const size_t open = rest.find(" (objectname: ");
  if (open == std::string::npos || rest.empty() || rest.back() != ')') return SourceNumberNotFound(rest, from);
  const std::string channel = rest.substr(0, open);
  const std::string object = rest.substr(open + 14, rest.size() - open - 15);
  const Object* o = ObjectNamed(from.scene, object);
  if (o == nullptr) return {};
  if (std::optional<ErrorHint> hint = UnlistedChannel(*o, channel, from)) return *hint;
  std::vector<std::string> names;
  for (const Channel& c : o->channels) names.push_back(VariableSpelling(c.name));
  const std::string near = DidYouMean(NearestNames(channel, names));
  return {object + " has no channel " + channel + near, std::nullopt};
}

// A value's kind as the plug-in names it ("float", "vec", ...), as a user says it.
std::string KindWords(const std::string& kind) {
  if (kind == "float") return "a number";
  if (kind == "vec") return "a vector";
  if (kind == "vec4") return "a vector of four";
  if (kind == "string") return "a text";
  if (kind == "void") return "nothing";
  return kind;
}

// What a channel of this type holds, as a user says it.
std::string ChannelKindWords(uint32_t type) {
  switch (type) {
    case fourcc("REAL"):
    case fourcc("UREL"):
    case fourcc("SINT"):
    case fourcc("UINT"):
    case fourcc("BOOL"): return "a number channel";
    case fourcc("CORD"): return "a vector channel";
    case fourcc("CRGB"):
    case fourcc("CHSV"): return "a colour channel";
    case fourcc("ARGB"):
    case fourcc("AHSV"): return "a colour channel with alpha";
    case fourcc("PSTR"): return "a text channel";
    default: return "a channel";
  }
}

// The channel a source variable (or a member of one) stands for.
const Channel* SourceChannel(const std::string& name, const HintSources& from) {
  for (const std::string& variable :
       {name, name.size() > 2 && name[name.size() - 2] == '.' ? name.substr(0, name.size() - 2) : std::string()}) {
    for (const SourceBinding& s : from.sources) {
      if (s.variable != variable) continue;
      const Object* o = ObjectNamed(from.scene, s.object);
      return o == nullptr ? nullptr : ChannelNumbered(*o, s.channel);
    }
  }
  return nullptr;
}

// "left side is float and right side is vec": what the assigned name holds and how to
// give it a value of that kind.
ErrorHint KindsDiffer(const ExpressionErrorRec& e, const HintSources& from) {
  const std::string rest = After(e, "left side is ");
  const size_t and_ = rest.find(" and right side is ");
  if (and_ == std::string::npos) return {};
  const std::string left = rest.substr(0, and_);
  const std::string right = rest.substr(and_ + 19);
  const std::string span = SpanText(e, *from.expression);
  size_t end = 0;
  while (end < span.size() && (NameChar(span[end]) || span[end] == '.')) ++end;
  const std::string name = span.substr(0, end);
  if (!IsDottedName(name)) return {};

  std::string subject = name + " holds " + KindWords(left);
  if (const Channel* c = SourceChannel(name, from); c != nullptr && name.size() > 2 && name[name.size() - 2] != '.')
    subject = name + " is " + ChannelKindWords(c->type) + " (" + FourccText(c->type) + ")";
  std::string mend = "give it " + KindWords(left);
  if (left == "float" && (right == "vec" || right == "vec4")) {
    mend = "give it one number: a component of the vector (.X, .Y or .Z) or its length(), as length(v)";
  } else if (left == "float" && right == "string") {
    mend = "give it a number, not a text";
  } else if (left == "vec" && right == "float") {
    mend = "give it a vector, as vec(x, y, z), or set one component: " + name + ".X = ...";
  } else if (left == "vec" && right == "string") {
    mend = "give it a vector, as vec(x, y, z), not a text";
  } else if (left == "string") {
    mend = "make a text of a number with string(x)";
  }
  return {subject + " and the value is " + KindWords(right) + ": " + mend, std::nullopt};
}

// The name of the call whose parentheses hold `at`; empty when none does.
std::string EnclosingCall(const std::string& text, const std::vector<bool>& code, size_t at) {
  int depth = 0;
  for (size_t i = std::min(at, text.size()); i > 0; --i) {
    const char c = text[i - 1];
    if (!code[i - 1]) continue;
    if (c == ')') ++depth;
    if (c == '(' && depth-- == 0) return NameEndingAt(text, CodeEndBefore(code, i - 1));
    if (c == ';' || c == '{' || c == '}') break;
  }
  return {};
}

// "operation only defined for doubles": a text or a vector where a number is read.
ErrorHint NumbersOnly(const ExpressionErrorRec& e, const HintSources& from, const std::vector<bool>& code) {
  const std::string span = SpanText(e, *from.expression);
  const std::string call =
      EnclosingCall(*from.expression, code, std::min<size_t>(e.textStartOfs, from.expression->size()));
  const std::string taker =
      IsPlainName(call) && Contains(BuiltinFunctionNames(), call) ? call + "()" : "this operation";
  if (span.size() >= 2 && span.front() == '"' && span.back() == '"') {
    const std::string inside = span.substr(1, span.size() - 2);
    const bool number = !inside.empty() && std::all_of(inside.begin(), inside.end(), [](char c) {
      return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    });
    return {span + " is a text and " + taker + " takes numbers: " +
                (number ? "write " + inside + " without the quotes" : std::string("give it a number")),
            std::nullopt};
  }
  return {taker + " takes numbers only: of a vector take one component (.X) or its length(); a text is no number",
          std::nullopt};
}

// "variable expected" over a channel read at a frame: only the current frame's value
// can be written.
ErrorHint VariableExpected(const ExpressionErrorRec& e, const HintSources& from) {
  const std::string span = SpanText(e, *from.expression);
  const size_t open = span.find('[');
  if (open == std::string::npos || span.back() != ']' || !IsDottedName(span.substr(0, open))) return {};
  const std::string name = span.substr(0, open);
  return {name + span.substr(open) +
              " reads the channel at another frame and cannot be assigned: an expression "
              "writes the current frame's value only, as " +
              name + " = ...",
          std::nullopt};
}

ErrorHint UnknownMember(const ExpressionErrorRec& e, const HintSources& from) {
  const std::string span = SpanText(e, *from.expression);
  if (span.size() >= 2 && span[0] == '.' && std::isdigit(static_cast<unsigned char>(span[1])))
    return {"a number needs a digit before its point: write 0" + span + " for " + span, std::nullopt};
  if (span.size() >= 2 && span[0] == '.' && std::islower(static_cast<unsigned char>(span[1])))
    return {"members are capital letters: ." + std::string(1, char(std::toupper(span[1]))) + ", not " + span.substr(0, 2),
            std::nullopt};
  return {"a member is one of .X .Y .Z .A .R .G .B .H .S .V, and the value must have it", std::nullopt};
}

// The kinds of the two operands, from the plug-in's line about them.
ErrorHint IllegalOperands(const HintSources& from) {
  static constexpr std::string_view kSaid = "KV: operands: ";
  if (from.diagnostics == nullptr) return {};
  for (auto it = from.diagnostics->rbegin(); it != from.diagnostics->rend(); ++it)
    if (it->rfind(kSaid, 0) == 0) return {"the operands are " + it->substr(kSaid.size()), std::nullopt};
  return {};
}

ErrorHint BeforeFrameZero(const ExpressionErrorRec& e, const HintSources& from, const std::vector<bool>& code) {
  const std::string& text = *from.expression;
  const size_t start = std::min<size_t>(e.textStartOfs, text.size());
  const std::string span = SpanText(e, text);
  // The span may be the argument of the call that reads the frame before.
  const size_t before = CodeEndBefore(code, start);
  const std::string called = before > 0 && text[before - 1] == '(' ? NameEndingAt(text, CodeEndBefore(code, before - 1))
                                                                   : std::string();
  for (const char* f : {"speed", "vspeed", "delta"})
    if (span.rfind(std::string(f) + "(", 0) == 0 || called == f)
      return {"speed, vspeed and delta read the frame before, which frame 0 does not have: "
              "guard them with if (frame > 0)",
              std::nullopt};
  return {"the index reads a frame before 0 at this frame: guard it, as in if (frame >= 5)", std::nullopt};
}

}  // namespace

ErrorHint HintFor(const ExpressionErrorRec& e, const HintSources& from) {
  static const std::string kNoText;
  HintSources sources = from;
  if (sources.expression == nullptr) sources.expression = &kNoText;
  const std::vector<bool> code = CodeBytes(*sources.expression);
  switch (e.ID) {
    case 5: return VariableExpected(e, sources);
    case 8: return OperatorExpected(e, sources, code);
    case 13: return NumbersOnly(e, sources, code);
    case 32: return IllegalOperands(sources);
    case 34: return NotLinked(e, sources);
    case 37: return ObjectNotFound(e, sources);
    case 38: return ChannelNotFound(e, sources);
    case 46: return BeforeFrameZero(e, sources, code);
    case 49: return Uninitialized(e, sources, code);
    case 57: return KindsDiffer(e, sources);
    case 60: return UnknownMember(e, sources);
    case 61: return NotDefined(e, sources, code);
    default: return {};
  }
}

std::string ErrorPagePath(const std::string& home, int32_t id) {
  return home + "Kelvane_Manual/kv_syntax/errors/error_" + std::to_string(id) + ".html";
}

}  // namespace host
