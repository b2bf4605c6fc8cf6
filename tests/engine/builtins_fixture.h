// A call of a built-in of the argument-list form, as the evaluator makes it: the
// call's own slot and its arguments on a stack, an evaluation state whose run
// record reports errors to a recorder, and text long enough for every span.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "records/calculator_data.h"
#include "engine/dcoordinate_ops.h"
#include "engine/eval_state.h"
#include "engine/expression_error.h"
#include "engine/symbol.h"

class BuiltinCall : public ::testing::Test {
 protected:
  static constexpr int kSlots = 64;

  void SetUp() override {
    current_ = this;
    text_.assign(400, 'x');
    data_ = std::make_unique<calcDataRec>();
    run_ = CalculatorDataRec{};
    run_.frame = 5;
    run_.fps = 25;
    run_.ErrorCallback = &BuiltinCall::recordError;
    data_->CalcData = &run_;
    data_->buf = text_.data();
    for (int i = 0; i < kSlots; ++i) {
      args()[i].clear();
      args()[i].pos = 10 * i;
      args()[i].posEnd = 10 * i + 5;
    }
  }
  void TearDown() override { current_ = nullptr; }

  // Public so that table rows can prepare the slots through a plain function.
 public:
  value* args() { return data_->v_stack; }
  value& arg(int i) { return data_->v_stack[i]; }

  void num(int i, double x) { arg(i).setFloat(x); }
  void vec(int i, double x, double y, double z) { arg(i).setVector({x, y, z}); }
  void vec4(int i, double x, double y, double z, double a) { arg(i).setVector4({x, y, z, a}); }
  void component(int i, double x, double y, double z, int32_t member) {
    vec(i, x, y, z);
    arg(i).setMember(member);
  }
  void str(int i, const std::string& s) { arg(i).setCString(s.c_str()); }

  std::string resultText() {
    const unsigned char* s = arg(0).getString();
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
  }

  // Expects exactly one reported error with this id, text and span.
  void expectError(int32_t id, const char* message, uint32_t start, uint32_t end) {
    ASSERT_EQ(errors_, 1) << "reports";
    EXPECT_EQ(last_.ID, id);
    EXPECT_STREQ(last_.explanationString, message);
    EXPECT_EQ(last_.textStartOfs, start);
    EXPECT_EQ(last_.textEndOfs, end);
  }
  void expectNoError() { EXPECT_EQ(errors_, 0) << last_.explanationString; }

 protected:

  static void recordError(PluginInfoRec*, ExpressionErrorRec* rec) {
    ++current_->errors_;
    current_->last_ = *rec;
  }

  static BuiltinCall* current_;
  std::string text_;
  std::unique_ptr<calcDataRec> data_;
  CalculatorDataRec run_{};
  int errors_ = 0;
  ExpressionErrorRec last_{};
};

inline BuiltinCall* BuiltinCall::current_ = nullptr;
