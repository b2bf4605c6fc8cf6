/*
 * Builds the editor's custom channel list by asking the host, with GCHI, about each custom channel
 * number on the object stored as myHandle. Each reported channel becomes a row that joins its name
 * from the custom channel records with the suffix of its data type. Numbers whose type the host
 * leaves at 0 are skipped.
 */
#include "core/scene/socket_list.h"

#include "core/host_link/host_call.h"
#include "core/control_data/plugin_data.h"
#include "core/scene/temp_channels.h"
#include "records/channel_types.h"

namespace {
constexpr int32_t kFirstCustomChannel = 2000;
constexpr int32_t kCustomChannelSlots = 200;
}  // namespace

const char* SocketTypeSuffix(uint32_t dataType) {
  const ChannelTypeRec* type = FindChannelType(dataType);
  // Unknown type codes and known types without a suffix both get the fallback text.
  return type != nullptr && type->socketSuffix != nullptr ? type->socketSuffix : " (unknown type)";
}

std::vector<std::string> SocketListRows(PluginInfoRec* theInfo) {
  std::vector<std::string> rows;
  const PluginDataRec* data = UsablePluginData(theInfo);
  // Without usable plugin data there is no own handle to ask about, so the list is empty.
  if (data == nullptr) return rows;
  for (int32_t slot = 0; slot < kCustomChannelSlots; ++slot) {
    const int32_t number = kFirstCustomChannel + slot;
    HostGetChannelInfoRec rec{};
    rec.theChannelOwner = data->myHandle;
    rec.theChannelReference = ChannelReferenceFromNumber(number);
    rec.theChannelID = 0;
    rec.theChannelType = 0;
    SendToHost(theInfo, fourcc("GCHI"), rec);
    if (rec.theChannelType == 0) continue;
    rows.push_back(std::string(GetTempChannelCStr(theInfo, number)) + SocketTypeSuffix(rec.theChannelType));
  }
  return rows;
}
