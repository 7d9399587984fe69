// Feeds arbitrary bytes to the story runner as a chapter line: its header items (place tip,
// pictures, music, sound, font, stat and stage action specs) and bracketed items (event, goto,
// jump, choice, date, speaker), then types it, finishes it with a tap and goes on where that
// stays inside the chapter. Checks the record, the calendar and the stage's hold on the box.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "Director.h"
#include "FuzzGame.h"
#include "GameData.h"
#include "GameDialogue.h"
#include "GamePic.h"

namespace {

constexpr size_t kLineBytes = 511;
constexpr int kChapterLines = 3;

void Check(GameDialogue* d) {
    const Data_Base& r = *GameData::SharedGameData()->record();
    if (!fuzzgame::RecordTextTerminated(r)) __builtin_trap();
    if (!fuzzgame::FlagsAreBits(r)) __builtin_trap();
    if (r.weekday < 1 || r.weekday > 7) __builtin_trap();
    if (d->revealPos < 1) __builtin_trap();

    // While the stage acts the box is away, and something on stage will bring it back.
    GamePic* pic = GamePic::Share();
    if (!fuzzgame::WaitCanEnd(*pic, engine::Director::get().runningScene())) __builtin_trap();
    if (d->frameSprite && d->frameSprite->isVisible() == pic->busy) __builtin_trap();
    if (pic->busy && d->cursorSprite && d->cursorSprite->isVisible()) __builtin_trap();
}

// A tap that goes on stays in this chapter: no jump out, and a goto or a next line that exists.
// An event (there are no event lines) is not found, so the line goes on as if it named none.
bool StaysInChapter(const GameDialogue* d) {
    if (d->choicePending || d->jumpTarget != -1) return false;
    if (d->gotoLine != -1) return d->gotoLine >= 1 && d->gotoLine <= kChapterLines;
    return d->lineIndex + 2 <= kChapterLines;
}

void Run(const uint8_t* data, size_t size) {
    FuzzLayer* layer = fuzzgame::Fresh();
    GameDialogue* d = GameDialogue::Share();
    layer->onFrame = [d](float dt) { d->Update(dt); };
    d->InitDialogue("ChapterFuzz.xml", "Text", layer);
    if (d->lines.size() != size_t(kChapterLines) || !d->textLabel) __builtin_trap();

    // The input stands as the chapter's first line, as the reader would hand it over.
    const std::string line = fuzzgame::ScriptLine(data, size, kLineBytes);
    ScriptLines lines;
    lines.push_back(line);
    for (size_t i = 1; i < d->lines.size(); ++i) lines.push_back(d->lines[i]);
    d->lines = std::move(lines);
    d->text = line;
    d->revealPos = 1;
    d->FlushData();
    Check(d);

    // Typing, and stage actions of a few seconds running out.
    fuzzgame::RunFrames(4);
    Check(d);
    fuzzgame::RunFrames(6, 1.0);
    Check(d);

    // Two taps: the first finishes the typing (or goes on), the second goes on.
    for (int tap = 0; tap < 2; ++tap) {
        const bool busy = GamePic::Share()->busy;
        const bool typing = d->revealPos <= int(d->text.size());
        if (!busy && !typing && !StaysInChapter(d)) break;
        d->CompleteText();
        Check(d);
        if (!busy && typing) {
            if (d->revealPos != int(d->text.size()) + 1) __builtin_trap();
            if (d->textLabel && d->textLabel->string() != d->text) __builtin_trap();
            if (d->cursorSprite && !d->cursorSprite->isVisible()) __builtin_trap();
        }
        fuzzgame::RunFrames(2);
        Check(d);
    }
    if (fuzzgame::SwitchedScene()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzgame::Start();
    // A typed line opens the box's font, which every input uses.
    const std::string line = "一行字 and some words";
    Run(reinterpret_cast<const uint8_t*>(line.data()), line.size());
    fuzzgame::KeepFonts();
    fuzzgame::Finish();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run(data, size);
    fuzzgame::Finish();
    return 0;
}
