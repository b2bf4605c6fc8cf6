/*
 * The test host behind PluginInfoRec's callback, implemented here. Proc recovers the BlockHost
 * from the host reference at the start of each record and hands off to Answer. Answer dispatches
 * on the selector, consults refusals, and appends exactly one Call per answered callback. Instance
 * blocks live in info, and "MMAL" blocks are tracked in blocks with their asked sizes. NewBlock
 * fills fresh memory with a pattern, and FreeBlock overwrites a block with kPoison before deleting
 * it, so a read of moved or freed memory sees neither zeros nor the old contents.
 */
#include "tests/core/block_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {
// The byte FreeBlock writes over every block of known positive size before releasing it.
constexpr unsigned char kPoison = 0xDB;
}

// Proc and this object as the reference are what route the plug-in's callbacks back into Answer.
BlockHost::BlockHost() {
  info.theHostProc = &BlockHost::Proc;
  info.theHostReference = this;
}

// "MMAL" blocks still live at destruction are deleted without poisoning.
BlockHost::~BlockHost() {
  FreeBlock(info.theControlData, info.theControlDataSize);
  FreeBlock(info.thePluginData, info.thePluginDataSize);
  for (auto& [block, size] : blocks) delete[] static_cast<unsigned char*>(block);
}

// Returns null for a non-positive size. Otherwise it copies min(size, oldSize) bytes of the old
// block: growing 8 bytes to 12 copies 8 and leaves 4 bytes of the fill pattern, while shrinking 12
// to 8 copies 8.
void* BlockHost::NewBlock(int32_t size, const void* old, int32_t oldSize) {
  if (size <= 0) return nullptr;
  auto* block = new unsigned char[size_t(size)];
  std::memset(block, 0xA5, size_t(size));  // fresh host memory holds no zeros to rely on
  if (old != nullptr && oldSize > 0) std::memcpy(block, old, size_t(std::min(size, oldSize)));
  return block;
}

// A null block is ignored; a non-positive size deletes the block without poisoning it.
void BlockHost::FreeBlock(void* block, int32_t size) {
  if (block == nullptr) return;
  if (size > 0) std::memset(block, kPoison, size_t(size));
  delete[] static_cast<unsigned char*>(block);
}

// The old control block is poisoned and freed first. Empty bytes leave a null pointer with size 0.
void BlockHost::SetControl(const Bytes& bytes) {
  FreeBlock(info.theControlData, info.theControlDataSize);
  info.theControlData = nullptr;
  info.theControlDataSize = int32_t(bytes.size());
  if (!bytes.empty()) {
    info.theControlData = new unsigned char[bytes.size()];
    std::memcpy(info.theControlData, bytes.data(), bytes.size());
  }
}

Bytes BlockHost::Control() const {
  if (info.theControlData == nullptr || info.theControlDataSize <= 0) return {};
  const auto* p = static_cast<const unsigned char*>(info.theControlData);
  return Bytes(p, p + info.theControlDataSize);
}

// A non-positive size leaves the pointer null but stores the size as given.
void BlockHost::SetPluginData(int32_t size) {
  FreeBlock(info.thePluginData, info.thePluginDataSize);
  info.thePluginData = nullptr;
  info.thePluginDataSize = size;
  if (size > 0) {
    info.thePluginData = new unsigned char[size_t(size)];
    std::memset(info.thePluginData, 0, size_t(size));
  }
}

// Going through Control and PluginBytes copies the bytes, so the two hosts never share a block.
// The zero fill from SetPluginData is then overwritten.
void BlockHost::CopyBlocksFrom(const BlockHost& other) {
  SetControl(other.Control());
  const Bytes plugin = other.PluginBytes();
  SetPluginData(int32_t(plugin.size()));
  if (!plugin.empty()) std::memcpy(info.thePluginData, plugin.data(), plugin.size());
}

