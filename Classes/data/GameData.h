#pragma once
// The process-wide game data: the save, settings and switch records, the Data.xml tables, the
// cross-scene flags, and small services (random numbers, clock, audio, device positions).
#include <cstdint>
#include <memory>
#include <string>

#include "Data_Base.h"
#include "Types.h"

class GameScene;

class GameData {
public:
    static GameData* SharedGameData();
    // Tests: drop the singleton so the next SharedGameData() builds a fresh one.
    static void DestroySharedGameData();
    static GameData* ExistingGameData();  // null until the first SharedGameData()

    // --- records ---
    Data_Base* record() { return record_.get(); }
    Data_Setting* settings() { return settings_.get(); }
    Data_Switch* switches() { return switches_.get(); }

    void CleanData();       // a new save record
    void SetCycleEvent();   // events made repeatable again after a slot was loaded

    // --- save files ---
    // The writes report whether the whole file reached the disk; a failed one leaves the old
    // file in place.
    bool SaveData();
    void LoadData();
    bool QuickSave();
    void QuickLoad();
    bool TurnSave();
    void TurnLoad();
    bool IsTurnData();
    bool SaveDataFile();
    // Also sweeps the temporaries that writes cut short by a kill left behind: it runs once at
    // start, before anything is written.
    void LoadDataFile();
    // Removes "<own file>.tmp-<pid>" files from the writable folder; returns how many.
    static int SweepTemporaries();
    // Whether `name` is one of the files the game writes (saves, settings, thumbnails, photo).
    static bool IsOwnFileName(const std::string& name);
    static std::string SlotFileName(int slot);  // "GameLumen%d.dat"
    static const char* QuickFileName();         // "LumenQuick.dat"
    static const char* TurnFileName();          // "LumenTurn.dat"
    static const char* SettingsFileName();      // "GameLumenFile.dat"

    // --- services ---
    int GameRandom(int low, int high);  // inclusive
    void SeedRandom(uint64_t seed);
    int GetCurrentTime(bool inMilliseconds);
    static int GetVersion() { return 110; }

    // Person p's date places are row p of the Data.xml place table: their count, and place
    // `place` (1-based) by name; 0 and "" outside the table. Every reader goes through these,
    // since the count of row p is stored at element p - 1 while the names are at row p.
    uint32_t PlaceCount(int person) const;
    const char* PlaceName(int person, int place) const;

    float CountDevicePos(float v);
    int CountDevicePos(int v);
    engine::Vec2 CountDevicePos(engine::Vec2 p);
    int GetIphone5Offx();
    int GetIpadOffy();

    void GamePlayMusic(const char* file, bool loop);
    int GamePlayEffect(const char* file, bool loop);
    void GameStopMusic();
    void GameStopEffect(int id);

    // --- fields (public: every scene reads and writes them) ---
    int lastSceneKind = 0;
    uint8_t soundOn = 1;
    char fontName[34] = "TimesNewRomanPSMT";
    uint32_t fontSize = 18;
    uint8_t fadeNextSwitch = 0;
    int saveScreenMode = 1;
    int slot = 1;
    uint8_t freshEntry = 0;
    char names[10][32] = {};
    int nameCount = 0;
    char bnNames[10][32] = {};
    int bnCount = 0;
    char lnNames[10][32] = {};
    int lnCount = 0;
    char places[10][30][32] = {};
    uint32_t placeCounts[9] = {};
    int phoneLimits[10] = {};
    int appointmentLimits[10] = {};
    int lowStatThreshold = 0;
    uint8_t restoring = 0;
    int endingId = 0;
    uint8_t fromEnding = 0;
    uint8_t loadedAtHome = 0;
    // A quick save made in the school afternoon: the class scene comes back after its lesson.
    uint8_t afternoonAtClass = 0;
    uint8_t replayMode = 0;
    GameScene* returnScene = nullptr;
    uint8_t miniGameResult = 0;
    int savedDay = 0, savedMonth = 0;
    uint8_t voteDeclined = 0;
    uint8_t onTitle = 0;
    uint8_t skipQuickPrompt = 0;
    int wideOffsetX = -1;
    int tabletOffsetY = -1;
    // Screen margins used by GameScene::ChangePos; both 0 in this game.
    float marginX = 0, marginY = 0;

private:
    GameData();
    void ReadDataTables();
    bool WriteRecord(const std::string& name, const void* data, size_t size);
    size_t ReadRecord(const std::string& name, void* data, size_t size);

    std::unique_ptr<Data_Switch> switches_;
    std::unique_ptr<Data_Base> record_;
    std::unique_ptr<Data_Setting> settings_;
    uint64_t rand48_ = 0;
};
