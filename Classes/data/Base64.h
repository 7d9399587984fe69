#pragma once
// Standard Base64 (alphabet A-Z a-z 0-9 + /, "=" as fill) for the store's encoded values.
#include <cstddef>
#include <string>
#include <string_view>

namespace base64 {

// Four characters per three bytes; a final group of one or two bytes is zero-filled and
// padded with "=" to four characters.
std::string encode(const void* bytes, size_t length);

// Reads while the characters are in the alphabet and stops at the first "=" or any other
// character, returning what was decoded before it. A trailing group of two or three
// characters gives one or two bytes; a lone trailing character gives nothing.
std::string decode(std::string_view text);

}  // namespace base64
