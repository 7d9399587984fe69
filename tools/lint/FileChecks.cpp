// The checks of each script and data file, and the references between them.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "Checks.h"
#include "ConditionParse.h"
#include "DialogueLineParse.h"
#include "GameControl.h"
#include "ScriptText.h"
#include "WindowPageParse.h"

namespace lint {

namespace {

// Checks the story scripts and data tables one by one and reports broken references, overlong
// text, unpaired markers and list entries that can never be read. GatherTables must run first,
// because it counts the lists and notes the window files that the other checks compare numbers
// with. CheckChapters comes next: it records which chapters start each event and lead to each
// choice, and CheckSelect and CheckEvents need that record to test line targets. Without it their
// loops over chapters run zero times and report nothing. Where a text has a byte limit, the check
// parses the cut text, so a marker beyond the cut does not count.
constexpr size_t kLineBytes = 511;
constexpr size_t kNameBytes = 63;
// kPhoneBytes limits the texts of Vote.xml as well as the calls of Phone.xml, so a change to it
// affects CheckVote too.
constexpr size_t kMessageBytes = 767, kPhoneBytes = 2047;

// The Site holds the addresses of the reporter and of the file's name, so it must not outlive
// either of them. The line is 0 when the file has no such key.
Site At(Context& cx, const ScriptFile& f, const std::string& key) {
    return Site{&cx.reporter, &f.name, f.LineOf(key), key};
}

// "<prefix><n>.xml" -> n, or -1.
int FileNumber(const std::string& name, const char* prefix) {
    const size_t p = std::strlen(prefix);
    // The size test demands at least one character between prefix and extension, so "Chapter.xml"
    // gives -1. It also comes first so that the subtraction in the last comparison cannot wrap
    // around on a short name.
    if (name.size() <= p + 4 || name.compare(0, p, prefix) != 0 || name.compare(name.size() - 4, 4, ".xml") != 0)
        return -1;
    // For "Chapter12.xml" the prefix has 7 characters and the name 13, so 13 - 7 - 4 = 2
    // characters are taken: "12".
    const std::string digits = name.substr(p, name.size() - p - 4);
    // Six digits at most keep the number well inside the range of int, where atoi is defined.
    // Leading zeros are accepted, so "Chapter007.xml" and "Chapter7.xml" both give 7.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6) return -1;
    return std::atoi(digits.c_str());
}

// Keys of a numbered list that the game never reaches, because an earlier number is missing.
void CheckGap(Context& cx, const ScriptFile& f, const char* prefix, int first, size_t read) {
    for (int n : f.NumbersOf(prefix)) {
        // `read` is the count of entries the list yielded. With first 1 and read 3, numbers 1 to 3
        // are skipped and a 5 is reported as lying beyond entry 3. Testing n < first beforehand
        // keeps the difference from being negative when it becomes a size_t.
        if (n < first || size_t(n - first) < read) continue;
        const std::string key = prefix + std::to_string(n);
        if (!f.Find(key)) continue;  // an empty element is the end itself
        At(cx, f, key).Warn("list-gap", "never read: the list ends before it, at " + std::string(prefix) +
                                            std::to_string(first + int(read) - 1));
    }
}

// Splits a list and cuts each piece to maxBytes. An empty piece ends the list instead of being
// skipped: "3,5,,7" with "," yields "3" and "5", and the 7 is not looked at. A separator at the
// very end adds no piece.
std::vector<std::string> Pieces(std::string rest, const char* sep, size_t maxBytes) {
    std::vector<std::string> pieces;
    const size_t n = std::strlen(sep);
    while (!rest.empty() && rest.compare(0, n, sep) != 0) {
        size_t at = rest.find(sep);
        pieces.push_back(CutText(rest.substr(0, at), maxBytes));
        rest = at == std::string::npos ? std::string() : rest.substr(at + n);
    }
    return pieces;
}

// Tells the caller whether there is a value to check, and on the way compares the length as
// written with the length kept, so that a shortened item is reported even if what remains is a
// valid name.
bool Header(const DialogueHeaderItem& item, const char* marker, const Site& site) {
    if (item.present) CheckCutBytes(item.writtenBytes, item.value.size(), (std::string("the ") + marker + " item").c_str(), site);
    return item.present;
}

// A marker written once is a fault (the game logs it and shows the marker).
bool Bracketed(const DialogueBracketedItem& item, const char* marker, const Site& site) {
    // The fault is tested apart from `present`, so it is reported even when the item has no value.
    // In that case the caller gets false and skips its own check of the value.
    if (!item.fault.empty()) site.Error("unpaired-marker", std::string("标识符不成对 ") + marker);
    if (!item.present) return false;
    CheckCutBytes(item.writtenBytes, item.value.size(), (std::string("the ") + marker + " value").c_str(), site);
    if (item.writtenMoreThanTwice)
        site.Warn("marker-count", std::string(marker) + " is written more than twice: the value runs from the first to the last");
    return true;
}

// Expects a line already cut to kLineBytes. Besides checking the items it writes to cx.tables: the
// chapter is noted under each event and choice the line names, and that is what CheckEvents and
// CheckSelect later walk through.
void CheckLine(Context& cx, int chapter, size_t lineCount, const std::string& line, const Site& site) {
    const DialogueLine d = ParseDialogueLine(line);
    if (Header(d.placeTip, "PT|", site) && !cx.content.HasPicture("PlaceTip" + d.placeTip.value + ".png"))
        site.Error("missing-picture", "place tip \"PlaceTip" + d.placeTip.value + ".png\" is not in the resources");
    if (Header(d.background, "#|", site)) CheckBackground(d.background.value, cx, site);
    if (Header(d.roles, "@|", site)) CheckRoles(d.roles.value, cx, site);
    if (Header(d.music, "$|", site)) CheckMusic(d.music.value, cx, site);
    if (Header(d.sound, "%|", site)) CheckSound(d.sound.value, cx, site);
    if (Header(d.font, "~|", site)) CheckFontSpec(d.font.value, site);
    // The marker-first case is tested before the item itself, so such a line gets this one error
    // and CheckStatSpec is not run on it. The stage action below follows the same pattern.
    if (d.statFirst)
        site.Error("marker-first", "\">|\" with no stat spec before it: the game logs the line and shows the marker");
    else if (Header(d.stat, ">|", site))
        CheckStatSpec(d.stat.value, site);
    if (d.actionFirst)
        site.Error("marker-first", "\"?|\" with no stage action before it: the game logs the line and shows the marker");
    else if (Header(d.action, "?|", site))
        CheckActionSpec(d.action.value, cx, site);

    if (Bracketed(d.event, "+|", site)) {
        const int n = std::atoi(d.event.value.c_str());
        CheckEventNumber(n, cx, site, "event");
        // The number is noted even if CheckEventNumber objects to it. That does no harm, since
        // CheckEvents looks up only the numbers that Event.xml really lists.
        cx.tables.eventChapters[n].insert(chapter);
    }
    if (Bracketed(d.gotoLine, "^|", site)) {
        const int n = std::atoi(d.gotoLine.value.c_str());
        // Lines count from 1, so in a chapter of 40 lines the targets 1 to 40 pass and 41 is
        // reported. A value with no leading number becomes 0 through atoi and is reported too.
        if (n < 1 || size_t(n) > lineCount)
            site.Error("missing-line", "goto line " + std::to_string(n) + ": the chapter has " +
                                           std::to_string(lineCount) + " lines (it starts again)");
    }
    if (Bracketed(d.jump, "*|", site)) CheckJump(std::atoi(d.jump.value.c_str()), cx, site, "jump");
    if (Bracketed(d.choice, "!|", site)) {
        const int n = std::atoi(d.choice.value.c_str());
        if (n < 1 || size_t(n) > cx.tables.choices)
            site.Error("missing-choice", "choice " + std::to_string(n) + " is not in Select.xml: the story stops here");
        cx.tables.choiceChapters[n].insert(chapter);
    }
    if (Bracketed(d.date, "T|", site)) CheckCalendarDate(d.date.value, site);
    // Called for its reports on pairing, length and marker count alone. The speaker's name refers
    // to nothing else, so the result is not needed.
    Bracketed(d.speaker, "'|", site);
}

}  // namespace

void GatherTables(Context& cx) {
    Tables& t = cx.tables;
    for (const auto& [name, f] : cx.content.Scripts()) {
        const int chapter = FileNumber(name, "Chapter");
        if (chapter >= 0) t.chapterLines[chapter] = f.Numbered("Text").size();
        const int window = FileNumber(name, "EventWindow");
        // Windows are kept as a set of numbers rather than a count, because each one is a file of
        // its own and the numbers may have holes.
        if (window >= 0) t.windows.insert(window);
    }
    if (const ScriptFile* f = cx.content.Script("Event.xml")) t.events = f->Numbered("Event").size();
    if (const ScriptFile* f = cx.content.Script("Select.xml")) t.choices = f->Numbered("Select").size();
    if (const ScriptFile* f = cx.content.Script("Message.xml")) t.messages = f->Numbered("Message").size();
    // Calls are numbered from 0, unlike the other lists here. The last valid number is therefore
    // phoneLines - 1, and comparisons must use >= where the other tables use >.
    if (const ScriptFile* f = cx.content.Script("Phone.xml")) t.phoneLines = f->Numbered("Phone", 0).size();
    if (const ScriptFile* f = cx.content.Script("Vote.xml")) t.votes = f->Numbered("Vote").size();
}

namespace {

void CheckChapter(Context& cx, int chapter, const ScriptFile& f) {
    const std::string& name = f.name;
    const std::vector<std::string_view> lines = f.Numbered("Text");
    // An absent Text1 and an empty one both give an empty list. LineOf then gives 0 or the line of
    // the empty element. The early return means one error for the whole file, without a gap
    // warning for each later text.
    if (lines.empty()) {
        cx.reporter.Add(name, f.LineOf("Text1"), true, "no-lines", "剧本不存在: the chapter has no Text1");
        return;
    }
    // These keys stand outside the numbered lines and have the shorter name limit. They are
    // optional, so a missing one is passed over in silence.
    for (const char* key : {"Scene", "Role", "Music", "Sound"}) {
        auto v = f.Find(key);
        if (!v) continue;
        const std::string value(*v);
        CheckCut(value, kNameBytes, key, At(cx, f, key));
        if (std::strcmp(key, "Scene") == 0) CheckBackground(CutText(value, kNameBytes), cx, At(cx, f, key));
        if (std::strcmp(key, "Role") == 0) CheckRoles(CutText(value, kNameBytes), cx, At(cx, f, key));
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string key = "Text" + std::to_string(i + 1);
        const Site site = At(cx, f, key);
        const std::string whole(lines[i]);
        // The length check needs the whole text, so it must come before the cut. After CutText
        // there would be nothing left to report.
        CheckCut(whole, kLineBytes, "the line", site);
        CheckLine(cx, chapter, lines.size(), CutText(whole, kLineBytes), site);
    }
    CheckGap(cx, f, "Text", 1, lines.size());
}

}  // namespace

void CheckChapters(Context& cx) {
    std::vector<std::pair<int, const ScriptFile*>> chapters;
    for (const auto& [name, f] : cx.content.Scripts()) {
        const int chapter = FileNumber(name, "Chapter");
        // Files that could not be parsed are left out, since they have no lines to check. The
        // stored pointers lead into the map inside cx.content, which must stay unchanged until the
        // workers are done.
        if (chapter >= 0 && f.doc) chapters.emplace_back(chapter, &f);
    }
    // The chapters are most of the lines. Each worker reports into its own reporter and notes
    // into its own tables; a file is read by one worker only.
    const unsigned threads = std::clamp<unsigned>(cx.threads, 1u, unsigned(std::max<size_t>(1, chapters.size())));
    struct Worker {
        Reporter reporter;
        Tables tables;
    };
    // Sized once before any thread starts. Each thread keeps a reference to its element, and
    // growing the vector later would leave those references dangling.
    std::vector<Worker> workers(threads);
    std::atomic<size_t> next{0};
    auto work = [&](Worker& w) {
        // The worker's context starts from cx.tables because CheckLine needs the counts from
        // GatherTables. The notes it gathers are handed over to the Worker when its loop ends.
        Context local{cx.content, w.reporter, cx.tables, 1};
        // fetch_add gives each index to exactly one worker, so a long chapter holds up only the
        // worker that has it while the others go on. A worker stops at the first index past the
        // end.
        for (size_t i; (i = next.fetch_add(1)) < chapters.size();)
            CheckChapter(local, chapters[i].first, *chapters[i].second);
        w.tables = std::move(local.tables);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work, std::ref(workers[t]));
    // The calling thread serves as worker 0, so with one thread no other is started.
    work(workers[0]);
    // All threads must be joined before the merge below, which reads their reporters and tables
    // without a lock.
    for (std::thread& t : pool) t.join();
    for (Worker& w : workers) {
        cx.reporter.Merge(w.reporter);
        // The sets are united, not replaced. If one worker noted event 7 for chapter 2 and another
        // for chapter 5, the result is {2, 5}. Only the two maps that CheckLine fills are brought
        // back.
        for (const auto& [n, from] : w.tables.eventChapters) cx.tables.eventChapters[n].insert(from.begin(), from.end());
        for (const auto& [n, from] : w.tables.choiceChapters) cx.tables.choiceChapters[n].insert(from.begin(), from.end());
    }
}

void CheckSelect(Context& cx) {
    const ScriptFile* f = cx.content.Script("Select.xml");
    if (!f || !f->doc) return;
    const std::vector<std::string_view> choices = f->Numbered("Select");
    static const int32_t kNoFlags[40] = {};
    for (size_t i = 0; i < choices.size(); ++i) {
        const int n = int(i) + 1;
        const Site site = At(cx, *f, "Select" + std::to_string(n));
        std::string line(choices[i]);
        CheckCut(line, 511, "the choice", site);
        line = CutText(line, 511);
        bool random = false;
        std::vector<std::string> options = GameControl::SplitChoice(line, &random);
        size_t written = 1;
        // Counting starts at 1 because n separators divide n + 1 options: "A:|B:|C" gives 3.
        // Stepping by 2 moves past the separator just found. The total is compared with what
        // SplitChoice really returned.
        for (size_t at = line.find(":|"); at != std::string::npos; at = line.find(":|", at + 2)) ++written;
        if (written > options.size())
            site.Warn("choice", std::to_string(written) + " options: only the first " + std::to_string(options.size()) + " are shown");
        for (const std::string& option : options) {
            CheckCut(option, 255, "an option", site);
            // Both sides of a "C|" condition, as the game would pick one of them.
            std::vector<std::string> sides{option};
            const OptionCondition c = ParseOptionCondition(option);
            if (c.written) {
                // A condition that names no flag leaves `sides` as the whole option, so the option
                // is still parsed and checked once, with the condition text in it.
                if (c.row <= 100) {
                    site.Error("choice", "option condition \"" + c.condition + "\" is not a flag (row > 100): it is ignored and its markers show");
                } else {
                    // Row 101 has 40 columns, 0 to 39, so column 40 is the first one reported. The
                    // column is not range-checked for higher rows.
                    if (c.row == 101 && (c.column < 0 || c.column >= 40))
                        site.Error("choice", "事件标示错误: option condition \"" + c.condition + "\" names flag " + std::to_string(c.column));
                    sides = {c.otherwise, c.ifHolds};
                }
            }
            for (const std::string& side : sides) {
                if (side.find("[|") == 0)
                    site.Error("marker-first", "\"[|\" with no requirement before it: the game logs the option");
                GameControl::ParsedOption p = GameControl::ParseOption(side, kNoFlags, false);
                if (p.record.requirement[0]) CheckCondition(p.record.requirement, site);
                if (p.record.statSpec[0]) CheckStatSpec(p.record.statSpec, site);
                switch (p.record.kind) {
                    case 1:
                        for (int chapter : cx.tables.choiceChapters[n]) {
                            const size_t count = cx.tables.chapterLines[chapter];
                            if (p.record.value < 1 || size_t(p.record.value) > count)
                                site.Error("missing-line", "option goes to line " + std::to_string(p.record.value) +
                                                               " but Chapter" + std::to_string(chapter) + ".xml has " +
                                                               std::to_string(count) + " lines");
                        }
                        break;
                    case 2: CheckJump(p.record.value, cx, site, "option jump"); break;
                    case 3:
                        if (p.record.value < 1 || size_t(p.record.value) > choices.size())
                            site.Error("missing-choice", "option leads to choice " + std::to_string(p.record.value) +
                                                             ", which is not in Select.xml");
                        break;
                    case 4: CheckEventNumber(p.record.value, cx, site, "option event"); break;
                    default: break;
                }
                if (p.label.empty()) site.Warn("choice", "an option has no text");
            }
        }
    }
    CheckGap(cx, *f, "Select", 1, choices.size());
}

void CheckEvents(Context& cx) {
    const ScriptFile* f = cx.content.Script("Event.xml");
    if (!f || !f->doc) return;
    const std::vector<std::string_view> events = f->Numbered("Event");
    for (size_t i = 0; i < events.size(); ++i) {
        const int n = int(i) + 1;
        const Site site = At(cx, *f, "Event" + std::to_string(n));
        if (n > 400) site.Error("event-range", "events past 400 have no state: it never runs");
        std::string line(events[i]);
        CheckCut(line, kLineBytes, "the event", site);
        line = CutText(line, kLineBytes);
        // An entry is condition, "[|", action. The search runs on the cut line, so a marker beyond
        // kLineBytes counts as missing.
        const size_t mark = line.find("[|");
        if (mark == std::string::npos) {
            site.Error("event", "事件无意义: no \"[|\" between the condition and the action");
            continue;
        }
        // With the marker at position 0 the event has no condition, which is allowed, so there is
        // nothing to check.
        if (mark > 0) CheckCondition(CutText(line.substr(0, mark), 127), site);
        std::string action = line.substr(mark + 2), block;
        for (const char* marker : {"-|", "^|", "*|"})
            if (!FindBlock(action, marker, block) && action.find(marker) != std::string::npos)
                site.Error("unpaired-marker", std::string("标识符不成对 ") + marker);
        // The block is either a window number or message?window. "12?3" means message 12 and
        // window 3, while "3" is window 3 with no message.
        if (FindBlock(action, "-|", block)) {
            const size_t q = block.find('?');
            const int window = ScriptNumber(q == std::string::npos ? block : block.substr(q + 1));
            if (!cx.tables.windows.count(window))
                site.Error("missing-window", "window \"EventWindow" + std::to_string(window) + ".xml\" is not in the resources");
            if (q != std::string::npos) {
                const int message = ScriptNumber(block.substr(0, q));
                if (message < 1 || size_t(message) > cx.tables.messages)
                    site.Error("missing-message", "message " + std::to_string(message) + " is not in Message.xml");
            }
        }
        if (FindBlock(action, "^|", block)) {
            const int target = ScriptNumber(block);
            // As with the options of a choice, the target line is tested in each chapter that
            // starts this event, using the notes from CheckChapters.
            for (int chapter : cx.tables.eventChapters[n]) {
                const size_t count = cx.tables.chapterLines[chapter];
                if (target < 1 || size_t(target) > count)
                    site.Error("missing-line", "goes to line " + std::to_string(target) + " but Chapter" +
                                                   std::to_string(chapter) + ".xml, which starts it, has " +
                                                   std::to_string(count) + " lines");
            }
        }
        if (FindBlock(action, "*|", block)) CheckJump(ScriptNumber(block), cx, site, "event jump");
    }
    CheckGap(cx, *f, "Event", 1, events.size());
}

void CheckButtons(Context& cx) {
    const ScriptFile* f = cx.content.Script("Button.xml");
    if (!f || !f->doc) return;
    const std::vector<std::string_view> buttons = f->Numbered("Button");
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Site site = At(cx, *f, "Button" + std::to_string(i + 1));
        std::string entry = CutText(std::string(buttons[i]), 511), number, list;
        if (!FindBlock(entry, "CB", number, 31)) {
            site.Error("button", "no \"CB\" item: the button never starts an event");
            continue;
        }
        // A button whose number is 0 is inactive, so its event lists are not checked.
        if (std::atoi(number.c_str()) == 0) continue;
        // "DE" is looked at only when there is no "NE". `list` then holds whichever was found, and
        // only that one is checked.
        if (FindBlock(entry, "NE", list, 255) || FindBlock(entry, "DE", list, 255)) CheckEventList(list, cx, site, true);
        else site.Warn("button", "an active button with no \"NE\" or \"DE\" event list does nothing");
    }
    CheckGap(cx, *f, "Button", 1, buttons.size());
}

