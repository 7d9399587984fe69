#pragma once
// The ending card: the ending's title over a blank screen and a "Continue..." whose dots come
// one at a time. A tap, or five seconds, stores the new-playthrough save and goes to the title.
#include <string>
#include <vector>

#include "GameScene.h"
#include "Label.h"

class EndScene : public GameScene {
public:
    static constexpr float kDotSeconds = 0.6f, kBackSeconds = 5.0f;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    void ContinueAction();
    void BackMenu();
    // "Bad End", "The End", "True End" for -10, -11, -12; "" for anything else.
    static const char* TitleFor(int endingId);
    // The part of "Continue..." that shows: the dots appear by widening it.
    int VisibleWidth() const { return continueWidth - 16 + 6 * dotStep; }

    void DumpState(DumpJson& j) const override;

    engine::Label* titleLabel = nullptr;
    engine::Label* continueLabel = nullptr;
    int dotStep = 0;
    int continueWidth = 0;
    bool backStarted = false;
    bool carryOverWritten = false;

private:
    void ShowDots();
};
