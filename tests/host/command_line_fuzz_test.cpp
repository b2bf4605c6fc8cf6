// kvhost's command line against words no user would type: what the command-line fuzz
// target found, kept as cases, and a short deterministic campaign of the same target.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/kvhost_cli.h"
#include "tests/host/command_line_fuzz.h"
#include "tests/host/host_test_support.h"

namespace {

std::string Input(const std::vector<std::string>& words) {
  std::string bytes;
  for (size_t i = 0; i < words.size(); ++i) bytes += (i ? std::string(1, '\0') : "") + words[i];
  return bytes;
}

int Fuzz(const std::string& bytes) {
  return FuzzCommandLineOnce(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// What kvhost tells about the words on standard error, and its status.
std::pair<int, std::string> Tell(std::vector<std::string> words) {
  words.insert(words.begin(), "kvhost");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = host::KvhostMain(int(words.size()), argv.data(), out, err);
  host_test::ReadAll(out);
  return {status, host_test::ReadAll(err)};
}

// A short option refused inside a word getopt has not passed yet was once looked up as
// a long one in the word before it, read past that word's end.
TEST(CommandLineFuzz, ARefusedShortOptionIsNamedByItsByteWhateverWordCameBefore) {
  const struct {
    std::vector<std::string> words;
    std::string said;
  } cases[] = {
      {{"a", "-\xff" "x"}, "unknown option -\\xFF"},
      {{"b", "-\x01" "h"}, "unknown option -\\x01"},
      {{"-\xe9"}, "unknown option -\\xE9"},
      {{"run", "-zq"}, "unknown option -z"},
      {{"-h\xc3"}, "unknown option -\\xC3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    EXPECT_EQ(Fuzz(Input(c.words)), 2);
    const auto [status, err] = Tell(c.words);
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("kvhost: " + c.said + "\n"), std::string::npos) << err;
  }
}

// Words made of the command line's own pieces, so the campaign reaches the options'
// values, cut-short names and the commands rather than stopping at the first byte.
TEST(CommandLineFuzz, WordsOfTheCommandLinesOwnPiecesEndWithAStatus) {
  const std::vector<std::string> pieces = {"run",   "edit",   "info",     "--from", "--to",      "--json", "--save",
                                           "--re",  "--pl",   "--home=",  "--",     "-",         "-h",     "=",
                                           "3",     "-1",     "99999999999", "\xff", "--instance", "--t=", "--help",
                                           "--version", "x.json", "--fr", ""};
  std::mt19937 rng(26);
  for (int round = 0; round < 400; ++round) {
    std::string bytes;
    const int words = int(rng() % 7);
    for (int w = 0; w < words; ++w) {
      if (w) bytes += '\0';
      for (int p = int(rng() % 3); p >= 0; --p) bytes += pieces[rng() % pieces.size()];
      if (rng() % 8 == 0) bytes += char(rng());
    }
    const int status = Fuzz(bytes);
    ASSERT_TRUE(status == 0 || status == 1 || status == 2) << "status " << status << " after round " << round;
  }
}

}  // namespace
