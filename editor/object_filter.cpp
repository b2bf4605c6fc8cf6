/*
 * Filters the plug-in's object cache by class and name prefix into the plug-in data's displayed
 * objects, and turns selected rows into channel sources. DisplayedObjectRows rebuilds the
 * displayed array and the row texts in step, so a list row index is an index into
 * __displayedObjects. wxTwoObjectsSelected and AddSelectedChannelSources read that array by those
 * indices, so they rely on the list showing the rows of its last refill.
 */
#include "editor/object_filter.h"

#include <cstring>
#include <initializer_list>

#include "records/cached_object.h"
#include "records/control_data.h"
#include "core/control_data/plugin_data.h"
#include "core/strings/names.h"
#include "core/strings/pstrings.h"
#include "editor/plugin_table.h"

namespace {

constexpr uint32_t kMaxVariableName = 127;

bool OneOf(uint32_t type, std::initializer_list<uint32_t> codes) {
  for (uint32_t code : codes)
    if (type == code) return true;
  return false;
}

// Names are length-prefixed: byte 0 holds the length. A name matches when it is at least as long
// as the prefix and starts with the prefix's bytes, so an empty prefix matches every name. For
// example, the prefix "Cu" matches "Cube" but not "C".
bool NameBeginsWith(const unsigned char* name, const unsigned char* prefix) {
  return prefix[0] <= name[0] && std::memcmp(name + 1, prefix + 1, prefix[0]) == 0;
}

}  // namespace

bool ObjectInClass(uint32_t type, int32_t classFilter) {
  switch (classFilter) {
    case 1: return true;
    case 2: return OneOf(type, {fourcc("MATR")});
    case 3: return OneOf(type, {fourcc("FILE")});
    case 4: return OneOf(type, {fourcc("CAMA")});
    case 5: return OneOf(type, {fourcc("LITE"), fourcc("RLTE"), fourcc("SLTE"), fourcc("PLTE"), fourcc("TLTE"), fourcc("CLTE"), fourcc("ALTE")});
    case 6: return OneOf(type, {fourcc("ILMD"), fourcc("ILMB")});
    case 7: return OneOf(type, {fourcc("PLUG")});
    case 8: return OneOf(type, {fourcc("GRUP")});
    case 9: return OneOf(type, {fourcc("EFFR"), fourcc("JOIN"), fourcc("CRSS")});
    case 10: return OneOf(type, {fourcc("BONE")});
    case 11: return OneOf(type, {fourcc("SMOK")});
    default: return false;
  }
}

std::vector<std::string> DisplayedObjectRows(PluginInfoRec* theInfo, int32_t* selectRow) {
  std::vector<std::string> rows;
  *selectRow = -1;
  PluginDataRec* data = UsablePluginData(theInfo);
  if (data == nullptr) return rows;
  // The count goes back to zero while the buffer is kept, and the loop below grows it by one entry
  // per shown object through the host's allocator.
  Plugin().setDisplayedObjects(data, data->__displayedObjects, 0);
  int32_t count = 0;
  const cachedObjectRec* entries = Plugin().cachedObjects(&count);
  for (int32_t i = 0; i < count; ++i) {
    const cachedObjectRec& e = entries[i];
    if (!ObjectInClass(e.type, data->actualObjectTypeFilter)) continue;
    if (!NameBeginsWith(e.name, data->actualObjectNameFilter)) continue;
    auto* grown = static_cast<cachedObjectRec*>(Plugin().hostRealloc(
        theInfo, data->__displayedObjects, uint32_t(data->countDisplayedObjects + 1) * uint32_t(sizeof e)));
    // When a grow fails, the displayed objects are dropped and the caller gets no rows, so the
    // list and the array stay the same length.
    if (grown == nullptr) {
      Plugin().setDisplayedObjects(data, nullptr, 0);
      *selectRow = -1;
      return {};
    }
    grown[data->countDisplayedObjects] = e;
    Plugin().setDisplayedObjects(data, grown, data->countDisplayedObjects + 1);
    std::string row(reinterpret_cast<const char*>(e.name + 1), e.name[0]);
    if (e.namecount != 0) row += " (name not unique)";
    // Only a unique, non-empty name equal to the last chosen object name is preselected. Its row
    // is its index in rows, which is also its index in the displayed array.
    if (e.namecount == 0 && PStrCompare(e.name, data->lastObjectName) == 0 && data->lastObjectName[0] != 0)
      *selectRow = int32_t(rows.size());
    rows.push_back(std::move(row));
  }
  return rows;
}

bool wxTwoObjectsSelected(const PluginDataRec* theData, const std::vector<int32_t>& selectedRows,
                          const unsigned char* name) {
  for (int32_t row : selectedRows) {
    if (row < 0 || row >= theData->countDisplayedObjects) continue;
    const cachedObjectRec& e = theData->__displayedObjects[row];
    if (e.namecount != 0 && PStrCompare(e.name, name) == 0) return true;
  }
  return false;
}

int32_t AddSelectedChannelSources(PluginInfoRec* theInfo, const std::vector<int32_t>& selectedRows,
                                  const std::string& channelRowText, int32_t channelnum) {
  int32_t added = 0;
  unsigned char channelPart[256];
  PStrCpy(channelPart, PS(channelRowText.c_str()));
  PStrStrip(channelPart);
  for (int32_t row : selectedRows) {
    // The plug-in data is fetched again for each selected row. The loop ends at the first row that
    // has no data or lies outside the displayed objects, and the sources already added are kept.
    PluginDataRec* data = UsablePluginData(theInfo);
    if (data == nullptr || row < 0 || row >= data->countDisplayedObjects) break;
    const cachedObjectRec object = data->__displayedObjects[row];

    // Built in a wider buffer than a variable name holds, so that a name too long is
    // seen as such rather than cut.
    std::string variable;
    unsigned char cleaned[256];
    PStrCpy(cleaned, object.name);
    CorrectPStringObject(cleaned);
    variable.assign(reinterpret_cast<const char*>(cleaned + 1), cleaned[0]);
    // For example, if cleaning leaves "Cube" and the stripped row text is "Position", a shared
    // name gives "Cube#.Position" and an unshared one gives "Cube.Position".
    if (wxTwoObjectsSelected(data, selectedRows, object.name)) variable += '#';
    variable += '.';
    variable.append(reinterpret_cast<const char*>(channelPart + 1), channelPart[0]);

    if (variable.size() > kMaxVariableName) {
      Plugin().setLastError(data, 35, "variablename longer than 127 chars");
      ShowLastError(theInfo, "Variable Add Error");
      break;
    }
    ChannelRec rec{};
    PStrCpyMax(rec.variablename, PS(variable.c_str()), kMaxVariableName);
    PStrCpyMax(rec.objectname, object.name, sizeof rec.objectname - 1);
    rec.chanID.channelnum = channelnum;
    if (Plugin().addSource(theInfo, rec)) ++added;
  }
  return added;
}
