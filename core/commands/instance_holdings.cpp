#include "core/commands/instance_holdings.h"

#include "core/commands/auto_update_timer.h"
#include "core/host_link/host_exports.h"
#include "core/host_link/host_memory.h"
#include "core/generation/pass_state.h"
#include "core/control_data/plugin_data.h"

void ReleaseInstanceHoldings(PluginInfoRec* theInfo, PluginDataRec* data) {
  StopAutoUpdateTimer(data);
  if (data->lastSavedExpressionFile) EI_DestroyFileRef(data->lastSavedExpressionFile);
  if (data->lastCompiledFileRef) EI_DestroyFileRef(data->lastCompiledFileRef);
  data->lastSavedExpressionFile = nullptr;
  data->lastCompiledFileRef = nullptr;
  EIfree(theInfo, data->cachedChannelsP);
  EIfree(theInfo, data->channelIDlistP);
  data->cachedChannelsP = nullptr;
  data->channelIDlistP = nullptr;
  data->countCachedChannels = 0;
  // Linking during a run buffers new sources even while the editor is closed; the
  // editor picks them up at its next opening, so an instance that ends first owns them.
  EIfree(theInfo, data->sources);
  data->sources = nullptr;
  data->_countsources = 0;
  // The evaluation state its passes handed on to each other.
  ForgetPassStateOf(data->permanentInfo);
}
