#include "core/compile/expression_translation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>

#include "core/compile/private_names.h"
#include "engine/builtins/registry.h"
#include "records/channel_types.h"
#include "records/kv_types.h"
#include "engine/operators.h"
#include "engine/runtime_names.h"
#include "engine/scanner.h"

namespace {

enum class Kind { kNumber, kVector, kVector4, kString, kUnheld };

const char* KindType(Kind k) { return k == Kind::kNumber ? "number" : k == Kind::kVector ? "vec" : "vec4"; }

Kind SourceKind(uint32_t type) {
  const ChannelTypeRec* channelType = FindChannelType(type);
  switch (channelType != nullptr ? channelType->kind : ChannelValueKind::None) {
    case ChannelValueKind::Number: return Kind::kNumber;
    case ChannelValueKind::Vector: return Kind::kVector;
    case ChannelValueKind::ColorAlpha: return Kind::kVector4;
    case ChannelValueKind::Text: return Kind::kString;
    case ChannelValueKind::None: return Kind::kUnheld;
  }
  return Kind::kUnheld;
}

struct Token {
  Lexeme::Kind kind = Lexeme::kEnd;
  std::string_view text;
  double number = 0;
  uint32_t line = 1;
  uint32_t start = 0, end = 0;  // byte offsets in the text
  bool closed = true;  // a string that has its closing quote
};

// Why a text is not built, and where.
struct Refusal {
  std::string why;
  uint32_t line;
};

// The part of the text an operand's value stands for, as the interpreter keeps it
// (and reports an error over it): from its first token to its last, without the
// parentheses around it or a prefix operator before it.
struct Span {
  uint32_t start = 0, end = 0;
};

// A translated operand: its C++ text, and what it may be used as.
struct Operand {
  std::string code;
  bool assignable = false;  // a variable, a source or a component of one
  bool wholeSource = false;  // a source variable itself, as indexing and speed() take it
  bool constant = false;
  Span span;
  int nesting = 0;  // how deeply its C++ text nests operations
};

// The component letters and the component each selects.
int ComponentOf(char letter) {
  switch (letter) {
    case 'X': case 'R': case 'H': return 0;
    case 'Y': case 'G': case 'S': return 1;
    case 'Z': case 'B': case 'V': return 2;
    case 'A': return 3;
    default: return -1;
  }
}

bool IsTypeWord(std::string_view w) {
  return w == "float" || w == "double" || w == "int" || w == "long" || w == "bool" || w == "vec" || w == "vec4";
}
Kind DeclaredKind(std::string_view w) { return w == "vec" ? Kind::kVector : w == "vec4" ? Kind::kVector4 : Kind::kNumber; }

bool IsStatementWord(std::string_view w) { return w == "if" || w == "else" || w == "for" || w == "while"; }

template <size_t N, class Row, class Get>
bool InTable(const Row (&table)[N], std::string_view name, Get get) {
  for (const Row& row : table)
    if (name == get(row)) return true;
  return false;
}

const runtime_names::Function* RuntimeFunction(std::string_view name) {
  for (const runtime_names::Function& f : runtime_names::kFunctions)
    if (name == f.name) return &f;
  return nullptr;
}
bool IsConstant(std::string_view name) {
  return InTable(runtime_names::kConstants, name, [](const runtime_names::Constant& c) { return c.name; });
}
bool IsFrameVariable(std::string_view name) {
  return InTable(runtime_names::kFrameVariables, name, [](const char* n) { return n; });
}
bool IsInterpreterOnly(std::string_view name) {
  return InTable(runtime_names::kInterpreterOnly, name, [](const char* n) { return n; });
}

// The binary operators by spelling, with their entry of the evaluator's table.
t_operator BinaryOperator(std::string_view t) {
  static const std::map<std::string_view, t_operator> kBinary = {
      {"^", operator_POW},     {"*", operator_MUL},       {"/", operator_DIV},     {"%", operator_MOD},
      {"+", operator_ADD},     {"-", operator_SUB},       {">", operator_GT},      {">=", operator_GE},
      {"<", operator_LT},      {"<=", operator_LE},       {"==", operator_EQ},     {"!=", operator_NE},
      {"&&", operator_logicAND}, {"||", operator_logicOR}, {"=", operator_SET},    {"+=", operator_SETADD},
      {"-=", operator_SETSUB}, {"*=", operator_SETMUL},   {"/=", operator_SETDIV}, {"%=", operator_SETMOD},
      {"^=", operator_SETPOW}};
  const auto found = kBinary.find(t);
  return found == kBinary.end() ? operator_ERROR : found->second;
}

// The run-time's object that computes an operator (the compound assignments compute
// their operator's).
const char* OperationOf(t_operator op) {
  switch (op) {
    case operator_POW: case operator_SETPOW: return "kvO_pow";
    case operator_MUL: case operator_SETMUL: return "kvO_mul";
    case operator_DIV: case operator_SETDIV: return "kvO_div";
    case operator_MOD: case operator_SETMOD: return "kvO_mod";
    case operator_ADD: case operator_SETADD: return "kvO_add";
    case operator_SUB: case operator_SETSUB: return "kvO_sub";
    case operator_GT: return "kvO_gt";
    case operator_GE: return "kvO_ge";
    case operator_LT: return "kvO_lt";
    case operator_LE: return "kvO_le";
    case operator_EQ: return "kvO_eq";
    case operator_NE: return "kvO_ne";
    case operator_logicAND: return "kvO_and";
    case operator_logicOR: return "kvO_or";
    default: return nullptr;
  }
}

bool IsAssignment(t_operator op) { return op >= operator_SET && op <= operator_SETPOW; }

// The exact double, written so that C++ reads the same bits.
std::string NumberLiteral(double d) {
  if (std::isinf(d)) return "kvLInfinity()";
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, d, std::chars_format::hex);
  return "kvL(0x" + std::string(text, written.ptr) + ")";
}

