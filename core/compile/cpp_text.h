// The text of the two generated C++ files: the prefix header (digest, scene objects,
// loading of the channel values) and the source file (the expression, saving of the
// channel values). Fixed lines end with a lone CR; the expression's block keeps the
// text's lines with CR LF. Every name is written in its private spelling.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ChannelRec;

// One source record as the generated code sees it: its variable name without a
// one-letter member, and the host data type of its channel (0 when not found).
struct CppSource {
  std::string name;
  uint32_t type = 0;
};

// The variable name of a source record, cut before a trailing "." and one character.
std::string CutVariableName(const ChannelRec& source);

// Node of the scene-object tree: a group ("LABL") or a channel with its data type.
struct _object {
  std::string name;
  uint32_t type;
  std::vector<std::unique_ptr<_object>> children;

  _object(std::string partName, uint32_t partType) : name(std::move(partName)), type(partType) {}
  // Appends this node's declaration (and its children's) at depth times five blanks.
  void print(std::string& out, int depth) const;
};

// count times five blanks.
void WriteStreamTabs(std::string& out, int count);
// Section heading, then one typedef or declaration per scene object and channel.
void CreateCppObjects(std::string& out, const std::vector<CppSource>& sources);
// Section heading, then one load (save) line per source, with its index.
void WriteVariablesLoad(std::string& out, const std::vector<CppSource>& sources);
void WriteVariablesSave(std::string& out, const std::vector<CppSource>& sources);

// The whole prefix header and the whole source file.
std::string PrefixHeaderText(const uint8_t digest[16], const std::vector<CppSource>& sources);
// `block` is the expression as TranslateExpression writes it.
std::string SourceFileText(const std::string& block, const std::vector<CppSource>& sources);