void CheckWindows(Context& cx) {
    for (const auto& [name, f] : cx.content.Scripts()) {
        if (FileNumber(name, "EventWindow") < 0 || !f.doc) continue;
        const std::vector<std::string_view> pages = f.Numbered("Text");
        // No return here, unlike in CheckChapter: the route is still checked, and CheckGap with a
        // count of 0 warns of every later text that has content.
        if (pages.empty())
            cx.reporter.Add(name, f.LineOf("Text1"), true, "no-lines", "the window has no Text1: it never opens");
        // The window leads to that chapter when it closes; -1 just closes it, and without the
        // key the game goes to chapter 0, which no file holds.
        const auto chapter = f.Find("Chapter");
        const int code = chapter ? ScriptNumber(std::string(*chapter)) : 0;
        if (!chapter)
            cx.reporter.Add(name, 0, true, "missing-chapter", "no \"Chapter\" key: closing the window opens chapter 0");
        else if (code != -1)
            CheckJump(code, cx, At(cx, f, "Chapter"), "window route");
        for (size_t i = 0; i < pages.size(); ++i)
            CheckPage(CutText(std::string(pages[i]), kLineBytes), cx, At(cx, f, "Text" + std::to_string(i + 1)));
        CheckGap(cx, f, "Text", 1, pages.size());
    }
}

