// kv_rsc: writes a resource file from its JSON description.
//   kv_rsc DESCRIPTION.json OUTPUT.rsc
// The description lists dialogs:
//   {"resources": [{"type": "DLOG", "id": 4715, "title": "...",
//                   "controls": [{"id": 3, "kind": "text", "text": "...", "visible": true}]}]}
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/dialog_resource.h"
#include "host/fourcc_text.h"
#include "host/resource_file.h"

using nlohmann::json;

namespace {

// Carries a message up to main, which prints it after "kv_rsc: " and exits with 1; every check
// below throws one instead of returning an error.
struct Failure {
  std::string text;
};

// Throws, naming `where`, when j is not an object (a list or a number included) or lacks the
// member, so callers can use the result without checking.
const json& Member(const json& j, const char* name, const std::string& where) {
  if (!j.is_object() || !j.contains(name)) throw Failure{where + ": missing \"" + name + "\""};
  return j[name];
}

int32_t Id(const json& j, const std::string& where) {
  if (!j.is_number_integer()) throw Failure{where + ": expected a whole number"};
  // The whole number is read as int64_t first, so a value such as 3000000000 is refused instead of
  // being cut down to a 32-bit id.
  const auto v = j.get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    throw Failure{where + ": out of range"};
  return static_cast<int32_t>(v);
}

std::string Text(const json& j, const std::string& where) {
  if (!j.is_string()) throw Failure{where + ": expected a text"};
  return j.get<std::string>();
}

// Checks and encodes one dialog description. Title and controls are required, and each control
// needs an id and a kind. Text and visible are read only when given, so an absent one keeps
// DialogControl's default. The resource's own id is read after the controls, so an error in a
// control is reported first.
host::Resource Dialog(const json& j, const std::string& where) {
  host::DialogTemplate dialog;
  dialog.title = Text(Member(j, "title", where), where + ".title");
  const json& controls = Member(j, "controls", where);
  if (!controls.is_array()) throw Failure{where + ".controls: expected a list"};
  for (size_t i = 0; i < controls.size(); ++i) {
    const std::string at = where + ".controls[" + std::to_string(i) + "]";
    host::DialogControl c;
    c.id = Id(Member(controls[i], "id", at), at + ".id");
    const std::string kind = Text(Member(controls[i], "kind", at), at + ".kind");
    auto parsed = host::ParseControlKind(kind);
    if (!parsed) throw Failure{at + ".kind: expected text, edit or button"};
    c.kind = *parsed;
    if (controls[i].contains("text")) c.text = Text(controls[i]["text"], at + ".text");
    if (controls[i].contains("visible")) {
      if (!controls[i]["visible"].is_boolean()) throw Failure{at + ".visible: expected true or false"};
      c.visible = controls[i]["visible"].get<bool>();
    }
    dialog.controls.push_back(std::move(c));
  }
  host::Resource r;
  r.type = host::kDialogResourceType;
  r.id = Id(Member(j, "id", where), where + ".id");
  r.data = host::EncodeDialog(dialog);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kv_rsc DESCRIPTION.json OUTPUT.rsc\n");
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw Failure{std::string(argv[1]) + ": cannot be opened"};
    std::ostringstream text;
    text << in.rdbuf();
    json description;
    try {
      description = json::parse(text.str());
    } catch (const json::parse_error& e) {
      throw Failure{std::string(argv[1]) + ": " + e.what()};
    }
    const json& resources = Member(description, "resources", argv[1]);
    if (!resources.is_array()) throw Failure{std::string(argv[1]) + ": \"resources\" must be a list"};
    host::ResourceFile file;
    for (size_t i = 0; i < resources.size(); ++i) {
      const std::string where = "resources[" + std::to_string(i) + "]";
      const std::string type = Text(Member(resources[i], "type", where), where + ".type");
      // The type text goes through the four-character parser; anything other than the dialog type,
      // text the parser refuses included, ends the whole run with a failure.
      if (host::ParseFourcc(type) != host::kDialogResourceType)
        throw Failure{where + ".type: only \"DLOG\" resources are described here"};
      file.resources.push_back(Dialog(resources[i], where));
    }
    std::string error;
    // The file is written only after every resource has been read and encoded, so any error in the
    // description stops the run before this step.
    if (!host::WriteResourceFile(file, argv[2], &error)) throw Failure{error};
  } catch (const Failure& f) {
    std::fprintf(stderr, "kv_rsc: %s\n", f.text.c_str());
    return 1;
  }
  return 0;
}
