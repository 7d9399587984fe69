/*
 * Plays a story script line by line. GotoText copies a line into text, and FlushData takes it
 * apart, carries out its pictures, music and stat changes and keeps its destinations for later.
 * Update then reveals what is left character by character, and CompleteText first finishes the
 * typing and, when called again, follows an event, a line or a jump. revealPos ties them together:
 * past the end of text, the line counts as typed. InitDialogue has to supply the scene first; once
 * Clean has dropped it, Update and CompleteText do nothing.
 */
#include "GameDialogue.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "Action.h"
#include "DialogueLineParse.h"
#include "Director.h"
#include "GameControl.h"
#include "GameData.h"
#include "GameEvent.h"
#include "GameMusic.h"
#include "GamePic.h"
#include "GameProperty.h"
#include "GameScene.h"
#include "GameXml.h"
#include "Log.h"
#include "SceneManager.h"
#include "ScriptText.h"

using engine::Ptr;

namespace {

std::unique_ptr<GameDialogue> g_dialogue;

constexpr size_t kLineBytes = 511;
constexpr size_t kNameBytes = 63;        // "Scene", "Role", "Music", "Sound", place tips
constexpr size_t kHeaderBytes = 31;      // the font spec
constexpr float kLineWidth = 440;        // design points
constexpr int kUnmeasuredChars = 23;     // the touch layout trusts shorter runs
constexpr int kFrameTag = 1, kTextTag = 2, kCursorTag = 3, kBoxZ = 10;

// Width of the widest line: a label laid out in a box reports the box as its size.
float TextWidth(engine::Label* label) { return label->widestLine(); }

}  // namespace

GameDialogue* GameDialogue::Share() {
    if (!g_dialogue) g_dialogue = std::make_unique<GameDialogue>();
    return g_dialogue.get();
}

void GameDialogue::Destroy() { g_dialogue.reset(); }

GameDialogue* GameDialogue::Existing() { return g_dialogue.get(); }

// --- setting up ---

void GameDialogue::InitDialogue(const char* file, const char* prefix, GameScene* newScene) {
    labelsBySize.clear();
    textLabel = nameLabel = nullptr;
    frameSprite = cursorSprite = nullptr;
    scene = newScene;
    if (!scene) return;
    GameData* data = GameData::SharedGameData();
    const int offx = data->GetIphone5Offx();
    const float size = data->CountDevicePos(float(data->fontSize));

    Ptr<engine::Sprite> frame = scene->AddSprite("DialogueFrame.png", scene, kBoxZ, kFrameTag,
                                                 data->CountDevicePos(engine::Vec2{float(offx), 0}));
    if (frame) {
        frame->setAnchorPoint({0, 0});
        scene->ChangePos(frame, 1);
    }
    frameSprite = frame;

    Ptr<engine::Sprite> cursor = scene->AddSprite("Cursor.png", scene, kBoxZ, kCursorTag, {0, 0});
    if (cursor) cursor->setVisible(false);
    cursorSprite = cursor;

    Ptr<engine::Label> name = engine::Label::create("", data->fontName, size);
    name->setPosition(data->CountDevicePos(engine::Vec2{82, 110}));
    // Inside the frame the name hides along with it, so IsVisible needs no step for it.
    if (frame) frame->addChild(name);
    else scene->addChild(name, kBoxZ);
    nameLabel = name;

    Ptr<engine::Label> label = engine::Label::create("", data->fontName, size);
    label->setAnchorPoint({0, 1});
    label->setPosition(data->CountDevicePos(engine::Vec2{float(offx + 20), 85}));
    label->setAlignment(engine::TextAlign::Left);
    scene->addChild(label, kBoxZ, kTextTag);
    scene->ChangePos(label, 1);
    // Filed under the default size, so a font spec asking for that size finds this label instead
    // of making a second.
    labelsBySize[std::to_string(data->fontSize)] = label;
    textLabel = label;

    lines.clear();
    GameXml* xml = LoadScript(file ? file : "");
    std::string sceneName = CutText(xml->getStringForKey("Scene", ""), kNameBytes);
    std::string roleName = CutText(xml->getStringForKey("Role", ""), kNameBytes);
    GamePic::Share()->InitGamePic(sceneName.c_str(), roleName.c_str(), scene);
    std::string music = CutText(xml->getStringForKey("Music", ""), kNameBytes);
    std::string sound = CutText(xml->getStringForKey("Sound", ""), kNameBytes);
    GameMusic::Share()->InitGameMusic(music.c_str(), sound.c_str());
    lines = ReadNumberedList(prefix, kLineBytes);

    lineIndex = 0;
    lastTick = 0;
    // Starting the clock a second back makes NowMs begin near 1000, which leaves 0 free to mean
    // "no tick yet" in lastTick.
    clockOrigin = uint32_t(data->GetCurrentTime(true)) - 1000u;
    if (lines.empty()) {
        // Nothing to play: back to the title. The switch waits a frame, because the story
        // scene may still be in the middle of being built.
        engine::log("剧本不存在");
        // Clean sets scene to null, and the delayed switch still needs it.
        GameScene* stranded = scene;
        Clean();
        GamePic::Share()->Clean();
        GameMusic::Share()->Clean();
        stranded->scheduleOnce("lumen.dialogue.noScript",
                               [](float) { SceneManager::SharedSceneManager()->GoMenu(); }, 0);
        return;
    }
    text = lines[0];
    revealPos = 1;
    // A save being restored keeps its own line number in the record, which a 1 here would wipe
    // out.
    if (!data->restoring) data->record()->textLine = 1;
    FlushData();
}

