// The Edit menu, find and replace, and the expression text editor.
#pragma once

#include <cstdint>

#include "records/host_records.h"

struct PluginDataRec;
class wxFont;
class wxFindReplaceData;
class wxWindow;

// The find dialog's texts and flags: one for the module, so that they survive the
// dialog and the editor window.
extern wxFindReplaceData s_FindReplaceData;

void translate_kvFontID_to_wxFontID(uint32_t row, wxFont& font);
void executeButtonStatus(PluginInfoRec* permanentInfo);
// Sets the expression status to "changed" (when it is not yet) and shows it.
void MarkExpressionChanged(PluginInfoRec* permanentInfo);
// An edit in `window`: the expression marks the text changed, a name filter stores its
// text and refills its list; any other window is ignored.
void EditorTextEdited(PluginInfoRec* permanentInfo, wxWindow* window);
