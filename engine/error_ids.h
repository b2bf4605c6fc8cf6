// Every error id the engine and the core report, with its text: one table, from which
// the reports take their texts and the manual's error pages are generated. An id also
// names its help page ("error_" + id + ".html"), so each reported id is listed once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Each reported id once: its name, its number and its main text. Texts ending in ": "
// or holding a format are completed with a name or a value where they are reported.
#define KV_ERROR_IDS(X) \
  X(ParenExpected, 1, "( expected") \
  X(CloseParenExpected, 2, ") expected") \
  X(BadNumericConstant, 4, "bad numeric constant") \
  X(VariableExpected, 5, "variable expected") \
  X(UnmatchedBrace, 6, "unmatched }") \
  X(UnmatchedParen, 7, "unmatched )") \
  X(OperatorExpected, 8, "operator expected") \
  X(UnmatchedBracketReduced, 9, "unmatched ]")  /* reduced without its "[" */ \
  X(DivisionByZero, 10, "division by zero") \
  X(DoublesOnly, 13, "operation only defined for doubles") \
  X(UnmatchedBracket, 14, "unmatched ]")  /* below bracket depth 0 */ \
  X(BracketExpected, 17, "] expected") \
  X(IndexableExpected, 18, "indexable variable expected") \
  X(ArgumentCount, 19, "function should take one argument") \
  X(StatementAsOperand, 22, "void functions cannot be called as operands") \
  X(InvalidCall, 23, "invalid function call") \
  X(CallExpected, 24, "function call expected") \
  X(SyntaxError, 25, "syntax error") \
  X(ElseWithoutIf, 26, "ELSE without IF") \
  X(CompareSameType, 27, "can only compare items of same type") \
  X(OperandExpected, 29, "operand expected") \
  X(IndexableArgument, 30, "function needs an indexable variable as argument") \
  X(IllegalOperands, 32, "illegal combination of operands") \
  X(DoublesAndVectorsOnly, 33, "operation only defined for doubles and vectors") \
  X(NotLinked, 34, "variable not linked") \
  X(NameTooLong, 35, "variablename longer than 127 chars") \
  X(NoDotInName, 36, "no dot in variablename") \
  X(ObjectNotFound, 37, "object not found: ") \
  X(ChannelNotFound, 38, "channel not found: ") \
  X(UseLogicalAnd, 40, "use && instead of & for logical AND") \
  X(UseLogicalOr, 41, "use || instead of | for logical OR") \
  X(PositionVariableExpected, 42, "must be position variable") \
  X(CannotRead, 44, "could not read channel value: ") \
  X(NotAnimatable, 45, "channel not animatable: ") \
  X(IndexBeforeFrameZero, 46, "variable index before frame 0") \
  X(DivideByDoubleOnly, 48, "can only divide by double") \
  X(Uninitialized, 49, "uninitialized variable") \
  X(ValueStackOverflow, 50, "value stack overflow") \
  X(BadCharacter, 51, "bad character: %c") \
  X(UnexpectedEnd, 52, "unexpected end of expression") \
  X(OperatorStackOverflow, 53, "operator stack overflow") \
  X(NestedTooDeeply, 54, "statements nested too deeply") \
  X(EndsOnOperator, 56, "expression ending on operator") \
  X(KindMismatch, 57, "left side is %s and right side is %s") \
  X(IncrementDoublesOnly, 58, "++ only defined for doubles") \
  X(HasTypeAlready, 59, "variable has a type already") \
  X(UnknownMember, 60, "unknown member") \
  X(NotDefined, 61, "variable is not defined: ") \
  X(SetupTwice, 62, "begin_setup called twice") \
  X(EndSetupWithoutBegin, 63, "end_setup without begin_setup") \
  X(Interrupted, 1001, "calculation interrupted by user") \
  /* a built-in's error that brings its own text */ X(BuiltinOwnText, -1, "link works only with 2 symbols")

enum class ErrorId : int32_t {
  None = 0,
#define KV_ERROR_ENUM(name, number, text) name = number,
  KV_ERROR_IDS(KV_ERROR_ENUM)
#undef KV_ERROR_ENUM
};

struct ErrorText {
  ErrorId id;
  const char* text;
};

inline constexpr ErrorText kErrorTexts[] = {
#define KV_ERROR_ROW(name, number, text) {ErrorId::name, text},
    KV_ERROR_IDS(KV_ERROR_ROW)
#undef KV_ERROR_ROW
};

