/*
 * Reads and writes the KVRF container. Parsing checks the header, the index bounds, each entry's
 * range, the summed sizes and duplicate keys before copying any blob. Serializing lays out the
 * header, then the index, then the blobs in index order, with offsets counted from the file start.
 * The file wrappers add a size-bounded read of a regular file and a write to a temporary that is
 * renamed into place.
 */
#include "host/resource_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

#include "host/fourcc_text.h"
#include "platform/files.h"

namespace host {

namespace {

constexpr char kMagic[4] = {'K', 'V', 'R', 'F'};
constexpr uint32_t kVersion = 1;
// 12 bytes is magic, version and count at four bytes each; 16 bytes is one entry's four 32-bit
// fields.
constexpr size_t kHeaderSize = 12;
constexpr size_t kEntrySize = 16;

// Little-endian: the bytes 01 00 00 00 read as 1. The caller must ensure that at+3 lies inside the
// span.
uint32_t ReadU32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void WriteU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// Returns false so a bool function can end with "return SetError(...)"; a null error pointer
// discards the text.
bool SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

// Linear scan that returns the first match.
const Resource* ResourceFile::Find(uint32_t type, int32_t id) const {
  for (auto& r : resources)
    if (r.type == type && r.id == id) return &r;
  return nullptr;
}

std::optional<ResourceFile> ParseResourceFile(std::span<const uint8_t> bytes, std::string* error) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0) {
    SetError(error, "not a resource file");
    return std::nullopt;
  }
  if (ReadU32(bytes, 4) != kVersion) {
    SetError(error, "resource file version " + std::to_string(ReadU32(bytes, 4)) + " is not known");
    return std::nullopt;
  }
  // Widened to 64 bits so count * 16 cannot wrap: a count of 0xFFFFFFFF asks for about 68 GB and
  // is refused.
  const uint64_t count = ReadU32(bytes, 8);
  if (kHeaderSize + count * kEntrySize > bytes.size()) {
    SetError(error, "resource index reaches past the end of the file");
    return std::nullopt;
  }
  ResourceFile file;
  std::set<std::pair<uint32_t, int32_t>> seen;
  // Entries sharing bytes could make a small file ask for far more memory than it
  // holds; the writer never shares, so the sizes together fit the data after the index.
  const uint64_t dataSpace = bytes.size() - (kHeaderSize + count * kEntrySize);
  // Example: a 100-byte file with count 2 has its index end at 44, leaving 56 bytes of data; sizes
  // of 30 and 30 sum to 60 and are refused, even though each fits alone.
  uint64_t dataTotal = 0;
  for (uint64_t i = 0; i < count; ++i) {
    const size_t at = kHeaderSize + size_t(i) * kEntrySize;
    Resource r;
    r.type = ReadU32(bytes, at);
    // The id is stored unsigned and read back signed, so 0xFFFFFFFF becomes -1.
    r.id = static_cast<int32_t>(ReadU32(bytes, at + 4));
    const uint64_t offset = ReadU32(bytes, at + 8);
    const uint64_t size = ReadU32(bytes, at + 12);
    const std::string name = "resource \"" + FourccText(r.type) + "\" " + std::to_string(r.id);
    // Offset and size are each below 2^32, so their 64-bit sum cannot wrap.
    if (offset + size > bytes.size()) {
      SetError(error, name + " reaches past the end of the file");
      return std::nullopt;
    }
    dataTotal += size;
    if (dataTotal > dataSpace) {
      SetError(error, name + " overlaps another resource");
      return std::nullopt;
    }
    if (!seen.insert({r.type, r.id}).second) {
      SetError(error, name + " is given twice");
      return std::nullopt;
    }
    // The blob is copied, so the result does not refer to the caller's bytes.
    r.data.assign(bytes.begin() + offset, bytes.begin() + offset + size);
    file.resources.push_back(std::move(r));
  }
  return file;
}

std::optional<Bytes> SerializeResourceFile(const ResourceFile& file, std::string* error) {
  std::set<std::pair<uint32_t, int32_t>> seen;
  uint64_t total = kHeaderSize + uint64_t(file.resources.size()) * kEntrySize;
  for (auto& r : file.resources) {
    if (!seen.insert({r.type, r.id}).second) {
      SetError(error, "resource \"" + FourccText(r.type) + "\" " + std::to_string(r.id) + " is given twice");
      return std::nullopt;
    }
    total += r.data.size();
  }
  // The 64 MiB cap keeps every offset and size within the uint32 casts below, and matches the
  // limit the reader accepts.
  if (total > kMaxResourceFileSize) {
    SetError(error, "resources larger than a resource file may be");
    return std::nullopt;
  }
  Bytes out(kMagic, kMagic + 4);
  WriteU32(out, kVersion);
  WriteU32(out, uint32_t(file.resources.size()));
  // The first blob starts right after the index: with two resources, 12 + 2*16 = 44.
  uint32_t offset = uint32_t(kHeaderSize + file.resources.size() * kEntrySize);
  for (auto& r : file.resources) {
    WriteU32(out, r.type);
    WriteU32(out, static_cast<uint32_t>(r.id));
    WriteU32(out, offset);
    WriteU32(out, uint32_t(r.data.size()));
    offset += uint32_t(r.data.size());
  }
  // Blobs go in the same order as the index, so each lands at the offset written for it.
  for (auto& r : file.resources) out.insert(out.end(), r.data.begin(), r.data.end());
  return out;
}

std::optional<ResourceFile> ReadResourceFile(const std::string& path, std::string* error) {
  // A pipe or a device named like the file is refused, never waited on.
  std::string content;
  std::string reason;
  if (!platform::ReadRegularFile(path, kMaxResourceFileSize, &content, &reason)) {
    SetError(error, path + ": " + reason);
    return std::nullopt;
  }
  const Bytes bytes(content.begin(), content.end());
  std::string why;
  auto file = ParseResourceFile(bytes, &why);
  if (!file) SetError(error, path + ": " + why);
  return file;
}

bool WriteResourceFile(const ResourceFile& file, const std::string& path, std::string* error) {
  auto bytes = SerializeResourceFile(file, error);
  if (!bytes) return false;
  // The temporary sits beside the target, so rename replaces it in one step and a reader sees
  // either the old file or the new one.
  const std::string temporary = path + ".writing";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    // flush reports a failed write too, since write only sets the stream state.
    if (!out.flush()) {
      std::remove(temporary.c_str());
      return SetError(error, path + ": cannot be written");
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return SetError(error, path + ": cannot be written");
  }
  return true;
}

}  // namespace host
