/*
 * Describes the running game to the explorer as short text lines. On frame 0 ExplorerProbe first
 * writes the catalog, "C" lines for all that the scripts offer; on each call it writes the current
 * state: position in the story, date, flags as hex, the ending if one shows, what the event window
 * shows and the options on screen. The window and the options hold only text, so MessageShown and
 * PhoneLineShown work back from that text to a line number, and the reader matches options against
 * the labels ChoiceCatalogLine listed.
 */
#include "ExplorerProbe.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Director.h"
#include "ConditionParse.h"
#include "EndScene.h"
#include "FileUtils.h"
#include "GameControl.h"
#include "GameData.h"
#include "GameEventWindow.h"
#include "HomeGameControl.h"
#include "HXmlParse.h"
#include "SceneManager.h"
#include "ScriptText.h"

// One line per fact, "KEY value...", so that the explorer reads it without a JSON parse. The
// bot probes every few frames: what goes here must stay a handful of field reads.
namespace {

// Sets both the length of the event bit strings and the highest event in the catalog, so no event
// is listed that the "s" and "f" lines can't report.
constexpr int kEvents = 400;
constexpr int kPhotoFlags = 40;
constexpr int kHighestChapter = 999;

// Four flags a digit, the first flag in the lowest bit: 1,0,0,1,1 gives 1 + 8 = 9, then 1, so
// "91". A short last group is filled with zeros. 400 events make 100 digits, 40 photos make 10.
void Hex(std::string& out, const std::vector<bool>& bits) {
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < bits.size(); i += 4) {
        int v = 0;
        for (size_t b = 0; b < 4 && i + b < bits.size(); ++b)
            if (bits[i + b]) v |= 1 << b;
        out += digits[v];
    }
}

// The format must hold exactly one %ld, and the text it makes must fit in 63 characters, or
// snprintf cuts it off.
void Append(std::string& out, const char* fmt, long a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a);
    out += buf;
}

// Indexed by gameType, both in the catalog and in Sights, so the two spell a duel the same way.
constexpr const char* kDuelKinds[] = {"cups", "hands", "dice"};  // HomeGameControl::Type
constexpr int kDuelWon = 29, kDuelLost = 30;  // the result messages
constexpr int kVotePaid[] = {9, 12};           // windows whose closing pays the prize

// Numbered keys from `first` up to the first missing or empty one.
std::vector<std::string> Numbered(HXmlParse* doc, const char* prefix, int first = 1) {
    std::vector<std::string> texts;
    if (!doc) return texts;
    size_t cursor = 0;
    // Stopping at the first gap keeps position and number in step: texts[k] is key first + k.
    for (int n = first;; ++n) {
        auto text = doc->findNumbered(prefix, n, cursor);
        if (!text || text->empty()) break;
        texts.emplace_back(*text);
    }
    return texts;
}

// Everything there is to reach, read from the scripts once before the first frame.
void Catalog(std::string& out) {
    auto& files = engine::FileUtils::get();
    for (int c = 1; c <= kHighestChapter; ++c) {
        const std::string name = "Chapter" + std::to_string(c) + ".xml";
        // Chapter numbers may have gaps, so a missing file is passed over and the search goes on
        // to the highest number.
        if (!files.exists(name)) continue;
        auto doc = HXmlParse::parserWithFile(name.c_str(), nullptr);
        out += "C chapter " + std::to_string(c) + " " + std::to_string(Numbered(doc.get(), "Text").size()) + "\n";
    }
    if (files.exists("Event.xml")) {
        auto doc = HXmlParse::parserWithFile("Event.xml", nullptr);
        std::vector<std::string> events = Numbered(doc.get(), "Event");
        for (size_t n = 1; n <= events.size() && n <= kEvents; ++n) {
            out += "C event " + std::to_string(n) + "\n";
            // A placeholder gets this line besides its event line, so the numbering stays whole
            // and the reader can still leave it out.
            if (EventIsPlaceholder(events[n - 1])) out += "C placeholder " + std::to_string(n) + "\n";
        }
    }
    if (files.exists("Select.xml")) {
        auto doc = HXmlParse::parserWithFile("Select.xml", nullptr);
        std::vector<std::string> selects = Numbered(doc.get(), "Select");
        for (size_t n = 0; n < selects.size(); ++n) out += ChoiceCatalogLine(static_cast<int>(n + 1), selects[n]);
    }
    if (files.exists("Photo.xml")) {
        auto doc = HXmlParse::parserWithFile("Photo.xml", nullptr);
        // Photos count from 0, like the flags in the record, and end at the first name that is
        // missing or empty.
        for (int n = 0; n < kPhotoFlags && doc; ++n) {
            auto name = doc->find("P201_" + std::to_string(n));
            if (!name || name->empty()) break;
            out += "C photo " + std::to_string(n) + " " + std::string(*name) + "\n";
        }
    }
    if (files.exists("Message.xml")) {
        auto doc = HXmlParse::parserWithFile("Message.xml", nullptr);
        const size_t count = Numbered(doc.get(), "Message").size();
        for (size_t n = 1; n <= count; ++n) out += "C sight message " + std::to_string(n) + "\n";
    }
    if (files.exists("Phone.xml")) {
        auto doc = HXmlParse::parserWithFile("Phone.xml", nullptr);
        // Phone lines count from 0 where messages count from 1: three of them are listed as phone
        // 0, 1 and 2.
        const size_t count = Numbered(doc.get(), "Phone", 0).size();
        for (size_t n = 0; n < count; ++n) out += "C sight phone " + std::to_string(n) + "\n";
    }
    for (int type = 0; type < 3; ++type) {
        for (int won : {1, 0}) {
            const std::string item = std::string(kDuelKinds[type]) + (won ? " win" : " loss");
            out += "C sight duel " + item + "\n";
            // Ties the sight to the checks that prove it in a replay: for type 2 lost, "duel dice
            // loss" goes with duel.gameType 2 and duel.result 0.
            out += "C check duel " + item + "\texpect duel.gameType " + std::to_string(type) + "\texpect duel.result " +
                   std::to_string(won) + "\n";
        }
    }
    out += "C sight vote payout\n";
    out += "C resume Message_YES.png\n";  // the title's question about the quick save: go on
    out += "C reroute -100 -2\nC reroute -101 -2\n";  // a duel or the vote goes on at home
    for (int id : {-10, -11, -12}) out += "C ending " + std::to_string(id) + " " + EndScene::TitleFor(id) + "\n";
}

