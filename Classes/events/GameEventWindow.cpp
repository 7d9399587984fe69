/*
 * Types text into a box over a scene, page by page, then sends the player where the text points.
 * An opener cuts routing blocks and pages out of a source string, Open pauses the scene and sets
 * the mode, and ShowPage starts the first page. Update reveals characters, CompleteText answers
 * taps, and NextText turns pages until Close picks a jump, another window or a plain hide. The
 * window is one shared object, so it must be attached to the current scene before an opener runs.
 */
#include "GameEventWindow.h"

#include <cstdio>
#include <memory>

#include "Action.h"
#include "Director.h"
#include "GameData.h"
#include "GameEvent.h"
#include "GameMusic.h"
#include "GameScene.h"
#include "GameXml.h"
#include "HXmlParse.h"
#include "SceneManager.h"
#include "ScriptText.h"
#include "TeachScene.h"
#include "WindowPageParse.h"

namespace {

std::unique_ptr<GameEventWindow> g_window;

// Limits are bytes, not characters: at three bytes per Chinese character in UTF-8, 511 bytes hold
// at most 170 of them (170 x 3 = 510).
constexpr size_t kPageBytes = 511;
constexpr size_t kMessageBytes = 767;
constexpr size_t kConditionBytes = 127;
constexpr size_t kPhoneBytes = 2047;
constexpr size_t kVoteTypeBytes = 63;
constexpr float kLineWidth = 440.0f;

// The values end up in the public `mode`, which VoteScene reads as plain numbers, 0 for closed and
// 5 for a vote window, so renumbering them breaks those checks.
enum Kind { kClosed = 0, kMessage = 1, kEventFile = 2, kTutorial = 3, kPhone = 4, kVote = 5, kScript = 6 };

GameData* Data() { return GameData::SharedGameData(); }

// Pieces between ","; an empty piece (a "," where a page should start) ends the list.
std::vector<std::string> SplitPages(const std::string& rest) {
    std::vector<std::string> pages;
    for (WindowPiece& piece : SplitWindowPages(rest)) pages.push_back(std::move(piece.text));
    return pages;
}

// The routing blocks of a window text: "*|chapter*|", "+|event+|" and, when `vote` is given,
// "^|vote^|". False when the tied event may no longer happen.
bool TakeDestinations(std::string& line, int& chapter, int& event, int* vote) {
    std::string block;
    if (TakeBlock(line, "*|", block)) chapter = ScriptNumber(block);
    if (TakeBlock(line, "+|", block)) event = ScriptNumber(block);
    if (event != -1 && !GameEvent::Share()->_IsTargetEvent(event)) return false;
    if (vote && TakeBlock(line, "^|", block)) *vote = ScriptNumber(block);
    return true;
}

// Every element of a flat file, looked up by the names the reader lists.
std::map<std::string, std::string> ReadDictionary(const char* file) {
    std::map<std::string, std::string> dict;
    std::vector<std::string> names;
    HXmlParse::parserWithFile(file, names);
    GameXml* xml = LoadScript(file);
    for (const std::string& name : names) dict[name] = xml->getStringForKey(name.c_str(), "");
    return dict;
}

// A picture of the window, or an empty sprite in its place so the window still works.
engine::Ptr<engine::Sprite> WindowSprite(GameScene* scene, const char* file, int z, int tag, engine::Vec2 pos) {
    engine::Ptr<engine::Sprite> sprite = scene->AddSprite(file, scene, z, tag, pos);
    if (sprite) return sprite;
    sprite = engine::make<engine::Sprite>();
    sprite->setPosition(pos);
    scene->addChild(sprite, z, tag);
    return sprite;
}

}  // namespace

GameEventWindow* GameEventWindow::Share() {
    if (!g_window) g_window = std::make_unique<GameEventWindow>();
    return g_window.get();
}

void GameEventWindow::Destroy() { g_window.reset(); }

GameEventWindow* GameEventWindow::Existing() { return g_window.get(); }

float GameEventWindow::Now() {
    uint32_t now = static_cast<uint32_t>(Data()->GetCurrentTime(true));
    if (!clockStarted_) {
        clockStarted_ = true;
        // Starting one below the current time makes the first reading 1, because Update takes a
        // lastTick of 0 as "no tick yet". A first clock value of 5000 gives base 4999, and 50 ms
        // later Now gives 51.
        clockBase_ = now - 1;
    }
    // Relative, so that float milliseconds stay exact; epoch milliseconds would not.
    return static_cast<float>(now - clockBase_);
}

