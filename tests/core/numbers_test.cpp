// Numbers as text, whatever the C locale says.
#include "core/strings/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "tests/core/pstring_helpers.h"

namespace {

// INT32_MIN is included because its magnitude does not fit in int32_t.
TEST(Numbers, LongStr) {
  struct Case {
    int32_t n;
    std::string text;
  };
  const Case cases[] = {{0, "0"}, {7, "7"}, {-42, "-42"}, {2147483647, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (const Case& c : cases) EXPECT_EQ(PText(PStrLongStr(c.n)), c.text);
}

TEST(Numbers, FloatStrBetter) {
  struct Case {
    double n;
    std::string text;
  };
  // Expected texts are rounded to ten decimals, with trailing zeros and a bare point dropped. So
  // -1e-11 and -0.0 give "0", 0.99999999999 gives "1" and 1e-10 stays "0.0000000001".
  const Case cases[] = {
      {0.5, "0.5"},       {-0.00000000001, "0"}, {12, "12"},         {1.25, "1.25"},
      {2.5, "2.5"},       {3.0, "3"},            {10, "10"},         {100.5, "100.5"},
      {0.0, "0"},         {-0.0, "0"},           {-2.75, "-2.75"},   {1e-10, "0.0000000001"},
      {0.123456789, "0.123456789"},              {1e20, "100000000000000000000"},
      {-1e-11, "0"},      {0.99999999999, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PText(PStrFloatStrBetter(c.n)), c.text);
    EXPECT_STREQ(CStrFloatStrBetter(c.n), c.text.c_str());
  }
}

// From 1e244 up to the largest double, the text must fit in 255 characters and parse back to the
// exact same value.
TEST(Numbers, HugeNumbersStayWithin255AndReadBack) {
  for (double n : {1e244, -1e300, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()}) {
    SCOPED_TRACE(n);
    const std::string text = PText(PStrFloatStrBetter(n));
    EXPECT_LE(text.size(), 255u);
    EXPECT_EQ(std::stod(text), n);
  }
  // Below the cut, the plain form stays.
  const std::string plain = PText(PStrFloatStrBetter(1e200));
  EXPECT_EQ(plain.find('e'), std::string::npos);
  EXPECT_EQ(std::stod(plain), 1e200);
}

TEST(Numbers, NotANumberAndInfinity) {
  EXPECT_EQ(PText(PStrFloatStrBetter(std::numeric_limits<double>::infinity())), "inf");
  EXPECT_EQ(PText(PStrFloatStrBetter(-std::numeric_limits<double>::infinity())), "-inf");
  // Only "nan" is looked for, since the sign printed for a NaN may vary.
  EXPECT_NE(PText(PStrFloatStrBetter(std::nan(""))).find("nan"), std::string::npos);
}

// The locale is put back to "C" before the assertion. A failure therefore cannot leave a
// decimal-comma locale behind for later tests.
TEST(Numbers, DecimalCommaLocaleChangesNothing) {
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
    GTEST_SKIP() << "no locale with a decimal comma installed";
  const std::string text = PText(PStrFloatStrBetter(2.5));
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(text, "2.5");
}

}  // namespace
