// Feeds arbitrary bytes to the event window: after one byte (the script code) the rest is a
// message (condition "[|", routing blocks, "%|" sound, "'|" speaker, pages between ",") opened as
// message 1, then the same text as a script message. Each is typed and tapped through to the end.
// A page finished by a tap is whole on screen; a window that closes without leaving the scene
// gives the scene back unpaused, and a script message hands its code back exactly once.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzGame.h"
#include "GameEventWindow.h"
#include "ScriptText.h"

namespace {

constexpr size_t kMessageBytes = 767;
constexpr size_t kPageBytes = 511;
constexpr size_t kPieceBytes = 255;

GameEventWindow* Attach() {
    FuzzLayer* layer = fuzzgame::Fresh();
    GameEventWindow* window = GameEventWindow::Share();
    layer->onFrame = [window](float dt) { window->Update(dt); };
    window->InitGameEventWindow(layer);
    if (!window->frameSprite || !window->textLabel || !window->cursorSprite) __builtin_trap();
    return window;
}

void CheckOpen(const GameEventWindow* w, int kind) {
    if (w->mode != kind || !w->frameSprite->isVisible()) __builtin_trap();
    if (!w->scene->IsPause()) __builtin_trap();
    if (w->text.size() > kPageBytes) __builtin_trap();
}

// Types a little and taps, page after page, until the window closes (or leaves the scene).
void ReadToTheEnd(GameEventWindow* w) {
    for (int taps = 0; w->mode != 0 && !fuzzgame::SwitchedScene(); ++taps) {
        if (taps > 4 * int(kMessageBytes)) __builtin_trap();  // pages never run out
        fuzzgame::RunFrames(3, 0.1);
        const bool typing = w->revealPos <= int(w->text.size());
        w->CompleteText();
        if (w->revealPos < 1) __builtin_trap();
        if (typing) {
            if (w->revealPos != int(w->text.size()) + 1 || w->text.size() > kPageBytes) __builtin_trap();
            if (w->textLabel->string() != w->text || !w->cursorSprite->isVisible()) __builtin_trap();
        }
    }
}

// Closed without a switch: the frame is away and the scene runs again.
void CheckClosed(const GameEventWindow* w) {
    if (fuzzgame::SwitchedScene()) return;
    if (w->mode != 0 || w->frameSprite->isVisible() || w->scene->IsPause()) __builtin_trap();
}

void Run(const uint8_t* data, size_t size) {
    if (size < 1) return;
    const int code = int(int8_t(data[0]));
    const std::string text = fuzzgame::ScriptLine(data + 1, size - 1, std::string::npos);

    // --- as message 1 ---
    GameEventWindow* w = Attach();
    w->messages = {CutText(text, kMessageBytes)};
    if (w->InitGameEventWindow(0) != -1 || w->InitGameEventWindow(2) != -1) __builtin_trap();
    const int opened = w->InitGameEventWindow(1);
    if (opened != 1 && opened != -1 && opened != -2) __builtin_trap();
    if (opened == 1) {
        CheckOpen(w, 1);
        if (w->pages.empty()) __builtin_trap();
        for (const std::string& page : w->pages)
            if (page.empty() || page.size() > kPieceBytes) __builtin_trap();
        ReadToTheEnd(w);
    }
    CheckClosed(w);

    // --- as a script message ---
    if (fuzzgame::SwitchedScene()) w = Attach();
    FuzzLayer* layer = static_cast<FuzzLayer*>(w->scene);
    const int shown = w->InitGameEventWindow(text.c_str(), code);
    if (shown != 1 && shown != -1 && shown != -2) __builtin_trap();
    if (shown != 1) {
        if (w->mode != 0 || layer->IsPause()) __builtin_trap();
        return;
    }
    CheckOpen(w, 6);
    if (w->scriptCode != code) __builtin_trap();
    const bool handsBack = w->nextChapter == -1 && w->nextVote == -1 && w->nextEvent == -1;
    ReadToTheEnd(w);
    CheckClosed(w);
    if (handsBack) {
        if (layer->scriptCodes.size() != 1 || layer->scriptCodes[0] != code || w->scriptCode != 0)
            __builtin_trap();
    } else if (!layer->scriptCodes.empty()) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzgame::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run(data, size);
    fuzzgame::Finish();
    return 0;
}
