// The per-frame variables and the source channels of one pass, bound once to symbols
// of their own: each frame then only puts those symbols back into the emptied user
// table and stores this frame's values, instead of creating every one by name.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/symbol.h"

struct CalculatorDataRec;
struct NamedValueRec;

class PassBinding {
 public:
  static constexpr int kFrameVariables = 6;

  PassBinding() = default;
  PassBinding(const PassBinding&) = delete;
  PassBinding& operator=(const PassBinding&) = delete;
  ~PassBinding() { release(); }

  // Before a frame: binds run's sources when they are not the ones bound (other
  // names, or other counts), puts the symbols back into the user table when it was emptied
  // since the last frame, and stores the frame's values.
  void bindFrame(CalculatorDataRec* run);
  // After the evaluation: copies what the expression assigned back into the records.
  void copyBack(CalculatorDataRec* run) const;
  // Gives up the symbols: ones still in the user table stay there as its own.
  void release();

 private:
  struct Pinned {
    symbol* s;
    t_symbol form;  // the form it was made with
  };
  struct Source {
    symbol* s;
    t_symbol form;  // the form its symbol was made with (another source's or a frame variable's)
    // The record's name, to tell whether the binding still fits: its first eight bytes
    // (the length and up to seven characters) as one word with the bytes past the name
    // masked out, so that a short name is told by one compare; longer ones go on in name.
    uint64_t head;
    uint64_t headMask;
    unsigned char name[256];
  };

  bool fits(const CalculatorDataRec* run) const;
  template <bool kAlone>
  void bindSymbols(CalculatorDataRec* run);
  void bindNames(CalculatorDataRec* run);
  symbol* pin(t_symbol form, const char* name);
  // A source's symbol back in the table with the record's value, of any kind.
  static void reinsertNumber(symbol* s, t_symbol form, double x);
  [[gnu::noinline]] static void bindSource(symbol* s, t_symbol form, const NamedValueRec& source);
  t_symbol pinnedForm(const symbol* s) const;

  // Counts every binding's frames bound: a binding that bound the last one knows that
  // no other stored into its symbols or put a namesake in front of them since.
  static uint64_t framesBound_;
  uint64_t boundAs_ = 0;  // framesBound_ once this binding bound its last frame
  bool bound_ = false;
  bool longNames_ = false;  // a source's name goes on past its first word
  // The records of the frame bound last: only those receive what the frame assigned.
  const CalculatorDataRec* run_ = nullptr;
  const NamedValueRec* records_ = nullptr;
  std::vector<Pinned> pinned_;  // distinct symbols in the order of making
  std::vector<Source> sources_;
  symbol* frame_[kFrameVariables] = {};
};
