/*
 * Takes apart the texts that describe stage actions. ParseStageActions splits a list into target,
 * type and parameter strings; the other functions turn strings of that kind into numbers and name
 * lists. They keep no state and do not log: malformed input shows in the result, through `broken`,
 * `bracketsPaired` or `ok`, which callers have to check.
 */
#include "StageActionParse.h"

#include <cstdlib>
#include <cstring>

#include "ScriptText.h"

namespace {

constexpr size_t kTargetBytes = 31, kTypeBytes = 31, kParameterBytes = 63;
constexpr size_t kCrossFadeItemBytes = 127;
const char kCrossFadeSeparator[] = "/|";

// The number right after `marker` in `text`; false when the marker is missing.
bool NumberAfter(const std::string& text, const char* marker, double& value) {
    size_t at = text.find(marker);
    if (at == std::string::npos) return false;
    value = std::atof(text.c_str() + at + std::strlen(marker));
    return true;
}

}  // namespace

// "M_1[a,b]-T_3-C_x,M_2-T_4-C_y" gives two actions with targets "1[a,b]" and "2", types "3" and
// "4", parameters "x" and "y". A target or type ends at the first "-" and the parameters at the
// first ",", so they cannot contain these.
StageActionList ParseStageActions(const std::string& spec) {
    StageActionList out;
    std::string rest = spec;
    while (!rest.empty()) {
        const std::string whole = rest;
        StageAction action;
        size_t m = rest.find("M_");
        size_t mEnd = m == std::string::npos ? m : rest.find('-', m);
        if (mEnd == std::string::npos) {
            // `broken` gets the text from the start of the failed action on; actions read before
            // it stay in the list.
            out.broken = whole;
            break;
        }
        action.target = CutText(rest.substr(m + 2, mEnd - m - 2), kTargetBytes);
        rest.erase(0, mEnd + 1);

        size_t t = rest.find("T_");
        size_t tEnd = t == std::string::npos ? t : rest.find('-', t);
        if (tEnd == std::string::npos) {
            out.broken = whole;
            break;
        }
        action.type = CutText(rest.substr(t + 2, tEnd - t - 2), kTypeBytes);
        rest.erase(0, tEnd + 1);

        size_t c = rest.find("C_");
        if (c == std::string::npos) {
            out.broken = whole;
            break;
        }
        size_t cEnd = rest.find(',', c);
        action.parameters =
            CutText(rest.substr(c + 2, cEnd == std::string::npos ? std::string::npos : cEnd - c - 2), kParameterBytes);
        rest.erase(0, cEnd == std::string::npos ? rest.size() : cEnd + 1);

        // Leftover text without "M_" still makes this action the last; the next round then puts
        // that text into `broken`.
        action.last = rest.empty() || rest.find("M_") == std::string::npos;
        out.actions.push_back(std::move(action));
    }
    return out;
}

// "2[a,b]" gives kind 2 and names "a,b". With unpaired brackets the kind is set but no names are.
StageTarget ParseStageTarget(const std::string& target) {
    StageTarget out;
    out.kind = std::atoi(target.c_str());
    size_t open = target.find('['), close = target.find(']');
    if ((open == std::string::npos) != (close == std::string::npos) || (open != std::string::npos && close < open)) {
        out.bracketsPaired = false;
        return out;
    }
    if (open != std::string::npos) out.names = target.substr(open + 1, close - open - 1);
    return out;
}

std::vector<std::string> SplitStageNames(const std::string& list, size_t maxBytes) {
    std::vector<std::string> items;
    size_t start = 0;
    // An empty item ends the list: "a,,b" gives only "a".
    while (start < list.size() && list[start] != ',') {
        size_t comma = list.find(',', start);
        items.push_back(CutText(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start), maxBytes));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

// "hero(2)" gives "hero"; a name without "(" comes back whole.
std::string StageBaseName(const std::string& name) { return name.substr(0, name.find('(')); }

StageMove ParseStageMove(const std::string& parameters) {
    StageMove out;
    // "_s5_x10_y-20" gives 5, 10 and -20. The first missing marker ends the reading, so later
    // values keep their defaults.
    out.ok = NumberAfter(parameters, "_s", out.speed) && NumberAfter(parameters, "_x", out.x) &&
             NumberAfter(parameters, "_y", out.y);
    return out;
}

StageShake ParseStageShake(const std::string& parameters) {
    StageShake out;
    size_t t = parameters.find('t');
    size_t r = parameters.find("_r");
    // Searched from "_r" on, as the count follows the distance: "t0.5_r8_t3" gives 0.5 seconds,
    // distance 8, count 3.
    size_t n = r == std::string::npos ? r : parameters.find("_t", r);
    if (t == std::string::npos || r == std::string::npos || n == std::string::npos || t > r) return out;
    out.seconds = std::atof(parameters.c_str() + t + 1);
    out.distance = float(std::atof(parameters.c_str() + r + 2));
    out.count = std::atoi(parameters.c_str() + n + 2);
    out.ok = out.count >= 1;
    return out;
}

StageCrossFade ParseStageCrossFade(const std::string& names) {
    StageCrossFade out;
    size_t sep = names.find(kCrossFadeSeparator);
    if (sep == std::string::npos) return out;
    // The separator alone decides `ok`; either list may be empty.
    out.ok = true;
    out.oldNames = SplitStageNames(names.substr(0, sep), kCrossFadeItemBytes);
    out.newNames = SplitStageNames(names.substr(sep + 2), kCrossFadeItemBytes);
    return out;
}