// --- attaching ---

void GameEventWindow::InitGameEventWindow(GameScene* s) {
    scene = s;
    // With a null scene the window stays detached and its methods skip the missing parts. These
    // are plain pointers: the scene's node tree keeps the nodes alive, not this class.
    frameSprite = nullptr;
    textLabel = nullptr;
    nameLabel = nullptr;
    cursorSprite = nullptr;
    if (!scene) return;
    GameData* data = Data();
    const float offx = static_cast<float>(data->GetIphone5Offx());
    const float fontSize = data->CountDevicePos(static_cast<float>(data->fontSize));

    engine::Ptr<engine::Sprite> frame =
        WindowSprite(scene, "DialogueFrame.png", 10, 1, data->CountDevicePos(engine::Vec2(offx, 0)));
    frame->setAnchorPoint({0, 0});
    frame->setVisible(false);
    scene->ChangePos(frame, 1);
    frameSprite = frame;

    engine::Ptr<engine::Sprite> cursor = WindowSprite(scene, "Cursor.png", 10, 3, {});
    cursor->setVisible(false);
    cursorSprite = cursor;

    engine::Ptr<engine::Label> name = engine::Label::create("", data->fontName, fontSize);
    name->setPosition(data->CountDevicePos(engine::Vec2(82, 110)));
    frame->addChild(name);
    nameLabel = name;

    engine::Ptr<engine::Label> label = engine::Label::create("", data->fontName, fontSize);
    label->setAnchorPoint({0, 1});
    label->setPosition(data->CountDevicePos(engine::Vec2(offx + 20, 85)));
    label->setAlignment(engine::TextAlign::Left);
    label->setVisible(false);
    scene->addChild(label, 10, 2);
    scene->ChangePos(label, 1);
    textLabel = label;

    LoadDataFiles();
}

// Reads just the lists that are still empty, so attaching to a further scene is cheap.
// ReadNumberedList takes no file name and depends on the LoadScript call before it, so the two
// must stay together.
void GameEventWindow::LoadDataFiles() {
    if (messageControl.empty()) messageControl = ReadDictionary("MessageControl.xml");
    if (messages.empty()) {
        LoadScript("Message.xml");
        messages = ReadNumberedList("Message", kMessageBytes).strings();
    }
    if (teachLines.empty()) {
        LoadScript("Teach.xml");
        teachLines = ReadNumberedList("Teach", kPageBytes).strings();
    }
    if (phoneControl.empty()) phoneControl = ReadDictionary("PhoneControl.xml");
    if (phoneLines.empty()) {
        LoadScript("Phone.xml");
        phoneLines = ReadNumberedList("Phone", kPhoneBytes, 0).strings();
    }
    if (voteLimit.empty() || voteTypes.empty() || voteLines.empty()) {
        GameXml* xml = LoadScript("Vote.xml");
        if (voteLimit.empty()) voteLimit = xml->getStringForKey("VoteLimit", "");
        if (voteTypes.empty()) voteTypes = ReadNumberedList("Type1_", kVoteTypeBytes).strings();
        if (voteLines.empty()) voteLines = ReadNumberedList("Vote", kPhoneBytes).strings();
    }
}

// --- opening ---

void GameEventWindow::Open(int kind) {
    // The tutorial runs over a live scene, which is why its branch in Close has no resume. The
    // other kinds pause here and must be resumed or left on closing.
    if (kind != kTutorial) ScenePause();
    mode = kind;
    if (frameSprite) frameSprite->setVisible(true);
    if (textLabel) textLabel->setVisible(true);
    lineIndex = 0;
}

void GameEventWindow::InitGameEventWindow(const char* file, const char* prefix) {
    int chapter = LoadScript(file)->getIntegerForKey("Chapter", 0);
    std::vector<std::string> lines = ReadNumberedList(prefix, kPageBytes).strings();
    if (lines.empty()) return;
    Open(kEventFile);
    fileLines = std::move(lines);
    nextChapter = chapter;
    ShowPage(fileLines[0]);
}

