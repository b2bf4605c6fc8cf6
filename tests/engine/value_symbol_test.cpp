// The data cell and the symbol tables on their own: the store rule, component
// selections, copies and data blocks, and the tables' lookup, hiding and aliases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "records/control_data.h"
#include "engine/core_link.h"
#include "records/kv_types.h"
#include "engine/operators.h"
#include "engine/symbol.h"
#include "engine/symbol_tables.h"
#include "engine/value.h"

namespace {

TEST(Value, StoreRule) {
  value v;
  v.setFloat(2.5);
  EXPECT_EQ(v.tag, value_FLOAT);
  EXPECT_EQ(v.member, 0);
  EXPECT_EQ(v.floatval.y, 0);
  EXPECT_EQ(v.floatval_a, 0);

  value w;
  w.setVector({1, 2, 3});
  ASSERT_TRUE(w.setMember(member_Y));
  w.setFloat(2.5);
  EXPECT_EQ(w.tag, value_VECTOR);
  EXPECT_EQ(w.member, member_Y);
  EXPECT_DOUBLE_EQ(w.getFloat(), 2.5);
  EXPECT_DOUBLE_EQ(w.floatval.x, 1);
  EXPECT_DOUBLE_EQ(w.floatval.z, 3);
  EXPECT_TRUE(w.isFloat());
  EXPECT_FALSE(w.isVector());
}

TEST(Value, ComponentSelectors) {
  value v, q, n, s;
  v.setVector({1, 2, 3});
  q.setVector4({1, 2, 3, 4});
  n.setFloat(1);
  s.setCString("abc");
  EXPECT_FALSE(v.setMember(member_A));
  EXPECT_TRUE(q.setMember(member_A));
  EXPECT_DOUBLE_EQ(q.getFloat(), 4);
  EXPECT_FALSE(n.setMember(member_X));
  EXPECT_FALSE(s.setMember(member_X));
  EXPECT_FALSE(v.setMember(5));
  EXPECT_EQ(v.member, 0);
}

TEST(Value, NumbersReadFromAnyKind) {
  value v;
  for (auto [d, i, b] : {std::tuple{-2.7, -2, true}, {2.7, 2, true}, {0.5, 0, false}, {256, 256, true},
                         {-1, -1, true}, {std::nan(""), 0, false}, {1e300, INT32_MAX, true},
                         {-1e300, INT32_MIN, true}, {std::numeric_limits<double>::infinity(), INT32_MAX, true}}) {
    v.setFloat(d);
    EXPECT_EQ(v.getInteger(), i) << d;
    EXPECT_EQ(v.getBoolean(), b) << d;
  }
}

TEST(Value, Length) {
  value v;
  v.setVector({1, 2, 3});
  EXPECT_DOUBLE_EQ(v.getFloat(), 1);
  EXPECT_DOUBLE_EQ(v.length(), std::sqrt(14.0));
  v.setMember(member_Z);
  EXPECT_DOUBLE_EQ(v.length(), std::sqrt(14.0));
  value s;
  s.setCString("abc");
  EXPECT_DOUBLE_EQ(s.length(), 3);
  value e;
  EXPECT_DOUBLE_EQ(e.length(), 0);
  value q;
  q.setVector4({1, 1, 1, 1});
  EXPECT_DOUBLE_EQ(q.length(), 2);
  value f;
  f.setFloat(-3);
  EXPECT_DOUBLE_EQ(f.length(), 3);
}

TEST(Value, AssignFromASelectionGivesAPlainNumber) {
  value v;
  v.setVector({1, 2, 7});
  v.setMember(member_Z);
  value n;
  n.assign(&v);
  EXPECT_EQ(n.tag, value_FLOAT);
  EXPECT_EQ(n.member, 0);
  EXPECT_DOUBLE_EQ(n.getFloat(), 7);
}

TEST(Value, AssignMemberWritesOneComponent) {
  value v, n;
  v.setVector({1, 2, 3});
  n.setFloat(9);
  v.assign_member(&n, member_Z);
  EXPECT_TRUE(v.isVector());
  EXPECT_DOUBLE_EQ(v.floatval.z, 9);
  value q;
  q.setVector4({1, 2, 3, 4});
  q.assign_member(&n, member_A);
  EXPECT_DOUBLE_EQ(q.floatval_a, 9);
  v.assign_member(&n, member_A);  // a three-component vector has no a
  EXPECT_DOUBLE_EQ(v.floatval_a, 0);
}

TEST(Value, DataBlocksAreOwnedOnlyAfterSetData) {
  const char bytes[] = "0123456789";
  auto source = std::make_unique<value>();
  source->setData(bytes, 10, 10, int32_t(fourcc("TEXT")));
  ASSERT_TRUE(source->isData());
  EXPECT_TRUE(source->ownsData);
  EXPECT_EQ(source->dataSize, 10u);
  EXPECT_EQ(source->memSize, 10u);

  value borrowed(*source);
  EXPECT_FALSE(borrowed.ownsData);
  EXPECT_EQ(borrowed.dataPtr, source->dataPtr);
  EXPECT_EQ(borrowed.var, nullptr);

  value own;
  own.assign_douplicate(source.get(), 0);
  EXPECT_TRUE(own.ownsData);
  EXPECT_NE(own.dataPtr, source->dataPtr);
  source.reset();
  borrowed.dataPtr = nullptr;
  EXPECT_EQ(std::memcmp(own.dataPtr, bytes, 10), 0);
  EXPECT_EQ(own.dataTag, int32_t(fourcc("TEXT")));

  // Duplicating a value into itself keeps its block.
  own.assign_douplicate(&own, 0);
  EXPECT_EQ(std::memcmp(own.dataPtr, bytes, 10), 0);

  // «d = d»: the right-hand slot borrows the variable's own block, whole or through a
  // component store; the variable keeps its block and the slot stays readable.
  for (int32_t mem : {0, int32_t(member_X)}) {
    value slot(own);
    own.assign_douplicate(&slot, mem);
    EXPECT_TRUE(own.ownsData) << mem;
    EXPECT_EQ(own.dataPtr, slot.dataPtr) << mem;
    EXPECT_EQ(std::memcmp(slot.dataPtr, bytes, 10), 0) << mem;
    EXPECT_EQ(std::memcmp(own.dataPtr, bytes, 10), 0) << mem;
  }

  value empty;
  empty.setData(nullptr, 0, 0, kEmptyDataTag);
  EXPECT_TRUE(empty.isData());
  EXPECT_EQ(empty.dataPtr, nullptr);
  EXPECT_EQ(empty.dataTag, kEmptyDataTag);
  empty.setTag(value_FLOAT);
  EXPECT_EQ(empty.member, 0);
}

TEST(Value, KindNames) {
  EXPECT_STREQ(valueKindName(value_NONE), "void");
  EXPECT_STREQ(valueKindName(value_FLOAT), "float");
  EXPECT_STREQ(valueKindName(value_VECTOR), "vec");
  EXPECT_STREQ(valueKindName(value_STRING), "string");
  EXPECT_STREQ(valueKindName(value_DATA), "data");
  EXPECT_STREQ(valueKindName(value_VECTOR4), "vec4");
}

int g_keysSent = 0;
int32_t CountingHost(uint32_t, int32_t, void*) {
  ++g_keysSent;
  return 0;
}
bool AnyBufferValue(void*, uint32_t, double*) { return true; }

// A set-up key goes to the host only from a variable with a source record.
TEST(Value, AssignNowWithoutAChannelSendsNothing) {
  const EngineCoreLink link{.strictSyntax = nullptr, .linkChannel = nullptr, .setBufferValue = AnyBufferValue, .diagnosticLine = nullptr};
  setEngineCoreLink(&link);
  ChannelRec source{};
  struct Case {
    const char* name;
    bool variable;
    ChannelRec* record;
    int keys;
  };
  const Case cases[] = {
      {"no variable", false, nullptr, 0},
      {"a variable without a source record", true, nullptr, 0},
      {"a channel variable", true, &source, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_keysSent = 0;
    symbol s;
    s.channelRec = c.record;
    s.channelType = int32_t(fourcc("REAL"));
    s.hostproc = CountingHost;
    value v;
    v.setFloat(1);
    if (c.variable) v.var = &s;
    v.assign_now();
    EXPECT_EQ(g_keysSent, c.keys);
  }
  setEngineCoreLink(nullptr);
}

TEST(Operators, PriorityTables) {
  EXPECT_EQ(lpr[operator_BEGIN], 2);
  EXPECT_EQ(rpr[operator_END], 1);
  EXPECT_EQ(rpr[operator_FUNC], 120);
  EXPECT_EQ(lpr[operator_POW], 90);
  EXPECT_EQ(rpr[operator_POW], 95);
  EXPECT_EQ(lpr[operator_logicAND], 37);
  EXPECT_EQ(lpr[operator_logicOR], 33);
  EXPECT_EQ(rpr[operator_SETPOW], 25);
  EXPECT_EQ(lpr[operator_COMMA], 10);
  EXPECT_EQ(rpr[operator_COMMA], 15);
  EXPECT_EQ(rpr[operator_VOID], 99);
}

class SymbolTables : public ::testing::Test {
 protected:
  void SetUp() override {
    initUserVars();
    initSystemVars();
  }
  void TearDown() override {
    freeUserVars();
    freeSystemVars();
  }
};

TEST_F(SymbolTables, Hash) {
  EXPECT_EQ(symbol::string_hash_function("abc"), 26499u);
  EXPECT_EQ(symbol::string_hash_function(""), 0u);
  // Long names keep the hash within 28 bits.
  EXPECT_LT(symbol::string_hash_function("a_rather_long_name_for_a_variable_x"), 1u << 28);
}

TEST_F(SymbolTables, NamesAreCaseSensitiveAndUserSymbolsHideSystemOnes) {
  symbol* lower = symbol::addUser(symbol_VARIABLE, "abc");
  symbol* upper = symbol::addUser(symbol_VARIABLE, "ABC");
  EXPECT_NE(lower, upper);
  lower->val.setFloat(4);
  symbol* again = symbol::addUser(symbol_INDEXEDVARIABLE, "abc");
  EXPECT_EQ(again, lower);
  EXPECT_EQ(again->tag, symbol_VARIABLE);
  EXPECT_DOUBLE_EQ(again->val.getFloat(), 4);

  symbol* pi = lookupSymbol("pi");
  ASSERT_NE(pi, nullptr);
  EXPECT_DOUBLE_EQ(pi->val.getFloat(), 3.141592653589793);
  symbol* mine = symbol::addUser(symbol_VARIABLE, "pi");
  EXPECT_EQ(lookupSymbol("pi"), mine);
  EXPECT_EQ(lookupSymbol("nothing"), nullptr);
}

TEST_F(SymbolTables, TheLaterSystemSymbolHidesTheEarlier) {
  symbol* first = symbol::addSystem(symbol_VARIABLE, "twice");
  symbol* second = symbol::addSystem(symbol_VARIABLE, "twice");
  EXPECT_NE(first, second);
  EXPECT_EQ(lookupSymbol("twice"), second);
}

TEST_F(SymbolTables, StatementsAndConstantsAreRegistered) {
  for (const char* name : {"if", "else", "for", "while"}) {
    symbol* s = lookupSymbol(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->tag, symbol_STRUCTFUNC) << name;
    EXPECT_NE(s->func, nullptr) << name;
  }
  const std::pair<const char*, double> constants[] = {
      {"pi", 3.141592653589793}, {"avogadro", 6.022e+23}, {"deg_per_rad", 57.2958}, {"false", 0},
      {"true", 1},               {"hbar", 1.05459e-34},   {"zero_deg_cels", 273.15}, {"earth_to_sun", 149600000000}};
  for (auto [name, v] : constants) {
    symbol* s = lookupSymbol(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->tag, symbol_VARIABLE) << name;
    EXPECT_EQ(s->val.getFloat(), v) << name;
  }
}

TEST_F(SymbolTables, AliasesFollowTheTargetAndNeverOutliveIt) {
  symbol* x = symbol::addUser(symbol_VARIABLE, "x");
  symbol* y = symbol::addUser(symbol_VARIABLE, "y");
  y->real_symbol = x;
  EXPECT_EQ(lookupSymbol("y"), x);

  // A constant aliased to a user variable points back at itself once the user table
  // is emptied, rather than into freed memory.
  symbol* pi = findSystemSymbol("pi");
  pi->real_symbol = x;  // as alias(pi, x) leaves it
  value args[2];
  args[1].var = pi;
  symbol::noteAliases(args, 1);
  EXPECT_EQ(lookupSymbol("pi"), x);
  freeUserVars();
  EXPECT_EQ(lookupSymbol("pi"), pi);

  // System symbols aliased to each other stay so.
  symbol* e = findSystemSymbol("true");
  pi->real_symbol = e;
  freeUserVars();
  EXPECT_EQ(lookupSymbol("pi"), e);

  // A user variable aliased to a constant lets go of it when the system table goes.
  symbol* u = symbol::addUser(symbol_VARIABLE, "u");
  u->real_symbol = pi;
  freeSystemVars();
  EXPECT_EQ(lookupSymbol("u"), u);
  initSystemVars();
}

// A symbol a pass binding holds leaves the table when it is emptied, without being
// deleted, and comes back only when put back; let go of, it is an ordinary user symbol
// again (or gone, when out of the table). The sanitizer build catches a leak or a use
// after free here.
TEST_F(SymbolTables, HeldSymbolsLeaveTheEmptiedTableAndComeBackWhenPutBack) {
  symbol* p = symbol::addUser(symbol_VARIABLE, "p");
  symbol::pin(p);
  EXPECT_EQ(findUserSymbol("p"), p);
  EXPECT_TRUE(p->inUserTable());

  freeUserVars();
  EXPECT_FALSE(p->inUserTable());
  EXPECT_EQ(findUserSymbol("p"), nullptr);
  EXPECT_EQ(lookupSymbol("p"), nullptr);

  // Made by name while the held one is out: another symbol, which the held one hides
  // once it is back.
  symbol* other = symbol::addUser(symbol_VARIABLE, "p");
  EXPECT_NE(other, p);
  symbol::relinkUser(p);
  EXPECT_EQ(findUserSymbol("p"), p);
  EXPECT_EQ(lookupSymbol("p"), p);
  EXPECT_EQ(findSymbolEntryAt(symbol::string_hash_function("p") % kHashTableSize, "p+1", 1), p);

  // A held symbol in the table lets go of a constant when the system table goes.
  symbol* pi = findSystemSymbol("pi");
  p->real_symbol = pi;
  freeSystemVars();
  EXPECT_EQ(p->real_symbol, p);
  initSystemVars();

  // Let go of while in the table: it stays, as the table's own, until the next emptying.
  freeUserVars();
  symbol::relinkUser(p);
  symbol::unpin(p);
  EXPECT_EQ(findUserSymbol("p"), p);
  EXPECT_EQ(symbol::addUser(symbol_VARIABLE, "p"), p);
  freeUserVars();
  EXPECT_EQ(findUserSymbol("p"), nullptr);

  // Two held symbols of one name (two bindings): the one put back last is found.
  symbol* first = symbol::addUser(symbol_VARIABLE, "twin");
  symbol::pin(first);
  freeUserVars();
  symbol* second = symbol::addUser(symbol_VARIABLE, "twin");
  symbol::pin(second);
  freeUserVars();
  symbol::relinkUser(second);
  symbol::relinkUser(first);
  EXPECT_EQ(findUserSymbol("twin"), first);
  freeUserVars();
  symbol::relinkUser(first);
  symbol::relinkUser(second);
  EXPECT_EQ(findUserSymbol("twin"), second);
  freeUserVars();
  symbol::unpin(first);
  symbol::unpin(second);
  EXPECT_EQ(findUserSymbol("twin"), nullptr);

  // Let go of while out of the table: deleted at once.
  symbol* q = symbol::addUser(symbol_VARIABLE, "q");
  symbol::pin(q);
  symbol::pin(q);
  freeUserVars();
  symbol::unpin(q);
  EXPECT_EQ(findUserSymbol("q"), nullptr);
  symbol::relinkUser(q);
  EXPECT_EQ(findUserSymbol("q"), q);
  freeUserVars();
  symbol::unpin(q);
  EXPECT_EQ(findUserSymbol("q"), nullptr);
}

TEST_F(SymbolTables, DeletingTheUserTableFreesOwnedBlocks) {
  symbol* d = symbol::addUser(symbol_VARIABLE, "d");
  d->val.setData("xyz", 3, 3, 0);
  freeUserVars();  // a leak here fails the sanitizer build
  EXPECT_EQ(findUserSymbol("d"), nullptr);
}

}  // namespace
