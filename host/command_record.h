// A command record for Main: exactly as many bytes as the host says it sends, so a
// handler that reads past its record is caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "records/host_records.h"

namespace host {

// The size of the record type of a command selector; sizeof(PluginInfoRec) for a
// selector the protocol does not have.
size_t CommandRecordSize(uint32_t selector);

class CommandRecord {
 public:
  // A zero-filled record of the selector's own size, or of `size` bytes.
  explicit CommandRecord(uint32_t selector);
  CommandRecord(uint32_t selector, size_t size);

  uint32_t selector() const { return selector_; }
  size_t size() const { return size_; }
  void* data() { return bytes_.get(); }

  // The record as its type; null when the record is shorter than the type.
  template <class T>
  T* As() {
    return size_ >= sizeof(T) ? reinterpret_cast<T*>(bytes_.get()) : nullptr;
  }
  PluginInfoRec* Info() { return As<PluginInfoRec>(); }

 private:
  uint32_t selector_;
  size_t size_;
  std::unique_ptr<unsigned char[]> bytes_;
};

}  // namespace host
