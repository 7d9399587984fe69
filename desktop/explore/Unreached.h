#pragma once
// What the content's authors know no player can reach, so that the report tells it from a gap,
// and which of it a run reached after all (then the list is wrong).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "explore/Merge.h"

namespace runner::explore {

struct Unreached {
    std::set<int> events, photos;
    std::map<int, std::set<int>> lines;  // chapter -> lines
    std::set<std::string> options;       // "choice\toption", both counted from 1
    std::set<std::string> sights;        // "message 5", "phone 0", "duel dice loss", "vote payout"
    bool empty() const {
        return events.empty() && photos.empty() && lines.empty() && options.empty() && sights.empty();
    }
};

// One item a line: "event 9-10", "chapter 4 line 6", "choice 5 option 2", "photo 3",
// "message 5", "phone 0", "duel dice loss", "vote payout"; numbers
// may be lists and ranges ("30-79, 87"); "#" starts a comment.
bool parseUnreached(const std::string& text, Unreached& out, std::string& error);

// Each listed item some run reached, as a fault with the shortest such run and the check a
// replay of it ends on.
struct ReachedAnyway {
    FoundFault found;
    std::vector<std::string> expectations;
};
std::vector<ReachedAnyway> reachedAnyway(const Unreached& list, const std::vector<RunFindings>& runs);

}  // namespace runner::explore
