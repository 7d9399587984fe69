/*
 * Turns list text into vectors by cutting pieces off the front until the text is used up or an
 * empty piece shows as a leading separator. ParseEventList nests alternatives, candidates and
 * group members, while ParseDateLimits gives a flat list. Both keep the written order, which
 * callers use as precedence.
 */
#include "EventListParse.h"

#include "ScriptText.h"

namespace {

constexpr size_t kCandidateBytes = 31;
constexpr size_t kSectionBytes = 63;

bool Starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The next piece of `rest` up to `sep`, removed with it, cut to maxBytes.
std::string CutPiece(std::string& rest, const std::string& sep, size_t maxBytes) {
    size_t at = rest.find(sep);
    std::string piece = rest.substr(0, at);
    rest = at == std::string::npos ? std::string() : rest.substr(at + sep.size());
    return CutText(piece, maxBytes);
}

}  // namespace

std::vector<std::vector<EventCandidate>> ParseEventList(const std::string& list, bool groups) {
    std::vector<std::vector<EventCandidate>> out;
    std::string rest = list;
    while (!rest.empty() && !Starts(rest, "||")) {
        // The whole alternative is cut to 31 bytes before it is split, so a long one loses
        // candidates at its end, and the last one kept may be cut inside its number.
        std::string alt = CutPiece(rest, "||", kCandidateBytes);
        std::vector<EventCandidate>& candidates = out.emplace_back();
        while (!alt.empty() && alt[0] != ',') {
            const std::string candidate = CutPiece(alt, ",", kCandidateBytes);
            // Both ways below add at least one member, so callers may read members[0] without a
            // check.
            EventCandidate& c = candidates.emplace_back();
            if (!groups || candidate.find(':') == std::string::npos) {
                c.members.push_back(ScriptNumber(candidate));
                continue;
            }
            // "4:7:9" adds 4, 7 and 9; the last turn finds no colon and takes what is left.
            for (std::string group = candidate;;) {
                size_t colon = group.find(':');
                c.members.push_back(ScriptNumber(group.substr(0, colon)));
                if (colon == std::string::npos) break;
                group.erase(0, colon + 1);
            }
        }
    }
    return out;
}

DateLimitList ParseDateLimits(const std::string& list) {
    DateLimitList out;
    std::string rest = list;
    while (!rest.empty() && !Starts(rest, ",")) {
        const std::string entry = CutPiece(rest, ",", kSectionBytes);
        size_t dash = entry.find('-');
        if (dash == std::string::npos) {
            // Entries before the broken one stay in the result, so a caller can still match them.
            out.broken = true;
            out.brokenEntry = entry;
            break;
        }
        // "1224-3" becomes mmdd 1224 and target 3.
        out.entries.push_back(DateLimit{ScriptNumber(entry.substr(0, dash)), ScriptNumber(entry.substr(dash + 1)), entry});
    }
    return out;
}
