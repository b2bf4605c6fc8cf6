// The expression text is stored as 8-bit bytes, each the character of its own number
// (ISO 8859-1), as the editor shows them; a scene file holds it as UTF-8. A character
// beyond what a byte holds, written into a scene by hand, keeps its UTF-8 bytes, as
// it always has, so that every stored text comes back through a scene unchanged.
#pragma once

#include <string>

namespace host {

// The stored bytes as the UTF-8 text a person reads (and a scene file holds).
std::string StoredBytesToUtf8(const std::string& bytes);
// A scene file's UTF-8 text as the stored bytes.
std::string Utf8ToStoredBytes(const std::string& utf8);

}  // namespace host
