/*
 * Defines the game's three plain records and pins the layout of the two that are stored as files.
 * Since a file is the memory image itself, a field's position is its meaning: inserting, resizing
 * or reordering one would make existing saves read wrongly, and the static_asserts stop the build
 * when that happens. Event state is split over two pairs of arrays, which eventPair and
 * eventSeenFlag present as one range of ids. The switch record has no fixed layout and may change
 * freely.
 */
#pragma once
// The save record, the settings record and the switch record. The first two are file formats:
// slot, quick-save and carry-over files are raw images of Data_Base, the settings file of
// Data_Setting, little-endian, with every offset fixed.
#include <bit>
#include <cstddef>
#include <cstdint>

// On a big-endian machine every multi-byte number in a file would be read with its bytes reversed.
static_assert(std::endian::native == std::endian::little, "save files are raw little-endian records");

// Eight bytes per event; the offset checks below count on that size.
struct EventPair {
    int32_t repeatable;
    int32_t done;
};

// Must stay a plain struct: InitNew clears it with memset and files hold its bytes, so a
// std::string or a virtual method would break both. Accessors and static methods add no bytes.
struct Data_Base {
    int32_t chapter;
    int32_t textLine;
    char rolePicture[64];
    char backgroundPicture[96];
    char musicFile[32];
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t weekday;
    int32_t timeSlot;
    // One byte at offset 220; the compiler pads three more so that the next int32_t starts at 224.
    uint8_t nightAtHome;
    int32_t playthrough;
    char playerName[32];
    uint8_t homeHelpShown;
    int32_t lastLesson;
    int32_t lessonStreak;
    // Holds offsets 272 to 287, keeping phoneEventPending at 288.
    uint8_t reserved272[16];
    int32_t phoneEventPending;
    int32_t reminderLine;
    int32_t phoneEventGirl;
    int32_t phoneEventPlace;
    int32_t appointmentEvent;
    // Row 0 is the player's: columns 1 to 7 start at 50 in a new record and column 19 is gold. The
    // matrix takes 20 * 20 * 4 = 1600 bytes, from 308 up to 1908.
    float property[20][20];
    int32_t eventSeenCount;
    // Ids are 1-based and indexes 0-based, so event 1 is entry 0; eventPair does the conversion
    // and the range check.
    EventPair eventState[200];  // events 1..200
    int32_t eventSeen[200];     // events 1..200
    int32_t flagsA[40];
    int32_t photoFlags[40];
    uint8_t phoneUsed;
    int32_t voteTheme;
    int32_t votedGirl;
    int32_t voteWinner;
    uint8_t voteIntroduced;
    int32_t lastVoteYear;
    int32_t lastVoteMonth;
    int32_t lastVoteDay;
    int32_t ratingRewardGiven;
    // Events above 200 sit at the end of the record, not beside the first 200, so the fields
    // between keep their offsets.
    EventPair eventState2[200];  // events 201..400
    int32_t eventSeen2[200];     // events 201..400

    // Gold lives in the player's row of the property matrix.
    float& gold() { return property[0][19]; }
    float gold() const { return property[0][19]; }
    // Events 1..400; null outside that range.
    EventPair* eventPair(int id);
    // Same id split as eventPair; callers must check for null before writing through it.
    int32_t* eventSeenFlag(int id);

    // A fresh record: zero bytes, then the defaults of a new playthrough.
    static void InitNew(Data_Base& r);
};

