// Decodes arbitrary text and checks that encoding the result decodes back to it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string bytes = base64::decode(text);
    if (bytes.size() > size / 4 * 3 + 2) __builtin_trap();

    std::string encoded = base64::encode(bytes.data(), bytes.size());
    if (encoded.size() != (bytes.size() + 2) / 3 * 4) __builtin_trap();
    if (base64::decode(encoded) != bytes) __builtin_trap();

    // The input's bytes as data must survive the round trip too.
    std::string again = base64::encode(data, size);
    if (base64::decode(again) != std::string(text)) __builtin_trap();
    return 0;
}
