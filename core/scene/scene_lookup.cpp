/*
 * Resolves names to scene objects and channels through host queries. GetObjectInfo is the single
 * path for object queries, and FindObject, FindObjectNum and CountObjects walk it by index until
 * the host answers with an empty name. FindChannelByName splits a variable name into object,
 * parent segments and channel, finds the object, then scans the scene channel numbers. For each
 * number it asks the type (GCHI) and the name (NCHI), and it passes the parent chain to
 * CheckParents. Failures are written into the instance's last calculator error.
 */
#include "core/scene/scene_lookup.h"

#include <cstring>
#include <vector>

#include "core/scene/channel_values.h"
#include "records/control_data.h"
#include "core/host_link/host_call.h"
#include "core/base/module_state.h"
#include "core/scene/object_cache.h"
#include "core/control_data/plugin_data.h"
#include "core/strings/cstrings.h"
#include "core/strings/names.h"
#include "core/strings/pstrings.h"
#include "core/scene/variable_names.h"
#include "engine/error_ids.h"

namespace {

// Range scanned by FindChannelByName. Each number costs one or two host calls, so a lookup that
// fails makes 100900 GCHI requests.
constexpr int32_t kFirstSceneChannel = 100;
constexpr int32_t kLastSceneChannel = 100999;

// Writes an id and its text into the instance's last error; the other fields keep
// what they held.
void ReportLookupError(PluginInfoRec* theInfo, ErrorId id, const char* text) {
  PluginDataRec* data = UsablePluginData(theInfo);
  if (data == nullptr) return;
  data->lastCalculatorError.ID = errorNumber(id);
  CStrCpy(data->lastCalculatorError.explanationString, sizeof data->lastCalculatorError.explanationString, text);
}

// NUL-terminated copy of a length-prefixed string into a local buffer.
struct CText {
  char text[256];
  explicit CText(const unsigned char* p) {
    // The length byte is at most 255 and text holds 256 bytes, so the copy and its terminator
    // always fit.
    const uint32_t n = p[0];
    std::memcpy(text, p + 1, n);
    text[n] = '\0';
  }
};

bool AskChannelInfo(PluginInfoRec* theInfo, ObjectHandle object, int32_t channelNumber,
                    HostGetChannelInfoRec* rec) {
  // Zeroing the whole record means any field the host leaves alone reads as 0, and GetChannelType
  // relies on this for the type.
  std::memset(rec, 0, sizeof *rec);
  rec->theChannelOwner = object;
  rec->theChannelReference = ChannelReferenceFromNumber(channelNumber);
  rec->theChannelID = 0;
  rec->theChannelType = 0;
  return SendToHost(theInfo, fourcc("GCHI"), *rec) == 0;
}

// The name and parent reference of the channel or group at `reference`. A host that
// answers nothing leaves an empty name and no parent.
void AskChannelName(PluginInfoRec* theInfo, ObjectHandle object, ChannelReference reference,
                    HostGetChannelNameRec* rec) {
  std::memset(rec, 0, sizeof *rec);
  rec->theChannelOwner = object;
  rec->theChannelReference = reference;
  rec->theChannelID = 0;
  SendToHost(theInfo, fourcc("NCHI"), *rec);
}

}  // namespace

int32_t GetObjectInfo(PluginInfoRec* theInfo, int32_t index, HostObjectInfoRec* rec) {
  std::memset(rec, 0, sizeof *rec);
  rec->theReferenceIndex = index;
  // Inside the renderer UOBJ is tried first. Only kHostUnknownSelector falls through to KOBJ, with
  // name and handle reset to the same presets KOBJ would start from.
  if (global_IsCamera) {
    const int32_t answer = SendToHost(theInfo, fourcc("UOBJ"), *rec);
    if (answer != kHostUnknownSelector) return answer;
    rec->theObjectName[0] = 0;
    rec->theObject = nullptr;
  }
  return SendToHost(theInfo, fourcc("KOBJ"), *rec);
}

int32_t CountObjects(PluginInfoRec* theInfo) {
  HostObjectInfoRec rec;
  // Steps by 100, so the result is a bound rounded up to a multiple of 100, not an exact count.
  // With 250 objects, indices 100 and 200 answer and 300 does not, so 300 is returned; with none,
  // 100 is returned.
  int32_t index = 100;
  for (;;) {
    GetObjectInfo(theInfo, index, &rec);
    if (rec.theObjectName[0] == 0) return index;
    index += 100;
  }
}

ObjectHandle FindObject(PluginInfoRec* theInfo, const unsigned char* name) {
  // Only entries with namecount 0 match, that is the first inserted of each name. A filled cache
  // that misses returns null without asking the host.
  if (cachedObjectsFilled) {
    for (int32_t i = 0; i < countCachedObjects; ++i) {
      const cachedObjectRec& e = cachedObjects[i];
      if (e.namecount == 0 && PStrCompareObject(e.name, name) == 0) return e.object;
    }
    return nullptr;
  }
  HostObjectInfoRec rec;
  // Index 0 is the own object, so the walk starts at 1.
  for (int32_t index = 1;; ++index) {
    GetObjectInfo(theInfo, index, &rec);
    if (rec.theObjectName[0] == 0) return nullptr;
    if (PStrCompareObject(rec.theObjectName, name) == 0) return rec.theObject;
  }
}

ObjectHandle FindObjectByParentAndName(PluginInfoRec*, ObjectHandle parent, const unsigned char* name) {
  // Reads the cache whether or not it is filled; with no entries it returns null.
  for (int32_t i = 0; i < countCachedObjects; ++i) {
    const cachedObjectRec& e = cachedObjects[i];
    if (e.parent == parent && PStrCompareObject(e.name, name) == 0) return e.object;
  }
  return nullptr;
}