namespace {

// A window text's routing blocks and pages (messages, vote windows).
void CheckWindowText(std::string line, bool vote, Context& cx, const Site& site) {
    std::string block;
    // Pairing is tested while the line is still whole, before TakeBlock works on it. "^|" is a
    // routing marker in vote windows only, so messages skip it.
    for (const char* marker : {"*|", "+|", "^|"}) {
        if (!vote && std::strcmp(marker, "^|") == 0) continue;
        if (!FindBlock(line, marker, block) && line.find(marker) != std::string::npos)
            site.Error("unpaired-marker", std::string("标识符不成对 ") + marker);
    }
    // TakeBlock has to stand first in the condition because it fills `block`. A route of -1 leads
    // nowhere, as with the window files, and is not checked as a jump.
    if (TakeBlock(line, "*|", block) && ScriptNumber(block) != -1) CheckJump(ScriptNumber(block), cx, site, "route");
    if (TakeBlock(line, "+|", block)) CheckEventNumber(ScriptNumber(block), cx, site, "event");
    if (vote && TakeBlock(line, "^|", block)) {
        const int n = ScriptNumber(block);
        if (n < 1 || size_t(n) > cx.tables.votes)
            site.Error("missing-vote", "vote window " + std::to_string(n) + " is not in Vote.xml");
    }
    const std::vector<WindowPiece> pages = SplitWindowPages(line);
    if (pages.empty()) site.Error("no-page", "no page to show: the window never opens");
    for (const WindowPiece& page : pages) {
        CheckCutBytes(page.writtenBytes, page.text.size(), "a page", site);
        CheckPage(page.text, cx, site);
    }
}

}  // namespace

