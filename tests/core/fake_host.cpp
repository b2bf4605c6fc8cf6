/*
 * Stands in for the host's callback: the constructor points info at the static Proc and at this
 * object, and Proc takes the FakeHost back from the first pointer field of each record and hands
 * the call to Answer. Answer records every call, then serves MMAL allocations and resizes and MFRE
 * frees out of blocks, which maps each block it gave out to its size. A selector listed in
 * refusals gets its stored code instead, and any other selector gets kHostUnknownSelector. Blocks
 * still held when the host is destroyed are deleted by the destructor.
 */
#include "tests/core/fake_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {
// A block resized away is filled with this value before release, so a stale read through the old
// pointer does not see the old contents.
constexpr unsigned char kPoison = 0xDD;
}

FakeHost::FakeHost() {
  info.theHostProc = &FakeHost::Proc;
  info.theHostReference = this;
}

FakeHost::~FakeHost() {
  for (auto& [block, size] : blocks) delete[] static_cast<unsigned char*>(block);
}

int FakeHost::CountOf(uint32_t selector) const {
  return int(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.selector == selector; }));
}

int32_t FakeHost::Proc(uint32_t selector, int32_t size, void* record) {
  // Proc reads the FakeHost from the record's first pointer, so a record shorter than a pointer
  // cannot carry it.
  if (record == nullptr || size < int32_t(sizeof(void*))) {
    ADD_FAILURE() << "host callback without a record";
    return kHostUnknownSelector;
  }
  return (*static_cast<FakeHost**>(record))->Answer(selector, size, record);
}

int32_t FakeHost::Answer(uint32_t selector, int32_t size, void* record) {
  calls.push_back({selector, size});
  const auto refused = refusals.find(selector);
  if (selector == fourcc("MMAL")) {
    EXPECT_EQ(size, int32_t(sizeof(HostMemMallocRec)));
    auto* rec = static_cast<HostMemMallocRec*>(record);
    void* const old = rec->thePtr;
    // refuseResize applies only to resizes, where old is non-null. thePtr is nulled on refusal.
    if (refused != refusals.end() || (old != nullptr && refuseResize != 0)) {
      rec->thePtr = nullptr;  // the worst a host may do: the caller must keep its own pointer
      return refused != refusals.end() ? refused->second : refuseResize;
    }
    // Asking for at least one byte keeps a zero-size request distinct from null.
    auto* block = new unsigned char[std::max<uint32_t>(rec->theSize, 1)];
    if (old != nullptr) {
      const auto known = blocks.find(old);
      EXPECT_NE(known, blocks.end()) << "resize of a block the host never gave";
      if (known != blocks.end()) {
        // Only the smaller of the old and new sizes is copied, so shrinking drops the tail and
        // growing leaves the new bytes uninitialised.
        std::memcpy(block, old, std::min(known->second, rec->theSize));
        std::memset(old, kPoison, known->second);
        delete[] static_cast<unsigned char*>(old);
        blocks.erase(known);
      }
    }
    blocks[block] = rec->theSize;
    rec->thePtr = block;
    return 0;
  }
  if (selector == fourcc("MFRE")) {
    EXPECT_EQ(size, int32_t(sizeof(HostMemFreeRec)));
    if (refused != refusals.end()) return refused->second;
    auto* rec = static_cast<HostMemFreeRec*>(record);
    const auto known = blocks.find(rec->thePtr);
    if (known == blocks.end()) {
      ADD_FAILURE() << "free of a block the host never gave";
      return -1;
    }
    delete[] static_cast<unsigned char*>(known->first);
    blocks.erase(known);
    return 0;
  }
  // Any other selector answers with its refusal code if one is set, and otherwise with
  // kHostUnknownSelector.
  return refused != refusals.end() ? refused->second : kHostUnknownSelector;
}