Bytes BlockHost::PluginBytes() const {
  if (info.thePluginData == nullptr || info.thePluginDataSize <= 0) return {};
  const auto* p = static_cast<const unsigned char*>(info.thePluginData);
  return Bytes(p, p + info.thePluginDataSize);
}

int BlockHost::CountOf(uint32_t selector) const {
  return int(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.selector == selector; }));
}

// Searches from the newest call. The pointer refers into calls, so a later callback that grows the
// vector can invalidate it.
const BlockHost::Call* BlockHost::Last(uint32_t selector) const {
  for (auto it = calls.rbegin(); it != calls.rend(); ++it)
    if (it->selector == selector) return &*it;
  return nullptr;
}

// The record's first field is read as a BlockHost pointer, which is the host reference placed in
// info. A record too small to hold a pointer fails the test and is answered as an unknown
// selector, with no Call recorded.
int32_t BlockHost::Proc(uint32_t selector, int32_t size, void* record) {
  if (record == nullptr || size < int32_t(sizeof(void*))) {
    ADD_FAILURE() << "host callback without a record";
    return kHostUnknownSelector;
  }
  return (*static_cast<BlockHost**>(record))->Answer(selector, size, record);
}

int32_t BlockHost::Answer(uint32_t selector, int32_t size, void* record) {
  Call call;
  call.selector = selector;
  call.size = size;
  const auto refused = refusals.find(selector);
  int32_t answer = kHostUnknownSelector;

  // The plug-in must hand over the blocks it currently holds; mismatches fail the test but are
  // still answered.
  if (selector == fourcc("ALOC")) {
    EXPECT_EQ(size, int32_t(sizeof(HostAllocateRec)));
    auto* rec = static_cast<HostAllocateRec*>(record);
    EXPECT_EQ(rec->theControlData, info.theControlData);
    EXPECT_EQ(rec->thePluginData, info.thePluginData);
    call.controlAtCall = Control();
    call.askedControlSize = rec->theControlDataSize;
    call.askedPluginSize = rec->thePluginDataSize;
    // Only 0 exhausts, so the default -1 grants without limit. A count of 2 grants two requests;
    // the third sees 0 and is refused. The count also drops on a refused request.
    const bool exhausted = alocGrantsLeft == 0;
    if (alocGrantsLeft > 0) --alocGrantsLeft;
    // The current blocks are written back into the record so the plug-in keeps valid pointers.
    // When exhaustion and a refusal coincide, the exhaustion code wins.
    if (refused != refusals.end() || exhausted) {
      rec->theControlData = info.theControlData;
      rec->theControlDataSize = info.theControlDataSize;
      rec->thePluginData = info.thePluginData;
      rec->thePluginDataSize = info.thePluginDataSize;
      answer = exhausted ? -108 : refused->second;
    } else {
      // Asking for 100 bytes with aloc_grant_less 4 grants 96. A result of 0 or less yields a null
      // block.
      const int32_t controlSize = rec->theControlDataSize - aloc_grant_less;
      // Both new blocks are filled before the old ones are poisoned and freed, so contents survive
      // while every grant moves both blocks.
      void* control = NewBlock(controlSize, info.theControlData, info.theControlDataSize);
      void* plugin = NewBlock(rec->thePluginDataSize, info.thePluginData, info.thePluginDataSize);
      FreeBlock(info.theControlData, info.theControlDataSize);
      FreeBlock(info.thePluginData, info.thePluginDataSize);
      info.theControlData = rec->theControlData = control;
      info.theControlDataSize = rec->theControlDataSize = controlSize;
      info.thePluginData = rec->thePluginData = plugin;
      info.thePluginDataSize = rec->thePluginDataSize;
      answer = 0;
    }
  } else if (selector == fourcc("MMAL")) {
    EXPECT_EQ(size, int32_t(sizeof(HostMemMallocRec)));
    auto* rec = static_cast<HostMemMallocRec*>(record);
    void* const old = rec->thePtr;
    // A refused resize nulls thePtr but leaves the old block live and tracked. An explicit refusal
    // code wins over refuseResize.
    if (refused != refusals.end() || (old != nullptr && refuseResize != 0)) {
      rec->thePtr = nullptr;  // the worst a host may do: the caller must keep its own pointer
      answer = refused != refusals.end() ? refused->second : refuseResize;
    } else {
      uint32_t oldSize = 0;
      if (old != nullptr) {
        auto known = blocks.find(old);
        EXPECT_NE(known, blocks.end()) << "resize of a block the host never gave";
        if (known != blocks.end()) oldSize = known->second;
      }
      // A zero-size request still gets a 1-byte block, but the map records 0, so its later free
      // skips poisoning. An unknown old pointer is copied from as size 0 and is not freed.
      void* block = NewBlock(int32_t(std::max<uint32_t>(rec->theSize, 1)), old, int32_t(oldSize));
      if (old != nullptr && blocks.count(old) != 0) {
        FreeBlock(old, int32_t(oldSize));
        blocks.erase(old);
      }
      blocks[block] = rec->theSize;
      rec->thePtr = block;
      answer = 0;
    }
  } else if (selector == fourcc("MFRE")) {
    EXPECT_EQ(size, int32_t(sizeof(HostMemFreeRec)));
    auto* rec = static_cast<HostMemFreeRec*>(record);
    if (refused != refusals.end()) {
      answer = refused->second;
    } else {
      auto known = blocks.find(rec->thePtr);
      // An unknown pointer fails the test and is answered with -1, leaving the map unchanged.
      EXPECT_NE(known, blocks.end()) << "free of a block the host never gave";
      if (known != blocks.end()) {
        FreeBlock(known->first, int32_t(known->second));
        blocks.erase(known);
        answer = 0;
      } else {
        answer = -1;
      }
    }
  } else if (selector == fourcc("UOBJ") || selector == fourcc("KOBJ")) {
    auto* rec = static_cast<HostObjectInfoRec*>(record);
    if (refused != refusals.end()) {
      answer = refused->second;
    } else if (rec->theReferenceIndex == 0 && selector == fourcc("UOBJ") && ownHandle != 0) {
      rec->theObject = reinterpret_cast<ObjectHandle>(uintptr_t(ownHandle));
      const size_t n = std::min<size_t>(ownName.size(), 255);
      rec->theObjectName[0] = uint8_t(n);
      std::memcpy(rec->theObjectName + 1, ownName.data(), n);
      answer = 0;
    } else {
      answer = kHostUnknownSelector;
    }
  } else if (selector == fourcc("CREA")) {
    auto* rec = static_cast<HostCreatorRec*>(record);
    if (refused != refusals.end()) {
      answer = refused->second;
    } else {
      rec->theCreator = creator;
      answer = 0;
    }
  } else if (selector == fourcc("ACHN")) {
    auto* rec = static_cast<HostAddChannelRec*>(record);
    // The length-prefixed name and the id are recorded even when the call is refused.
    call.name.assign(reinterpret_cast<const char*>(rec->theChannelName + 1), rec->theChannelName[0]);
    call.channelID = rec->theChannelID;
    if (refused != refusals.end()) {
      answer = refused->second;
    } else {
      // References are made from consecutive numbers starting at nextChannelNumber: 2000, then
      // 2001.
      rec->theChannelReference = ChannelReferenceFromNumber(nextChannelNumber++);
      answer = 0;
    }
  } else if (selector == fourcc("DCHN")) {
    call.channelID = static_cast<HostDeleteChannelRec*>(record)->theChannelID;
    // Any channel id is accepted; nothing checks that it was ever added.
    answer = refused != refusals.end() ? refused->second : 0;
  } else if (selector == fourcc("RSET")) {
    answer = refused != refusals.end() ? refused->second : 0;
  } else if (refused != refusals.end()) {
    answer = refused->second;
  }
  // Recorded after answering, so a Call holds what the branch filled in, such as the "ALOC"
  // control bytes.
  calls.push_back(std::move(call));
  return answer;
}
