// One round of the command-line fuzz target: the input's bytes, cut at each NUL, are
// the words after "kvhost". Whatever they are, kvhost must answer with an exit status
// and never read or write past a word. The round can change no file: a plug-in path
// that names nothing follows the words (the last one given counts), so no command
// gets to run or save, and no display is named, so no window opens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The words of an input, as the round passes them.
std::vector<std::string> CommandLineWords(const uint8_t* data, size_t size);

// Runs kvhost on the words; returns its exit status.
int FuzzCommandLineOnce(const uint8_t* data, size_t size);
