/*
 * Reads and writes the option flags in the header's 16-bit options field: a macro makes a setter
 * and a getter over set_bit and get_bit for each named bit, and the expression status is a wider
 * field selected by kExpressionStatusMask.
 */
#include "core/control_data/control_data_options.h"


void set_bit(uint16_t* field, uint32_t bit, bool yes) {
  // A bit past 15 lies outside the field: the setter ignores it and the getter reports false.
  if (bit > 15) return;
  const uint16_t mask = uint16_t(1u << bit);
  if (yes)
    *field = uint16_t(*field | mask);
  else
    *field = uint16_t(*field & ~mask);
}

bool get_bit(uint16_t field, uint32_t bit) { return bit <= 15 && (field & (1u << bit)) != 0; }

#define KV_OPTION_ACCESSORS(Name, bit)                                                       \
  void Options_Set##Name(ControlDataRec* theControl, bool yes) { set_bit(&theControl->options, bit, yes); } \
  bool Options_Get##Name(ControlDataRec* theControl) { return get_bit(theControl->options, bit); }

KV_OPTION_ACCESSORS(Compile, kOptionCompile)
KV_OPTION_ACCESSORS(NewChannelFormat, kOptionNewChannelFormat)
KV_OPTION_ACCESSORS(RenderInCamera, kOptionRenderInCamera)
KV_OPTION_ACCESSORS(StrictSyntax, kOptionStrictSyntax)
KV_OPTION_ACCESSORS(SetKeyframes, kOptionSetKeyframes)
KV_OPTION_ACCESSORS(UpdateAllFrames, kOptionUpdateAllFrames)
KV_OPTION_ACCESSORS(ConvertedOptions, kOptionConvertedOptions)

#undef KV_OPTION_ACCESSORS

void Options_SetExpressionStatus(ControlDataRec* theControl, int32_t status) {
  // Bits of status beyond the mask are dropped, so a too-wide value cannot spill into the flags
  // beside it.
  const uint32_t bits = (uint32_t(status) << kOptionExpressionStatus) & kExpressionStatusMask;
  theControl->options = uint16_t((theControl->options & ~uint32_t(kExpressionStatusMask)) | bits);
}

int32_t Options_GetExpressionStatus(ControlDataRec* theControl) {
  return int32_t((theControl->options & kExpressionStatusMask) >> kOptionExpressionStatus);
}
