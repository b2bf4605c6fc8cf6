#include "core/compile/expression_library.h"

#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "records/channel_data_record.h"
#include "core/scene/channel_values.h"
#include "core/host_link/diagnostics.h"
#include "core/host_link/host_call.h"
#include "core/control_data/plugin_data.h"
#include "records/calculator_data.h"
#include "engine/error_ids.h"
#include "engine/expression_error.h"
#include "platform/dynamic_library.h"
#include "platform/private_path.h"

namespace {

constexpr size_t kDigestSize = 16;

void DebugPath(const std::string& path) { DebugMessageFormat("%.255s", path.c_str()); }

}  // namespace

std::string ExpressionLibraryFileName(const PluginDataRec* theData) {
  // Handles are below 2^32 (they are stored in 32 bits in the source records).
  const uint32_t handle = uint32_t(reinterpret_cast<uintptr_t>(theData->myHandle));
  char file[64];
  std::snprintf(file, sizeof file, "libkvKelvation_#%08" PRIX32 ".dll", handle);
  return file;
}

std::string ExpressionLibraryPath(const PluginDataRec* theData, const char* folderPath,
                                  const char* baseName) {
  return std::string(folderPath) + baseName + ".bundle/Contents/Windows/" + ExpressionLibraryFileName(theData);
}

bool LoadDLL(PluginDataRec* theData, const char* folderPath, const char* baseName, const uint8_t* buildKey) {
  UnloadDLL(theData);
  if (theData->compilerDLL == nullptr || theData->callCompiler == nullptr) return false;

  const std::string path = ExpressionLibraryPath(theData, folderPath, baseName);
  // Code is loaded only from the folder it was built in, and only when no other user
  // could have put it there: checked on the open file and loaded through it.
  std::string why;
  const int fd = platform::OpenPrivateFile(folderPath, path, &why);
  theData->compiledDLL = fd >= 0 ? platform::OpenLibraryAt(fd) : nullptr;
  if (theData->compiledDLL == nullptr) {
    DebugMessageFormat("%s", "KV: LoadDLL: Cannot load bundle. There was an error while compiling.");
    DebugPath(path);
    if (fd < 0) DebugMessageFormat("KV: LoadDLL: not loaded: %.300s", why.c_str());
    UnloadDLL(theData);
    return false;
  }

  const auto* md5 = static_cast<const uint8_t*>(platform::LibrarySymbol(theData->compiledDLL, "kelvation_md5"));
  theData->compiledKelvation =
      reinterpret_cast<KelvationProcPtr>(platform::LibrarySymbol(theData->compiledDLL, "kelvation"));
  if (md5 == nullptr || theData->compiledKelvation == nullptr) {
    DebugMessageFormat("%s", "KV: LoadDLL: Cannot find all symbols in bundle. There was an error while compiling.");
    UnloadDLL(theData);
    return false;
  }
  // The loader hands back a library already loaded under this path (another renderer
  // instance's library, say) as it is: the digest tells whether it is ours.
  if (std::memcmp(md5, theData->expression_md5, kDigestSize) != 0) {
    DebugMessageFormat("%s", "KV: LoadDLL: Compiled DLL not for this expression.");
    UnloadDLL(theData);
    return false;
  }
  // The digest covers the control data only: the channel types the library was built
  // for are in the key of its files.
  const auto* key = static_cast<const uint8_t*>(platform::LibrarySymbol(theData->compiledDLL, "kelvation_build_key"));
  if (buildKey != nullptr && (key == nullptr || std::memcmp(key, buildKey, kDigestSize) != 0)) {
    DebugMessageFormat("%s", "KV: LoadDLL: Compiled DLL built for other channel types.");
    UnloadDLL(theData);
    return false;
  }
  return true;
}

void UnloadDLL(PluginDataRec* theData) {
  if (theData->compiledDLL != nullptr) platform::CloseLibrary(theData->compiledDLL);
  theData->compiledDLL = nullptr;
  theData->compiledKelvation = nullptr;
}

bool CallDLL(PluginDataRec* theData, CalculatorDataRec* calcData) {
  if (theData->compiledKelvation == nullptr) return false;
  calcData->IndexedVariableDLL = IndexedVariableDLL;
  // Compiled code draws through the same callbacks the pass gave the interpreter.
  calcData->AddLineDLL = calcData->AddLineCallback;
  calcData->AddFacetDLL = calcData->AddFacetCallback;
  calcData->forkOff = 0;
  calcData->result = -1;
  // The library tells where an error of the language happened through the error
  // callback (its id and span): an id there afterwards comes from this call.
  ExpressionErrorRec& e = theData->lastCalculatorError;
  const int32_t idBefore = e.ID;
  e.ID = 0;
  theData->compiledKelvation(calcData);
  if (calcData->result == 0) {
    e.ID = idBefore;
    return true;
  }
  DebugMessageFormat("KV: CallDLL: compiled expression returned %" PRId32, calcData->result);
  // A run-time error of the language is reported as the interpreter reports it: its
  // id, text and place (the pass adds the frame); without a place, line 0.
  if (calcData->result > 0 && errorText(ErrorId(calcData->result))[0] != '\0') {
    if (e.ID == calcData->result) {
      placeExpressionError(&e, calcData->formel, e.textStartOfs, e.textEndOfs);
    } else {
      e.ID = calcData->result;
      e.textStartOfs = e.textEndOfs = e.textLineNum = 0;
      e.textExpressionBefore[0] = e.textExpressionMiddle[0] = e.textExpressionAfter[0] = 0;
    }
    std::snprintf(e.explanationString, sizeof e.explanationString, "%s", errorText(ErrorId(calcData->result)));
  } else {
    e.ID = idBefore;
  }
  UnloadDLL(theData);
  return false;
}

extern "C" void IndexedVariableDLL(int32_t, PluginInfoRec* theInfo, NamedValueRec* source, int32_t frame,
                                   double* values) {
  if (frame < 0) {
    DebugMessageFormat("%s", "KV: error: IndexedVariableDLL: frame < 0");
    frame = 0;
  }
  if (source == nullptr || source->object == nullptr || source->channelRec == nullptr) return;

  auto r = ChannelDataRecord<HostGetChannelFrameRec>(source->object, source->channelRec->chanID.channelnum,
                                                     uint32_t(source->channelType), nullptr);
  // The frame index counts from 1; the last frame a 32-bit index can name is the limit.
  r.theFrameIndex = frame < INT32_MAX ? frame + 1 : INT32_MAX;
  if (SendToHost(theInfo, fourcc("GCHF"), r) != 0 || r.theData == nullptr) {
    DebugMessageFormat("%s", "KV: error: IndexedVariableDLL: error while getting frame-value");
    SysBeep(1);
    return;
  }
  double d[4] = {0.0, 0.0, 0.0, 0.0};
  int8_t kind = kChannelKindNone;
  GetBufferValue(d, &kind, r.theData, r.theDataType);
  switch (kind) {
    case kChannelKindNumber: values[0] = d[0]; break;
    case kChannelKindVector: std::memcpy(values, d, 3 * sizeof(double)); break;
    case kChannelKindColorAlpha: std::memcpy(values, d, 4 * sizeof(double)); break;
    default:
      DebugMessageFormat("%s", "KV: error: IndexedVariableDLL: unknown valuetype (string?)");
      SysBeep(1);
      break;
  }
}
