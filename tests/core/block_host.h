// A host for tests of the core: it owns an instance's two blocks, answers "ALOC" by
// really moving them (the old copies are poisoned and freed, so a stale pointer shows
// up under the sanitizers), answers "MMAL"/"MFRE" with real blocks (a resize always
// moves the block), reports the instance's own object ("UOBJ"), its creator code
// ("CREA") and makes custom channels ("ACHN"). Every callback is recorded, with the
// control data as it stood when "ALOC" was asked; any selector can be refused with a
// chosen code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "records/host_records.h"

using Bytes = std::vector<unsigned char>;

class BlockHost {
 public:
  struct Call {
    uint32_t selector;
    int32_t size;
    Bytes controlAtCall;         // "ALOC": the block as the plug-in handed it over
    int32_t askedControlSize = 0;  // "ALOC": the size asked for
    int32_t askedPluginSize = 0;
    std::string name;            // "ACHN": the channel name
    int32_t channelID = 0;       // "ACHN"/"DCHN": the channel id
  };

  BlockHost();
  ~BlockHost();
  BlockHost(const BlockHost&) = delete;
  BlockHost& operator=(const BlockHost&) = delete;

  PluginInfoRec info{};
  std::vector<Call> calls;
  std::map<uint32_t, int32_t> refusals;  // selector -> code
  uint32_t ownHandle = 0x1000;           // "UOBJ" index 0; 0 answers no object
  std::string ownName = "Kelvane";
  uint32_t creator = fourcc("KVHS");
  int32_t nextChannelNumber = 2000;
  int32_t aloc_grant_less = 0;           // non-zero: "ALOC" grants this many bytes less
  int alocGrantsLeft = -1;               // from 0 on: "ALOC"s granted before refusing with -108
  int32_t refuseResize = 0;              // non-zero: "MMAL" resizes get this code
  std::map<void*, uint32_t> blocks;      // live "MMAL" blocks and their sizes

  // Gives the instance a control data block holding exactly these bytes (none: no block).
  void SetControl(const Bytes& bytes);
  Bytes Control() const;
  // Gives the instance a plugin data block of this size, zero-filled (0: no block).
  void SetPluginData(int32_t size);
  // Gives this instance copies of another instance's two blocks, byte for byte, as
  // a host does when it duplicates an object that carries the plug-in.
  void CopyBlocksFrom(const BlockHost& other);
  Bytes PluginBytes() const;

  int CountOf(uint32_t selector) const;
  const Call* Last(uint32_t selector) const;
  size_t LiveMemoryBlocks() const { return blocks.size(); }

 private:
  static int32_t Proc(uint32_t selector, int32_t size, void* record);
  int32_t Answer(uint32_t selector, int32_t size, void* record);
  void* NewBlock(int32_t size, const void* old, int32_t oldSize);
  void FreeBlock(void* block, int32_t size);
};