void CheckMessages(Context& cx) {
    if (const ScriptFile* f = cx.content.Script("Message.xml"); f && f->doc) {
        const std::vector<std::string_view> messages = f->Numbered("Message");
        for (size_t i = 0; i < messages.size(); ++i) {
            const Site site = At(cx, *f, "Message" + std::to_string(i + 1));
            std::string line(messages[i]);
            CheckCut(line, kMessageBytes, "the message", site);
            line = CutText(line, kMessageBytes);
            // The condition is optional. With "[|" at position 5, the first 5 bytes are checked as
            // a condition and 7 bytes are erased. Without the marker the whole line is window
            // text.
            const size_t mark = line.find("[|");
            if (mark != std::string::npos) {
                if (mark > 0) CheckCondition(CutText(line.substr(0, mark), 127), site);
                line.erase(0, mark + 2);
            }
            CheckWindowText(line, false, cx, site);
        }
        CheckGap(cx, *f, "Message", 1, messages.size());
    }
    if (const ScriptFile* f = cx.content.Script("MessageControl.xml"); f && f->doc) {
        // Every element of this file is taken as a comma-separated list of message numbers,
        // whatever its key.
        for (const auto& [key, text] : f->doc->values()) {
            const Site site = At(cx, *f, std::string(key));
            for (const std::string& number : Pieces(std::string(text), ",", 31)) {
                const int n = ScriptNumber(number);
                if (n < 1 || size_t(n) > cx.tables.messages)
                    site.Error("missing-message", "message " + std::to_string(n) + " is not in Message.xml");
            }
        }
    }
}

