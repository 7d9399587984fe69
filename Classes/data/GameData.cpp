/*
 * Holds one process-wide object with the save record, the settings and the switch record, and
 * moves the first two to and from disk as raw memory images. The constructor fills all three with
 * starting values and then reads the Data.xml tables into the public fields. Slot and quick loads
 * reset the record, read the file over it and terminate its texts, so a short file still leaves
 * defaults in the tail. The random, clock, position and sound helpers depend on the generator
 * state, the target platform and `soundOn`.
 */
#include "GameData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Audio.h"
#include "Clock.h"
#include "Director.h"
#include "FileUtils.h"
#include "GameXml.h"
#include "Log.h"
#include "ScriptText.h"
#include "TextField.h"
#include "View.h"

namespace {

// Null before the first SharedGameData() and again after DestroySharedGameData().
std::unique_ptr<GameData> g_shared;

// 48-bit linear congruential generator (the classic drand48 family constants).
constexpr uint64_t kRandA = 0x5DEECE66DULL;
constexpr uint64_t kRandC = 0xB;
// Keeps the state at 48 bits. The 64-bit product may wrap, but its low 48 bits stay exact because
// wrapping drops only higher bits.
constexpr uint64_t kRandMask = (1ULL << 48) - 1;

// These texts arrive from disk as raw bytes, so a closing NUL is not assured until this has run.
// Each load of a save record calls it before the texts serve as C strings.
void TerminateRecordTexts(Data_Base& r) {
    TerminateText(r.rolePicture);
    TerminateText(r.backgroundPicture);
    TerminateText(r.musicFile);
    TerminateText(r.playerName);
}

void TerminateSettingTexts(Data_Setting& s) {
    for (auto& text : s.slotSavedAt) TerminateText(text);
}

// A format with a single %d simply ignores `b`. Callers take an empty result as the end of their
// table.
std::string ReadKey(const char* fmt, int a, int b = 0) {
    char key[64];
    std::snprintf(key, sizeof key, fmt, a, b);
    return GameXml::sharedGameXml()->getStringForKey(key, "");
}

// "Name%d" and its kin: each text is stored before the end test, so the slot after the last
// one is emptied; the count is the number of non-empty values.
int ReadNameTable(const char* fmt, char (&table)[10][32]) {
    // With Name0 to Name2 filled and Name3 empty the count is 3 and table[3] is emptied. Ten
    // filled names end the loop without an empty slot.
    int count = 0;
    for (int i = 0; i < 10; ++i) {
        std::string v = ReadKey(fmt, i);
        CopyText(table[i], v);
        if (v.empty()) break;
        ++count;
    }
    return count;
}

// "PhoneLimit%d" and its kin, from 1: converted and stored before the end test.
void ReadLimitTable(const char* fmt, int (&table)[10]) {
    for (int i = 1; i <= 10; ++i) {
        std::string v = ReadKey(fmt, i);
        // PhoneLimit1 lands in element 0. An empty value converts to 0, so the element after the
        // last limit becomes 0 and later ones keep what they had.
        table[i - 1] = std::atoi(v.c_str());
        if (v.empty()) break;
    }
}

}  // namespace

GameData* GameData::SharedGameData() {
    if (!g_shared) {
        // `g_shared` is still null while the constructor runs, so nothing called from there may
        // use SharedGameData(): it would start a second construction.
        g_shared.reset(new GameData());
        // The seed is in whole seconds: two starts within the same second draw the same sequence.
        g_shared->SeedRandom(static_cast<uint64_t>(g_shared->GetCurrentTime(false)));
    }
    return g_shared.get();
}

void GameData::DestroySharedGameData() { g_shared.reset(); }

GameData* GameData::ExistingGameData() { return g_shared.get(); }

GameData::GameData()
    : switches_(std::make_unique<Data_Switch>()),
      record_(std::make_unique<Data_Base>()),
      settings_(std::make_unique<Data_Setting>()) {
    engine::audio().setMusicVolume(0.6f);
    Data_Switch::InitNew(*switches_);
    Data_Base::InitNew(*record_);
    Data_Setting::InitNew(*settings_);
    ReadDataTables();
}

