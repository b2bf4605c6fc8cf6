#include "host/readable_check.h"

#include "host/control_data_build.h"
#include "host/control_data_view.h"
#include "host/scene_file.h"

namespace host {

std::optional<std::string> ReadableDisagreement(const nlohmann::ordered_json& readable, const Bytes& bytes,
                                                const std::string& where) {
  const std::string used = "; the controlData bytes are used (remove controlData to use the readable form)";
  const nlohmann::ordered_json fromBytes = DescribeControlData(bytes);
  // Bytes of another version or byte order have no readable form to compare with.
  if (fromBytes.size() == 1 && fromBytes.contains("format")) return std::nullopt;
  nlohmann::ordered_json fromReadable;
  try {
    // Both sides pass through the same builder and view, so fields the readable form
    // leaves at their defaults compare equal.
    fromReadable = DescribeControlData(BuildControlData(readable, where + ".readable"));
  } catch (const SceneFileError& e) {
    return std::string(e.what()) + used;
  }
  if (fromReadable == fromBytes) return std::nullopt;

  std::string fields;
  for (const auto& [key, value] : fromBytes.items()) {
    if (fromReadable.contains(key) && fromReadable[key] == value) continue;
    fields += (fields.empty() ? "" : ", ") + key;
  }
  for (const auto& [key, value] : fromReadable.items())
    if (!fromBytes.contains(key)) fields += (fields.empty() ? "" : ", ") + key;
  return where + ": the readable form differs from controlData in " + fields + used;
}

}  // namespace host