void CheckPhone(Context& cx) {
    if (const ScriptFile* f = cx.content.Script("Phone.xml"); f && f->doc) {
        const std::vector<std::string_view> calls = f->Numbered("Phone", 0);
        for (size_t i = 0; i < calls.size(); ++i) {
            const Site site = At(cx, *f, "Phone" + std::to_string(i));
            std::string call(calls[i]);
            CheckCut(call, kPhoneBytes, "the call", site);
            call = CutText(call, kPhoneBytes);
            std::string block;
            if (!FindBlock(call, "+|", block) && call.find("+|") != std::string::npos)
                site.Error("unpaired-marker", "标识符不成对 +|");
            TakeBlock(call, "+|", block);
            const std::vector<WindowPiece> pages = SplitWindowPages(call);
            if (pages.empty()) site.Error("no-page", "no page to show: the call never opens");
            for (const WindowPiece& page : pages) {
                CheckCutBytes(page.writtenBytes, page.text.size(), "a page", site);
                CheckPage(page.text, cx, site);
            }
        }
        CheckGap(cx, *f, "Phone", 0, calls.size());
    }
    const ScriptFile* f = cx.content.Script("PhoneControl.xml");
    if (!f || !f->doc) return;
    auto needLines = [&](const std::string& section, const Site& site, const char* what) {
        for (const std::string& number : Pieces(section, ":", 63)) {
            const int n = ScriptNumber(number);
            // 0 is accepted without a lookup. Any other number must be below the count because
            // calls start at 0: with 20 calls, 19 passes and 20 is reported.
            if (n != 0 && (n < 0 || size_t(n) >= cx.tables.phoneLines))
                site.Error("missing-phone", std::string(what) + " " + std::to_string(n) + " is not in Phone.xml");
        }
    };
    for (const auto& [key, value] : f->doc->values()) {
        const Site site = At(cx, *f, std::string(key));
        std::string rest(value);
        // This key holds date limits and has none of the sections below, so it must be handled
        // before the search for "F|" would report it as an entry that never calls.
        if (key == "DateLimit") {
            CheckDateLimits(rest, cx.tables.phoneLines, true, "phone line", site);
            continue;
        }
        // A marker closes its section: the text before it goes to `out` and is removed from `rest`
        // together with the marker. "3:4F|12E|5S|" gives calls "3:4", events "12" and reminders
        // "5". The calls must follow that order. A missing marker leaves `rest` untouched for the
        // next one.
        auto section = [&](const char* marker, std::string& out) {
            size_t at = rest.find(marker);
            if (at == std::string::npos) return false;
            out = CutText(rest.substr(0, at), 63);
            rest.erase(0, at + 2);
            return true;
        };
        std::string calls, events, reminders;
        if (!section("F|", calls)) {
            site.Warn("phone", "no \"F|\" section: the entry never calls");
            continue;
        }
        // Inside the first section only the part before "L|" is a list of call lines, so "7:8L|2"
        // is reduced to "7:8".
        const size_t early = calls.find("L|");
        if (early != std::string::npos) calls.erase(early);
        needLines(calls, site, "call line");
        if (section("E|", events)) CheckEventList(events, cx, site, false);
        if (section("S|", reminders)) needLines(reminders, site, "reminder line");
    }
}