void GameData::ReadDataTables() {
    LoadScript("Data.xml");
    ReadLimitTable("PhoneLimit%d", phoneLimits);
    ReadLimitTable("AppointmentLimit%d", appointmentLimits);
    nameCount = ReadNameTable("Name%d", names);
    bnCount = ReadNameTable("BN%d", bnNames);
    lnCount = ReadNameTable("LN%d", lnNames);
    // Rows must be numbered without gaps: if Place3_1 is empty, rows 3 to 9 keep a count of 0.
    // Within a row, Place2_1 and Place2_2 followed by an empty Place2_3 give a count of 2.
    for (int r = 1; r <= 9; ++r) {
        uint32_t count = 0;
        for (int i = 1; i <= 30; ++i) {
            std::string v = ReadKey("Place%d_%d", r, i);
            if (v.empty()) break;
            CopyText(places[r][i - 1], v);
            ++count;
        }
        if (count == 0) break;
        placeCounts[r - 1] = count;
    }
}

uint32_t GameData::PlaceCount(int person) const {
    return person >= 1 && person <= 9 ? placeCounts[person - 1] : 0;
}

const char* GameData::PlaceName(int person, int place) const {
    // PlaceCount gives 0 for a person outside 1 to 9, so every place is refused before the table
    // is indexed. The cast is sound because `place` is at least 1 here.
    if (place < 1 || static_cast<uint32_t>(place) > PlaceCount(person)) return "";
    return places[person][place - 1];
}

// Refills the existing object, so pointers handed out by record() stay valid.
void GameData::CleanData() { Data_Base::InitNew(*record_); }

void GameData::SetCycleEvent() {
    // Both ends are included: {80, 90} marks eleven events and {163, 163} one.
    static constexpr int kRanges[][2] = {{80, 90}, {129, 142}, {146, 149}, {163, 163}, {172, 192}, {218, 227}};
    for (const auto& range : kRanges)
        for (int id = range[0]; id <= range[1]; ++id) record_->eventPair(id)->repeatable = 1;
}

// --- save files ---

std::string GameData::SlotFileName(int slot) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%d.dat", "GameLumen", slot);
    return name;
}
const char* GameData::QuickFileName() { return "LumenQuick.dat"; }
const char* GameData::TurnFileName() { return "LumenTurn.dat"; }
const char* GameData::SettingsFileName() { return "GameLumenFile.dat"; }

// The struct's memory layout is the file format. Moving or resizing a field changes what existing
// files load into.
bool GameData::WriteRecord(const std::string& name, const void* data, size_t size) {
    std::string path = engine::FileUtils::get().writableFile(name);
    if (path.empty()) return false;
    return engine::FileUtils::writeFileAtomic(path, data, size);
}

// Reads at most `size` bytes; a short file fills only the leading part. Returns bytes read, or
// (size_t)-1 when the file does not open.
size_t GameData::ReadRecord(const std::string& name, void* data, size_t size) {
    std::string path = engine::FileUtils::get().writableFile(name);
    if (path.empty()) return static_cast<size_t>(-1);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return static_cast<size_t>(-1);
    // An empty file returns 0, which callers accept as a successful read. The buffer must
    // therefore hold usable values beforehand.
    size_t n = std::fread(data, 1, size, f);
    std::fclose(f);
    return n;
}

// The target is the current `slot`, so a caller saving elsewhere must set it first.
bool GameData::SaveData() { return WriteRecord(SlotFileName(slot), record_.get(), sizeof(Data_Base)); }

void GameData::LoadData() {
    // Reset before the read, so when the file does not open the record is a new one and not the
    // previous game.
    Data_Base::InitNew(*record_);
    if (ReadRecord(SlotFileName(slot), record_.get(), sizeof(Data_Base)) == static_cast<size_t>(-1)) return;
    TerminateRecordTexts(*record_);
    SetCycleEvent();
    if (record_->chapter == -2) loadedAtHome = 1;
}

bool GameData::QuickSave() { return WriteRecord(QuickFileName(), record_.get(), sizeof(Data_Base)); }

void GameData::QuickLoad() {
    Data_Base::InitNew(*record_);
    if (ReadRecord(QuickFileName(), record_.get(), sizeof(Data_Base)) == static_cast<size_t>(-1)) return;
    TerminateRecordTexts(*record_);
}