// A string as a C++ literal: the bytes the interpreter keeps (the first 255), each
// written as an octal escape, so nothing in it reads as C++.
std::string StringLiteral(std::string_view inside) {
  std::string out = "\"";
  for (size_t i = 0; i < inside.size() && i < 255; ++i) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\%03o", unsigned(uint8_t(inside[i])));
    out += escape;
  }
  return out + "\"";
}

// The interpreter holds pending operands and operators on stacks of 64 slots and
// nests statements 128 deep; a text near either limit is not built, so that compiled
// code never computes what the interpreter stops with an overflow.
constexpr int kMostPending = 40;
constexpr int kMostNestedStatements = 60;
// Blocks, which the interpreter nests without limit, and operations whose C++ text
// nests (a long chain of operators nests one deeper per operator) are bounded too: the
// translation recurses per block and the compiler per nested operation, and neither
// may run out of stack or past the build's time limit.
constexpr int kMostNestedBlocks = 200;
constexpr int kMostNestedOperations = 256;
// The watch is asked once every so many tokens.
constexpr size_t kTokensPerWatch = 4096;

class Translator {
 public:
  Translator(const char* text, const std::vector<CppSource>& sources, const TranslationWatch& watch)
      : sources_(sources), watch_(watch) {
    for (const CppSource& s : sources_) sourceByName_.emplace(s.name, &s);
    uint32_t line = 1, counted = 0;
    for (Lexeme l = lexemeAt(text, 0);; l = lexemeAt(text, l.end)) {
      for (; counted < l.start; ++counted)
        if (text[counted] == '\n' || (text[counted] == '\r' && text[counted + 1] != '\n')) ++line;
      Token t;
      t.kind = l.kind;
      t.text = std::string_view(text + l.start, l.end - l.start);
      t.number = l.number;
      t.line = line;
      t.start = l.start;
      t.end = l.end;
      if (l.kind == Lexeme::kString) t.closed = t.text.size() >= 2 && t.text.back() == '"';
      tokens_.push_back(t);
      if (l.kind == Lexeme::kEnd) break;
      if (tokens_.size() % kTokensPerWatch == 0) Watch();
    }
  }

