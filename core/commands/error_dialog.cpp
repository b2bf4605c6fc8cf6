/*
 * Shows the user why a generation stopped. GenerationErrorText picks the text by whether the last
 * error is the interruption error, and ShowGenerationError opens "Kelvane.rsc", runs the dialog
 * modally and closes the file on every path after it opened.
 */
#include "core/commands/error_dialog.h"

#include "core/host_link/host_exports.h"
#include "core/control_data/plugin_data.h"
#include "core/host_link/resource_file.h"
#include "core/strings/pstrings.h"
#include "engine/error_ids.h"

// theData must not be null. The text for a user interruption is chosen only when the stored ID
// equals the Interrupted error number; any other ID, including 0, gives the expression-error text.
const char* GenerationErrorText(const PluginDataRec* theData) {
  return theData->lastCalculatorError.ID == errorNumber(ErrorId::Interrupted) ? "Kelvane disabled by user"
                                                 : "error in expression. Kelvane turned off";
}

// The dialog is destroyed before the resource file it came from is closed. A control that cannot
// be found is skipped, and the dialog is still shown.
void ShowGenerationError(PluginDataRec* theData) {
  EI_ResourceFile file = OpenResourceFile("Kelvane.rsc");
  if (file == nullptr) return;
  EI_Dialog dialog = EI_MakeDialog(file, kGenerationErrorDialog);
  if (dialog != nullptr) {
    // The dialog's extra data is set to the instance's permanent record copy.
    EI_SetDialogExtraData(dialog, theData->permanentInfo);
    EI_SetDialogTitle(dialog, CS(theData->thisPluginName));
    if (EI_Control text = EI_FindControlByID(dialog, kGenerationErrorTextControl)) {
      EI_SetEditTextString(text, GenerationErrorText(theData));
    }
    if (EI_Control hidden = EI_FindControlByID(dialog, kGenerationErrorHiddenControl)) {
      EI_SetControlVisible(hidden, 0);
    }
    EI_ExecuteDialog(dialog);
    EI_DestroyDialog(dialog);
  }
  EI_CloseResourceFile(file);
}
