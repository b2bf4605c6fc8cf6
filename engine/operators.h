// Token codes of the scanner and entries of the evaluator's operator stack, with the
// left and right priorities that decide when an operator on the stack is reduced: one
// table, from which the enum, the priority arrays and the spellings are made.
#pragma once

#include <cstddef>
#include <cstdint>

// name, lpr, rpr, spelling. Prefix, postfix, member and declaration operators bind
// tightest (98/99); "^" is right-associative (90 below 95), and so are the
// assignments (20 below 25). An operator on the stack is reduced before an incoming
// token when its lpr is at least the token's rpr.
#define KV_OPERATORS(X) \
  X(BEGIN, 2, 0, "begin") \
  X(OPERAND, 0, 0, "operand") \
  X(ERROR, 0, 0, "error") \
  X(END, 0, 1, "end") \
  X(NEXTEXP, 0, 1, ";") \
  X(LPAR, 4, 110, "(") \
  X(RPAR, 4, 3, ")") \
  X(SYSLPAR, 4, 110, "sys(") \
  X(SYSRPAR, 4, 3, "sys)") \
  X(IDXLPAR, 4, 110, "[") \
  X(IDXRPAR, 4, 3, "]") \
  X(LDEEPAR, 4, 110, "{") \
  X(RDEEPAR, 4, 3, "}") \
  X(FUNC, 5, 120, "function") \
  X(POSTINC, 98, 99, "++") \
  X(POSTDEC, 98, 99, "--") \
  X(MEMBERX, 98, 99, ".X") \
  X(MEMBERY, 98, 99, ".Y") \
  X(MEMBERZ, 98, 99, ".Z") \
  X(MEMBERA, 98, 99, ".A") \
  X(MEMBERR, 98, 99, ".R") \
  X(MEMBERG, 98, 99, ".G") \
  X(MEMBERB, 98, 99, ".B") \
  X(MEMBERH, 98, 99, ".H") \
  X(MEMBERS, 98, 99, ".S") \
  X(MEMBERV, 98, 99, ".V") \
  X(PREINC, 98, 99, "++") \
  X(PREDEC, 98, 99, "--") \
  X(PLUS, 98, 99, "+") \
  X(MINUS, 98, 99, "-") \
  X(NOT, 98, 99, "!") \
  X(COM, 98, 99, "~") \
  X(FLOAT, 98, 99, "float") \
  X(VEC, 98, 99, "vec") \
  X(VEC4, 98, 99, "vec4") \
  X(STRING, 98, 99, "string") \
  X(DATA, 98, 99, "data") \
  X(VOID, 98, 99, "void") \
  X(POW, 90, 95, "^") \
  X(MUL, 80, 80, "*") \
  X(DIV, 80, 80, "/") \
  X(MOD, 80, 80, "%") \
  X(ADD, 70, 70, "+") \
  X(SUB, 70, 70, "-") \
  X(ASL, 60, 60, "<<") \
  X(ASR, 60, 60, ">>") \
  X(LSR, 60, 60, ">>>") \
  X(GT, 50, 50, ">") \
  X(GE, 50, 50, ">=") \
  X(LT, 50, 50, "<") \
  X(LE, 50, 50, "<=") \
  X(EQ, 40, 40, "==") \
  X(NE, 40, 40, "!=") \
  X(AND, 38, 38, "&") \
  X(logicAND, 37, 37, "&&") \
  X(XOR, 36, 36, "(xor)") \
  X(logicXOR, 35, 35, "(logical xor)") \
  X(OR, 34, 34, "|") \
  X(logicOR, 33, 33, "||") \
  X(SET, 20, 25, "=") \
  X(SETADD, 20, 25, "+=") \
  X(SETSUB, 20, 25, "-=") \
  X(SETMUL, 20, 25, "*=") \
  X(SETDIV, 20, 25, "/=") \
  X(SETMOD, 20, 25, "%=") \
  X(SETASL, 20, 25, "<<=") \
  X(SETASR, 20, 25, ">>=") \
  X(SETLSR, 20, 25, ">>>=") \
  X(SETAND, 20, 25, "&=") \
  X(SETXOR, 20, 25, "(xor=)") \
  X(SETOR, 20, 25, "|=") \
  X(SETPOW, 20, 25, "^=") \
  X(COMMA, 10, 15, ",")

enum t_operator : uint8_t {
#define KV_OPERATOR_ENUM(name, left, right, spelling) operator_##name,
  KV_OPERATORS(KV_OPERATOR_ENUM)
#undef KV_OPERATOR_ENUM
  operator_TERMINALS,
};

// Priorities, indexed by the member's number.
inline constexpr int32_t lpr[operator_TERMINALS] = {
#define KV_OPERATOR_LPR(name, left, right, spelling) left,
    KV_OPERATORS(KV_OPERATOR_LPR)
#undef KV_OPERATOR_LPR
};
inline constexpr int32_t rpr[operator_TERMINALS] = {
#define KV_OPERATOR_RPR(name, left, right, spelling) right,
    KV_OPERATORS(KV_OPERATOR_RPR)
#undef KV_OPERATOR_RPR
};
// How an operator is written, for messages and traces.
inline constexpr const char* operatorSpelling[operator_TERMINALS] = {
#define KV_OPERATOR_SPELLING(name, left, right, spelling) spelling,
    KV_OPERATORS(KV_OPERATOR_SPELLING)
#undef KV_OPERATOR_SPELLING
};

// The evaluator relies on these ranges: postfix and member operators, the prefix and
// declaration operators, the binary operators from "^" on, the assignments.
static_assert(operator_BEGIN == 0 && operator_FUNC == 13 && operator_POW == 38 && operator_SET == 59 &&
              operator_COMMA == 72 && operator_TERMINALS == 73);
static_assert(operator_POSTINC + 11 == operator_MEMBERV && operator_FLOAT + 5 == operator_VOID);
static_assert(operator_SET + 12 == operator_SETPOW && operator_SETPOW + 1 == operator_COMMA);
static_assert(lpr[operator_POW] < rpr[operator_POW] && lpr[operator_SET] < rpr[operator_SET],
              "^ and the assignments are right-associative");
static_assert(lpr[operator_MUL] == rpr[operator_MUL] && lpr[operator_ADD] == rpr[operator_ADD],
              "the arithmetic operators are left-associative");
