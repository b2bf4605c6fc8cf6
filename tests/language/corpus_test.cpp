// The language corpus: every file of cases/ is one test. Its text runs token by token
// with nothing kept, then the fast way from each of its frames on (a first run, then
// runs on what the earlier ones kept), then as two instances side by side taking turns
// in both orders, and once more without a poll of the test's own; and built, when the
// file asks for it. Every run must give what the file expects, and the fast runs must
// also match the token-by-token run to the callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/language/compiled_case.h"
#include "tests/language/corpus_file.h"
#include "tests/language/engine_instance.h"

namespace language {
namespace {

std::vector<std::string> caseFiles(const char* folder) {
  std::vector<std::string> files;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    if (entry.path().extension() == ".kv") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = std::filesystem::path(info.param).stem().string();
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

class LanguageCorpus : public ::testing::TestWithParam<std::string> {
 protected:
  void expectMatches(const std::string& way, size_t instance, int32_t frame, const Outcome& outcome) {
    for (const std::string& m : mismatches(case_, case_.instances[instance], frame, outcome))
      ADD_FAILURE() << case_.name << ", " << way << ", instance " << instance + 1 << ", frame " << frame << ": " << m;
  }
  // The token-by-token run of the same instance and frame.
  void expectLikeScanning(const std::string& way, size_t instance, int32_t frame, const Outcome& outcome) {
    const Outcome& reference = scanned_[instance][frameIndex(frame)];
    EXPECT_EQ(outcome.transcript, reference.transcript)
        << case_.name << ", " << way << ", instance " << instance + 1 << ", frame " << frame;
    EXPECT_EQ(outcome.state, reference.state)
        << case_.name << ", " << way << ", instance " << instance + 1 << ", frame " << frame;
  }
  size_t frameIndex(int32_t frame) const {
    return size_t(std::find(case_.frames.begin(), case_.frames.end(), frame) - case_.frames.begin());
  }

  CorpusCase case_;
  std::vector<std::vector<Outcome>> scanned_;  // per instance and frame
};

TEST_P(LanguageCorpus, GivesWhatTheFileExpects) {
  case_ = readCorpusFile(GetParam());
  for (const std::string& problem : case_.problems) ADD_FAILURE() << case_.name << ": " << problem;
  if (!case_.problems.empty()) return;
  // Without a second instance of its own, the text runs beside a copy of the first.
  if (case_.instances.size() == 1) case_.instances.push_back(case_.instances[0]);
  const std::string& text = case_.text;
  const std::vector<int32_t>& frames = case_.frames;

  Session session;
  session.options = case_.options;
  scanned_.assign(case_.instances.size(), {});
  for (size_t i = 0; i < case_.instances.size(); ++i)
    for (int32_t frame : frames) {
      Instance fresh(sourcesAt(case_.instances[i], frame));
      scanned_[i].push_back(fresh.run(text, frame, true));
      expectMatches("scanning", i, frame, scanned_[i].back());
    }
  // The other ways are held against the scan: a fault of the scan is reported once.
  if (HasFailure()) return;

  for (size_t i = 0; i < case_.instances.size(); ++i) {
    // Scanning on a state kept from frame to frame: nothing of an earlier frame shows.
    {
      Instance kept(case_.instances[i].sources);
      for (int32_t frame : frames) {
        kept.setSources(sourcesAt(case_.instances[i], frame));
        const Outcome o = kept.run(text, frame, true);
        expectMatches("scanning after earlier frames", i, frame, o);
        expectLikeScanning("scanning after earlier frames", i, frame, o);
      }
    }
    if (HasFailure()) return;
    // The fast way from each frame on: its first run, then what it kept.
    for (size_t from = 0; from < frames.size(); ++from) {
      Instance instance(case_.instances[i].sources);
      for (size_t k = from; k < frames.size(); ++k) {
        const std::string way = "kept from frame " + std::to_string(frames[from]);
        instance.setSources(sourcesAt(case_.instances[i], frames[k]));
        const Outcome o = instance.run(text, frames[k], false);
        expectMatches(way, i, frames[k], o);
        expectLikeScanning(way, i, frames[k], o);
      }
      if (HasFailure()) return;
    }
  }

  // Two instances of the text taking turns, each one first in turn.
  for (size_t first : {0, 1}) {
    Instance one(case_.instances[first].sources), other(case_.instances[1 - first].sources);
    const std::string way = "beside another instance, instance " + std::to_string(first + 1) + " first";
    for (int32_t frame : frames) {
      one.setSources(sourcesAt(case_.instances[first], frame));
      other.setSources(sourcesAt(case_.instances[1 - first], frame));
      const Outcome a = one.run(text, frame, false);
      const Outcome b = other.run(text, frame, false);
      expectMatches(way, first, frame, a);
      expectMatches(way, 1 - first, frame, b);
      expectLikeScanning(way, first, frame, a);
      expectLikeScanning(way, 1 - first, frame, b);
    }
    if (HasFailure()) return;
  }

  // Without a poll of the test's own, the platform's key state is looked at once every
  // few dozen tokens and a loop's passes may run at once: the fast way against the
  // token-by-token run, both so.
  session.options.platformLooks = true;
  for (size_t i = 0; i < case_.instances.size(); ++i) {
    Instance instance(case_.instances[i].sources);
    for (int32_t frame : frames) {
      Instance fresh(sourcesAt(case_.instances[i], frame));
      const Outcome reference = fresh.run(text, frame, true);
      instance.setSources(sourcesAt(case_.instances[i], frame));
      const Outcome o = instance.run(text, frame, false);
      EXPECT_EQ(o.transcript, reference.transcript)
          << case_.name << ", the platform's looks, instance " << i + 1 << ", frame " << frame;
      EXPECT_EQ(o.state, reference.state)
          << case_.name << ", the platform's looks, instance " << i + 1 << ", frame " << frame;
    }
    if (HasFailure()) return;
  }
  session.options.platformLooks = false;

  if (case_.compiled) expectCompiledMatches(case_);
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageCorpus, ::testing::ValuesIn(caseFiles(KV_LANGUAGE_CASES)), testName);

}  // namespace
}  // namespace language
