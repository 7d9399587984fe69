#pragma once
// The photo album, pushed over home: a 3 x 3 grid of the photos earned (the others locked), the
// event completion figure, and a full-screen view of a photo that the next tap closes.
#include <map>
#include <string>
#include <vector>

#include "GameScene.h"
#include "Label.h"
#include "Menu.h"

class GameMenu;

class PicScene : public GameScene {
public:
    static constexpr int kPhotos = 9, kPhotoTag = 100, kMenuTag = 3;

    PicScene();
    ~PicScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    void _InitPhotoFrame();
    void ShowPhoto(engine::MenuItem* sender);
    void Back() override;
    // The figure shown: seen events against the number the event list holds, out of 50.
    static int CompletionPercent(int seen, int total);

    void DumpState(DumpJson& j) const override;
    engine::MenuItem* PhotoItem(int n) const;

    std::map<std::string, std::string> photoTable;
    GameMenu* photoMenu = nullptr;
    GameMenu* backMenu = nullptr;
    engine::Label* completionLabel = nullptr;
    bool photoShown = false;
    int page = 1;
    std::string shownPicture;
    bool left = false;

private:
    bool Owned(int n) const;
};