// --- carrying out a line ---

void GameDialogue::FlushData() {
    choicePending = false;
    // -1 stands for none. Without this reset, a jump from the line before would still be followed.
    eventId = gotoLine = jumpTarget = choiceId = -1;
    const std::string line = text;
    const DialogueLine parsed = ParseDialogueLine(line);
    const bool prepared = parsed.prepared;
    GamePic* pic = GamePic::Share();
    GameMusic* music = GameMusic::Share();

    if (parsed.placeTip.present) pic->PlaceTip(parsed.placeTip.value.c_str());
    if (const auto& bg = parsed.background; bg.present)
        prepared ? pic->PreChangeBG(bg.value.c_str()) : pic->ChangeBG(bg.value.c_str());
    if (const auto& roles = parsed.roles; roles.present)
        prepared ? pic->PreChangeRole(roles.value.c_str()) : pic->ChangeRole(roles.value.c_str());
    if (const auto& m = parsed.music; m.present)
        prepared ? music->PreplayMusic(m.value.c_str()) : music->PlayMusic(m.value.c_str());
    if (const auto& s = parsed.sound; s.present)
        prepared ? music->PreplaySound(s.value.c_str()) : music->PlaySound(s.value.c_str());
    // ApplyFont makes its label visible, so it has to run before a stage action may hide the box.
    if (parsed.font.present) ApplyFont(parsed.font.value);

    // A stat or action spec with nothing before its marker is a script fault: the line is
    // logged and the marker stays.
    if (parsed.statFirst) engine::log("%s", line.c_str());
    // A save being restored already holds what its line did to the stats.
    else if (parsed.stat.present && !GameData::SharedGameData()->restoring)
        GameProperty::Share()->ChangeProperty(parsed.stat.value.c_str());
    // The stage may hand the box back at once, and the cursor then goes by the text.
    text = parsed.afterHeaders;
    if (parsed.actionFirst) {
        engine::log("%s", line.c_str());
    } else if (parsed.action.present) {
        pic->PlayAction(parsed.action.value.c_str());
        if (pic->busy) IsVisible(false);
    }

    // A marker written once counts as absent, and is logged.
    auto bracketed = [](const DialogueBracketedItem& item) {
        if (!item.fault.empty()) engine::log("%s", item.fault.c_str());
        return item.present;
    };
    // atoi turns text that isn't a number into 0, which counts as a target; -1 alone means none.
    if (bracketed(parsed.event)) eventId = std::atoi(parsed.event.value.c_str());
    if (bracketed(parsed.gotoLine)) gotoLine = std::atoi(parsed.gotoLine.value.c_str());
    if (bracketed(parsed.jump)) jumpTarget = std::atoi(parsed.jump.value.c_str());
    if (bracketed(parsed.choice)) {
        choiceId = std::atoi(parsed.choice.value.c_str());
        // From here CompleteText won't go on, and Update opens the choice once the text is typed.
        choicePending = true;
    }
    if (bracketed(parsed.date)) TimeChange(parsed.date.value.c_str());
    if (bracketed(parsed.speaker) && nameLabel) nameLabel->setString(parsed.speaker.value);

    text = parsed.text;
}

