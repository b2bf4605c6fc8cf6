// The dialog that tells the user a generation failed and the plug-in turned itself off.
#pragma once

struct PluginDataRec;

constexpr int kGenerationErrorDialog = 4715;
constexpr int kGenerationErrorTextControl = 3;
constexpr int kGenerationErrorHiddenControl = 5;

// The dialog's text for the pass's last error: Escape or an expression error.
const char* GenerationErrorText(const PluginDataRec* theData);

// Shows dialog 4715 of "Kelvane.rsc" modally, titled with the plug-in object's
// name. Shows nothing when the file or the dialog cannot be had.
void ShowGenerationError(PluginDataRec* theData);
