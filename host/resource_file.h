// Resource files: typed, numbered blobs in one file, such as the plug-in's dialogs in
// "Kelvane.rsc". Little-endian layout:
//   0  "KVRF"            magic
//   4  uint32 version    1
//   8  uint32 count
//  12  count entries of { uint32 type; int32 id; uint32 offset; uint32 size }
//      then the data, each entry's bytes at its offset from the start of the file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "records/kv_types.h"
#include "host/channel_format.h"

namespace host {

struct Resource {
  uint32_t type = 0;
  int32_t id = 0;
  Bytes data;
  bool operator==(const Resource&) const = default;
};

struct ResourceFile {
  std::vector<Resource> resources;
  const Resource* Find(uint32_t type, int32_t id) const;
  bool operator==(const ResourceFile&) const = default;
};

constexpr size_t kMaxResourceFileSize = size_t(64) << 20;

// Null (with the reason in *error) when the bytes are no resource file: a wrong magic
// or version, an entry reaching past the end, a type and id given twice.
std::optional<ResourceFile> ParseResourceFile(std::span<const uint8_t> bytes, std::string* error);
// Empty with the reason in *error when two resources share a type and id.
std::optional<Bytes> SerializeResourceFile(const ResourceFile& file, std::string* error);

std::optional<ResourceFile> ReadResourceFile(const std::string& path, std::string* error);
bool WriteResourceFile(const ResourceFile& file, const std::string& path, std::string* error);

}  // namespace host