// The raised count has to be in the file, so it is raised before writing and lowered again if the
// write fails. From playthrough 1, success leaves 2 both on disk and in memory.
bool GameData::TurnSave() {
    std::string path = engine::FileUtils::get().writableFile(TurnFileName());
    if (path.empty()) return false;
    record_->playthrough += 1;
    if (engine::FileUtils::writeFileAtomic(path, record_.get(), sizeof(Data_Base))) return true;
    record_->playthrough -= 1;
    return false;
}

void GameData::TurnLoad() {
    // Read into a separate record so that a file that does not open leaves the current game
    // untouched.
    auto file = std::make_unique<Data_Base>();
    Data_Base::InitNew(*file);
    if (ReadRecord(TurnFileName(), file.get(), sizeof(Data_Base)) == static_cast<size_t>(-1)) return;
    TerminateRecordTexts(*file);
    // The next playthrough starts from a new record; only the fields copied below carry over. A
    // new field that should survive must be added here.
    Data_Base::InitNew(*record_);
    Data_Base& r = *record_;
    r.playthrough = file->playthrough;
    std::memcpy(r.playerName, file->playerName, sizeof r.playerName);
    r.homeHelpShown = file->homeHelpShown;
    r.gold() = file->gold();
    r.eventSeenCount = file->eventSeenCount;
    std::memcpy(r.eventSeen, file->eventSeen, sizeof r.eventSeen);
    std::memcpy(r.eventSeen2, file->eventSeen2, sizeof r.eventSeen2);
    std::memcpy(r.flagsA, file->flagsA, sizeof r.flagsA);
    std::memcpy(r.photoFlags, file->photoFlags, sizeof r.photoFlags);
}

