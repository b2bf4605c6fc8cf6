// Four-character codes as text, for scene files and the transcript.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// "ALOC" for 0x414C4F43; bytes outside printable ASCII show as '?'.
std::string FourccText(uint32_t code);

// The code of a text of exactly four printable ASCII characters.
std::optional<uint32_t> ParseFourcc(std::string_view text);

}  // namespace host