// Opens message m, counted from 1. Gives -1 when the number is out of range, the condition fails
// or no page is left, and -2 when the tied event may no longer happen. These exits come before
// Open, so a refusal does not pause the scene or replace the current page.
int GameEventWindow::InitGameEventWindow(int m) {
    if (m < 1 || m > static_cast<int>(messages.size())) return -1;
    std::string line = messages[m - 1];
    // Text before "[|" is the condition; a line that starts with the mark passes without a check.
    // In "A[|Hello" the mark is at 1, "A" is checked and three characters are erased, leaving
    // "Hello".
    size_t mark = line.find("[|");
    if (mark != std::string::npos) {
        std::string condition = CutText(line.substr(0, mark), kConditionBytes);
        if (mark > 0 && !GameEvent::Share()->CheckCondition(condition.c_str())) return -1;
        line.erase(0, mark + 2);
    }
    int chapter = -1, event = -1;
    if (!TakeDestinations(line, chapter, event, nullptr)) return -2;
    std::vector<std::string> split = SplitPages(line);
    if (split.empty()) return -1;
    Open(kMessage);
    nextChapter = chapter;
    nextEvent = event;
    pages = std::move(split);
    ShowPage(pages[0]);
    return 1;
}

// Shows the text as a single page, without splitting at ",". A null message counts as empty and
// gives -1. Close hands `code` to ScriptMessageCall if the text names no chapter, vote or event.
int GameEventWindow::InitGameEventWindow(const char* message, int code) {
    std::string line = message ? message : "";
    int chapter = -1, event = -1, vote = -1;
    if (!TakeDestinations(line, chapter, event, &vote)) return -2;
    if (line.empty()) return -1;
    Open(kScript);
    nextChapter = chapter;
    nextEvent = event;
    nextVote = vote;
    scriptCode = code;
    pages = {CutText(line, kPageBytes)};
    ShowPage(pages[0]);
    return 1;
}

void GameEventWindow::InitGameEventWindow() {
    if (teachLines.empty()) return;
    Open(kTutorial);
    ShowPage(teachLines[0]);
}

// Fills the markers in a copy of the text before routing blocks and pages are cut out, so inserted
// text is parsed like the rest. A theme drawn here stays in the record even if the window is then
// refused.
int GameEventWindow::InitGameVoteWindow(int n) {
    // The week's special dates stand in for any window but the two Monday results.
    if (n != 9 && n != 10) {
        const int limited = _CheckDate(voteLimit.c_str(), 8);
        if (limited != -1) n = limited;
    }
    if (n < 1 || n > static_cast<int>(voteLines.size())) return -1;
    std::string line = voteLines[n - 1];
    Data_Base* r = Data()->record();
    auto theme = [&]() -> std::string {
        int t = r->voteTheme;
        return t >= 1 && t <= static_cast<int>(voteTypes.size()) ? voteTypes[t - 1] : std::string();
    };
    char marker[32];
    // Tries T|1T|, T|2T| and so on until a number is missing, so the numbering must have no gaps.
    // A voteTheme of 0 means not drawn yet; the first marker draws it, and later markers and
    // windows reuse it until VoteScene::ClearVote sets it back to 0.
    for (int k = 1;; ++k) {
        std::snprintf(marker, sizeof marker, "T|%dT|", k);
        if (line.find(marker) == std::string::npos) break;
        if (r->voteTheme == 0) r->voteTheme = Data()->GameRandom(1, static_cast<int>(voteTypes.size()));
        ChangeChar(line, marker, theme().c_str());
    }
    if (line.find("T|?T|") != std::string::npos) {
        if (r->voteTheme == 0) r->voteTheme = 1;
        ChangeChar(line, "T|?T|", theme().c_str());
    }
    if (line.find("N|?N|") != std::string::npos) {
        int w = r->voteWinner;
        ChangeChar(line, "N|?N|", w >= 1 && w <= 5 ? heroineNames[w - 1] : "");
    }
    int chapter = -1, event = -1, vote = -1;
    if (!TakeDestinations(line, chapter, event, &vote)) return -2;
    std::vector<std::string> split = SplitPages(line);
    if (split.empty()) return -1;
    Open(kVote);
    nextChapter = chapter;
    nextEvent = event;
    nextVote = vote;
    // Keeps the number after the date replacement, so VoteScene::Resume acts on the window really
    // shown and not on the one asked for.
    voteNumber = n;
    pages = std::move(split);
    ShowPage(pages[0]);
    return 1;
}

void GameEventWindow::ChangeChar(std::string& s, const char* from, const char* to) {
    std::string a = from ? from : "", b = to ? to : "";
    // An empty `from` would be found at position 0 forever, so it ends here.
    if (a.empty()) return;
    if (b.find(a) != std::string::npos) {
        // Scanning from the start again would never end; one pass gives the intended text.
        for (size_t at = s.find(a); at != std::string::npos; at = s.find(a, at + b.size())) s.replace(at, a.size(), b);
        return;
    }
    // A replacement can form a new match, hence the search from the beginning: with "ab" to "b",
    // "aab" becomes "ab" and then "b", where one pass would stop at "ab".
    for (size_t at = s.find(a); at != std::string::npos; at = s.find(a)) s.replace(at, a.size(), b);
}