void GameDialogue::CheckFont() {
    std::string spec;
    if (TakeHeader(text, "~|", spec, kHeaderBytes)) ApplyFont(spec);
}

void GameDialogue::ApplyFont(const std::string& spec) {
    if (!scene) return;
    GameData* data = GameData::SharedGameData();
    const DialogueFont font = ParseDialogueFont(spec);

    // One label is kept per size, made at its first use. A spec without a size goes back to the
    // default one.
    std::string key = font.sizeWritten ? std::to_string(font.size) : std::to_string(data->fontSize);
    engine::Label* chosen = nullptr;
    auto found = labelsBySize.find(key);
    if (found != labelsBySize.end()) {
        chosen = found->second;
    } else if (font.sizeWritten) {
        engine::Size win = engine::Director::get().winSize();
        Ptr<engine::Label> label = engine::Label::create("", data->fontName, float(std::atoi(key.c_str())),
                                                         engine::Size{win.width - 40, win.height * 0.5f},
                                                         engine::TextAlign::Left);
        label->setAnchorPoint({0, 1});
        label->setPosition(20, 100);
        scene->addChild(label, kBoxZ, kTextTag);
        labelsBySize[key] = label;
        chosen = label;
    }
    if (!chosen) return;

    if (textLabel) {
        textLabel->setString("");
        textLabel->setVisible(false);
    }
    textLabel = chosen;
    textLabel->setVisible(true);
    textLabel->setColor(engine::Color3B{font.r, font.g, font.b});
}

// --- typing ---

float GameDialogue::NowMs() const {
    // Subtracting as integers keeps the number small before it becomes a float, which holds whole
    // milliseconds exactly up to 16,777,216, about 4.6 hours.
    return float(uint32_t(GameData::SharedGameData()->GetCurrentTime(true)) - clockOrigin);
}

void GameDialogue::Update(float) {
    if (GamePic::Share()->busy || !scene || !textLabel) return;
    if (lastTick == 0) {
        lastTick = NowMs();
        return;
    }
    float now = NowMs();
    const int length = int(text.size());
    if (revealPos > length) {
        // choicePending stays set after the offer, which keeps CompleteText from moving on under
        // the open choice.
        if (choicePending && choiceId != -1) {
            int offered = choiceId;
            choiceId = -1;  // offered once, without waiting for a touch
            GameControl::Share()->ShowSelect(offered);
        }
        // Visibility is tested first, or the cursor's bobbing would start over at each frame.
        if (cursorSprite && !cursorSprite->isVisible()) ShowCursor();
        return;
    }
    if (now - lastTick < charInterval) return;
    lastTick = now;

    const int a = revealPos;
    // revealPos counts bytes from 1 and moves here to the last byte of the character, so substr
    // doesn't cut one in two. A three-byte character at a = 1 gives 3, and the method's last step
    // makes that 4. With a at the final byte there is nothing to skip.
    if (a < length) revealPos += int(Utf8CharBytes(static_cast<unsigned char>(text[a - 1]))) - 1;
    textLabel->setString(text.substr(0, revealPos));
    if (TextWidth(textLabel) > GameData::SharedGameData()->CountDevicePos(kLineWidth)) {
        // The break goes before the character that ran over, and the text itself keeps it. For a
        // three-byte character at a = 67, revealPos is 69; the break lands at index 66 and
        // revealPos becomes 70, still the character's last byte.
        text.insert(size_t(a - 1), 1, '\n');
        revealPos += 1;
        textLabel->setString(text.substr(0, revealPos));
    }
    revealPos += 1;
}