// What the event window shows now: the message, phone line, duel result or vote payout.
void Sights(std::string& out, GameData& data) {
    GameEventWindow* window = GameEventWindow::Existing();
    // A window that exists may still be idle or hidden; it counts as showing something only with a
    // mode, pages and a visible frame.
    if (!window || window->mode == 0 || window->pages.empty() || !window->frameSprite ||
        !window->frameSprite->isVisible())
        return;
    if (window->mode == 1) {
        const int m = MessageShown(window->messages, window->pages);
        if (m < 1) return;
        Append(out, "x message %ld\n", m);
        HomeGameControl* duel = HomeGameControl::Existing();
        // A result message gives a second fact, the duel's kind and outcome, after its own message
        // line. The range check on gameType guards the index into kDuelKinds.
        if ((m == kDuelWon || m == kDuelLost) && duel && duel->scene && duel->gameType >= 0 && duel->gameType < 3)
            out += std::string("x duel ") + kDuelKinds[duel->gameType] + (data.miniGameResult == 1 ? " win\n" : " loss\n");
    } else if (window->mode == 4) {
        const int n = PhoneLineShown(window->phoneLines, window->pages, 0);
        if (n >= 0) Append(out, "x phone %ld\n", n);
    } else if (window->mode == 5) {
        for (int paid : kVotePaid)
            if (window->voteNumber == paid) out += "x vote payout\n";
    }
}

}  // namespace

// Returns the first line, counted from 1, that contains every page; the order of the pages isn't
// checked. With lines "abc" and "abd ef", the pages "abd" and "ef" give 2.
int MessageShown(const std::vector<std::string>& lines, const std::vector<std::string>& pages) {
    if (pages.empty()) return -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        bool all = true;
        for (const std::string& page : pages)
            if (page.empty() || lines[i].find(page) == std::string::npos) all = false;
        if (all) return static_cast<int>(i + 1);
    }
    return -1;
}

// Cuts each line at its markers and looks for the pieces in the shown text, one after the other.
// Several lines may fit, so the one with the most literal bytes wins: for "Hi Ann, see you" the
// line "Hi N|" matches 3 bytes and "Hi N|, see you" 12.
int PhoneLineShown(const std::vector<std::string>& lines, const std::vector<std::string>& pages, int first) {
    std::string shown;
    // The comma after each page means that a piece can run across a page break only where the line
    // itself has a comma.
    for (const std::string& page : pages) shown += page + ",";
    int best = -1;
    size_t bestBytes = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        const size_t a = line.find("+|"), b = line.rfind("+|");
        // Drops everything from the first "+|" to the last, markers included. With a single marker
        // the line stays as it is.
        if (a != std::string::npos && b != a) line.erase(a, b + 2 - a);
        // Literal pieces between the name and place markers ("N|", "N1|", "N2|", "P|").
        std::vector<std::string> pieces;
        size_t from = 0;
        for (size_t at = 0; at < line.size(); ++at) {
            size_t skip = 0;
            if (line.compare(at, 3, "N1|") == 0 || line.compare(at, 3, "N2|") == 0) skip = 3;
            else if (line.compare(at, 2, "N|") == 0 || line.compare(at, 2, "P|") == 0) skip = 2;
            if (!skip) continue;
            pieces.push_back(line.substr(from, at - from));
            from = at + skip;
            // The loop's ++at then lands on the first character after the marker. "Hi N1|, at P|!"
            // splits into "Hi ", ", at " and "!".
            at = from - 1;
        }
        pieces.push_back(line.substr(from));
        size_t cursor = 0, bytes = 0;
        bool all = true;
        for (const std::string& piece : pieces) {
            // A marker at the start or end of a line, or two in a row, leaves an empty piece,
            // which has nothing to match.
            if (piece.empty()) continue;
            const size_t at = shown.find(piece, cursor);
            if (at == std::string::npos) {
                all = false;
                break;
            }
            // The next search starts behind this piece, which keeps the pieces in order and stops
            // them from overlapping.
            cursor = at + piece.size();
            bytes += piece.size();
        }
        // A tie keeps the earlier line, and a line made only of markers, with 0 bytes, is never
        // chosen.
        if (all && bytes > bestBytes) best = static_cast<int>(i) + first, bestBytes = bytes;
    }
    return best;
}

