/*
 * Rewrites the expression text in place so each line end becomes one CR, blanking ETX, DEL and the
 * LF of a CR-LF or LF-CR pair.
 */
#include "core/control_data/expression_text.h"

#include "records/control_data.h"

bool ValidateExpression(PluginInfoRec* theInfo) {
  ControlDataRec* control = static_cast<ControlDataRec*>(theInfo->theControlData);
  const uint64_t n = control->__expressionsize;
  char* text = GetExpressionPtr(control);
  bool blanked = false;
  char previous = 0;  // as it was before this pass changed it
  for (uint64_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '\n') {
      // Example: in "\n\r" the LF is blanked by looking ahead; in "\r\n" it is blanked through
      // previous.
      const bool pairedWithCR = previous == '\r' || (i + 1 < n && text[i + 1] == '\r');
      text[i] = pairedWithCR ? ' ' : '\r';
      blanked = blanked || pairedWithCR;
    } else if (c == 3 || c == 127) {
      text[i] = ' ';
      blanked = true;
    }
    previous = c;
  }
  text[n] = 0;
  return blanked;
}
