#include "engine/operators.h"

// Prefix, postfix, member and declaration operators bind tightest (98/99); "^" is
// right-associative (90 below 95), and so are the assignments (20 below 25).
const int32_t lpr[operator_TERMINALS] = {
    2,  0,  0,  0,  0,                                   // BEGIN OPERAND ERROR END NEXTEXP
    4,  4,  4,  4,  4,  4,  4,  4,                       // ( ) sys( sys) [ ] { }
    5,                                                   // FUNC
    98, 98, 98, 98, 98, 98, 98, 98, 98, 98, 98, 98,      // POSTINC POSTDEC MEMBERX..MEMBERV
    98, 98, 98, 98, 98, 98,                              // PREINC PREDEC PLUS MINUS NOT COM
    98, 98, 98, 98, 98, 98,                              // FLOAT VEC VEC4 STRING DATA VOID
    90, 80, 80, 80, 70, 70, 60, 60, 60,                  // POW MUL DIV MOD ADD SUB ASL ASR LSR
    50, 50, 50, 50, 40, 40,                              // GT GE LT LE EQ NE
    38, 37, 36, 35, 34, 33,                              // AND logicAND XOR logicXOR OR logicOR
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // SET .. SETPOW
    10,                                                  // COMMA
};

const int32_t rpr[operator_TERMINALS] = {
    0,   0,   0,   1,   1,                               // BEGIN OPERAND ERROR END NEXTEXP
    110, 3,   110, 3,   110, 3,   110, 3,                // ( ) sys( sys) [ ] { }
    120,                                                 // FUNC
    99,  99,  99,  99,  99,  99,  99,  99,  99,  99,  99,  99,
    99,  99,  99,  99,  99,  99,
    99,  99,  99,  99,  99,  99,
    95,  80,  80,  80,  70,  70,  60,  60,  60,
    50,  50,  50,  50,  40,  40,
    38,  37,  36,  35,  34,  33,
    25,  25,  25,  25,  25,  25,  25,  25,  25,  25,  25,  25,  25,
    15,
};