bool GameEventWindow::_OnlyCheckMessageEvent(const char* key) {
    return key && messageControl.count(key) > 0;
}

// --- pages and typing ---

void GameEventWindow::SetLabelText(const std::string& s) {
    if (textLabel) textLabel->setString(s);
}

// Plays the page's sound, sets the name and leaves the label empty for Update to fill. revealPos
// counts from 1, so an empty page is complete at once (1 > 0). A page that names no speaker keeps
// the name of the page before.
void GameEventWindow::ShowPage(const std::string& page) {
    text = page;
    revealPos = 1;
    const WindowPage parsed = ParseWindowPage(page);
    if (parsed.soundWritten) GameMusic::Share()->PlaySound(parsed.sound.c_str());
    if (parsed.speakerWritten && nameLabel) nameLabel->setString(parsed.speaker);
    text = parsed.text;
    SetLabelText("");
    if (cursorSprite) cursorSprite->setVisible(false);
}

void GameEventWindow::Update(float) {
    if (!frameSprite || !frameSprite->isVisible()) return;
    float now = Now();
    if (lastTick == 0) {
        lastTick = now;
        return;
    }
    if (PageComplete()) {
        // ShowCursor restarts the bobbing action, so calling it for a cursor already visible would
        // reset the movement on every frame.
        if (cursorSprite && !cursorSprite->isVisible()) ShowCursor();
        return;
    }
    if (now - lastTick < typeInterval) return;
    lastTick = now;

    const int a = revealPos;
    const int length = static_cast<int>(text.size());
    // Moves from the first byte of a UTF-8 character to its last, so the label is not given half
    // of one. For a three-byte character at a = 4, revealPos becomes 6, substr shows bytes 0 to 5,
    // and the final += 1 leaves 7.
    if (revealPos < length) revealPos += static_cast<int>(Utf8CharBytes(static_cast<unsigned char>(text[a - 1]))) - 1;
    SetLabelText(CutText(text.substr(0, revealPos), kPageBytes));
    const float limit = Data()->CountDevicePos(kLineWidth);
    if (!textLabel || textLabel->contentSize().width <= limit) {
        revealPos += 1;
        return;
    }
    // The new character made the text too wide, so a break goes in front of it. With a = 4 and
    // revealPos 6, the '\n' lands at index 3, revealPos 7 covers break and character, and the last
    // step leaves 8.
    text.insert(text.begin() + (a - 1), '\n');
    revealPos += 1;
    SetLabelText(CutText(text.substr(0, revealPos), kPageBytes));
    lastLineStart = a;
    revealPos += 1;
}

// A tap finishes the page being typed or, when it is complete, turns to the next. Resetting
// lastTick makes the new page wait a full interval.
void GameEventWindow::CompleteText() {
    if (!frameSprite || !frameSprite->isVisible()) return;
    if (PageComplete()) {
        NextText();
        lastTick = Now();
        return;
    }
    // CountContent measures with the label and leaves test text in it, so the real text is set
    // afterwards. PageComplete takes size + 1 as done.
    CountContent();
    SetLabelText(text);
    revealPos = static_cast<int>(text.size()) + 1;
    ShowCursor();
}

// Wraps the whole page in one go, as typing would have done step by step. Splitting at '\n' first
// keeps written breaks as well as those Update has already inserted.
void GameEventWindow::CountContent() {
    std::vector<std::string> paragraphs;
    for (std::string rest = text;;) {
        size_t br = rest.find('\n');
        paragraphs.push_back(rest.substr(0, br));
        if (br == std::string::npos) break;
        rest.erase(0, br + 1);
    }
    const float limit = Data()->CountDevicePos(kLineWidth);
    const size_t last = paragraphs.size() - 1;
    std::string rebuilt;
    int count = 0;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) rebuilt += '\n';
        const size_t start = rebuilt.size();
        // Middle paragraphs carry the count on from the one before.
        if (i == 0 || i == last) count = 0;
        const std::string& para = paragraphs[i];
        std::string line;
        size_t lastBreak = std::string::npos;
        for (size_t p = 0; p < para.size();) {
            size_t n = std::min(Utf8CharBytes(static_cast<unsigned char>(para[p])), para.size() - p);
            std::string ch = para.substr(p, n);
            // Measuring starts at the 24th counted character; shorter lines are taken to fit. The
            // character moved down by a break is not counted, so the next measurement comes at the
            // 25th character of the new line.
            if (++count > 23 && textLabel) {
                textLabel->setString(line + ch);
                if (textLabel->contentSize().width > limit) {
                    line += '\n';
                    lastBreak = line.size();
                    count = 0;
                }
            }
            line += ch;
            p += n;
        }
        rebuilt += line;
        if (i == last) lastLineStart = static_cast<int>(start + (lastBreak == std::string::npos ? 0 : lastBreak));
    }
    text = CutText(rebuilt, kPageBytes);
}