void CheckVote(Context& cx) {
    const ScriptFile* f = cx.content.Script("Vote.xml");
    if (!f || !f->doc) return;
    if (auto limit = f->Find("VoteLimit"))
        CheckDateLimits(std::string(*limit), cx.tables.votes, false, "vote window", At(cx, *f, "VoteLimit"));
    const size_t types = f->Numbered("Type1_").size();
    const std::vector<std::string_view> votes = f->Numbered("Vote");
    for (size_t i = 0; i < votes.size(); ++i) {
        const Site site = At(cx, *f, "Vote" + std::to_string(i + 1));
        std::string line(votes[i]);
        CheckCut(line, kPhoneBytes, "the vote text", site);
        line = CutText(line, kPhoneBytes);
        // Walks through the pairs of "T|". In "T|2T|" the opening is at 0 and the closing at 3, so
        // the inner text is the single character "2".
        for (size_t at = line.find("T|"); at != std::string::npos; at = line.find("T|", at + 2)) {
            const size_t end = line.find("T|", at + 2);
            if (end == std::string::npos) break;
            const std::string inner = line.substr(at + 2, end - at - 2);
            if (inner != "?" && (std::atoi(inner.c_str()) < 1 || (types == 0)))
                site.Error("vote", "theme item \"T|" + inner + "T|\" is not T|kT| or T|?T|");
            // Moves on to the closing marker, so that the loop's next search starts behind it.
            // Otherwise the closing marker would be taken as the opening of another pair.
            at = end;
        }
        CheckWindowText(line, true, cx, site);
    }
    CheckGap(cx, *f, "Vote", 1, votes.size());
}