bool GameData::IsTurnData() {
    std::string path = engine::FileUtils::get().writableFile(TurnFileName());
    if (path.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool GameData::SaveDataFile() { return WriteRecord(SettingsFileName(), settings_.get(), sizeof(Data_Setting)); }

namespace {
// `text` is `prefix`, one or more digits, then `suffix`.
bool IsNumbered(const std::string& text, const char* prefix, const char* suffix) {
    const size_t p = std::strlen(prefix), s = std::strlen(suffix);
    // The length test demands at least one digit and comes first, so the subtraction below cannot
    // underflow. "GameLumen12.dat" has 15 characters against 9 + 4 and leaves "12" to check.
    if (text.size() <= p + s || text.compare(0, p, prefix) != 0 || text.compare(text.size() - s, s, suffix) != 0)
        return false;
    for (size_t i = p; i < text.size() - s; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}
}  // namespace

// SweepTemporaries deletes only temporaries of names accepted here, so a newly written file needs
// its name added to have its leftovers removed.
bool GameData::IsOwnFileName(const std::string& name) {
    return name == QuickFileName() || name == TurnFileName() || name == SettingsFileName() ||
           name == "GameScreen.png" || IsNumbered(name, "GameLumen", ".dat") || IsNumbered(name, "GameData", ".png");
}

int GameData::SweepTemporaries() {
    const std::string& folder = engine::FileUtils::get().writablePath();
    if (folder.empty()) return 0;
    std::error_code ec;
    // Paths are collected first and removed afterwards, so the folder does not change under the
    // iterator.
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // "GameLumen1.dat.tmp-123" splits into ".tmp-123", which must be numbered, and
        // "GameLumen1.dat", which must be an own file.
        const size_t mark = name.rfind(".tmp-");
        if (mark == std::string::npos || !IsNumbered(name.substr(mark), ".tmp-", "")) continue;
        if (!IsOwnFileName(name.substr(0, mark))) continue;
        std::error_code kind;
        // symlink_status does not follow links, so a link with a matching name is left alone.
        if (it->symlink_status(kind).type() == std::filesystem::file_type::regular) stale.push_back(it->path());
    }
    int removed = 0;
    for (const auto& path : stale)
        if (std::filesystem::remove(path, ec)) ++removed;
    if (removed) engine::log("GameData: removed %d unfinished temporary files", removed);
    return removed;
}

void GameData::LoadDataFile() {
    SweepTemporaries();
    if (ReadRecord(SettingsFileName(), settings_.get(), sizeof(Data_Setting)) == static_cast<size_t>(-1)) return;
    TerminateSettingTexts(*settings_);
    // Set after the read, which would otherwise bring back the version stored in the file.
    settings_->version = 110;
}

// --- services ---

void GameData::SeedRandom(uint64_t seed) { rand48_ = ((seed << 16) | 0x330E) & kRandMask; }

int GameData::GameRandom(int low, int high) {
    // The state advances before the range is checked, so even an empty range uses up one draw.
    rand48_ = (kRandA * rand48_ + kRandC) & kRandMask;
    long r = static_cast<long>(rand48_ >> 17);  // non-negative 31-bit value
    // For 1 to 6 the span is 6, and a draw of 13 gives 1 + 13 % 6 = 2. With `high` below `low` the
    // span is zero or less and `low` is returned, which also avoids a modulo by zero.
    long span = static_cast<long>(high) - low + 1;
    if (span <= 0) return low;
    return static_cast<int>(low + r % span);
}

int GameData::GetCurrentTime(bool inMilliseconds) {
    int64_t us = engine::Clock::get().nowMicros();
    uint32_t seconds = static_cast<uint32_t>(us / 1000000);
    if (!inMilliseconds) return static_cast<int>(seconds);
    // Unsigned arithmetic wraps after about 49.7 days' worth of milliseconds, so the result may be
    // negative and suits differences rather than absolute times. 1234567890 microseconds give
    // 1234567.
    uint32_t ms = seconds * 1000u + static_cast<uint32_t>((us % 1000000) / 1000);
    return static_cast<int>(ms);
}

float GameData::CountDevicePos(float v) { return engine::View::get().targetPlatform() == 5 ? v * 2 : v; }
int GameData::CountDevicePos(int v) { return engine::View::get().targetPlatform() == 5 ? v * 2 : v; }
engine::Vec2 GameData::CountDevicePos(engine::Vec2 p) { return {CountDevicePos(p.x), CountDevicePos(p.y)}; }

int GameData::GetIphone5Offx() {
    int platform = engine::View::get().targetPlatform();
    if (platform != 4 && platform != 5) return -1;
    // -1 marks an offset not worked out yet. The result is kept, so a later change of window size
    // has no effect.
    if (wideOffsetX == -1) {
        engine::Size win = engine::Director::get().winSize();
        if (platform == 5) wideOffsetX = 16;
        else wideOffsetX = (win.width == 568 || win.height == 568) ? 44 : 0;
    }
    return wideOffsetX;
}

int GameData::GetIpadOffy() {
    int platform = engine::View::get().targetPlatform();
    if (platform != 4 && platform != 5) return -1;
    if (tabletOffsetY == -1) tabletOffsetY = platform == 5 ? 128 : 0;
    return tabletOffsetY;
}

// --- audio: every file is played as its .ogg variant ---

namespace {
// "a.b.mp3" becomes "a.b.ogg"; a null name is treated as an empty one.
std::string OggName(const char* file) {
    std::string name = file ? file : "";
    size_t dot = name.rfind('.');
    // A name without an extension simply gains one.
    if (dot == std::string::npos) return name + ".ogg";
    return name.substr(0, dot) + ".ogg";
}
}  // namespace

void GameData::GamePlayMusic(const char* file, bool loop) {
    if (!soundOn) return;
    engine::audio().playMusic(OggName(file), loop);
}

int GameData::GamePlayEffect(const char* file, bool loop) {
    if (!soundOn) return 0;
    // Compared with the name as passed, before the extension changes. This sound is skipped with
    // -1, while 0 means sound is off.
    if (file && std::strcmp(file, "button.m4a") == 0) return -1;
    return engine::audio().playEffect(OggName(file), loop);
}

void GameData::GameStopMusic() {
    // Does nothing once `soundOn` is cleared, so code that turns sound off must stop the music
    // first.
    if (soundOn) engine::audio().stopMusic();
}

void GameData::GameStopEffect(int id) {
    if (soundOn) engine::audio().stopEffect(id);
}
