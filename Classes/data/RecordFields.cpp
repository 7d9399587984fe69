/*
 * Gives the byte position, element type and shape of record fields, so that a caller can reach
 * them in a raw image of the struct by name or by event number. Plain values, arrays and the
 * matrix come from two tables built on first use, while EventFieldOffset computes the place of an
 * event's parts. Type, rows and cols are typed by hand and have to follow any change to the
 * structs.
 */
#include "RecordFields.h"

#include "Data_Base.h"

namespace {

// The declared size rides along, so that a test can hold the table's widths to the record's.
#define LUMEN_FIELD(Record, member, type, rows, cols, textBytes)                                   \
    RecordField { #member, offsetof(Record, member), type, rows, cols, textBytes, sizeof(Record::member) }

}  // namespace

// Rows and cols of 0 mark a single value; property, 20 by 20 floats, comes to 400 elements of 4
// bytes, 1600 in all. The gold entry overlaps it, 19 * 4 = 76 bytes into the matrix, so writing
// either one changes the other.
const std::vector<RecordField>& SaveRecordFields() {
    using F = FieldType;
    static const std::vector<RecordField> fields = {
        LUMEN_FIELD(Data_Base, chapter, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, textLine, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, rolePicture, F::Text, 0, 0, sizeof(Data_Base::rolePicture)),
        LUMEN_FIELD(Data_Base, backgroundPicture, F::Text, 0, 0, sizeof(Data_Base::backgroundPicture)),
        LUMEN_FIELD(Data_Base, musicFile, F::Text, 0, 0, sizeof(Data_Base::musicFile)),
        LUMEN_FIELD(Data_Base, year, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, month, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, day, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, weekday, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, timeSlot, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, nightAtHome, F::Byte, 0, 0, 0),
        LUMEN_FIELD(Data_Base, playthrough, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, playerName, F::Text, 0, 0, sizeof(Data_Base::playerName)),
        LUMEN_FIELD(Data_Base, homeHelpShown, F::Byte, 0, 0, 0),
        LUMEN_FIELD(Data_Base, lastLesson, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, lessonStreak, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, phoneEventPending, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, reminderLine, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, phoneEventGirl, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, phoneEventPlace, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, appointmentEvent, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, property, F::Float, 20, 20, 0),
        // The gold is the player's column 19 of the matrix, named on its own.
        RecordField{"gold", offsetof(Data_Base, property) + 19 * sizeof(float), F::Float, 0, 0, 0, sizeof(float)},
        LUMEN_FIELD(Data_Base, eventSeenCount, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, flagsA, F::Int, 40, 0, 0),
        LUMEN_FIELD(Data_Base, photoFlags, F::Int, 40, 0, 0),
        LUMEN_FIELD(Data_Base, phoneUsed, F::Byte, 0, 0, 0),
        LUMEN_FIELD(Data_Base, voteTheme, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, votedGirl, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, voteWinner, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, voteIntroduced, F::Byte, 0, 0, 0),
        LUMEN_FIELD(Data_Base, lastVoteYear, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, lastVoteMonth, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, lastVoteDay, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Base, ratingRewardGiven, F::Int, 0, 0, 0),
    };
    return fields;
}

// slotSavedAt is the one text field here with rows: its width is that of a single string, so
// string i starts i * textBytes after the field's offset.
const std::vector<RecordField>& SettingsRecordFields() {
    using F = FieldType;
    static const std::vector<RecordField> fields = {
        LUMEN_FIELD(Data_Setting, slotUsed, F::UInt, 20, 0, 0),
        LUMEN_FIELD(Data_Setting, slotYear, F::UInt, 20, 0, 0),
        LUMEN_FIELD(Data_Setting, slotMonth, F::UInt, 20, 0, 0),
        LUMEN_FIELD(Data_Setting, slotDay, F::UInt, 20, 0, 0),
        LUMEN_FIELD(Data_Setting, slotWeekday, F::UInt, 20, 0, 0),
        LUMEN_FIELD(Data_Setting, slotTimeSlot, F::UInt, 20, 0, 0),
        LUMEN_FIELD(Data_Setting, slotSavedAt, F::Text, 20, 0, sizeof(Data_Setting::slotSavedAt[0])),
        LUMEN_FIELD(Data_Setting, newestSlot, F::UInt, 0, 0, 0),
        LUMEN_FIELD(Data_Setting, menuFlag, F::Byte, 0, 0, 0),
        LUMEN_FIELD(Data_Setting, version, F::Int, 0, 0, 0),
        LUMEN_FIELD(Data_Setting, offerTipHidden, F::Byte, 0, 0, 0),
        LUMEN_FIELD(Data_Setting, starterPackBought, F::UInt, 0, 0, 0),
    };
    return fields;
}

// Events are split over two sets of arrays, 1 to 200 and 201 to 400. On false, offset is left as
// the caller passed it.
bool EventFieldOffset(int id, EventPart part, size_t& offset) {
    if (id < kFirstEvent || id > kLastEvent) return false;
    const bool low = id <= 200;
    // Both halves count from 0: event 200 has index 199 in the first, event 201 index 0 in the
    // second.
    const size_t index = size_t(low ? id - 1 : id - 201);
    switch (part) {
    case EventPart::Repeatable:
    case EventPart::Done:
        // Both flags of an event share one EventPair, so the step is a whole pair and the flag's
        // place inside it is added last.
        offset = (low ? offsetof(Data_Base, eventState) : offsetof(Data_Base, eventState2)) + index * sizeof(EventPair) +
                 (part == EventPart::Done ? offsetof(EventPair, done) : offsetof(EventPair, repeatable));
        return true;
    case EventPart::Seen:
        // Seen flags are a separate array: event 203 has index 2 and lies 8 bytes into eventSeen2.
        offset = (low ? offsetof(Data_Base, eventSeen) : offsetof(Data_Base, eventSeen2)) + index * sizeof(int32_t);
        return true;
    }
    return false;
}

// These are the keys DumpEvents writes for each event, so the two must be renamed together.
const char* EventPartName(EventPart part) {
    switch (part) {
    case EventPart::Repeatable: return "repeatable";
    case EventPart::Done: return "done";
    case EventPart::Seen: return "seen";
    }
    return "";
}
