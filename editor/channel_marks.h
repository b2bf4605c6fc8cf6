// The active channels' names in the expression, coloured as their keyword set means
// them to be. The C++ lexer ends a word at the dot, so a name such as "Cube.out"
// never matches that set: an indicator gives such names the set's colour instead.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class wxStyledTextCtrl;

// Byte ranges [start, end) of whole dotted words of `text` that are in `names`, or
// that select a member of one ("Cube.Position.X"); a word is a run of letters, digits,
// "_", "." and the "#" of a name that reaches every object of its name
// ("Lamp#.Colour"). `skip(start)` leaves out a word that starts where the text is not
// code (a comment, a string).
template <class Skip>
std::vector<std::pair<size_t, size_t>> ChannelNameRanges(const std::string& text, const std::set<std::string>& names,
                                                         Skip skip);

// Remembers the blank-separated names (those of keyword set 1) and marks them.
void SetMarkedChannelNames(wxStyledTextCtrl* text, const std::string& names);
// Marks the remembered names anew, after the text changed.
void MarkActiveChannels(wxStyledTextCtrl* text);

inline bool IsChannelNameChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '#' || c >= 0x80;
}

// A name followed by "." and one of the member letters.
inline bool IsMemberOfName(const std::string& word, const std::set<std::string>& names) {
  constexpr std::string_view kMembers = "XYZARGBHSV";
  const size_t n = word.size();
  return n > 2 && word[n - 2] == '.' && kMembers.find(word[n - 1]) != std::string_view::npos &&
         names.count(word.substr(0, n - 2)) != 0;
}

template <class Skip>
std::vector<std::pair<size_t, size_t>> ChannelNameRanges(const std::string& text, const std::set<std::string>& names,
                                                         Skip skip) {
  std::vector<std::pair<size_t, size_t>> ranges;
  size_t i = 0;
  while (i < text.size()) {
    if (!IsChannelNameChar(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsChannelNameChar(static_cast<unsigned char>(text[end]))) ++end;
    const std::string word = text.substr(i, end - i);
    if ((names.count(word) != 0 || IsMemberOfName(word, names)) && !skip(i)) ranges.emplace_back(i, end);
    i = end;
  }
  return ranges;
}
