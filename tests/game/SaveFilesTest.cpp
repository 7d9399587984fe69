// Slot, quick-save, carry-over and settings files in the writable folder.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GameTestEnv.h"
#include "TextField.h"

namespace {
std::string ReadAll(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk, which the comparisons with a record in
    // memory need.
    std::ifstream in(path, std::ios::binary);
    // These iterators read raw bytes and skip no white space. A file that cannot be opened gives
    // an empty string, which then fails the size checks.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The writable folder is made by the game's first write; a file put there before needs it too.
void WriteAll(const std::string& path, const void* data, size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    // The stream closes when the function returns, so the bytes are in the file before the game
    // reads it.
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}
}  // namespace

using SaveFiles = GameTest;

TEST_F(SaveFiles, NamesFollowTheirFormats) {
    EXPECT_EQ(GameData::SlotFileName(1), "GameLumen1.dat");
    // Slot numbers are written without padding, so 1 and 12 give names of different length.
    EXPECT_EQ(GameData::SlotFileName(12), "GameLumen12.dat");
    EXPECT_STREQ(GameData::QuickFileName(), "LumenQuick.dat");
    EXPECT_STREQ(GameData::TurnFileName(), "LumenTurn.dat");
    EXPECT_STREQ(GameData::SettingsFileName(), "GameLumenFile.dat");
}

TEST_F(SaveFiles, SavingAndLoadingASlotRoundTripsByteForByte) {
    GameData* d = GameData::SharedGameData();
    d->slot = 2;
    Data_Base* r = d->record();
    r->chapter = 7;
    r->gold() = 1234.5f;
    CopyText(r->musicFile, "5-2?0");
    // Event 300 lies in the second event table, which starts at 201, so the round trip covers that
    // part of the record too.
    r->eventPair(300)->done = 1;
    // Copied before the save, so that a change made by SaveData itself would show up in the
    // comparison.
    Data_Base before = *r;
    d->SaveData();
    std::string bytes = ReadAll(WritablePath("GameLumen2.dat"));
    // The size has to be right before memcmp, which would otherwise read past the end of a short
    // file.
    ASSERT_EQ(bytes.size(), sizeof(Data_Base));
    // The file is the record's memory with no header, so a change to the layout of Data_Base also
    // changes what older saves mean.
    EXPECT_EQ(std::memcmp(bytes.data(), &before, sizeof before), 0);

    // The record is wiped in between, so a match afterwards can come only from the file.
    d->CleanData();
    d->LoadData();
    before.eventPair(163)->repeatable = 1;  // loading a slot makes it repeatable again
    EXPECT_EQ(std::memcmp(d->record(), &before, sizeof before), 0);
}

TEST_F(SaveFiles, Event163IsRepeatableAfterLoadingASlotButNotAfterAQuickLoad) {
    GameData* d = GameData::SharedGameData();
    Data_Base* r = d->record();
    r->eventPair(163)->repeatable = 0;
    // Event 162 starts out repeatable and is cleared as a control: it must stay 0, which shows
    // that the load sets 163 and not its neighbour.
    r->eventPair(162)->repeatable = 0;
    d->SaveData();
    d->QuickSave();
    d->LoadData();
    EXPECT_EQ(d->record()->eventPair(163)->repeatable, 1);
    EXPECT_EQ(d->record()->eventPair(162)->repeatable, 0);
    // The quick save was written while 163 was 0, and this load gives the value back unchanged.
    d->QuickLoad();
    EXPECT_EQ(d->record()->eventPair(163)->repeatable, 0);
}

TEST_F(SaveFiles, LoadingASlotOfHomeMarksItLoadedAtHome) {
    GameData* d = GameData::SharedGameData();
    d->record()->chapter = -2;
    d->SaveData();
    d->CleanData();
    // Cleared so that the 1 below must come from LoadData, which sets the flag for a record with
    // chapter -2.
    d->loadedAtHome = 0;
    d->LoadData();
    EXPECT_EQ(d->loadedAtHome, 1);
}

TEST_F(SaveFiles, MissingFilesLeaveANewRecord) {
    GameData* d = GameData::SharedGameData();
    // The 12 differs from the 199 of a new record, so it shows whether a load without a file
    // resets the record, as these two do, or leaves it alone, as TurnLoad does.
    d->record()->chapter = 12;
    d->LoadData();
    EXPECT_EQ(d->record()->chapter, 199);
    d->record()->chapter = 12;
    d->QuickLoad();
    EXPECT_EQ(d->record()->chapter, 199);
    d->record()->chapter = 12;
    d->TurnLoad();  // no carry-over file: the live record stays
    EXPECT_EQ(d->record()->chapter, 12);
    EXPECT_FALSE(d->IsTurnData());
}

TEST_F(SaveFiles, AShortFileFillsOnlyTheLeadingPart) {
    GameData* d = GameData::SharedGameData();
    int32_t head[2] = {42, 17};  // chapter, textLine
    WriteAll(WritablePath("LumenQuick.dat"), head, sizeof head);
    // A file shorter than a record is accepted: the 8 bytes are laid over a new record and cover
    // its first two fields.
    d->QuickLoad();
    EXPECT_EQ(d->record()->chapter, 42);
    EXPECT_EQ(d->record()->textLine, 17);
    EXPECT_EQ(d->record()->year, 15);  // the rest keeps the new record's defaults
}

TEST_F(SaveFiles, TextFieldsOfALoadedRecordAreTerminated) {
    GameData* d = GameData::SharedGameData();
    Data_Base raw;
    Data_Base::InitNew(raw);
    // The fields are filled to the last byte with no zero in them. The load has to overwrite that
    // last byte, which leaves a text of one character less than the field; otherwise strlen would
    // run on into the next fields.
    std::memset(raw.musicFile, 'm', sizeof raw.musicFile);
    std::memset(raw.playerName, 'p', sizeof raw.playerName);
    WriteAll(WritablePath("LumenQuick.dat"), &raw, sizeof raw);
    d->QuickLoad();
    EXPECT_EQ(std::strlen(d->record()->musicFile), sizeof raw.musicFile - 1);
    EXPECT_EQ(std::strlen(d->record()->playerName), sizeof raw.playerName - 1);
}

TEST_F(SaveFiles, TurnSaveRaisesThePlaythroughInMemoryAndInTheFile) {
    GameData* d = GameData::SharedGameData();
    // A new record is in playthrough 1, so the raise gives 2, and memory and file must agree on
    // it.
    d->TurnSave();
    EXPECT_EQ(d->record()->playthrough, 2);
    std::string bytes = ReadAll(WritablePath("LumenTurn.dat"));
    ASSERT_EQ(bytes.size(), sizeof(Data_Base));
    EXPECT_EQ(reinterpret_cast<const Data_Base*>(bytes.data())->playthrough, 2);
    EXPECT_TRUE(d->IsTurnData());
}

TEST_F(SaveFiles, TurnLoadCarriesOverOnlyTheListedFields) {
    GameData* d = GameData::SharedGameData();
    Data_Base* r = d->record();
    // The values set here differ from those of a new record. Gold, name, help flag, seen events,
    // flagsA and photo flags must come back; month, chapter, event pair and property must return
    // to their defaults.
    r->gold() = 500;
    r->month = 9;
    r->chapter = 33;
    r->playthrough = 3;
    CopyText(r->playerName, "夕雾");
    r->homeHelpShown = 1;
    r->eventSeenCount = 4;
    *r->eventSeenFlag(10) = 1;
    *r->eventSeenFlag(250) = 1;
    r->flagsA[3] = 1;
    r->photoFlags[5] = 1;
    r->eventPair(10)->done = 1;
    r->property[0][2] = 99;
    d->TurnSave();  // playthrough 4 in the file
    // Without this wipe the old values would still be in memory, and the checks could not tell
    // that they came from the file.
    d->CleanData();
    d->TurnLoad();
    // The record is fetched again after the load and not used through the older pointer.
    r = d->record();
    EXPECT_FLOAT_EQ(r->gold(), 500);
    EXPECT_EQ(r->month, 4);
    EXPECT_EQ(r->day, 9);
    EXPECT_EQ(r->chapter, 199);
    EXPECT_EQ(r->playthrough, 4);
    EXPECT_STREQ(r->playerName, "夕雾");
    EXPECT_EQ(r->homeHelpShown, 1);
    EXPECT_EQ(r->eventSeenCount, 4);
    EXPECT_EQ(*r->eventSeenFlag(10), 1);
    EXPECT_EQ(*r->eventSeenFlag(250), 1);
    EXPECT_EQ(r->flagsA[3], 1);
    EXPECT_EQ(r->photoFlags[5], 1);
    EXPECT_EQ(r->eventPair(10)->done, 0);
    EXPECT_FLOAT_EQ(r->property[0][2], 50);
}

TEST_F(SaveFiles, SettingsWithVersion100ReadBackAs110) {
    GameData* d = GameData::SharedGameData();
    d->settings()->version = 100;
    // New settings already have version 110, so the version alone would not prove that the file
    // was read. The slot number 2 does, since it starts at 0.
    d->settings()->newestSlot = 2;
    d->SaveDataFile();
    GameData::DestroySharedGameData();
    d = GameData::SharedGameData();
    // A new data object does not read the settings by itself; the slot number stays 0 until
    // LoadDataFile is called.
    EXPECT_EQ(d->settings()->newestSlot, 0u);
    d->LoadDataFile();
    EXPECT_EQ(d->settings()->version, 110);
    EXPECT_EQ(d->settings()->newestSlot, 2u);
}

TEST_F(SaveFiles, AnInterruptedWriteLeavesTheOldSaveIntact) {
    GameData* d = GameData::SharedGameData();
    d->record()->chapter = 5;
    d->QuickSave();
    std::string before = ReadAll(WritablePath("LumenQuick.dat"));
    ASSERT_EQ(before.size(), sizeof(Data_Base));
    // Block the temporary file the write goes through: the write stops before the rename.
    std::filesystem::create_directories(WritablePath("LumenQuick.dat.tmp-" + std::to_string(getpid())));
    // The chapter is changed so that a write that got through would alter the bytes compared
    // below.
    d->record()->chapter = 6;
    d->QuickSave();
    EXPECT_EQ(ReadAll(WritablePath("LumenQuick.dat")), before);
}

// Writes cut short by a kill leave "<file>.tmp-<pid>" behind; the start sweeps only those of
// the game's own files.
TEST_F(SaveFiles, StartSweepsTheTemporariesOfOwnFilesOnly) {
    struct Case { const char* name; bool swept; };
    // A name is swept when it is one of the game's own, followed by .tmp- and digits to the end.
    // So an empty number, 12x, a slot X, GameData without a number and a leading x are all left
    // alone.
    const Case cases[] = {
        {"LumenQuick.dat.tmp-123", true},    {"GameLumen1.dat.tmp-9", true},   {"GameLumen20.dat.tmp-4", true},
        {"GameLumenFile.dat.tmp-5", true},   {"LumenTurn.dat.tmp-77", true},   {"GameData2.png.tmp-31", true},
        {"GameScreen.png.tmp-8", true},      {"LumenQuick.dat", false},        {"LumenQuick.dat.tmp-", false},
        {"LumenQuick.dat.tmp-12x", false},   {"GameLumenX.dat.tmp-1", false},  {"notes.txt.tmp-12", false},
        {"GameData.png.tmp-3", false},       {"xLumenQuick.dat.tmp-3", false},
    };
    for (const Case& c : cases) WriteAll(WritablePath(c.name), "x", 1);
    std::filesystem::create_directory(WritablePath("GameLumen2.dat.tmp-6"));  // not a file of ours
    // The files are put down before this line, because the sweep has run by the time it returns.
    GameData::SharedGameData()->LoadDataFile();
    for (const Case& c : cases) EXPECT_EQ(WritableExists(c.name), !c.swept) << c.name;
    EXPECT_TRUE(WritableExists("GameLumen2.dat.tmp-6"));
}

TEST_F(SaveFiles, WritesReportWhetherTheyReachedTheDisk) {
    GameData* d = GameData::SharedGameData();
    const std::string pid = std::to_string(getpid());
    std::filesystem::create_directories(root_ / "data");
    // On Linux /dev/full can be opened but refuses data as if the disk were full. With the
    // temporary names linked to it, the writes fail after a successful open.
    for (const char* name : {"GameLumen1.dat", "LumenQuick.dat", "LumenTurn.dat", "GameLumenFile.dat"})
        std::filesystem::create_symlink("/dev/full", WritablePath(std::string(name) + ".tmp-" + pid));
    EXPECT_FALSE(d->SaveData());
    EXPECT_FALSE(d->QuickSave());
    // The playthrough may go up only when the file has been written; otherwise a second try would
    // raise it twice.
    EXPECT_FALSE(d->TurnSave());
    EXPECT_EQ(d->record()->playthrough, 1) << "a failed carry-over keeps the playthrough";
    EXPECT_FALSE(d->SaveDataFile());
    // A failed write must not reach the rename, so no file appears under the final name.
    for (const char* name : {"GameLumen1.dat", "LumenQuick.dat", "LumenTurn.dat", "GameLumenFile.dat"})
        EXPECT_FALSE(WritableExists(name)) << name;
    // The process number is the same, so this try uses the same temporary name. It can succeed
    // only because the link to /dev/full is gone after the failed write.
    EXPECT_TRUE(d->SaveData());
    EXPECT_TRUE(d->SaveDataFile());
}