void CheckTeach(Context& cx) {
    const ScriptFile* f = cx.content.Script("Teach.xml");
    if (!f || !f->doc) return;
    const std::vector<std::string_view> lines = f->Numbered("Teach");
    // The check goes on after this error, so that CheckGap can still point out tutorial lines
    // stranded behind the missing first one.
    if (lines.empty()) cx.reporter.Add(f->name, 0, true, "no-lines", "no Teach1: the tutorial shows nothing");
    for (size_t i = 0; i < lines.size(); ++i)
        CheckPage(CutText(std::string(lines[i]), kLineBytes), cx, At(cx, *f, "Teach" + std::to_string(i + 1)));
    CheckGap(cx, *f, "Teach", 1, lines.size());
}

void CheckAlbum(Context& cx) {
    if (const ScriptFile* f = cx.content.Script("Photo.xml"); f && f->doc) {
        for (const auto& [key, value] : f->doc->values()) {
            // Only keys that begin with "P20" name a photo. Their values come without the
            // extension, which is added before the lookup.
            if (key.compare(0, 3, "P20") != 0) continue;
            const std::string file = std::string(value) + ".png";
            if (!cx.content.HasPicture(file))
                At(cx, *f, std::string(key)).Error("missing-picture", "photo \"" + file + "\" is not in the resources");
        }
    }
    const ScriptFile* f = cx.content.Script("GodChapter.xml");
    if (!f || !f->doc) return;
    // Declared outside the loop because CheckGap needs the number at which the list ended.
    int k = 1;
    for (;; ++k) {
        const std::string key = "GodChapter" + std::to_string(k);
        auto v = f->Find(key);
        if (!v) break;
        const Site site = At(cx, *f, key);
        const std::string entry(*v);
        // An entry is a title, a comma and a chapter number: "Intro,12" has its comma at 5 and
        // leads to chapter 12. The first comma decides, so a title cannot contain one.
        const size_t comma = entry.find(',');
        if (comma == std::string::npos) {
            site.Error("god-chapter", "no \",\" between the title and the chapter: the list ends here");
            break;
        }
        CheckCut(entry.substr(0, comma), 63, "the title", site);
        if (k > 100) site.Error("god-chapter", "the chapter select lists at most 100 chapters");
        CheckJump(std::atoi(entry.c_str() + comma + 1), cx, site, "chapter");
    }
    CheckGap(cx, *f, "GodChapter", 1, size_t(k));  // entry k ended the list and is reported
}

