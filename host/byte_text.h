// Bytes as text for scene files: base64 (with padding) and hexadecimal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/channel_format.h"

namespace host {

std::string EncodeBase64(const Bytes& bytes);
// Strict: the standard alphabet, padded to a multiple of four, no white space.
std::optional<Bytes> DecodeBase64(std::string_view text);

std::string EncodeHex(const Bytes& bytes);
// An even number of hexadecimal digits, either case.
std::optional<Bytes> DecodeHex(std::string_view text);

}  // namespace host
