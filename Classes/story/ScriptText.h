#pragma once
// The conventions every script reader shares: markers of two or three characters ending in "|",
// marker blocks (marker + value + marker, the value between the marker's first and last
// occurrence), header items (argument + marker), numbers, numbered lists and the written "\n".
// Cutting into fixed-size fields lives in TextField.h.
#include <cstddef>
#include <string>
#include <vector>

#include "ScriptLines.h"

class GameXml;

// At most maxBytes of text, never ending inside a UTF-8 character.
std::string CutText(const std::string& text, size_t maxBytes);
// Bytes of the UTF-8 character whose lead byte is `lead` (1..4).
size_t Utf8CharBytes(unsigned char lead);
// The value between the marker's first and last occurrence, cut to maxBytes; false (and `inner`
// untouched) when the marker does not occur twice.
bool FindBlock(const std::string& text, const char* marker, std::string& inner,
               size_t maxBytes = std::string::npos);
// FindBlock, and the block with both markers is cut out of `text`.
bool TakeBlock(std::string& text, const char* marker, std::string& inner, size_t maxBytes = std::string::npos);
// The argument from the start of `text` up to the marker's first occurrence, cut to maxBytes;
// the argument and the marker are removed from `text`.
bool TakeHeader(std::string& text, const char* marker, std::string& argument, size_t maxBytes);
// The text up to the next "_" of a "_"-separated item, removed with it; a missing "_" is logged,
// clears `field` and leaves `text` whole.
bool TakeField(std::string& text, std::string& field);
// A number as the scripts write it: strtol over the first 31 bytes, 0 without digits, held to int.
int ScriptNumber(const std::string& text);
// Every backslash followed by "n" becomes a line break.
void ReplaceWrittenBreaks(std::string& text);
// Makes `file` the store's current script (purge, then load) and returns the store.
GameXml* LoadScript(const char* file);
// prefix + first, prefix + first + 1, ... from the store's current file, up to the first missing
// or empty value; each value cut to maxBytes.
ScriptLines ReadNumberedList(const char* prefix, size_t maxBytes, int first = 1);
