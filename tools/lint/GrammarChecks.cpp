// The checks of each grammar. Dialogue lines, stage actions, font specs, conditions, event lists,
// date limits and window pages are taken apart by the game's own parsers; stat specs and sound
// items are walked the way the game walks them (the same cuts, separators and markers, with the
// game's own helpers), so lint finds what the game would log or quietly skip.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Checks.h"
#include "ConditionParse.h"
#include "DialogueLineParse.h"
#include "EventListParse.h"
#include "StageActionParse.h"
#include "WindowPageParse.h"
#include "GameDialogue.h"
#include "ScriptText.h"

namespace lint {

namespace {

// The most bytes of each kind of item that survive the cut. An item of exactly this length still
// fits, and one byte more is reported by CheckCutBytes.
constexpr size_t kConditionBytes = 127;
constexpr size_t kStatItemBytes = 31;
constexpr size_t kRoleItemBytes = 31;
constexpr size_t kSoundItemBytes = 31;
// The message in CheckEventNumber spells this bound out as 1..400, so a change here needs the same
// change there.
constexpr int kEventSlots = 400;
// Shared opening of the messages for conditions and stat items whose fields do not come apart or
// point outside their table.
constexpr const char* kFieldFault = "事件标示错误";

// label_a_b_value: false when a "_" is missing (the game logs each missing one).
bool SplitFields(std::string item, int& a, int& b, std::string& value) {
    // The fields are taken off the front one after another and what is left becomes the value:
    // "label_3_5_10" gives a = 3, b = 5 and value "10". A missing separator makes that number 0
    // and clears ok, but the walk still goes on to the end, so a caller must look at the result
    // before it uses the numbers.
    std::string label, field;
    bool ok = true;
    if (!TakeField(item, label)) ok = false;
    a = TakeField(item, field) ? ScriptNumber(field) : (ok = false, 0);
    b = TakeField(item, field) ? ScriptNumber(field) : (ok = false, 0);
    value = item;
    return ok;
}

// "(x_y)" after a picture name.
void CheckPosition(const std::string& name, const Site& site) {
    // A name without "(" has no position and passes. The search for "_" starts at the bracket, so
    // one inside the name itself does not count: "a_b(10_20)" passes, while "a_b(10)" is warned
    // about. What stands on either side of the "_" is not checked.
    size_t open = name.find('(');
    if (open == std::string::npos) return;
    size_t close = name.find(')', open);
    size_t sep = name.find('_', open);
    if (close == std::string::npos || sep == std::string::npos || sep > close)
        site.Warn("picture-position", "position of \"" + name + "\" is not written (x_y)");
}

// Takes the finished file name; the callers add the "Scene" or "Role" prefix and the ".png" ending
// themselves.
void NeedPicture(const std::string& file, const Context& cx, const Site& site) {
    if (!cx.content.HasPicture(file)) site.Error("missing-picture", "picture \"" + file + "\" is not in the resources");
}

// name["-" digit]["?" digit] -> the ".ogg" file the game plays.
std::string SoundFile(const std::string& spec, const char* prefix) {
    // Both suffixes are dropped, so "Theme-2?1" with the prefix "Music" becomes "MusicTheme.ogg".
    // A "-" counts only in front of the "?": in "Theme?1-2" the name already ends at the "?".
    size_t q = spec.find('?');
    std::string name = spec.substr(0, q);
    size_t dash = spec.find('-');
    if (dash != std::string::npos && (q == std::string::npos || dash < q)) name = spec.substr(0, dash);
    return std::string(prefix) + name + ".ogg";
}

}  // namespace

// Returns whether bytes were lost. The sizes come in as plain numbers because some parsers hand
// over text that is already cut together with the length it was written with.
bool CheckCutBytes(size_t written, size_t kept, const char* what, const Site& site) {
    if (written <= kept) return false;
    site.Warn("too-long", std::string(what) + " is " + std::to_string(written) + " bytes; only " +
                              std::to_string(kept) + " are kept");
    return true;
}

// For text that is still whole: its own size is the written length.
bool CheckCut(const std::string& value, size_t max, const char* what, const Site& site) {
    return CheckCutBytes(value.size(), max, what, site);
}

// Works from the outside in: the alternatives, then the terms of each one. The text that the
// splitter gave up on is reported last at each level, so a fault in an early term does not hide a
// lost tail.
void CheckCondition(const std::string& text, const Site& site) {
    const ConditionSplit split = SplitCondition(text);
    for (const ConditionAlternative& alt : split.alternatives) {
        // The length measured is that of the alternative as written, because the terms below come
        // from the splitter and no longer show it.
        CheckCutBytes(alt.writtenBytes, kConditionBytes, "a condition's alternative", site);
        for (const std::string& written : alt.terms) {
            const ConditionTerm term = ParseConditionTerm(written);
            if (!term.complete) {
                site.Error("condition", std::string(kFieldFault) + ": term \"" + written +
                                            "\" is not label_category_index_value");
                // Without all of its fields the term has no dependable category or value, so the
                // checks below would only add follow-on faults.
                continue;
            }
            char* end = nullptr;
            // strtod leaves end at the start when it finds no number at all. A number followed by
            // other text, such as "12abc", moves end and therefore passes.
            std::strtod(term.valueText.c_str(), &end);
            if (term.valueText.empty() || end == term.valueText.c_str())
                site.Warn("condition", "term \"" + written + "\" has no number as its value (reads as 0)");
            // A term that names nothing gets only this fault; its date is looked at only when the
            // term can hold.
            if (!ConditionTermNamesValue(term)) {
                site.Error("condition", "term \"" + written + "\" names nothing: it never holds");
            } else if (term.category == 18) {
                // The value packs a date as decimal digits: 160315 gives y = 16, m = 3, d = 15.
                // With no year, 315 gives y = 0, m = 3, d = 15, and year 16 stands in for the
                // check. That is a leap year, so 229 passes as 29 February.
                const int t = std::atoi(term.valueText.c_str());
                const int y = t / 10000, m = (t / 100) % 100, d = t % 100;
                GameDialogue calendar;
                if (!calendar.ToDate(y != 0 ? y : 16, m, d))
                    site.Error("condition", "term \"" + written + "\" compares with a date that does not exist");
            }
        }
        if (!alt.unread.empty())
            site.Warn("condition", "an empty term ends the alternative: \"" + alt.unread + "\" is never read");
    }
    // A rest of just "||" is let pass, since no text is lost behind it. Anything longer holds
    // alternatives that are not read.
    if (!split.unread.empty() && split.unread != "||")
        site.Warn("condition", "an empty alternative ends the condition: \"" + split.unread + "\" is never read");
}

// Each item is cut first and taken apart afterwards, so the checks see what is left after the cut.
// An overlong item can therefore give two faults: one for its length, and one for the fields that
// the cut damaged.
void CheckStatSpec(const std::string& spec, const Site& site) {
    std::string rest = spec;
    // The walk stops at the first empty item, which shows as a comma at the front of the rest. In
    // "a_1_2_3,,b_1_1_1" the first item is checked and ",b_1_1_1" is left over for the warning
    // after the loop. A single comma at the very end leaves nothing and is not reported.
    while (!rest.empty() && rest[0] != ',') {
        size_t comma = rest.find(',');
        std::string whole = rest.substr(0, comma);
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        CheckCut(whole, kStatItemBytes, "a stat item", site);
        std::string item = CutText(whole, kStatItemBytes);
        int row = 0, column = 0;
        std::string value;
        if (!SplitFields(item, row, column, value)) {
            site.Error("stat", std::string(kFieldFault) + ": stat item \"" + item + "\" is not label_row_column_value");
            // The row and column may be zeros put in for missing fields here, so they must not
            // reach the range checks.
            continue;
        }
        // These two rows hold flags and have their own column range, 0 to 39. They must be tested
        // before the table bounds, which would refuse them as rows past 19.
        if (row == 101 || row == 201) {
            if (column < 0 || column >= 40)
                site.Error("stat", std::string(kFieldFault) + ": flag " + std::to_string(column) + " of \"" + item +
                                       "\" is outside 0..39");
        } else if (row < 0 || row >= 20 || column < 0 || column >= 20) {
            // Only rows from 102 up are a mere warning. A negative row, a row from 20 to 100, or a
            // column outside 0..19 in a table row is an error.
            if (row >= 102) site.Warn("stat", "stat item \"" + item + "\" changes nothing (row " + std::to_string(row) + ")");
            else site.Error("stat", std::string(kFieldFault) + ": stat item \"" + item + "\" is off the stat table");
        }
    }
    if (!rest.empty()) site.Warn("stat", "an empty stat item ends the list: \"" + rest + "\" is never applied");
}

// An empty name asks for no background, so there is no picture to look for.
void CheckBackground(const std::string& name, const Context& cx, const Site& site) {
    if (name.empty()) return;
    CheckPosition(name, site);
    NeedPicture("Scene" + StageBaseName(name) + ".png", cx, site);
}

void CheckRoles(const std::string& names, const Context& cx, const Site& site) {
    // Cut to the field, as the stage reads them; an item too long to keep whole is named.
    for (const std::string& whole : SplitStageNames(names, std::string::npos)) {
        // The picture is looked up under the cut name, so a name that loses bytes can be reported
        // twice: as too long and as a missing picture.
        CheckCut(whole, kRoleItemBytes, "a character's name", site);
        const std::string item = CutText(whole, kRoleItemBytes);
        CheckPosition(item, site);
        NeedPicture("Role" + StageBaseName(item) + ".png", cx, site);
    }
}

// Every action passes through the same gates in order: paired brackets, a known type, a type that
// fits the target, then names and parameters. A failed gate drops the rest of that action only,
// and the next action is still checked. The text that could not be split into an action is
// reported after the loop.
void CheckActionSpec(const std::string& spec, const Context& cx, const Site& site) {
    const StageActionList list = ParseStageActions(spec);
    for (const StageAction& action : list.actions) {
        const StageTarget target = ParseStageTarget(action.target);
        if (!target.bracketsPaired) {
            site.Error("action", "找不到ID标识符: target \"" + action.target + "\"");
            continue;
        }
        const int kind = target.kind;
        // atoi gives 0 for text that is not a number, so such a type fails the range test below
        // along with real numbers outside it.
        const int ty = std::atoi(action.type.c_str());
        if (ty < 1 || ty > 6) {
            site.Error("action", "stage action type \"" + action.type + "\" is not 1..6: it does nothing");
            continue;
        }
        const bool pictureKind = kind == 2 || kind == 3;
        // Types 2 to 4 need a target of kind 2 or 3, and type 1 takes kind 4 as well. Types 5 and
        // 6 accept any kind here.
        if ((ty >= 2 && ty <= 4 && !pictureKind) || (ty == 1 && !pictureKind && kind != 4)) {
            site.Error("action", "stage action target " + std::to_string(kind) + " cannot take type " + action.type);
            continue;
        }
        // Only kinds 2 and 3 go on to look for pictures, so "Role" stands for kind 3 wherever the
        // prefix is used.
        const char* prefix = kind == 2 ? "Scene" : "Role";
        // Empty names are skipped, so a cross-fade may have nothing on its old or its new side
        // without a fault.
        auto need = [&](const std::string& name) {
            if (!name.empty()) NeedPicture(prefix + StageBaseName(name) + ".png", cx, site);
        };
        // A cross-fade holds two sets of names around its "/|", so it is split before any name is
        // looked up; looking up the whole text would ask for a picture that cannot exist.
        if (ty == 4) {
            const StageCrossFade fade = ParseStageCrossFade(target.names);
            if (!fade.ok) {
                site.Error("action", "找不到切换标识符: cross-fade \"" + target.names + "\" has no \"/|\"");
                continue;
            }
            for (const std::string& name : fade.oldNames) need(name);
            for (const std::string& name : fade.newNames) need(name);
        } else if (ty <= 3 && pictureKind) {
            // Types 1 to 3 on a picture target need one name. A type 1 action on kind 4 never gets
            // here, because it has no picture to name.
            if (target.names.empty()) site.Error("action", "stage action \"" + action.target + "\" names no picture");
            else need(target.names);
        }
        // Only types 1 and 5 have their parameters checked. The two tests stand outside the
        // branches above because they apply whatever the target kind is.
        if (ty == 1 && !ParseStageMove(action.parameters).ok)
            site.Error("action", "move \"" + action.parameters + "\" needs _s, _x and _y: it does nothing");
        if (ty == 5 && !ParseStageShake(action.parameters).ok)
            site.Error("action", "shake \"" + action.parameters + "\" is not t<seconds>_r<distance>_t<count>: it does nothing");
    }
    if (!list.broken.empty())
        site.Error("action", "stage action \"" + list.broken + "\" is not M_target-T_type-C_parameters: it is skipped");
}

// Empty music is accepted. A leading "-" would leave no name in front of the suffix, so it is
// reported before SoundFile builds a file name from nothing.
void CheckMusic(const std::string& spec, const Context& cx, const Site& site) {
    if (spec.empty()) return;
    if (spec[0] == '-') {
        site.Error("music", "music \"" + spec + "\" starts with \"-\": the game logs it and plays nothing");
        return;
    }
    const std::string file = SoundFile(spec, "Music");
    if (!cx.content.HasFile(file)) site.Error("missing-sound", "music \"" + file + "\" is not in the resources");
}

// Walks the list like CheckStatSpec, up to the first empty item, but each item is cut without a
// "too-long" warning. A cut name shows up only when the file it leads to is missing.
void CheckSound(const std::string& spec, const Context& cx, const Site& site) {
    std::string rest = spec;
    while (!rest.empty() && rest[0] != ',') {
        size_t comma = rest.find(',');
        std::string item = rest.substr(0, std::min(comma, kSoundItemBytes));
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        // The item cannot be empty here, because the loop condition has already ruled out an empty
        // rest and a leading comma.
        if (item[0] == '-') {
            site.Error("sound", "sound \"" + spec + "\" has an item starting with \"-\": the game logs it and plays nothing");
            // One such item ends the whole check, so the sounds after it are not looked up.
            return;
        }
        const std::string file = SoundFile(item, "Sound");
        if (!cx.content.HasFile(file)) site.Error("missing-sound", "sound \"" + file + "\" is not in the resources");
    }
    if (!rest.empty()) site.Warn("sound", "an empty sound item ends the list: \"" + rest + "\" is never played");
}

void CheckFontSpec(const std::string& spec, const Site& site) {
    // A size or colour that is not written at all is no fault; only one that is written but cannot
    // be used is reported.
    const DialogueFont font = ParseDialogueFont(spec);
    if (font.sizeWritten && font.size <= 0) site.Error("font", "font size in \"" + spec + "\" is not S_<size>_");
    if (font.colourWritten && !font.colourRead)
        site.Error("font", "colour in \"" + spec + "\" is not C_(r_g_b): the text shows white");
}

void CheckCalendarDate(const std::string& value, const Site& site) {
    const int v = std::atoi(value.c_str());
    // The date is packed as in CheckCondition: 160229 gives y = 16, m = 2, d = 29, and 229 gives y
    // = 0 with the same month and day.
    const int y = v / 10000, m = (v / 100) % 100, d = v % 100;
    GameDialogue calendar;
    // Without a year the date is in this year or the next: a leap year lets 29 February pass.
    if (!calendar.ToDate(y != 0 ? y : 16, m, d))
        site.Error("date", "输入的日期格式不正确: date \"" + value + "\" does not exist");
}

// Each entry has two independent checks, its date and its target, so one entry can give two
// errors. The caller says how many targets there are and whether they are numbered from zero;
// "what" is the word for a target in the message.
void CheckDateLimits(const std::string& list, size_t targets, bool fromZero, const char* what, const Site& site) {
    const DateLimitList limits = ParseDateLimits(list);
    for (const DateLimit& limit : limits.entries) {
        GameDialogue calendar;
        // Entries carry no year: 1231 splits into month 12 and day 31. The leap year 16 keeps 229
        // valid.
        if (!calendar.ToDate(16, limit.mmdd / 100, limit.mmdd % 100))
            site.Error("date-limit", "entry \"" + limit.written + "\" names a date that does not exist");
        const int n = limit.target;
        // With three targets the valid numbers are 0 to 2 when counting from zero, and 1 to 3
        // otherwise. The sign is tested before the cast, because a negative number turned into
        // size_t would become a huge one.
        const bool exists = fromZero ? (n >= 0 && size_t(n) < targets) : (n >= 1 && size_t(n) <= targets);
        if (!exists) site.Error("date-limit", "entry \"" + limit.written + "\" names " + what + " " + std::to_string(n) + " that does not exist");
    }
    // The game stops reading the list there.
    if (limits.broken) site.Error("date-limit", "日期限定格式不正确: entry \"" + limits.brokenEntry + "\" has no \"-\"");
}

// A number outside the slots is reported once and not looked up as well. Inside them it must also
// not exceed the number of events in the tables.
void CheckEventNumber(int n, const Context& cx, const Site& site, const char* what) {
    if (n < 1 || n > kEventSlots) {
        site.Error("event-range", std::string(what) + " " + std::to_string(n) + " is outside 1..400: it never runs");
        return;
    }
    if (size_t(n) > cx.tables.events)
        site.Error("missing-event", std::string("事件无意义: ") + what + " " + std::to_string(n) + " is not in Event.xml");
}

void CheckJump(int code, const Context& cx, const Site& site, const char* what) {
    // These negative codes are the accepted routes and need no chapter file. Zero and all other
    // negative numbers fall into the error below, so a new route code has to be added here.
    if (code == -2 || code == -3 || code == -4 || code == -10 || code == -11 || code == -12) return;
    if (code <= 0) {
        site.Error("jump", std::string(what) + " " + std::to_string(code) + " is neither a chapter nor a route code");
        return;
    }
    // A positive code is a chapter number: 3 needs "Chapter3.xml". The lookup relies on cx.tables
    // being filled before this check runs.
    if (!cx.tables.chapterLines.count(code))
        site.Error("missing-chapter", std::string(what) + " " + std::to_string(code) + ": \"Chapter" +
                                          std::to_string(code) + ".xml\" is not in the resources");
}

void CheckEventList(const std::string& list, const Context& cx, const Site& site, bool groups) {
    // Every member of every candidate is checked, not only the ones that would be picked, so a bad
    // number cannot hide behind a choice. "groups" goes to the parser unchanged and decides how
    // the list is read.
    for (const std::vector<EventCandidate>& candidates : ParseEventList(list, groups))
        for (const EventCandidate& candidate : candidates)
            for (int n : candidate.members) CheckEventNumber(n, cx, site, "event");
}

// The parser returns its texts already cut together with the lengths they had when written.
// Comparing the two finds lost bytes without repeating the field sizes here.
void CheckPage(const std::string& page, const Context& cx, const Site& site) {
    const WindowPage p = ParseWindowPage(page);
    if (p.soundWritten) CheckSound(p.sound, cx, site);
    // With an unpaired marker the speaker is not a name but part of the shown text, so its length
    // is not judged as a name.
    if (p.speakerUnpaired) site.Error("unpaired-marker", "标识符不成对 '|: the speaker is shown as text");
    else if (p.speakerWritten) CheckCutBytes(p.speakerWrittenBytes, p.speaker.size(), "the speaker's name", site);
    CheckCutBytes(p.textWrittenBytes, p.text.size(), "a page", site);
}

}  // namespace lint