void GameEventWindow::ShowCursor() {
    if (!cursorSprite) return;
    GameData* data = Data();
    engine::Size win = engine::Director::get().winSize();
    cursorSprite->setVisible(true);
    cursorSprite->setPosition(win.width - data->CountDevicePos(30.0f) -
                                  data->CountDevicePos(static_cast<float>(data->GetIphone5Offx())),
                              data->CountDevicePos(20.0f));
    if (scene) scene->ChangePos(cursorSprite, 1);
    cursorSprite->stopAllActions();
    cursorSprite->runAction(engine::repeatForever(
        engine::sequence({engine::moveBy(0.3, {0, 5}), engine::moveBy(0.3, {0, -5})})));
    lastLineStart = 0;
}

void GameEventWindow::IsVisible(bool v) {
    if (frameSprite) frameSprite->setVisible(v);
    if (textLabel) textLabel->setVisible(v);
    if (cursorSprite) cursorSprite->setVisible(v && PageComplete());
}

void GameEventWindow::ScenePause() {
    if (scene) scene->Pause();
}

void GameEventWindow::SceneResume() {
    if (scene) scene->Resume();
}

// --- next page and closing ---

void GameEventWindow::NextText() {
    if (!frameSprite || !frameSprite->isVisible()) return;
    ++lineIndex;
    text.clear();
    if (cursorSprite) cursorSprite->setVisible(false);
    const size_t index = static_cast<size_t>(lineIndex);
    switch (mode) {
        case kMessage:
        case kPhone:
        case kVote:
            if (index < pages.size()) ShowPage(pages[index]);
            else Close();
            break;
        case kEventFile:
            if (index < fileLines.size()) ShowPage(fileLines[index]);
            else Close();
            break;
        case kTutorial:
            if (index < teachLines.size()) {
                if (auto* teach = dynamic_cast<TeachScene*>(scene)) teach->SetTeachStep(lineIndex);
                ShowPage(teachLines[index]);
                SetLabelText("");
                if (textLabel && (lineIndex == 28 || lineIndex == 41 || lineIndex == 65))
                    textLabel->setColor({255, 0, 0});
                if (textLabel && (lineIndex == 29 || lineIndex == 42)) textLabel->setColor({255, 255, 255});
            } else {
                Close();
            }
            break;
        case kScript: Close(); break;
        default: break;
    }
    ReplaceWrittenBreaks(text);
}

// Hiding comes before the resume because a scene's Resume may open the next window, as VoteScene's
// does, and hiding afterwards would blank that one.
void GameEventWindow::HideAndResume() {
    if (frameSprite) frameSprite->setVisible(false);
    if (textLabel) {
        textLabel->setVisible(false);
        textLabel->setString("");
    }
    SceneResume();
}

// Turns a destination into a scene change: -2 home, -3 class, -4 map, -12 to -10 an ending, other
// values a chapter for the main scene. -1 means no destination and is filtered out by Close.
void GameEventWindow::Route(int v) {
    // Resumed first, because VoteScene::Back does no more than advance the text while its scene is
    // paused.
    SceneResume();
    GameData* data = Data();
    SceneManager* manager = SceneManager::SharedSceneManager();
    if (v == -2) {
        int chapter = data->record()->chapter;
        if (chapter == -100 || chapter == -101) {
            // Over the mini-game or the vote: leaving that pushed scene is the way home.
            if (scene) scene->Back();
            return;
        }
        data->fadeNextSwitch = 1;
        manager->GoHome();
    } else if (v == -3) {
        data->fadeNextSwitch = 1;
        manager->GoClass();
    } else if (v == -4) {
        data->fadeNextSwitch = 1;
        manager->GoMap();
    } else if (v >= -12 && v <= -10) {
        data->fadeNextSwitch = 1;
        data->endingId = v;
        manager->GoEnd();
    } else {
        data->record()->chapter = v;
        data->fadeNextSwitch = 1;
        manager->GoMain();
    }
}