// Catches a change after the last checked offset: eventSeen2 starts at 6268 and its 800 bytes end
// at 7068.
static_assert(sizeof(Data_Base) == 7068);
static_assert(offsetof(Data_Base, chapter) == 0);
static_assert(offsetof(Data_Base, textLine) == 4);
static_assert(offsetof(Data_Base, rolePicture) == 8);
static_assert(offsetof(Data_Base, backgroundPicture) == 72);
static_assert(offsetof(Data_Base, musicFile) == 168);
static_assert(offsetof(Data_Base, year) == 200);
static_assert(offsetof(Data_Base, month) == 204);
static_assert(offsetof(Data_Base, day) == 208);
static_assert(offsetof(Data_Base, weekday) == 212);
static_assert(offsetof(Data_Base, timeSlot) == 216);
static_assert(offsetof(Data_Base, nightAtHome) == 220);
static_assert(offsetof(Data_Base, playthrough) == 224);
static_assert(offsetof(Data_Base, playerName) == 228);
static_assert(offsetof(Data_Base, homeHelpShown) == 260);
static_assert(offsetof(Data_Base, lastLesson) == 264);
static_assert(offsetof(Data_Base, lessonStreak) == 268);
static_assert(offsetof(Data_Base, phoneEventPending) == 288);
static_assert(offsetof(Data_Base, reminderLine) == 292);
static_assert(offsetof(Data_Base, phoneEventGirl) == 296);
static_assert(offsetof(Data_Base, phoneEventPlace) == 300);
static_assert(offsetof(Data_Base, appointmentEvent) == 304);
static_assert(offsetof(Data_Base, property) == 308);
static_assert(offsetof(Data_Base, property) + 4 * 19 == 384);  // gold
static_assert(offsetof(Data_Base, eventSeenCount) == 1908);
// Written as base plus size times id: event n lies at 1904 + 8 * n, so event 1 is at 1912.
static_assert(offsetof(Data_Base, eventState) == 1904 + 8 * 1);
static_assert(offsetof(Data_Base, eventSeen) == 3508 + 4 * 1);
static_assert(offsetof(Data_Base, flagsA) == 4312);
static_assert(offsetof(Data_Base, photoFlags) == 4472);
static_assert(offsetof(Data_Base, phoneUsed) == 4632);
static_assert(offsetof(Data_Base, voteTheme) == 4636);
static_assert(offsetof(Data_Base, votedGirl) == 4640);
static_assert(offsetof(Data_Base, voteWinner) == 4644);
static_assert(offsetof(Data_Base, voteIntroduced) == 4648);
static_assert(offsetof(Data_Base, lastVoteYear) == 4652);
static_assert(offsetof(Data_Base, lastVoteMonth) == 4656);
static_assert(offsetof(Data_Base, lastVoteDay) == 4660);
static_assert(offsetof(Data_Base, ratingRewardGiven) == 4664);
// The same form with the first id of this array: 3060 + 8 * 201 = 4668, right after
// ratingRewardGiven.
static_assert(offsetof(Data_Base, eventState2) == 3060 + 8 * 201);
static_assert(offsetof(Data_Base, eventSeen2) == 5464 + 4 * 201);

// A plain file image like Data_Base, under the same rules. The arrays run in parallel, one entry
// for each of the 20 save slots.
struct Data_Setting {
    uint32_t slotUsed[20];
    uint32_t slotYear[20];
    uint32_t slotMonth[20];
    uint32_t slotDay[20];
    uint32_t slotWeekday[20];
    uint32_t slotTimeSlot[20];
    char slotSavedAt[20][64];
    uint32_t newestSlot;
    uint8_t menuFlag;
    // Fills offsets 1765 to 2023, so version falls on 2024 without padding.
    uint8_t reserved1765[259];
    int32_t version;
    uint8_t offerTipHidden;
    uint32_t starterPackBought;
    // Brings the record to its full size: 2036 + 164 = 2200.
    uint8_t reserved2036[164];

    static void InitNew(Data_Setting& s);
};

static_assert(sizeof(Data_Setting) == 2200);
static_assert(offsetof(Data_Setting, slotUsed) == 0);
static_assert(offsetof(Data_Setting, slotYear) == 80);
static_assert(offsetof(Data_Setting, slotMonth) == 160);
static_assert(offsetof(Data_Setting, slotDay) == 240);
static_assert(offsetof(Data_Setting, slotWeekday) == 320);
static_assert(offsetof(Data_Setting, slotTimeSlot) == 400);
// Slot n's text starts at 416 + 64 * n, so the first is at 480, where slotTimeSlot ends.
static_assert(offsetof(Data_Setting, slotSavedAt) == 416 + 64 * 1);
static_assert(offsetof(Data_Setting, newestSlot) == 1760);
static_assert(offsetof(Data_Setting, menuFlag) == 1764);
static_assert(offsetof(Data_Setting, version) == 2024);
static_assert(offsetof(Data_Setting, offerTipHidden) == 2028);
static_assert(offsetof(Data_Setting, starterPackBought) == 2032);

// The remote switches: in memory only.
struct Data_Switch {
    int ratingPromptOn;
    int weiboOn;
    int wechatOn;
    int adInterval;
    int latestVersion;
    // These three start at 1 in a new record, the other switches at 0, until a page sets them.
    int pack10On, pack11On, pack12On;
    int bannerProvider;
    int interstitialProvider;
    int wallWP, wallYM, wallYS, wallDL;
    int adsOff;
    int moreGamesOn;
    int offerWalls[10];
    uint8_t openFreeGold;

    static void InitNew(Data_Switch& s);
};