ObjectHandle FindObjectNum(PluginInfoRec* theInfo, const unsigned char* name, int32_t k) {
  HostObjectInfoRec rec;
  int32_t seen = 0;
  for (int32_t index = 1;; ++index) {
    GetObjectInfo(theInfo, index, &rec);
    if (rec.theObjectName[0] == 0) return nullptr;
    if (PStrCompareObject(rec.theObjectName, name) == 0) {
      // k counts from 0: k = 0 gives the first match, k = 2 the third.
      if (seen == k) return rec.theObject;
      ++seen;
    }
  }
}

uint32_t GetChannelType(PluginInfoRec* theInfo, ObjectHandle object, int32_t channelNumber) {
  HostGetChannelInfoRec rec;
  AskChannelInfo(theInfo, object, channelNumber, &rec);  // the preset 0 stands for "missing"
  return rec.theChannelType;
}

bool FindChannelByName(PluginInfoRec* theInfo, const unsigned char* variableName, ChannelRec* rec) {
  const uint32_t dot = PStrIn('.', variableName);
  // 0 means the name holds no dot, so there is no object part to look up.
  if (dot == 0) {
    ReportLookupError(theInfo, ErrorId::NoDotInName, errorText(ErrorId::NoDotInName));
    return false;
  }
  unsigned char objectPart[256];
  PStrCpy(objectPart, GetObjectNameFromVariable(variableName));
  // A '#' in the object part is removed before the lookup, so the object is found by its bare
  // name.
  GetCutDoubleCrossFromObjectName(objectPart);
  unsigned char path[256];
  PStrCpy(path, CutOffObjectFromVariable(variableName));

  const ObjectHandle object = FindObject(theInfo, objectPart);
  if (object == nullptr) {
    char text[256] = {};
    CStrAppend(text, sizeof text, errorText(ErrorId::ObjectNotFound));
    CStrAppend(text, sizeof text, CText(objectPart).text);
    ReportLookupError(theInfo, ErrorId::ObjectNotFound, text);
    return false;
  }
  // The record's name field holds 31 characters; a longer object part is cut.
  PStrCpyMax(rec->objectname, objectPart, sizeof rec->objectname - 1);

  static const unsigned char kDot[] = "\x01.";
  // Example: for path "group.pos.x", n is 3 and the last segment "x" has one character. So n
  // becomes 2 and channelName is "pos", and levels = 1 leaves "group" for CheckParents.
  int32_t n = CountSubStrings(path, '.');
  unsigned char channelName[256];
  PStrCpy(channelName, GetSubString(path, kDot, n - 1));
  if (channelName[0] == 1) {  // a one-character last segment is a member
    --n;
    PStrCpy(channelName, GetSubString(path, kDot, n - 1));
  }
  const int32_t levels = n - 1;

  HostGetChannelInfoRec info;
  HostGetChannelNameRec nameRec;
  for (int32_t number = kFirstSceneChannel; number <= kLastSceneChannel; ++number) {
    AskChannelInfo(theInfo, object, number, &info);
    // Numbers the host does not know (type 0) and groups are skipped; only plain channels can
    // match.
    if (info.theChannelType == 0 || info.theChannelType == kChannelGroupType) continue;
    AskChannelName(theInfo, object, ChannelReferenceFromNumber(number), &nameRec);
    if (PStrCompareParent(nameRec.theChannelName, channelName) != 0) continue;
    // A channel name can repeat under different groups, so the parent chain decides between them.
    if (!CheckParents(theInfo, object, nameRec.theChannelNameParent, path, levels)) continue;
    rec->chanID.channelnum = number;
    return true;
  }

  // The message joins the error text, the channel name, the of-object text, the object name and a
  // closing parenthesis; CStrAppend cuts it at 255 characters.
  char text[256] = {};
  CStrAppend(text, sizeof text, errorText(ErrorId::ChannelNotFound));
  CStrAppend(text, sizeof text, CText(channelName).text);
  CStrAppend(text, sizeof text, error_text::kChannelOfObject);
  CStrAppend(text, sizeof text, CText(objectPart).text);
  CStrAppend(text, sizeof text, ")");
  ReportLookupError(theInfo, ErrorId::ChannelNotFound, text);
  return false;
}

bool CheckParents(PluginInfoRec* theInfo, ObjectHandle object, int32_t parentRef, const unsigned char* path,
                  int32_t levels) {
  static const unsigned char kDot[] = "\x01.";
  // A host whose groups name each other as parents would send this walk round for
  // ever; a group met twice ends it.
  std::vector<int32_t> visited;
  HostGetChannelNameRec group;
  for (;;) {
    // Success as soon as every parent segment has been matched; levels 0 on entry succeeds without
    // any host call.
    if (levels == 0) return true;
    // A zero reference ends the chain while segments are still unmatched.
    if (parentRef == 0) return false;
    for (int32_t seen : visited)
      if (seen == parentRef) return false;
    visited.push_back(parentRef);

    AskChannelName(theInfo, object, reinterpret_cast<ChannelReference>(intptr_t(parentRef)), &group);
    // Segments are matched innermost first. With path "a.b.pos" and levels 2, a group must first
    // match "b" (segment 1) and a later one "a" (segment 0).
    if (PStrCompareParent(group.theChannelName, GetSubString(path, kDot, levels - 1)) == 0) {
      --levels;
    } else if (GoodParentName(group.theChannelName, path)) {
      return false;
    }
    parentRef = group.theChannelNameParent;
  }
}
