#include "StateDump.h"

#include <cmath>
#include <cstdio>
#include <type_traits>

#include "Audio.h"
#include "GameData.h"
#include "GameDialogue.h"
#include "GameMenu.h"
#include "GamePic.h"
#include "HomeScene.h"
#include "Label.h"
#include "SceneManager.h"

namespace {

// A small JSON writer: objects, arrays, numbers and escaped strings.
class Json {
public:
    std::string text;

    void open(char c) { comma(); text += c; }
    void close(char c) { text += c; }
    void key(const char* k) { comma(); quoted(k); text += ':'; }
    void string(const char* s) { comma(); quoted(s); }
    void number(double v) {
        comma();
        char buf[32];
        if (!std::isfinite(v)) std::snprintf(buf, sizeof buf, "null");
        else if (v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", v);
        else std::snprintf(buf, sizeof buf, "%.6g", v);
        text += buf;
    }
    void null() { comma(); text += "null"; }

    template <class T>
        requires std::is_arithmetic_v<T>
    void field(const char* k, T v) { key(k); number(static_cast<double>(v)); }
    void field(const char* k, const char* s) { key(k); string(s); }
    template <class T, size_t N>
    void array(const char* k, const T (&values)[N]) {
        key(k);
        open('[');
        for (const T& v : values) number(static_cast<double>(v));
        close(']');
    }

private:
    // A value or key needs a comma unless it opens a container or follows its key.
    void comma() {
        if (!text.empty() && text.back() != '[' && text.back() != '{' && text.back() != ':') text += ',';
    }
    void quoted(const char* s) {
        text += '"';
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
            if (*p == '"' || *p == '\\') { text += '\\'; text += char(*p); }
            else if (*p < 0x20) { char esc[8]; std::snprintf(esc, sizeof esc, "\\u%04x", *p); text += esc; }
            else text += char(*p);
        }
        text += '"';
    }
};

void DumpRecord(Json& j, const Data_Base& r) {
    j.key("record");
    j.open('{');
    j.field("chapter", r.chapter);
    j.field("textLine", r.textLine);
    j.field("rolePicture", r.rolePicture);
    j.field("backgroundPicture", r.backgroundPicture);
    j.field("musicFile", r.musicFile);
    j.field("year", r.year);
    j.field("month", r.month);
    j.field("day", r.day);
    j.field("weekday", r.weekday);
    j.field("timeSlot", r.timeSlot);
    j.field("nightAtHome", r.nightAtHome);
    j.field("playthrough", r.playthrough);
    j.field("playerName", r.playerName);
    j.field("homeHelpShown", r.homeHelpShown);
    j.field("lastLesson", r.lastLesson);
    j.field("lessonStreak", r.lessonStreak);
    j.field("phoneEventPending", r.phoneEventPending);
    j.field("reminderLine", r.reminderLine);
    j.field("phoneEventGirl", r.phoneEventGirl);
    j.field("phoneEventPlace", r.phoneEventPlace);
    j.field("appointmentEvent", r.appointmentEvent);
    j.key("property");
    j.open('[');
    for (const auto& row : r.property) {
        j.open('[');
        for (float v : row) j.number(v);
        j.close(']');
    }
    j.close(']');
    j.field("gold", r.property[0][19]);
    j.field("eventSeenCount", r.eventSeenCount);
    j.array("flagsA", r.flagsA);
    j.array("photoFlags", r.photoFlags);
    j.field("phoneUsed", r.phoneUsed);
    j.field("voteTheme", r.voteTheme);
    j.field("votedGirl", r.votedGirl);
    j.field("voteWinner", r.voteWinner);
    j.field("voteIntroduced", r.voteIntroduced);
    j.field("lastVoteYear", r.lastVoteYear);
    j.field("lastVoteMonth", r.lastVoteMonth);
    j.field("lastVoteDay", r.lastVoteDay);
    j.field("ratingRewardGiven", r.ratingRewardGiven);
    j.close('}');
}

// events[n] for n = 1..400; element 0 is null so that the index is the event number.
void DumpEvents(Json& j, Data_Base& r) {
    j.key("events");
    j.open('[');
    j.null();
    for (int id = 1; id <= 400; ++id) {
        const EventPair* pair = r.eventPair(id);
        j.open('{');
        j.field("repeatable", pair->repeatable);
        j.field("done", pair->done);
        j.field("seen", *r.eventSeenFlag(id));
        j.close('}');
    }
    j.close(']');
}

void DumpSettings(Json& j, const Data_Setting& s) {
    j.key("settings");
    j.open('{');
    j.array("slotUsed", s.slotUsed);
    j.array("slotYear", s.slotYear);
    j.array("slotMonth", s.slotMonth);
    j.array("slotDay", s.slotDay);
    j.array("slotWeekday", s.slotWeekday);
    j.array("slotTimeSlot", s.slotTimeSlot);
    j.key("slotSavedAt");
    j.open('[');
    for (const auto& text : s.slotSavedAt) j.string(text);
    j.close(']');
    j.field("newestSlot", s.newestSlot);
    j.field("menuFlag", s.menuFlag);
    j.field("version", s.version);
    j.field("offerTipHidden", s.offerTipHidden);
    j.field("starterPackBought", s.starterPackBought);
    j.close('}');
}

template <size_t N>
void TextTable(Json& j, const char* k, const char (&table)[N][32], int count) {
    j.key(k);
    j.open('[');
    for (int i = 0; i < count && i < static_cast<int>(N); ++i) j.string(table[i]);
    j.close(']');
}

void DumpGame(Json& j, GameData& d) {
    j.key("game");
    j.open('{');
    j.field("lastSceneKind", d.lastSceneKind);
    j.field("soundOn", d.soundOn);
    j.field("fontName", d.fontName);
    j.field("fontSize", d.fontSize);
    j.field("fadeNextSwitch", d.fadeNextSwitch);
    j.field("saveScreenMode", d.saveScreenMode);
    j.field("slot", d.slot);
    j.field("freshEntry", d.freshEntry);
    TextTable(j, "names", d.names, d.nameCount);
    j.field("nameCount", d.nameCount);
    TextTable(j, "bnNames", d.bnNames, d.bnCount);
    j.field("bnCount", d.bnCount);
    TextTable(j, "lnNames", d.lnNames, d.lnCount);
    j.field("lnCount", d.lnCount);
    j.key("places");  // places[r] is row r (1..9); row 0 is unused
    j.open('[');
    for (int r = 0; r <= 9; ++r) {
        j.open('[');
        uint32_t count = r >= 1 ? d.placeCounts[r - 1] : 0;
        for (uint32_t i = 0; i < count && i < 30; ++i) j.string(d.places[r][i]);
        j.close(']');
    }
    j.close(']');
    j.array("placeCounts", d.placeCounts);
    j.array("phoneLimits", d.phoneLimits);
    j.array("appointmentLimits", d.appointmentLimits);
    j.field("lowStatThreshold", d.lowStatThreshold);
    j.field("restoring", d.restoring);
    j.field("endingId", d.endingId);
    j.field("fromEnding", d.fromEnding);
    j.field("loadedAtHome", d.loadedAtHome);
    j.field("replayMode", d.replayMode);
    j.field("miniGameResult", d.miniGameResult);
    j.field("savedDay", d.savedDay);
    j.field("savedMonth", d.savedMonth);
    j.field("voteDeclined", d.voteDeclined);
    j.field("onTitle", d.onTitle);
    j.field("skipQuickPrompt", d.skipQuickPrompt);
    j.field("wideOffsetX", d.wideOffsetX);
    j.field("tabletOffsetY", d.tabletOffsetY);
    const Data_Switch& s = *d.switches();
    j.key("switches");
    j.open('{');
    j.field("wechatOn", s.wechatOn);
    j.field("adInterval", s.adInterval);
    j.field("bannerProvider", s.bannerProvider);
    j.field("interstitialProvider", s.interstitialProvider);
    j.field("wallWP", s.wallWP);
    j.field("wallYM", s.wallYM);
    j.field("wallYS", s.wallYS);
    j.field("wallDL", s.wallDL);
    j.field("adsOff", s.adsOff);
    j.field("moreGamesOn", s.moreGamesOn);
    j.array("offerWalls", s.offerWalls);
    j.close('}');
    j.close('}');
}

// What the story scene shows: the line, its speaker, the pictures on stage.
void DumpStory(Json& j) {
    GameDialogue* dialogue = GameDialogue::Share();
    GamePic* pic = GamePic::Share();
    j.key("story");
    j.open('{');
    j.field("line", dialogue->scene ? dialogue->lineIndex + 1 : 0);
    j.field("text", dialogue->text.c_str());
    j.field("speaker", dialogue->nameLabel ? dialogue->nameLabel->string().c_str() : "");
    j.field("choicePending", dialogue->choicePending ? 1 : 0);
    j.field("busy", pic->busy ? 1 : 0);
    j.key("backgrounds");
    j.open('[');
    for (const auto& [name, sprite] : pic->backgrounds) j.string(name.c_str());
    j.close(']');
    j.key("characters");
    j.open('[');
    for (const auto& [name, sprite] : pic->characters) j.string(name.c_str());
    j.close(']');
    j.close('}');
}

// What the recording audio backend was last asked to play (headless runs).
void DumpAudio(Json& j) {
    engine::RecordingAudio* audio = engine::recordingAudio();
    if (!audio) return;
    j.key("audio");
    j.open('{');
    j.field("music", audio->currentMusic().c_str());
    j.field("musicLoops", audio->musicLoops() ? 1 : 0);
    j.key("loops");
    j.open('[');
    for (const auto& effect : audio->loopingEffects()) j.string(effect.file.c_str());
    j.close(']');
    j.close('}');
}

// The home scene while it is the current layer (also under a pushed scene): what a player sees
// of it and where its day stands.
void DumpHome(Json& j) {
    SceneManager* manager = SceneManager::ExistingSceneManager();
    auto* home = manager ? dynamic_cast<HomeScene*>(manager->currentLayer) : nullptr;
    if (!home) return;
    auto shown = [](const engine::Node* n) { return n && n->isVisible() ? 1 : 0; };
    j.key("home");
    j.open('{');
    j.field("actionType", home->actionType);
    j.field("actionDone", home->actionDone ? 1 : 0);
    j.field("actionShown", shown(home->actionSprite));
    j.field("highlighted", home->highlightedStat);
    j.field("flushIndex", home->flushIndex);
    j.field("leaving", home->leaving ? 1 : 0);
    j.field("moreGamesOpen", home->moreGamesOpen ? 1 : 0);
    j.field("night", home->ShowsNight() ? 1 : 0);
    j.field("room", home->background ? home->background->pictureName().c_str() : "");
    j.field("date", home->dateLabel ? home->dateLabel->string().c_str() : "");
    j.field("gold", home->goldLabel ? home->goldLabel->string().c_str() : "");
    j.field("panelShown", shown(home->StatPanel()));
    j.field("menuShown", shown(home->MainMenu()));
    j.field("settingsOpen", home->SettingsOpen() ? 1 : 0);
    j.key("stats");  // stats[s - 1] is stat s
    j.open('[');
    for (int stat = 1; stat <= 8; ++stat) {
        engine::Label* label = home->StatLabel(stat);
        auto* arrow = label ? dynamic_cast<engine::Sprite*>(label->getChildByTag(HomeScene::kArrowTag)) : nullptr;
        char colour[16] = "";
        if (label)
            std::snprintf(colour, sizeof colour, "%d,%d,%d", label->color().r, label->color().g, label->color().b);
        j.open('{');
        j.field("text", label ? label->string().c_str() : "");
        j.field("color", colour);
        j.field("arrow", shown(arrow));
        j.field("arrowPicture", arrow ? arrow->pictureName().c_str() : "");
        j.close('}');
    }
    j.close(']');
    struct Named { const char* name; int tag; };
    const Named items[] = {{"play", HomeScene::kPlay},       {"dress", HomeScene::kDress},
                           {"sleep", HomeScene::kSleep},     {"phone", HomeScene::kPhone},
                           {"work", HomeScene::kWork},       {"shop", HomeScene::kShop},
                           {"freeGold", HomeScene::kFreeGold}, {"moreGames", HomeScene::kMoreGames},
                           {"album", HomeScene::kAlbum},     {"save", HomeScene::kSave},
                           {"load", HomeScene::kLoad},       {"title", HomeScene::kTitle},
                           {"tutorial", HomeScene::kTeach},  {"settings", HomeScene::kSettings}};
    j.key("menu");
    j.open('{');
    auto item = [&](const char* name, engine::MenuItem* it) {
        j.key(name);
        j.open('{');
        j.field("visible", shown(it));
        j.field("enabled", it && it->isEnabled() ? 1 : 0);
        j.close('}');
    };
    for (const Named& n : items) item(n.name, home->Item(n.tag));
    item("leave", home->leaveItem);
    j.close('}');
    j.close('}');
}

}  // namespace

std::string DumpGameState() {
    GameData* data = GameData::SharedGameData();
    Json j;
    j.open('{');
    DumpRecord(j, *data->record());
    DumpEvents(j, *data->record());
    DumpSettings(j, *data->settings());
    DumpGame(j, *data);
    DumpStory(j);
    DumpAudio(j);
    DumpHome(j);
    j.close('}');
    return j.text;
}