void CheckData(Context& cx) {
    const ScriptFile* f = cx.content.Script("Data.xml");
    if (!f || !f->doc) return;
    // One row per numbered list: its key prefix, its first number, and whether the values are
    // event numbers or names.
    struct Series {
        const char* prefix;
        int first;
        bool events;
    };
    for (const Series& s : {Series{"Name", 0, false}, Series{"BN", 0, false}, Series{"LN", 0, false},
                            Series{"PhoneLimit", 1, true}, Series{"AppointmentLimit", 1, true}}) {
        const std::vector<std::string_view> values = f->Numbered(s.prefix, s.first);
        for (size_t i = 0; i < values.size(); ++i) {
            const std::string key = s.prefix + std::to_string(s.first + int(i));
            const Site site = At(cx, *f, key);
            // The index counts from 0 whatever the list's first number is, so Name0 to Name8 and
            // PhoneLimit1 to PhoneLimit9 fit, and Name9 or PhoneLimit10 is reported.
            if (i >= 9) site.Error("data", "at most 9 entries: the table overflows");
            if (s.events) {
                const int n = ScriptNumber(std::string(values[i]));
                // 0 stands for no event in these lists, so only other numbers are looked up.
                if (n != 0) CheckEventNumber(n, cx, site, "event");
            } else {
                CheckCut(std::string(values[i]), 31, "the name", site);
            }
        }
        CheckGap(cx, *f, s.prefix, s.first, values.size());
    }
    for (int r = 1;; ++r) {
        const std::vector<std::string_view> row = f->Numbered("Place" + std::to_string(r) + "_");
        // The rows end at the first one without an entry 1. Rows after such a hole are not looked
        // at.
        if (row.empty()) break;
        for (size_t i = 0; i < row.size(); ++i) {
            const std::string key = "Place" + std::to_string(r) + "_" + std::to_string(i + 1);
            const Site site = At(cx, *f, key);
            // Rows count from 1 here but `i` counts from 0, hence the two kinds of comparison.
            // Place9_30 is the last place that fits, while Place3_31 and Place10_1 are both
            // reported.
            if (r > 9 || i >= 30) site.Error("data", "places go up to 9 rows of 30: the table overflows");
            CheckCut(std::string(row[i]), 31, "the place name", site);
        }
    }
}

}  // namespace lint
