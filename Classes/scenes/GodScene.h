#pragma once
// The chapter select: the chapters GodChapter.xml names, ten a column; one replays its chapter
// with stat changes ignored and every event condition holding.
#include <vector>

#include "GameScene.h"
#include "Menu.h"

class GameMenu;

class GodScene : public GameScene {
public:
    static constexpr int kMaxChapters = 100, kTitleBytes = 64, kChapterMenuTag = 2, kBackMenuTag = 3;

    bool init() override;
    void onEnterTransitionDidFinish() override;

    void InitChapter();
    void SelectChapter(engine::MenuItem* sender);
    void Back() override;
    // Where button i stands: ten to a column, columns 100 apart.
    static Vec2 ButtonPosition(int i);

    void DumpState(DumpJson& j) const override;
    engine::MenuItem* ChapterItem(int i) const;

    char chapterTitles[kMaxChapters][kTitleBytes] = {};
    int chapterNumbers[kMaxChapters] = {};
    int chapterCount = 0;
    GameMenu* chapterMenu = nullptr;
    engine::MenuItem* backItem = nullptr;
    bool chosen = false;
};