// The further texts some ids are reported with, each under its name.
namespace error_text {
inline constexpr const char kTwoArguments[] = "function should take two arguments";
inline constexpr const char kThreeArguments[] = "function should take three arguments";
inline constexpr const char kFourArguments[] = "function should take four arguments";
inline constexpr const char kOneOrTwoArguments[] = "function should take one or two argument(s)";
inline constexpr const char kOnlyOneArgument[] = "function should take only one argument";
inline constexpr const char kTakesArguments[] = "function takes %d arguments";  // the create_ functions
inline constexpr const char kFloatsAndVectorsOnly[] = "operation only defined for floats and vectors";
inline constexpr const char kNotLinkedName[] = "variable is not linked: ";
inline constexpr const char kNoSuchStatement[] = "syntax error: the language has no %s statement";
inline constexpr const char kChannelOfObject[] = " (objectname: ";  // channel not found: name (objectname: obj)
inline constexpr const char kNoSuchElement[] = "variable does not have that element";
inline constexpr const char kTwoArgumentsNeeded[] = "2 arguments needed";
inline constexpr const char kVectorExpected[] = "Vector expected";
inline constexpr const char kFloatExpected[] = "Float expected";
inline constexpr const char kFiveArguments[] = "function needs 5 arguments";
inline constexpr const char kHermiteKinds[] =
    "arguments must be (vec,vec,vec,vec,double) or (double,double,double,double,double)";
inline constexpr const char kHermiteForms[] = "arguments must be (vec,vec,vec,vec,float) or (fl,fl,fl,fl,fl)";
inline constexpr const char kEmptyObjectName[] = "object name is empty";  // the create_ functions
inline constexpr const char kNameNotText[] = "name must be a string";    // the create_ functions
}  // namespace error_text

// The further texts with their ids, for the error pages.
inline constexpr ErrorText kErrorTextVariants[] = {
    {ErrorId::ArgumentCount, error_text::kTwoArguments},
    {ErrorId::ArgumentCount, error_text::kThreeArguments},
    {ErrorId::ArgumentCount, error_text::kFourArguments},
    {ErrorId::ArgumentCount, error_text::kOneOrTwoArguments},
    {ErrorId::ArgumentCount, error_text::kOnlyOneArgument},
    {ErrorId::ArgumentCount, error_text::kTakesArguments},
    {ErrorId::DoublesAndVectorsOnly, error_text::kFloatsAndVectorsOnly},
    {ErrorId::NotLinked, error_text::kNotLinkedName},
    {ErrorId::SyntaxError, error_text::kNoSuchStatement},
    {ErrorId::UnknownMember, error_text::kNoSuchElement},
    {ErrorId::BuiltinOwnText, error_text::kTwoArgumentsNeeded},
    {ErrorId::BuiltinOwnText, error_text::kVectorExpected},
    {ErrorId::BuiltinOwnText, error_text::kFloatExpected},
    {ErrorId::BuiltinOwnText, error_text::kFiveArguments},
    {ErrorId::BuiltinOwnText, error_text::kHermiteKinds},
    {ErrorId::BuiltinOwnText, error_text::kHermiteForms},
    {ErrorId::BuiltinOwnText, error_text::kEmptyObjectName},
    {ErrorId::BuiltinOwnText, error_text::kNameNotText},
};

constexpr int32_t errorNumber(ErrorId id) { return static_cast<int32_t>(id); }

// The main text of an id; empty for None and for a number outside the table.
constexpr const char* errorText(ErrorId id) {
  for (const ErrorText& e : kErrorTexts)
    if (e.id == id) return e.text;
  return "";
}

// Every reported id with its main text, in ascending order of the language's ids.
constexpr std::span<const ErrorText> errorTable() { return kErrorTexts; }

namespace error_ids_check {
constexpr bool eachIdOnce() {
  for (size_t i = 0; i < std::size(kErrorTexts); ++i)
    for (size_t j = i + 1; j < std::size(kErrorTexts); ++j)
      if (kErrorTexts[i].id == kErrorTexts[j].id) return false;
  return true;
}
constexpr bool variantsOfListedIds() {
  for (const ErrorText& v : kErrorTextVariants)
    if (errorText(v.id)[0] == 0) return false;
  return true;
}
// Every text fits the record's 255 characters.
constexpr bool textsFit() {
  for (const ErrorText& e : kErrorTexts) {
    size_t n = 0;
    while (e.text[n]) ++n;
    if (n == 0 || n > 255) return false;
  }
  return true;
}
static_assert(eachIdOnce(), "an error id is listed twice");
static_assert(variantsOfListedIds(), "a further text belongs to an id missing from the table");
static_assert(textsFit(), "an error text is empty or longer than the record's field");
}  // namespace error_ids_check
