#pragma once
// The conventions every script reader shares: markers of two or three characters ending in "|",
// header items (argument + marker), bracketed items (marker + value + marker, the value between
// the marker's first and last occurrence), numbered lists, and the written "\n".
#include <cstddef>
#include <string>
#include <vector>

// The value between the first and the last occurrence of `marker`; false when the marker is
// absent or occurs only once. The value is cut to maxBytes.
bool BracketedValue(const std::string& text, const char* marker, std::string& value, size_t maxBytes);
// The same, and the whole stretch from the first occurrence through the end of the last one is
// removed from `text`.
bool TakeBracketed(std::string& text, const char* marker, std::string& value, size_t maxBytes);
// The argument from the start of `text` up to the marker's first occurrence, removed with it.
bool TakeHeader(std::string& text, const char* marker, std::string& argument, size_t maxBytes);
// The text cut to maxBytes without splitting a UTF-8 character.
std::string CutText(const std::string& text, size_t maxBytes);
// Every backslash followed by "n" becomes a line break.
void ReplaceWrittenBreaks(std::string& text);
// A script load of `file` and its numbered list prefix + first, prefix + first + 1, ... up to the
// first missing or empty value, each cut to maxBytes.
std::vector<std::string> ReadNumberedList(const char* file, const char* prefix, size_t maxBytes = 511,
                                          int first = 1);
// Bytes of the UTF-8 character whose lead byte is `lead` beyond the first (0..3).
int Utf8TrailBytes(unsigned char lead);
