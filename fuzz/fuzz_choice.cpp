// Feeds arbitrary bytes to the choice reader: a line split into options, each option read with
// and without replay mode, and checks the records it makes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GameControl.h"
#include "Log.h"

namespace {

void CheckRecord(const GameControl::ParsedOption& p) {
    const GameControl::OptionRecord& r = p.record;
    if (r.kind < 0 || r.kind > 4) __builtin_trap();
    if (r.kind == 0 && r.value != 0) __builtin_trap();
    if (strnlen(r.statSpec, sizeof r.statSpec) >= sizeof r.statSpec) __builtin_trap();
    if (strnlen(r.requirement, sizeof r.requirement) >= sizeof r.requirement) __builtin_trap();
    if (std::strlen(r.statSpec) > 63 || std::strlen(r.requirement) > 127) __builtin_trap();
    if (p.label.size() > 255) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::logbuf::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t flags[40] = {};
    for (size_t i = 0; i < 40 && i < size; ++i) flags[i] = data[i] & 1;
    // Script texts come out of XML and never hold a NUL.
    std::string line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find('\0'));

    bool random = false;
    std::vector<std::string> options = GameControl::SplitChoice(line, &random);
    if (options.size() > 4) __builtin_trap();
    if (random != (line.find("R|") != std::string::npos)) __builtin_trap();
    for (const std::string& option : options) {
        if (option.size() > 255) __builtin_trap();
        GameControl::ParsedOption plain = GameControl::ParseOption(option, flags, false);
        GameControl::ParsedOption replay = GameControl::ParseOption(option, flags, true);
        CheckRecord(plain);
        CheckRecord(replay);
        // A replay never charges, and only a gold term in the requirement makes a price.
        if (replay.record.price != 0 || replay.picture == GameControl::Picture::Priced) __builtin_trap();
        bool goldTerm = std::strstr(plain.record.requirement, "ID_0_19_") != nullptr;
        if ((plain.picture == GameControl::Picture::Priced) != goldTerm) __builtin_trap();
        if (!goldTerm && plain.record.price != 0) __builtin_trap();
    }
    engine::logbuf::clear();
    return 0;
}
