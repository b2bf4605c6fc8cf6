/*
 * Builds zero-filled command records sized by selector. CommandRecordSize maps each known command
 * selector to its record type's size, and the constructors allocate exactly that many bytes, so
 * As<T> returns null for any type longer than the record.
 */
#include "host/command_record.h"

namespace host {

size_t CommandRecordSize(uint32_t selector) {
  switch (selector) {
    case fourcc("INIT"):
      return sizeof(PluginInitializeRec);
    case fourcc("FINI"):
      return sizeof(PluginFinishRec);
    case fourcc("INFO"):
      return sizeof(PluginInformationRec);
    case fourcc("CHEK"):
      return sizeof(PluginCheckRec);
    case fourcc("DESC"):
      return sizeof(PluginDescribeRec);
    case fourcc("SETM"):
      return sizeof(PluginModelSetupRec);
    case fourcc("GENM"):
      return sizeof(PluginModelGenerateRec);
    case fourcc("ICHN"):
      return sizeof(PluginInitializeChannelRec);
    case fourcc("LCHN"):
      return sizeof(PluginLoadChannelRec);
    case fourcc("FCHN"):
      return sizeof(PluginFinishChannelRec);
    case fourcc("INTF"):
      return sizeof(PluginInterfaceRec);
    default:
      // Any selector outside the known commands gets the size of the shared info record.
      return sizeof(PluginInfoRec);
  }
}

CommandRecord::CommandRecord(uint32_t selector) : CommandRecord(selector, CommandRecordSize(selector)) {}

CommandRecord::CommandRecord(uint32_t selector, size_t size)
    : selector_(selector), size_(size), bytes_(new unsigned char[size == 0 ? 1 : size]()) {}

}  // namespace host
