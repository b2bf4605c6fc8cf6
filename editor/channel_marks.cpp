#include "editor/channel_marks.h"

#include <sstream>

#include <wx/clntdata.h>
#include <wx/stc/stc.h>

namespace {

// Free for the container; the lexer uses none of the indicators.
constexpr int kChannelIndicator = wxSTC_INDIC_CONTAINER;
// The colour of keyword set 1's style.
const wxColour kChannelColour(0, 70, 0);

// The names, kept with the editor they belong to.
struct MarkedNames : wxClientData {
  std::set<std::string> names;
};

bool IsNotCode(int style) {
  switch (style) {
    case wxSTC_C_COMMENT:
    case wxSTC_C_COMMENTLINE:
    case wxSTC_C_COMMENTDOC:
    case wxSTC_C_COMMENTLINEDOC:
    case wxSTC_C_STRING:
    case wxSTC_C_CHARACTER:
    case wxSTC_C_STRINGEOL:
      return true;
    default:
      return false;
  }
}

}  // namespace

void SetMarkedChannelNames(wxStyledTextCtrl* text, const std::string& names) {
  auto* marked = new MarkedNames;
  std::istringstream words(names);
  for (std::string word; words >> word;) marked->names.insert(word);
  text->SetClientObject(marked);
  MarkActiveChannels(text);
}

void MarkActiveChannels(wxStyledTextCtrl* text) {
  text->IndicatorSetStyle(kChannelIndicator, wxSTC_INDIC_TEXTFORE);
  text->IndicatorSetForeground(kChannelIndicator, kChannelColour);
  text->SetIndicatorCurrent(kChannelIndicator);
  text->IndicatorClearRange(0, text->GetLength());
  auto* marked = dynamic_cast<MarkedNames*>(text->GetClientObject());
  if (marked == nullptr || marked->names.empty()) return;
  const wxCharBuffer raw = text->GetTextRaw();  // positions are the document's bytes
  const std::string bytes(raw.data(), raw.length());
  text->Colourise(0, -1);
  const auto skip = [text](size_t at) { return IsNotCode(text->GetStyleAt(int(at))); };
  for (const auto& [start, end] : ChannelNameRanges(bytes, marked->names, skip))
    text->IndicatorFillRange(int(start), int(end - start));
}