// A message's tied event runs as a message event; when it does not jump, the window just closes.
void GameEventWindow::CloseWithEvent() {
    if (nextEvent != -1 && GameEvent::Share()->ShowEvent(2, nextEvent)) return;
    HideAndResume();
}

void GameEventWindow::CloseWithVote() {
    // Open pauses the scene for the new window, so the resume for the old one has to come before
    // it.
    SceneResume();
    InitGameVoteWindow(nextVote);
    nextVote = -1;
}

// `mode` is cleared first because VoteScene::Resume, reached through SceneResume, does its
// follow-up when it finds 0; the old value lives on in `kind`. If several destinations are set, a
// chapter wins over a vote and a vote over an event.
void GameEventWindow::Close() {
    const int kind = mode;
    mode = kClosed;
    GameData* data = Data();
    switch (kind) {
        case kMessage:
            IsVisible(false);
            if (nextChapter != -1) Route(nextChapter);
            else CloseWithEvent();
            break;
        case kEventFile:
            // An event file's number is stored as the chapter directly, without Route, so -2 is
            // not the way home here.
            if (nextChapter != -1) {
                data->record()->chapter = nextChapter;
                data->fadeNextSwitch = 1;
                SceneManager::SharedSceneManager()->GoMain();
            } else {
                HideAndResume();
            }
            break;
        case kTutorial:
            if (textLabel) {
                textLabel->setColor({255, 255, 255});
                textLabel->setString("");
                textLabel->setVisible(false);
            }
            if (frameSprite) frameSprite->setVisible(false);
            data->record()->homeHelpShown = 1;
            data->fadeNextSwitch = 1;
            SceneManager::SharedSceneManager()->GoHome();
            break;
        case kPhone:
            if (nextChapter == -2) {
                SceneResume();
                data->fadeNextSwitch = 1;
                SceneManager::SharedSceneManager()->GoHome();
            } else if (nextChapter != -1) {
                Route(nextChapter);
            } else {
                if (nextEvent != -1 && GameEvent::Share()->ShowEvent(3, nextEvent)) {
                    Data_Base* r = data->record();
                    r->phoneEventPending = r->reminderLine = r->phoneEventGirl = r->phoneEventPlace =
                        r->appointmentEvent = 0;
                }
                // An appointment that does not start still closes the call rather than leave
                // its frame over a paused scene.
                HideAndResume();
                if (engine::Node* background = scene ? scene->getChildByTag(1) : nullptr)
                    if (engine::Node* phone = background->getChildByTag(33)) phone->setVisible(true);
            }
            break;
        case kVote:
            IsVisible(false);
            if (nextChapter != -1) Route(nextChapter);
            else if (nextVote != -1) CloseWithVote();
            else CloseWithEvent();
            break;
        case kScript:
            IsVisible(false);
            if (nextChapter != -1) {
                Route(nextChapter);
            } else if (nextVote != -1) {
                CloseWithVote();
            } else if (nextEvent != -1) {
                CloseWithEvent();
            } else {
                // The window is hidden before the callback, so one opened by ScriptMessageCall
                // stays visible. keepScriptCode saves the code from being cleared for one close
                // and is then used up.
                HideAndResume();
                if (scene) scene->ScriptMessageCall(scriptCode);
                if (keepScriptCode) keepScriptCode = false;
                else scriptCode = 0;
            }
            break;
        default: break;
    }
}

void GameEventWindow::Clean() {
    frameSprite = nullptr;
    textLabel = nullptr;
    nameLabel = nullptr;
    cursorSprite = nullptr;
    scene = nullptr;
    fileLines.clear();
    messageControl.clear();
    messages.clear();
    pages.clear();
    teachLines.clear();
    phoneLines.clear();
    phoneControl.clear();
    voteLimit.clear();
    voteLines.clear();
    voteTypes.clear();
}

// The data lists stay: they are read once per process.
void GameEventWindow::ForgetScene(GameScene* gone) {
    // A scene can be destroyed after the window has moved to another, as VoteScene::Back moves it
    // to the scene below, and must not wipe the new pointers.
    if (!gone || scene != gone) return;
    scene = nullptr;
    frameSprite = nullptr;
    textLabel = nullptr;
    nameLabel = nullptr;
    cursorSprite = nullptr;
    mode = 0;
}
