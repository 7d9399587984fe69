/*
 * Writes the current game state as one JSON object and returns it as a string. DumpGameState opens
 * the object and passes a single DumpJson through the helpers in turn, so the order of its calls
 * is the order of the output. The helpers here cover the save record, events, settings, session
 * values, story stage and audio, and at the end the live scenes add their own parts. Some parts
 * are left out when their source does not exist, so a reader can't count on finding every key.
 */
#include "StateDump.h"

#include "Audio.h"
#include "Director.h"
#include "DumpJson.h"
#include "GameData.h"
#include "GameDialogue.h"
#include "GamePic.h"
#include "GameScene.h"
#include "Label.h"
#include "RemoteSwitches.h"
#include "SceneDumps.h"
#include "SceneManager.h"

namespace {

// The keys and their order match SaveRecordFields, so a field added to one belongs in the other at
// the same place.
void DumpRecord(DumpJson& j, const Data_Base& r) {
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
    // One inner array per row keeps the indices of the struct: property[2][5] in the output is
    // r.property[2][5].
    for (const auto& row : r.property) {
        j.open('[');
        for (float v : row) j.number(v);
        j.close(']');
    }
    j.close(']');
    // This repeats the last value of the matrix's first row under its own name, as the field table
    // does.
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
void DumpEvents(DumpJson& j, Data_Base& r) {
    j.key("events");
    j.open('[');
    j.null();
    // The bounds are the range EventFieldOffset accepts, written here as literals. Both lookups
    // are dereferenced at once, so the loop must stay within the ids for which they return a
    // pointer.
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

// Keys and order match SettingsRecordFields and have to change together with it.
void DumpSettings(DumpJson& j, const Data_Setting& s) {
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
    // An array of char arrays is written string by string, so each element becomes one JSON string
    // rather than a list of characters.
    for (const auto& text : s.slotSavedAt) j.string(text);
    j.close(']');
    j.field("newestSlot", s.newestSlot);
    j.field("menuFlag", s.menuFlag);
    j.field("version", s.version);
    j.field("offerTipHidden", s.offerTipHidden);
    j.field("starterPackBought", s.starterPackBought);
    j.close('}');
}

// N is deduced from the table itself, so the row limit follows its declaration; only tables with
// rows of exactly 32 chars fit this signature.
template <size_t N>
void TextTable(DumpJson& j, const char* k, const char (&table)[N][32], int count) {
    j.key(k);
    j.open('[');
    // Both limits are needed because count is kept apart from the table: a count of 12 for 10 rows
    // writes 10 strings, and a count of 0 or less writes an empty list.
    for (int i = 0; i < count && i < static_cast<int>(N); ++i) j.string(table[i]);
    j.close(']');
}

// Each count is written as it stands beside its list, while the list is cut at the table's size,
// so a count larger than its list shows up in the dump.
void DumpGame(DumpJson& j, GameData& d) {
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
        // placeCounts starts at 0 but the rows of places start at 1: row 1 takes placeCounts[0]
        // and row 9 takes placeCounts[8]. Row 0 gets a count of 0 without reading index -1, and
        // its empty list keeps the output index equal to the row number.
        uint32_t count = r >= 1 ? d.placeCounts[r - 1] : 0;
        // A row is read up to 30 names at most, so a count of 35 still writes 30.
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
    j.field("ratingPromptOn", s.ratingPromptOn);
    j.field("weiboOn", s.weiboOn);
    j.field("wechatOn", s.wechatOn);
    j.field("adInterval", s.adInterval);
    j.field("latestVersion", s.latestVersion);
    j.field("pack10On", s.pack10On);
    j.field("pack11On", s.pack11On);
    j.field("pack12On", s.pack12On);
    j.field("bannerProvider", s.bannerProvider);
    j.field("interstitialProvider", s.interstitialProvider);
    j.field("wallWP", s.wallWP);
    j.field("wallYM", s.wallYM);
    j.field("wallYS", s.wallYS);
    j.field("wallDL", s.wallDL);
    j.field("adsOff", s.adsOff);
    j.field("moreGamesOn", s.moreGamesOn);
    j.field("openFreeGold", s.openFreeGold);
    j.field("address", RemoteSwitches::Address().c_str());
    // The manager may be null here; transferRunning is then 0, and the key is written either way.
    SceneManager* manager = SceneManager::ExistingSceneManager();
    j.field("transferRunning", manager && manager->BackDataRunning() ? 1 : 0);
    j.array("offerWalls", s.offerWalls);
    j.close('}');
    j.close('}');
}

// What the story scene shows: the line, its speaker, the pictures on stage.
void DumpStory(DumpJson& j) {
    GameDialogue* dialogue = GameDialogue::Share();
    GamePic* pic = GamePic::Share();
    j.key("story");
    j.open('{');
    // The index counts from 0 and the output from 1, so the first line reads 1 and 0 can stand for
    // a dialogue without a scene.
    j.field("line", dialogue->scene ? dialogue->lineIndex + 1 : 0);
    j.field("text", dialogue->text.c_str());
    // Without a name label the speaker is an empty string, so the key is present even then.
    j.field("speaker", dialogue->nameLabel ? dialogue->nameLabel->string().c_str() : "");
    j.field("choicePending", dialogue->choicePending ? 1 : 0);
    j.field("busy", pic->busy ? 1 : 0);
    j.key("backgrounds");
    j.open('[');
    // Only the names are written; the sprites behind them leave no trace in the dump.
    for (const auto& [name, sprite] : pic->backgrounds) j.string(name.c_str());
    j.close(']');
    j.key("characters");
    j.open('[');
    for (const auto& [name, sprite] : pic->characters) j.string(name.c_str());
    j.close(']');
    j.close('}');
}

// What the recording audio backend was last asked to play (headless runs).
void DumpAudio(DumpJson& j) {
    engine::RecordingAudio* audio = engine::recordingAudio();
    // Without a recording backend the whole audio key is missing, which differs from an audio
    // object with no music in it.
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

// Scenes write their own objects: the current layer, and a scene pushed over it (the duel, the
// vote, the album).
void DumpScenes(DumpJson& j) {
    SceneManager* manager = SceneManager::ExistingSceneManager();
    if (!manager) return;
    // The current layer writes first, whether or not another scene has been pushed over it.
    if (manager->currentLayer) manager->currentLayer->DumpState(j);
    engine::Scene* running = engine::Director::get().runningScene();
    if (!manager->scenePushed || !running) return;
    // Only direct children of the running scene are looked at, and those that are not a GameScene
    // are passed over. The current layer is skipped because it has already written its state above
    // and would otherwise appear twice.
    for (const auto& child : running->children())
        if (auto* layer = dynamic_cast<GameScene*>(child.get()); layer && layer != manager->currentLayer)
            layer->DumpState(j);
}

}  // namespace

std::string DumpGameState() {
    GameData* data = GameData::SharedGameData();
    DumpJson j;
    // The helpers all write into this one object, so each has to start with a key and close
    // whatever it opens; a bracket left open would pull all later parts inside it.
    j.open('{');
    DumpRecord(j, *data->record());
    DumpEvents(j, *data->record());
    DumpSettings(j, *data->settings());
    DumpGame(j, *data);
    DumpStory(j);
    DumpAudio(j);
    DumpHome(j);
    DumpClass(j);
    DumpMap(j);
    DumpScenes(j);
    j.close('}');
    return j.text;
}