void GameDialogue::CountContent() {
    if (!textLabel) return;
    const float limit = GameData::SharedGameData()->CountDevicePos(kLineWidth);
    // Does in one go what Update does step by step. Breaks already in the text, those set while
    // typing included, split it into pieces that keep their "\n", so they are neither lost nor
    // doubled.
    std::vector<std::string> pieces;
    for (size_t start = 0; start < text.size();) {
        size_t br = text.find('\n', start);
        size_t end = br == std::string::npos ? text.size() : br + 1;
        pieces.push_back(text.substr(start, end - start));
        start = end;
    }

    std::string laidOut;
    int count = 0;
    for (size_t p = 0; p < pieces.size(); ++p) {
        std::string piece = pieces[p];
        if (p + 1 == pieces.size()) count = 0;
        size_t i = 0;
        while (i < piece.size()) {
            size_t len = std::min(Utf8CharBytes(static_cast<unsigned char>(piece[i])), piece.size() - i);
            ++count;
            // Measuring starts at the 24th character. If 24 fit and the 25th does not, the 24 go
            // out with a break, and the 25th opens the rest with the count at 0. i > 0 prevents a
            // break before a piece's first character, which would add an empty line.
            if (count > kUnmeasuredChars && i > 0) {
                // The label is the ruler here and may hold a fragment afterwards, so CompleteText
                // sets the full text again.
                textLabel->setString(piece.substr(0, i + len));
                if (TextWidth(textLabel) > limit) {
                    laidOut += piece.substr(0, i) + "\n";
                    piece.erase(0, i);
                    i = 0;
                    count = 0;
                    continue;
                }
            }
            i += len;
        }
        laidOut += piece;
    }
    text = laidOut;
}

void GameDialogue::ShowCursor() {
    if (textLabel) textLabel->setString(text);
    if (!cursorSprite || !scene) return;
    GameData* data = GameData::SharedGameData();
    engine::Size win = engine::Director::get().winSize();
    cursorSprite->setVisible(true);
    cursorSprite->setPosition(win.width - data->CountDevicePos(30.0f) - data->CountDevicePos(float(data->GetIphone5Offx())),
                              data->CountDevicePos(20.0f));
    scene->ChangePos(cursorSprite, 1);
    // The cursor may still be bobbing from an earlier call, and a second pair of moves would add
    // to the first. The position set above also undoes a half-done move.
    cursorSprite->stopAllActions();
    cursorSprite->runAction(engine::repeatForever(
        engine::sequence({engine::moveBy(0.3, {0, 5}), engine::moveBy(0.3, {0, -5})})));
}

// --- going on ---

void GameDialogue::CompleteText() {
    if (GamePic::Share()->busy || !scene) return;
    if (revealPos <= int(text.size())) {
        CountContent();
        if (textLabel) textLabel->setString(text);
        // One past the end tells Update the line is typed, so a waiting choice opens at its next
        // call.
        revealPos = int(text.size()) + 1;
        ShowCursor();
        return;
    }
    if (choicePending) return;

    // An event that ran took the story on; one that can no longer happen leads to the next
    // line; one the event file does not hold (-1) leaves the line's other items to decide.
    const int event = eventId != -1 ? GameEvent::Share()->ShowEvent(1, eventId) : -1;
    if (event == 0) {
        NextText();
    } else if (event == -1) {
        if (gotoLine != -1) {
            GotoText(gotoLine);
        } else if (jumpTarget != -1) {
            Jump(jumpTarget);
            // Jump is switching scenes and may have dropped this one, so the clock is left alone.
            return;
        } else {
            NextText();
        }
    }
    // Without this the first character of the new line could appear at once, as the last tick may
    // lie far back.
    lastTick = NowMs();
}

void GameDialogue::Jump(int code) {
    GameData* data = GameData::SharedGameData();
    SceneManager* manager = SceneManager::SharedSceneManager();
    const bool leavesStory = code == -2 || code == -3 || code == -4 || (code <= -10 && code >= -12);
    if (!leavesStory) {
        data->record()->chapter = code;
        data->fadeNextSwitch = 0;
        manager->GoMain();
        return;
    }
    Clean();
    GamePic::Share()->Clean();
    GameMusic::Share()->Clean();
    if (data->replayMode) {
        data->fadeNextSwitch = 0;
        manager->GoGod();
        return;
    }
    data->fadeNextSwitch = 1;
    switch (code) {
        case -2: manager->GoHome(); break;
        case -3: manager->GoClass(); break;
        case -4: manager->GoMap(); break;
        default:
            data->endingId = code;
            manager->GoEnd();
            break;
    }
}

void GameDialogue::GotoText(int n) {
    if (cursorSprite) cursorSprite->setVisible(false);
    text.clear();
    lineIndex = n - 1;
    GameData* data = GameData::SharedGameData();
    data->record()->textLine = n;
    // n >= 1 is tested first, because a negative index would turn into a huge size_t.
    if (n >= 1 && size_t(n - 1) < lines.size()) {
        text = lines[size_t(n - 1)];
        revealPos = 1;
        FlushData();
        // Emptied after FlushData, which may have switched to another label.
        if (textLabel) textLabel->setString("");
        return;
    }
    // Past the last line: the story scene starts again with the chapter in the record.
    data->fadeNextSwitch = 0;
    SceneManager::SharedSceneManager()->GoMain();
}