  std::string Translate() {
    // The interpreter reads every name of the text, also in a branch not taken, and
    // stops at one longer than it holds.
    for (at_ = 0; !AtEnd(); ++at_)
      if (Peek().kind == Lexeme::kName && Peek().text.size() > size_t(kMaxNameLength))
        Refuse("the name " + std::string(Peek().text.substr(0, 40)) + "..., longer than the " +
               std::to_string(kMaxNameLength) + " characters a name may have");
    at_ = 0;
    scopes_.emplace_back();
    while (!AtEnd()) Statement();
    std::string block = "{";
    for (const auto& [name, kind] : declared_) block += std::string(KindType(kind)) + " " + VariableSpelling(name) + "; ";
    for (const auto& [name, kind] : declared_) block += "(void)" + VariableSpelling(name) + "; ";
    return block + body_ + "\r\n}";
  }

 private:
  // --- tokens

  const Token& Peek(size_t ahead = 0) const {
    const size_t i = at_ + ahead;
    return i < tokens_.size() ? tokens_[i] : tokens_.back();
  }
  bool AtEnd() const { return Peek().kind == Lexeme::kEnd; }
  bool PeekIs(std::string_view text) const {
    return (Peek().kind == Lexeme::kPunctuation || Peek().kind == Lexeme::kName) && Peek().text == text;
  }
  const Token& Take() {
    if (at_ % kTokensPerWatch == kTokensPerWatch - 1) Watch();
    return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_];
  }
  // The user's Escape or the build's time limit ends the translation.
  void Watch() const {
    if (!watch_) return;
    if (const char* why = watch_()) Refuse(why);
  }

  // "<<" and ">>", the compiled language's brackets of a vector: two "<" (">") tokens
  // with nothing between them.
  bool AtPair(std::string_view sign) const {
    return Peek().kind == Lexeme::kPunctuation && Peek().text == sign && Peek(1).kind == Lexeme::kPunctuation &&
           Peek(1).text == sign && Peek(1).start == Peek().end;
  }
  bool AtVectorOpen() const { return AtPair("<"); }
  bool AtVectorClose() const { return AtPair(">"); }

  [[noreturn]] void Refuse(const std::string& why) const { throw Refusal{why, Peek().line}; }
  [[noreturn]] void RefuseToken(const char* what) const {
    if (AtEnd()) Refuse(std::string(what) + " at the end of the text");
    Refuse(std::string(what) + " before \"" + std::string(Peek().text.substr(0, 40)) + "\"");
  }
  void Expect(std::string_view text, const char* what) {
    if (!PeekIs(text)) RefuseToken(what);
    Take();
  }

  // Keeps the statements on the lines of the text they come from.
  void SyncLine(uint32_t line) {
    for (; line_ < line; ++line_) body_ += "\r\n";
  }

  // Counts what the interpreter would hold pending while a part is read, and the
  // blocks the translation is inside.
  class Pending {
   public:
    Pending(const Translator& t, int& count, int by) : count_(count), by_(by) {
      count_ += by_;
      if (&count_ == &t.blocks_) {
        if (count_ > kMostNestedBlocks) t.Refuse("blocks nested deeper than compiled code takes");
      } else if (&count_ == &t.statements_ ? count_ > kMostNestedStatements : count_ > kMostPending) {
        t.Refuse("a text nested too deeply for the interpreter's stacks");
      }
    }
    ~Pending() { count_ -= by_; }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

   private:
    int& count_;
    int by_;
  };

  // --- names

  bool InScope(std::string_view name) const {
    const auto found = inScope_.find(name);
    return found != inScope_.end() && found->second > 0;
  }
  void OpenScope() { scopes_.emplace_back(); }
  void CloseScope() {
    for (const std::string& name : scopes_.back()) --inScope_.find(name)->second;
    scopes_.pop_back();
  }

  const CppSource* Source(std::string_view name) const {
    const auto found = sourceByName_.find(name);
    return found != sourceByName_.end() ? found->second : nullptr;
  }

  // The nesting of an operation over these operands; a text whose operations nest
  // deeper than compiled code takes is not built.
  int Nesting(std::initializer_list<int> operands) const {
    const int nesting = std::max(operands) + 1;
    if (nesting > kMostNestedOperations) Refuse("operations nested deeper than compiled code takes");
    return nesting;
  }
  // An operand that is a value only: no variable, source or constant.
  static Operand Computed(std::string code, Span span, int nesting) {
    return {std::move(code), false, false, false, span, nesting};
  }
  static std::string PlaceOf(Span s) { return std::to_string(s.start) + ", " + std::to_string(s.end); }

  // A name the text may declare: a plain name that is none of the language's own.
  void Declare(std::string_view name, Kind kind) {
    if (name.find_first_of(".$#") != std::string_view::npos || name.empty())
      Refuse("the declared name " + std::string(name) + ", which is no plain name");
    if (IsTypeWord(name) || IsStatementWord(name) || name == "string" || name == "data" || IsConstant(name) ||
        IsFrameVariable(name) || RuntimeFunction(name) != nullptr || IsInterpreterOnly(name))
      Refuse("the declaration of " + std::string(name) + ", a name of the language itself");
    const auto known = declared_.find(std::string(name));
    if (known != declared_.end() && known->second != kind)
      Refuse("the variable " + std::string(name) + ", declared as two kinds");
    declared_[std::string(name)] = kind;
    scopes_.back().push_back(std::string(name));
    ++inScope_[std::string(name)];
  }

  Operand Member(const std::string& owner, Kind kind, char letter, std::string_view whole) const {
    const int component = ComponentOf(letter);
    if (component < 0 || kind == Kind::kNumber || (component == 3 && kind != Kind::kVector4))
      Refuse("the member " + std::string(whole));
    return {"kvM<" + std::to_string(component) + ">(" + owner + ")", true, false, false, {}, 0};
  }

  Operand SourceOperand(const CppSource& s, std::string_view shown) const {
    const Kind kind = SourceKind(s.type);
    if (kind == Kind::kString) Refuse("string channel " + s.name);
    if (kind == Kind::kUnheld) Refuse("channel " + s.name + ", whose values compiled code cannot hold");
    (void)shown;
    return {SourceSpelling(s.name), true, true, false, {}, 0};
  }

  // A name read as an operand: a source (or a component of one), a declared variable
  // in scope (or a component), a per-frame variable or a constant. A component the
  // name ends in stands for the name without it, as the interpreter reads it again.
  Operand Name(const Token& t) const {
    const std::string_view name = t.text;
    Operand o = NameOperand(name);
    o.span = {t.start, t.end};
    if (Source(name) == nullptr && o.code.rfind("kvM<", 0) == 0) o.span.end = t.start + uint32_t(name.rfind('.'));
    return o;
  }
  Operand NameOperand(std::string_view name) const {
    if (name.find_first_of("$#") != std::string_view::npos)
      Refuse("the name " + std::string(name) + ", which only the interpreter reads");
    if (const CppSource* s = Source(name)) return SourceOperand(*s, name);
    const size_t lastDot = name.rfind('.');
    if (lastDot != std::string_view::npos) {
      const std::string_view owner = name.substr(0, lastDot);
      const std::string_view member = name.substr(lastDot + 1);
      if (member.size() == 1) {
        if (const CppSource* s = Source(owner))
          return Member(SourceOperand(*s, owner).code, SourceKind(s->type), member[0], name);
        if (owner.find('.') == std::string_view::npos && InScope(owner))
          return Member(VariableSpelling(owner), declared_.at(std::string(owner)), member[0], name);
      }
      Refuse("the name " + std::string(name) + ", which is no declared variable, built-in or source");
    }
    if (InScope(name)) return {VariableSpelling(name), true, false, false, {}, 0};
    if (IsFrameVariable(name))
      return {runtime_names::kFrameVariablePrefix + std::string(name), true, false, false, {}, 0};
    if (IsConstant(name)) return {runtime_names::kConstantPrefix + std::string(name), false, false, true, {}, 0};
    if (IsInterpreterOnly(name)) Refuse("the built-in " + std::string(name) + ", which runs only interpreted");
    if (declared_.count(std::string(name)) != 0)
      Refuse("the name " + std::string(name) + " outside the block that declares it, or before its declaration");
    Refuse("the name " + std::string(name) + ", which is no declared variable, built-in or source");
  }

  // --- expressions, read with the evaluator's priorities: an operator takes the
  // operand to its right while the next operator's right priority is above `limit`.
  // An operation that may fail carries the span the interpreter reports it over.

  Operand Expression(int32_t limit) {
    Operand left = Unary();
    for (;;) {
      if (Peek().kind != Lexeme::kPunctuation || AtVectorClose()) return left;
      if (AtVectorOpen()) Refuse("a \"<<\" where an operator goes");
      const t_operator op = BinaryOperator(Peek().text);
      if (op == operator_ERROR || rpr[op] <= limit) return left;
      Take();
      const Pending heldOperand(*this, operands_, 1), heldOperator(*this, operators_, 1);
      if (IsAssignment(op)) {
        if (!left.assignable) Refuse(left.constant ? "an assignment to a constant" : "an assignment to no variable");
        const Operand right = Expression(lpr[op]);
        const int nesting = Nesting({left.nesting, right.nesting});
        if (op == operator_SET) {
          // The assignment's value stands for the variable's text.
          left = Computed("kvSet(" + std::move(left.code) + ", kvVal(" + right.code + "))", left.span, nesting);
        } else {
          const Span both{left.span.start, right.span.end};
          left =
              Computed("kvSetC(" + left.code + ", " + Operation(op, both, left.code, right.code) + ")", both, nesting);
        }
        continue;
      }
      const Operand right = Expression(lpr[op]);
      const Span both{left.span.start, right.span.end};
      const int nesting = Nesting({left.nesting, right.nesting});
      left = Computed(Operation(op, both, left.code, right.code), both, nesting);
    }
  }

  // A binary operation; those that may fail (a division by zero) say where.
  static std::string Operation(t_operator op, Span place, const std::string& left, const std::string& right) {
    const bool mayFail = op == operator_DIV || op == operator_MOD || op == operator_SETDIV || op == operator_SETMOD;
    return std::string(mayFail ? "kvCallAt(" + PlaceOf(place) + ", " : "kvCall(") + OperationOf(op) +
           ", kvArgs{kvVal(" + left + "), kvVal(" + right + ")})";
  }

  Operand Unary() {
    const Token& t = Peek();
    if (t.kind == Lexeme::kPunctuation) {
      const std::string_view p = t.text;
      if (AtVectorOpen()) {
        const uint32_t start = t.start;
        Take(), Take();
        return Postfix(Call("vec", start, true));
      }
      if (p == "-" || p == "+" || p == "!") {
        Take();
        const Pending held(*this, operators_, 1);
        const Operand operand = Expression(lpr[operator_MINUS]);
        const char* op = p == "-" ? "kvO_neg" : p == "+" ? "kvO_pos" : "kvO_not";
        return Postfix(
            Computed(std::string(op) + "(kvVal(" + operand.code + "))", operand.span, Nesting({operand.nesting})));
      }
      if (p == "++" || p == "--") {
        Take();
        const Pending held(*this, operators_, 1);
        const Operand operand = Expression(lpr[operator_PREINC]);
        if (!operand.assignable) Refuse(std::string("\"") + std::string(p) + "\" on no variable");
        return Postfix(Computed(std::string(p == "++" ? "kvPreInc(" : "kvPreDec(") + operand.code + ")", operand.span,
                                Nesting({operand.nesting})));
      }
      if (p == "(") {
        Take();
        const Pending held(*this, operators_, 1);
        const Operand inner = Expression(lpr[operator_LPAR]);
        Expect(")", "a \"(\" without its \")\"");
        return Postfix(Computed("(" + inner.code + ")", inner.span, Nesting({inner.nesting})));
      }
      RefuseToken("an operand expected");
    }
    if (t.kind == Lexeme::kNumber) {
      Take();
      return Postfix(Computed(NumberLiteral(t.number), {t.start, t.end}, 0));
    }
    if (t.kind == Lexeme::kString && !t.closed) Refuse("a string without its closing quote");
    if (t.kind == Lexeme::kString) Refuse("a string outside a console() argument, which compiled code cannot hold");
    if (t.kind != Lexeme::kName) RefuseToken("an operand expected");
    const std::string_view name = t.text;
    if (IsStatementWord(name)) Refuse("the statement " + std::string(name) + " inside an expression");
    if (Peek(1).kind == Lexeme::kPunctuation && Peek(1).text == "(" && name.find('.') == std::string_view::npos) {
      Take();
      Expect("(", "a call without its \"(\"");
      return Postfix(Call(name, t.start));
    }
    if (IsTypeWord(name) || name == "string" || name == "data")
      Refuse("the declaration " + std::string(name) + " inside an expression");
    Take();
    return Postfix(Name(t));
  }

  // "++", "--", components and indexing after an operand, in the order written.
  Operand Postfix(Operand operand) {
    for (;;) {
      const Token& t = Peek();
      if (t.kind != Lexeme::kPunctuation) return operand;
      if (t.text == "++" || t.text == "--") {
        if (!operand.assignable) Refuse(std::string("\"") + std::string(t.text) + "\" on no variable");
        operand = Computed(std::string(t.text == "++" ? "kvPostInc(" : "kvPostDec(") + operand.code + ")", operand.span,
                           Nesting({operand.nesting}));
        Take();
      } else if (t.text.size() == 2 && t.text[0] == '.') {
        const int component = ComponentOf(t.text[1]);
        if (component < 0) Refuse("the member " + std::string(t.text));
        operand = Computed("kvM<" + std::to_string(component) + ">(kvVal(" + operand.code + "))", operand.span,
                           Nesting({operand.nesting}));
        Take();
      } else if (t.text == "[") {
        if (!operand.wholeSource) Refuse("a \"[\" after no source variable");
        Take();
        const Pending heldOperand(*this, operands_, 1), heldOperator(*this, operators_, 1);
        const Operand index = Expression(lpr[operator_IDXLPAR]);
        if (!PeekIs("]")) RefuseToken("a \"[\" without its \"]\"");
        // A frame before 0 is reported over the index.
        const Span whole{operand.span.start, Take().end};
        operand = {"kvAt(" + PlaceOf(index.span) + ", " + operand.code + ", kvVal(" + index.code + "))",
                   false,
                   false,
                   false,
                   whole,
                   Nesting({operand.nesting, index.nesting})};
      } else {
        return operand;
      }
    }
  }

  // A call of a built-in after its "(", or a vector's brackets after the "<<" (as
  // vec(...)): its arguments from left to right, as many as the interpreter's registry
  // allows. `start` is where its name (or the "<<") stands.
  Operand Call(std::string_view name, uint32_t start, bool brackets = false) {
    const auto atEnd = [&] { return brackets ? AtVectorClose() : PeekIs(")"); };
    const runtime_names::Function* f = RuntimeFunction(name);
    if (f == nullptr) {
      if (IsInterpreterOnly(name)) Refuse("the built-in " + std::string(name) + ", which runs only interpreted");
      Refuse("the call of " + std::string(name) + ", which is no built-in");
    }
    const Pending call(*this, operators_, 2);
    std::vector<std::unique_ptr<Pending>> held;
    std::vector<std::string> arguments;
    Span last{start, start};
    int nesting = 0;
    if (atEnd())
      Refuse(brackets ? std::string("a vector's brackets without components")
                      : "the call of " + std::string(name) + " without arguments");
    for (;;) {
      if (f->arguments == runtime_names::Arguments::kConsole && Peek().kind == Lexeme::kString &&
          (Peek(1).text == "," || Peek(1).text == ")")) {
        if (!Peek().closed) Refuse("a string without its closing quote");
        const std::string_view inside = Peek().text.substr(1, Peek().text.size() - 2);
        arguments.push_back(StringLiteral(inside));
        last = {Peek().start, Peek().end};
        Take();
      } else {
        const Operand a = Expression(lpr[operator_COMMA]);
        last = a.span;
        nesting = std::max(nesting, a.nesting);
        if (f->arguments == runtime_names::Arguments::kSource) {
          if (!a.wholeSource) Refuse(std::string(name) + "() of something that is no source variable");
          arguments.push_back(a.code);
        } else {
          arguments.push_back("kvVal(" + a.code + ")");
        }
      }
      if (atEnd()) break;
      Expect(",", brackets ? "a vector's components without their \">>\"" : "a call's arguments without their \")\"");
      held.push_back(std::make_unique<Pending>(*this, operands_, 1));
      held.push_back(std::make_unique<Pending>(*this, operators_, 1));
    }
    uint32_t end = Take().end;
    if (brackets) end = Take().end;
    for (const BuiltinEntry& e : builtinFunctionEntries()) {
      if (name != e.name) continue;
      const int n = int(arguments.size());
      if (n < e.arguments.least || (e.arguments.most != ArgumentCount::kUnlimited && n > e.arguments.most))
        Refuse(std::string(name) + "() with " + std::to_string(n) + " arguments");
    }
    // The call stands for its text up to the ")"; a frame it may not sample is
    // reported from its name to the end of its last argument.
    const Span whole{start, end};
    const std::string object = runtime_names::kFunctionPrefix + std::string(name);
    if (f->arguments == runtime_names::Arguments::kSource)
      return Computed("kvSampleAt(" + PlaceOf({start, last.end}) + ", " + object + ", " + arguments[0] + ")", whole,
                      Nesting({nesting}));
    std::string code = "kvCall(" + object + ", kvArgs{";
    for (size_t i = 0; i < arguments.size(); ++i) code += (i ? ", " : "") + arguments[i];
    return Computed(code + "})", whole, Nesting({nesting}));
  }

  // --- statements, read as the interpreter's statements read them

  void EndOfStatement() {
    if (PeekIs(";")) {
      Take();
      return;
    }
    if (!AtEnd()) RefuseToken("an operator expected");
  }

  // "float x", "vec v = ...": the variable is declared before its value is read, and a
  // declaration gives it its kind's zero each time it runs.
  std::string Declaration() {
    const std::string_view type = Take().text;
    const Token& name = Peek();
    if (name.kind != Lexeme::kName) RefuseToken("a name expected after the type");
    Take();
    Declare(name.text, DeclaredKind(type));
    const std::string variable = VariableSpelling(name.text);
    if (!PeekIs("=")) return "kvDeclare(" + variable + ")";
    Take();
    const Operand value = Expression(lpr[operator_SET]);
    return "(kvDeclare(" + variable + "), kvSet(" + variable + ", kvVal(" + value.code + ")))";
  }

  bool AtDeclaration() const {
    if (Peek().kind != Lexeme::kName) return false;
    const std::string_view w = Peek().text;
    if (w == "string" || w == "data") Refuse("the type " + std::string(w) + ", which compiled code cannot hold");
    return IsTypeWord(w) && !(Peek(1).kind == Lexeme::kPunctuation && Peek(1).text == "(");
  }

  std::string Condition() {
    Expect("(", "a \"(\" expected");
    const Operand c = Expression(lpr[operator_LPAR]);
    Expect(")", "a \")\" expected");
    return "kvTrue(kvVal(" + c.code + "))";
  }

  // A statement's body has a scope of its own, as a block does.
  void Body() {
    if (AtEnd()) Refuse("a statement without its body");
    OpenScope();
    body_ += "{ ";
    Statement();
    body_ += " }";
    CloseScope();
  }

  void Statement() {
    const Token& t = Peek();
    SyncLine(t.line);
    if (t.kind == Lexeme::kPunctuation && t.text == ";") {
      Take();
      body_ += ";";
      return;
    }
    if (t.kind == Lexeme::kPunctuation && t.text == "{") {
      Take();
      const Pending block(*this, blocks_, 1);
      OpenScope();
      body_ += "{ ";
      while (!PeekIs("}")) {
        if (AtEnd()) Refuse("a \"{\" without its \"}\"");
        Statement();
      }
      SyncLine(Peek().line);
      Take();
      body_ += " }";
      CloseScope();
      return;
    }
    if (t.kind == Lexeme::kName && IsStatementWord(t.text)) {
      const Pending nested(*this, statements_, 1);
      const std::string_view word = Take().text;
      if (word == "else") Refuse("ELSE without IF");
      if (word == "if") {
        body_ += "if (" + Condition() + ") ";
        Body();
        if (PeekIs("else")) {
          Take();
          body_ += " else ";
          Body();
        }
        return;
      }
      if (word == "while") {
        body_ += "while (kvPoll(), " + Condition() + ") ";
        Body();
        return;
      }
      // for (first; condition; step) body
      Expect("(", "a \"(\" expected");
      OpenScope();
      const std::string first = AtDeclaration() ? Declaration() : Expression(lpr[operator_LPAR]).code;
      Expect(";", "a \";\" expected in for");
      const Operand condition = Expression(lpr[operator_LPAR]);
      Expect(";", "a \";\" expected in for");
      const Operand step = Expression(lpr[operator_LPAR]);
      Expect(")", "a \")\" expected");
      body_ += "{ " + first + "; while (kvPoll(), kvTrue(kvVal(" + condition.code + "))) { ";
      Body();
      body_ += " " + step.code + "; } }";
      CloseScope();
      return;
    }
    if (t.kind == Lexeme::kPunctuation && t.text == "}") Refuse("a \"}\" without its \"{\"");
    if (AtDeclaration()) {
      body_ += Declaration() + ";";
      EndOfStatement();
      return;
    }
    body_ += Expression(lpr[operator_BEGIN]).code + ";";
    EndOfStatement();
  }

  const std::vector<CppSource>& sources_;
  const TranslationWatch& watch_;
  std::map<std::string_view, const CppSource*, std::less<>> sourceByName_;  // the first of each name
  std::vector<Token> tokens_;
  size_t at_ = 0;
  std::vector<std::vector<std::string>> scopes_;     // the names each open scope declared
  std::map<std::string, int, std::less<>> inScope_;  // how many open scopes declare each name
  std::map<std::string, Kind> declared_;
  std::string body_;
  uint32_t line_ = 1;
  int operands_ = 0, operators_ = 0, statements_ = 0, blocks_ = 0;
};

}  // namespace

ExpressionTranslation TranslateExpression(const char* text, uint32_t size, const std::vector<CppSource>& sources,
                                          const TranslationWatch& watch) {
  // The scanner reads up to the first NUL: a copy that always has one.
  const std::string copy(text, size);
  ExpressionTranslation result;
  try {
    Translator translator(copy.c_str(), sources, watch);
    result.block = translator.Translate();
    result.built = true;
  } catch (const Refusal& r) {
    result.reason = r.why + " at line " + std::to_string(r.line);
  }
  return result;
}
