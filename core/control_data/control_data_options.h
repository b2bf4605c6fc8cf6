// The accessors of the control data header's option bits (records/control_data.h).
#pragma once

#include <cstdint>

#include "records/control_data.h"

void set_bit(uint16_t* field, uint32_t bit, bool yes);
bool get_bit(uint16_t field, uint32_t bit);

void Options_SetCompile(ControlDataRec* theControl, bool yes);
bool Options_GetCompile(ControlDataRec* theControl);
void Options_SetExpressionStatus(ControlDataRec* theControl, int32_t status);
int32_t Options_GetExpressionStatus(ControlDataRec* theControl);
void Options_SetNewChannelFormat(ControlDataRec* theControl, bool yes);
bool Options_GetNewChannelFormat(ControlDataRec* theControl);
void Options_SetRenderInCamera(ControlDataRec* theControl, bool yes);
bool Options_GetRenderInCamera(ControlDataRec* theControl);
void Options_SetStrictSyntax(ControlDataRec* theControl, bool yes);
bool Options_GetStrictSyntax(ControlDataRec* theControl);
void Options_SetSetKeyframes(ControlDataRec* theControl, bool yes);
bool Options_GetSetKeyframes(ControlDataRec* theControl);
void Options_SetUpdateAllFrames(ControlDataRec* theControl, bool yes);
bool Options_GetUpdateAllFrames(ControlDataRec* theControl);
void Options_SetConvertedOptions(ControlDataRec* theControl, bool yes);
bool Options_GetConvertedOptions(ControlDataRec* theControl);

// The lazy object cache option is module-wide: the setter sets the module's value
// and mirrors it (inverted) into bit 4; the getter mirrors the module's value into
// the block again and returns it; the _real getter reads the block's own setting.
void Options_SetLazyObjectCache(ControlDataRec* theControl, bool yes);
bool Options_GetLazyObjectCache(ControlDataRec* theControl);
bool Options_GetLazyObjectCache_real(ControlDataRec* theControl);