void GameDialogue::NextText() { GotoText(lineIndex + 2); }

void GameDialogue::IsVisible(bool visible) {
    if (frameSprite) frameSprite->setVisible(visible);
    if (textLabel) textLabel->setVisible(visible);
    if (!cursorSprite) return;
    // The cursor comes back only with a fully typed line; otherwise Update shows it when typing
    // ends.
    if (!visible) cursorSprite->setVisible(false);
    else if (revealPos > int(text.size())) ShowCursor();
}

void GameDialogue::Clean() {
    textLabel = nameLabel = nullptr;
    frameSprite = cursorSprite = nullptr;
    scene = nullptr;
    lines.clear();
    labelsBySize.clear();
}

// --- calendar ---

void GameDialogue::TimeChange(const char* value) {
    int v = std::atoi(value ? value : "");
    // 20240305 reads as year 2024, month 3, day 5; 305 leaves the year at 0, meaning not written.
    int y = v / 10000, m = (v / 100) % 100, d = v % 100;
    Data_Base* record = GameData::SharedGameData()->record();
    const int Y = record->year, M = record->month, D = record->day;
    int n;
    if (y != 0) {
        n = DaysBetween2Date(Y, M, D, y, m, d);
        record->year = y;
    } else if (m < M || (m == M && d < D)) {
        // With no year written, a day earlier than the record's is taken to lie in the next year:
        // from 30 December, 102 means 2 January, three days on.
        n = DaysBetween2Date(Y, M, D, Y + 1, m, d);
        record->year = Y + 1;
    } else {
        n = DaysBetween2Date(Y, M, D, Y, m, d);
    }
    // Whole weeks change nothing, so 10 days move the weekday by 3, wrapping from 7 to 1. The -1
    // for an invalid date leaves it where it is.
    for (int i = 0; i < (n > 0 ? n % 7 : 0); ++i) {
        record->weekday += 1;
        if (record->weekday > 7) record->weekday = 1;
    }
    record->month = m;
    record->day = d;
}

bool GameDialogue::IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

namespace {
// month must be 1 to 12, since it indexes the table; ToDate tests it first, and DayInYear stops at
// 12.
int MonthLength(bool leap, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap ? 29 : kDays[month - 1];
}
}  // namespace

bool GameDialogue::ToDate(int year, int month, int day) {
    return year >= 0 && month >= 1 && month <= 12 && day >= 1 && day <= MonthLength(IsLeap(year), month);
}

int GameDialogue::DayInYear(int year, int month, int day) {
    const bool leap = IsLeap(year);
    // Adds the months before: 1 March of a leap year gives 31 + 29 + 1 = 61.
    for (int m = 1; m < month && m <= 12; ++m) day += MonthLength(leap, m);
    return day;
}

int GameDialogue::DaysBetween2Date(int y1, int m1, int d1, int y2, int m2, int d2) {
    if (!ToDate(y1, m1, d1) || !ToDate(y2, m2, d2)) {
        engine::log("输入的日期格式不正确");
        return -1;
    }
    if (y1 == y2) return std::abs(DayInYear(y1, m1, d1) - DayInYear(y2, m2, d2));
    if (y1 > y2) {
        std::swap(y1, y2);
        std::swap(m1, m2);
        std::swap(d1, d2);
    }
    auto yearLength = [this](int y) { return IsLeap(y) ? 366 : 365; };
    // Rest of the first year, whole years between, then the day in the last. From 30 December 2023
    // to 2 January 2025, 365 - 364 = 1, plus 366, plus 2, makes 369.
    int days = yearLength(y1) - DayInYear(y1, m1, d1);
    for (int y = y1 + 1; y < y2; ++y) days += yearLength(y);
    return days + DayInYear(y2, m2, d2);
}

void GameDialogue::ForgetScene(GameScene* gone) {
    // A scene other than the current one is ignored, so the end of an old scene can't clear the
    // new one's pointers.
    if (gone && scene == gone) Clean();
}
