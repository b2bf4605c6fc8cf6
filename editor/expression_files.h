// Expression files: the editor's text as plain 8-bit bytes with CR LF line ends,
// reached through the host's file references and streams. Window-free.
#pragma once

#include <cstdint>
#include <string>

#include "records/ei_api.h"

struct PluginInfoRec;

// The file's modification time in seconds; 0 when it cannot be examined.
int32_t GetFileTime(EI_FileRef ref);

// The full path of a reference; empty when the host cannot tell.
std::string FilePathOf(EI_FileRef ref);

// Writes the bytes as they are. A file that cannot be opened is left as it was.
// False with *error set when the bytes did not reach the file.
bool WriteFileBytes(EI_FileRef ref, const std::string& bytes, std::string* error);

// Writes text with every line end as CR LF into the file. A file that cannot be
// opened is left as it was. False with *error set when the text did not reach the file.
bool WriteExpressionFile(PluginInfoRec* theInfo, EI_FileRef ref, const std::string& text, std::string* error);

// Reads the whole file as it is; a zero byte ends the text. False (and *text
// untouched) when the file cannot be opened or read, with *error set, or empty when
// there was no memory for the text.
bool ReadExpressionFile(PluginInfoRec* theInfo, EI_FileRef ref, std::string* text, std::string* error);

// The text with every line end (CR, LF, CR LF, LF CR) written as CR LF.
std::string WithPCLineBreaks(const std::string& text);

// The text with every line end written as the editor's own CR, so that a text that
// went out to a file with CR LF comes back as it left.
std::string WithEditorLineBreaks(const std::string& text);
