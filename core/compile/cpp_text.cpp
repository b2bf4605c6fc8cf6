/*
 * Writes the text of the two generated C++ files from the list of sources. The dotted source names
 * become a tree of _object nodes, printed as nested struct typedefs with one indexed_ member per
 * channel. Each source gets a load line in the prefix header and a save line after the expression,
 * both indexing sourceValues by its position in the list. PrefixHeaderText and SourceFileText must
 * therefore be given the same list in the same order.
 */
#include "core/compile/cpp_text.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <string_view>

#include "records/control_data.h"
#include "core/compile/private_names.h"
#include "records/channel_types.h"
#include "records/kv_types.h"

namespace {

constexpr char CR = '\r';

// "/" and 89 asterisks; a blank, 88 asterisks and "/".
const std::string kOpeningBanner = "/" + std::string(89, '*');
const std::string kClosingBanner = " " + std::string(88, '*') + "/";

// Keeps empty parts: "a..b" gives a, an empty part and b, and a name without a point gives itself
// alone.
std::vector<std::string> SplitAtPoints(const std::string& name) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t dot = name.find('.', start);
    parts.push_back(name.substr(start, dot - start));
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

_object* FindChild(_object* node, const std::string& name) {
  for (auto& child : node->children)
    if (child->name == name) return child.get();
  return nullptr;
}

// The returned pointer stays valid as more children are appended, since the vector moves only the
// owning pointers.
_object* AppendChild(_object* node, const std::string& name, uint32_t type) {
  node->children.push_back(std::make_unique<_object>(name, type));
  return node->children.back().get();
}

void WriteVariableLines(std::string& out, const std::vector<CppSource>& sources, const char* format) {
  char index[32];
  long i = 0;
  for (const CppSource& s : sources) {
    // The index is the source's position in the list, counted from 0: the third source writes
    // sourceValues[2].
    std::snprintf(index, sizeof index, "%li", i++);
    out += SourceSpelling(s.name) + format + index + "]));";
    out += CR;
  }
}

}  // namespace

std::string CutVariableName(const ChannelRec& source) {
  // The length byte is clamped to the buffer, so an oversized count never reads past it.
  const size_t length = std::min<size_t>(source.variablename[0], sizeof source.variablename - 1);
  std::string name(reinterpret_cast<const char*>(source.variablename + 1), length);
  // For example light.color.r becomes light.color, and a two-character name such as .x becomes
  // empty.
  if (name.size() >= 2 && name[name.size() - 2] == '.') name.resize(name.size() - 2);
  return name;
}

void WriteStreamTabs(std::string& out, int count) {
  for (int i = 0; i < count; ++i) out += "     ";
}

void _object::print(std::string& out, int depth) const {
  // A nameless node (the root, or an empty part of a name such as a..b) adds no declaration and
  // prints its children at depth 0.
  if (name.empty()) {
    for (const auto& child : children) child->print(out, 0);
    return;
  }
  WriteStreamTabs(out, depth);
  const std::string member = SourcePartSpelling(name);
  if (type == fourcc("LABL")) {
    // A group becomes a struct type holding its children one level deeper, then a member of that
    // type under the group's name.
    const std::string group = GroupTypeSpelling(name, depth);
    out += "typedef struct " + group + CR;
    WriteStreamTabs(out, depth);
    out += std::string("{") + CR;
    for (const auto& child : children) child->print(out, depth + 1);
    WriteStreamTabs(out, depth);
    out += "} " + group + ";" + CR;
    WriteStreamTabs(out, depth);
    out += group + " " + member + ";" + CR + CR;
    return;
  }
  const ChannelTypeRec* channelType = FindChannelType(type);
  switch (channelType != nullptr ? channelType->kind : ChannelValueKind::None) {
    case ChannelValueKind::ColorAlpha: out += "indexed_vec4 "; break;
    case ChannelValueKind::Number: out += "indexed_double "; break;
    case ChannelValueKind::Vector: out += "indexed_vec "; break;
    case ChannelValueKind::Text:
    case ChannelValueKind::None: {
      // The type code as text, most significant byte first, up to its first zero byte.
      out += "indexed_";
      // A type of 0 writes just indexed_ before the member.
      for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((type >> shift) & 0xFF);
        if (c == '\0') break;
        out += c;
      }
      out += ' ';
      break;
    }
  }
  out += member + ";" + CR;
}

void CreateCppObjects(std::string& out, const std::vector<CppSource>& sources) {
  out += std::string() + CR + "/*" + CR + " * Sceneobjects defined here" + CR + " */" + CR + CR;
  _object root("", fourcc("LABL"));
  // Nodes keep the order in which names first appear. A second source with a name already in the
  // tree adds nothing, so the first one's type holds.
  for (const CppSource& s : sources) {
    const std::vector<std::string> parts = SplitAtPoints(s.name);
    _object* node = &root;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      _object* child = FindChild(node, parts[i]);
      node = child != nullptr ? child : AppendChild(node, parts[i], fourcc("LABL"));
    }
    if (FindChild(node, parts.back()) == nullptr) AppendChild(node, parts.back(), s.type);
  }
  root.print(out, 0);
}

void WriteVariablesLoad(std::string& out, const std::vector<CppSource>& sources) {
  out += std::string() + CR + "/*" + CR + " * Loading Channelvalues" + CR + " */" + CR + CR;
  WriteVariableLines(out, sources, ".load_value(&(kelvation_data->sourceValues[");
}

void WriteVariablesSave(std::string& out, const std::vector<CppSource>& sources) {
  out += std::string() + CR + CR + "/*" + CR + " * Saving Channelvalues" + CR + " */" + CR + CR;
  WriteVariableLines(out, sources, ".save_value(&(kelvation_data->sourceValues[");
}

std::string PrefixHeaderText(const uint8_t digest[16], const std::vector<CppSource>& sources) {
  std::string out;
  out += std::string("/*") + CR;
  out += std::string(" *          Kelvane generated C++ Code") + CR;
  out += std::string(" */") + CR;
  out += CR;
  out += "unsigned char kelvation_md5[17]={";
  // Sixteen decimal bytes and a closing 0 fill the 17 entries. LoadDLL compares the first 16 with
  // expression_md5 to tell whether a loaded library belongs to this control data.
  for (int i = 0; i < 16; ++i) out += std::to_string(unsigned(digest[i])) + ",";
  out += std::string("0};") + CR;
  out += std::string("extern \"C\" unsigned char kelvation_md5[17];") + CR;
  out += std::string("#include \"KVprefix.h\"") + CR;
  out += CR;
  CreateCppObjects(out, sources);
  WriteVariablesLoad(out, sources);
  out += CR;
  out += kOpeningBanner + CR;
  out += std::string(" *") + CR;
  out += std::string(" *          expression starts here") + CR;
  out += std::string(" *") + CR;
  out += kClosingBanner + CR;
  return out;
}

std::string SourceFileText(const std::string& block, const std::vector<CppSource>& sources) {
  std::string out = block;
  // The expression block is followed by the closing banner that pairs with the opening one at the
  // end of the prefix header.
  out += CR;
  out += kOpeningBanner + CR;
  out += std::string(" *") + CR;
  out += std::string(" *          expression ends here") + CR;
  out += std::string(" *") + CR;
  out += kClosingBanner + CR;
  WriteVariablesSave(out, sources);
  out += std::string() + CR + "#include \"KVsuffix.h\"" + CR;
  return out;
}
