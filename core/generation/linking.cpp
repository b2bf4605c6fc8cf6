#include "core/generation/linking.h"

#include <cstring>

#include "core/editor_link/editor_hooks.h"
#include "core/control_data/plugin_data.h"
#include "core/scene/scene_lookup.h"
#include "core/editor_link/source_buffer.h"
#include "core/strings/pstrings.h"
#include "core/scene/temp_channels.h"
#include "core/scene/variable_names.h"
#include "records/calculator_data.h"
#include "engine/error_ids.h"

namespace {

constexpr int32_t kMaxVariableName = 127;
// Reading a name stops after this many characters; more than 127 is already an error.
constexpr int32_t kNameReadLimit = 129;

// Custom channel types made by linking.
constexpr int32_t kNumberChannel = 1;
constexpr int32_t kVectorChannel = 2;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool StartsName(char c) { return IsAsciiLetter(c) || c == '$' || c == '_'; }
bool InName(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '#' || c == '$' || c == '.' || c == '_'; }

// A custom channel resizes the control data and the plugin data, which may move
// both. The permanent record copy in the plugin data must then name the new blocks,
// or the timer, the registry and the editor would work on freed memory.
void RefreshPermanentCopy(PluginInfoRec* theInfo) {
  PluginDataRec* data = UsablePluginData(theInfo);
  if (data != nullptr && data->permanentInfo != nullptr && data->permanentInfo != theInfo)
    *data->permanentInfo = *theInfo;
}

ChannelRec SourceRecord(const unsigned char* variableName, const unsigned char* objectName, int32_t channelnum) {
  ChannelRec rec;
  std::memset(&rec, 0, sizeof rec);
  PStrCpyMax(rec.variablename, variableName, kMaxVariableName);
  // The record's object name holds 31 characters whatever the name it is given.
  PStrCpyMax(rec.objectname, objectName, sizeof rec.objectname - 1);
  rec.chanID.channelnum = channelnum;
  rec.chanID.object = 0;
  return rec;
}

// Creates the custom channel `channelName` of `type` on the plug-in's own object
// (an existing one of that name is reused) and adds the source `variableName` for
// it. The blocks may move.
void LinkOwnChannel(PluginInfoRec* theInfo, ControlDataRec** control, PluginDataRec** data, int32_t type,
                    unsigned char* channelName, const unsigned char* variableName) {
  const int32_t uniqueID = GetUniqueTempID(theInfo);
  int32_t number = 0;
  addTempChannel(theInfo, control, data, type, uniqueID, channelName, &number);
  RefreshPermanentCopy(theInfo);
  *data = UsablePluginData(theInfo);
  if (*data == nullptr) return;
  wxAddChannel(theInfo, SourceRecord(variableName, (*data)->thisPluginName, number));
}

void ShowAutolinkError(PluginInfoRec* theInfo, PluginDataRec* data, uint32_t start, uint32_t end) {
  data->lastCalculatorError.textStartOfs = start;
  data->lastCalculatorError.textEndOfs = end;
  EditorFillEditSourceList(theInfo);
  EditorFillSocketList(theInfo);
  EditorDisplayLastError(theInfo, "Autolink Error");
}

}  // namespace

bool autolink(PluginInfoRec* theInfo, ControlDataRec** theControlP, PluginDataRec** theDataP) {
  uint32_t pos = 0;
  while (pos < (*theControlP)->__expressionsize) {
    // Taken afresh at every step: a custom channel may have moved the block.
    const char* text = GetExpressionPtr(*theControlP);
    const uint32_t size = (*theControlP)->__expressionsize;
    const char c = text[pos];
    const char next = pos + 1 < size ? text[pos + 1] : '\0';

    if (c == '/' && next == '*') {
      pos += 2;
      while (pos < size && !(text[pos] == '*' && pos + 1 < size && text[pos + 1] == '/')) ++pos;
      pos = pos < size ? pos + 2 : size;
      continue;
    }
    if (c == '/' && next == '/') {
      pos += 2;
      while (pos < size && text[pos] != '\n' && text[pos] != '\r' && text[pos] != '\0') ++pos;
      continue;
    }
    if (c == '"') {
      ++pos;
      while (pos < size && text[pos] != '"') ++pos;
      if (pos < size) ++pos;
      continue;
    }
    if (!StartsName(c)) {
      ++pos;
      continue;
    }

    const uint32_t start = pos;
    while (pos < size && pos - start < uint32_t(kNameReadLimit) && InName(text[pos])) ++pos;
    const uint32_t length = pos - start;
    if (length > uint32_t(kMaxVariableName)) {
      PluginDataRec* data = *theDataP;
      data->lastCalculatorError.ID = errorNumber(ErrorId::NameTooLong);
      std::strcpy(data->lastCalculatorError.explanationString, errorText(ErrorId::NameTooLong));
      ShowAutolinkError(theInfo, data, start, pos);
      return false;
    }
    unsigned char name[256];
    name[0] = static_cast<unsigned char>(length);
    std::memcpy(name + 1, text + start, length);
    if (PStrIn('.', name) == 0) continue;

    ChannelRec found;
    std::memset(&found, 0, sizeof found);
    if (FindChannelByName(theInfo, name, &found)) {
      wxAddChannel(theInfo, SourceRecord(name, found.objectname, found.chanID.channelnum));
      continue;
    }
    if (IsMyName(*theDataP, GetObjectNameFromVariable(name))) {
      unsigned char channelName[256];
      PStrCpy(channelName, CutOffObjectFromVariable(name));
      const int32_t type = RemoveMember(channelName) ? kVectorChannel : kNumberChannel;
      LinkOwnChannel(theInfo, theControlP, theDataP, type, channelName, name);
      if (*theDataP == nullptr) return false;
      continue;
    }
    ShowAutolinkError(theInfo, *theDataP, start, pos);
    return false;
  }

  if (*theDataP != nullptr) SortEditSourceList(*theDataP);
  EditorFillEditSourceList(theInfo);
  EditorFillSocketList(theInfo);
  return true;
}

bool LinkChannelForNextRun(CalculatorDataRec* run, const char* name) {
  if (run == nullptr || run->theInfo == nullptr || name == nullptr) return false;
  PluginInfoRec* theInfo = run->theInfo;
  PluginDataRec* data = UsablePluginData(theInfo);
  if (data == nullptr) return false;

  unsigned char assembled[256];
  PStrCpy(assembled, PS(name));

  ChannelRec found;
  std::memset(&found, 0, sizeof found);
  if (FindChannelByName(theInfo, assembled, &found)) {
    unsigned char variableName[256];
    PStrCpy(variableName, assembled);
    RemoveMember(variableName);
    wxAddChannel(theInfo, SourceRecord(variableName, found.objectname, found.chanID.channelnum));
    return false;
  }
  if (!IsMyName(data, GetObjectNameFromVariable(assembled))) return false;
  if (theInfo->theControlData == nullptr) return false;

  unsigned char channelName[256];
  PStrCpy(channelName, assembled);
  RemoveMember(channelName);
  PStrCpy(channelName, CutOffObjectFromVariable(channelName));
  auto* control = static_cast<ControlDataRec*>(theInfo->theControlData);
  LinkOwnChannel(theInfo, &control, &data, kVectorChannel, channelName, assembled);
  return true;
}
