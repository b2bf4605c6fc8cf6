// One file of the language corpus: a text with what it needs and what it must give,
// on the comment lines that head it. The text is the rest of the file, as it stands;
// spans count bytes from its first character.
//
//   // What the case shows (free lines).
//   // source Ball.val 0             a number source; <1, 2, 3> a vector, <1, 2, 3, 4> a
//   //                               four-component one
//   // writes Ball.val 15            the run wrote that value; sources not named are left alone
//   // var s "abc"                   a user variable after the run
//   // result 15                     the value of the last completed expression
//   // error 8 at 10..13 "sin"       a reported error: id, span and the text it covers
//   // console "KV: 1"               a line written by "console"
//   // at 2: writes Ball.val 11      any expectation, for one frame only
//   // at 1: source Ball.val 4       a source the record holds at that frame only
//   // frames 0 1 2                  the frames run (0 1 2 when not given)
//   // strict                        strict syntax
//   // escape after 40 polls         Escape goes down at that poll of a run
//   // compiled                      the text is also built and run compiled
//   // instance                      what follows is a second instance of the same text,
//   //                               run beside the first (else a copy of the first)
//
// Values: a number as C reads it (-0, nan and inf too), ~x for one within rounding of
// x, <x, y, z> a vector, "text" a string.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/language/engine_instance.h"

namespace language {

struct Expectation {
  enum Kind { kWrites, kVar, kResult, kError, kConsole };
  Kind kind = kWrites;
  int32_t frame = -1;  // -1: at every frame
  std::string name;    // of a written source or a variable
  std::string value;   // as written in the file
  int32_t id = 0;      // an error's
  uint32_t start = 0, end = 0;
  std::string line;  // the whole directive, for messages
};

struct CaseInstance {
  std::vector<Source> sources;                           // at every frame
  std::vector<std::pair<int32_t, Source>> frameSources;  // at that frame only, after the others
  std::vector<Expectation> expected;
};

// The sources the frame's record holds.
std::vector<Source> sourcesAt(const CaseInstance& instance, int32_t frame);

struct CorpusCase {
  std::string name;  // the file's name without its folder
  std::string text;
  std::vector<int32_t> frames{0, 1, 2};
  Options options;
  bool compiled = false;
  std::vector<CaseInstance> instances;  // one or two
  std::vector<std::string> problems;    // lines of the file that could not be read
};

CorpusCase readCorpusFile(const std::string& path);

// Where the outcome of one run at `frame` differs from what the instance expects; empty
// when it matches.
std::vector<std::string> mismatches(const CorpusCase& c, const CaseInstance& instance, int32_t frame,
                                    const Outcome& outcome);

}  // namespace language