// Looks at what follows the first "[|": one block of any of the three kinds makes it a real event.
// `block` is only there to receive FindBlock's text.
bool EventIsPlaceholder(const std::string& line) {
    const size_t mark = line.find("[|");
    if (mark == std::string::npos) return false;  // the game logs such a line: a fault, not a placeholder
    const std::string action = line.substr(mark + 2);
    std::string block;
    for (const char* marker : {"^|", "*|", "-|"})
        if (FindBlock(action, marker, block)) return false;
    return true;
}

// Options are separated by tabs, and the different labels one option can show by "\x1f".
std::string ChoiceCatalogLine(int n, const std::string& select) {
    std::string out = "C choice " + std::to_string(n);
    for (const std::string& option : GameControl::SplitChoice(select, nullptr)) {
        // The flags its condition reads, as a new game has them and the other way round: an
        // option with a condition shows one text or the other.
        struct Flags {
            int32_t v[40] = {};
        };
        std::vector<Flags> flagSets(1);
        const OptionCondition c = ParseOptionCondition(option);
        // Only a condition on a flag the array can hold gets a second set; the column check keeps
        // the write below inside v.
        if (c.written && c.row == 101 && c.column >= 0 && c.column < 40) {
            flagSets.emplace_back();
            // The first set is all zeros, so a condition on 0 needs 1 here to show its other side;
            // a condition on 2 needs 2.
            flagSets[1].v[c.column] = c.value == 0 ? 1 : c.value;
        }
        std::vector<std::string> faces;
        for (const auto& flags : flagSets) {
            for (bool replay : {false, true}) {
                std::string label = GameControl::ParseOption(option, flags.v, replay).label;
                // Each flag set is tried with and without replay, which gives up to four labels;
                // equal ones are listed once.
                if (std::find(faces.begin(), faces.end(), label) == faces.end()) faces.push_back(label);
            }
        }
        out += "\t";
        for (size_t i = 0; i < faces.size(); ++i) out += (i ? "\x1f" : "") + faces[i];
    }
    return out + "\n";
}

std::string ExplorerProbe() {
    GameData* data = GameData::ExistingGameData();
    if (!data || !data->record()) return "";
    std::string out;
    out.reserve(512);
    // The catalog goes ahead of the first state lines, and only on frame 0, because it parses the
    // script files.
    if (engine::Director::get().frameCount() == 0) Catalog(out);

    Data_Base& r = *data->record();
    Append(out, "c %ld\n", r.chapter);
    Append(out, "l %ld\n", r.textLine);
    char date[96];
    std::snprintf(date, sizeof date, "d %d %d %d %d %d\n", r.year, r.month, r.day, r.weekday, r.timeSlot);
    out += date;
    Append(out, "g %ld\n", static_cast<long>(r.property[0][19]));

    std::vector<bool> seen(kEvents), done(kEvents), photos(kPhotoFlags);
    for (int id = 1; id <= kEvents; ++id) {
        // Event ids start at 1 and bits at 0, so event 1 is the lowest bit of the first digit.
        // Photos below need no such shift.
        seen[id - 1] = *r.eventSeenFlag(id) != 0;
        done[id - 1] = r.eventPair(id)->done != 0;
    }
    for (int n = 0; n < kPhotoFlags; ++n) photos[n] = r.photoFlags[n] != 0;
    out += "s ";
    Hex(out, seen);
    out += "\nf ";
    Hex(out, done);
    out += "\np ";
    Hex(out, photos);
    out += "\n";

    SceneManager* scenes = SceneManager::ExistingSceneManager();
    // The ending is reported only while an EndScene is the current layer; the cast gives null for
    // any other layer.
    if (scenes && dynamic_cast<EndScene*>(scenes->currentLayer)) Append(out, "e %ld\n", data->endingId);

    Sights(out, *data);

    if (GameControl* control = GameControl::Existing()) {
        // The options showing; which choice they are is for the reader to match in the catalog.
        std::string options;
        long shown = 0;
        for (int k = 0; k < 4; ++k) {
            engine::MenuItemSprite* item = control->optionItems[k];
            if (item && item->isVisible() && control->optionLabels[k]) {
                options += "\t" + control->optionLabels[k]->string();
                ++shown;
            }
        }
        // The count goes before the labels, which is why they are gathered apart: two options give
        // "o 2", a tab, the first label, a tab, the second. With none showing there is no line.
        if (shown) Append(out, "o %ld", shown), out += options + "\n";
    }
    return out;
}
