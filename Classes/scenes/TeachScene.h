#pragma once
// The guided tour: a guide talks the player through still mock-ups of the home screen, the
// school and the town map in the tutorial window, pointing at their buttons with a bobbing
// arrow; the window calls SetTeachStep before each line and leaves for home after the last.
#include <vector>

#include "GameScene.h"
#include "Sprite.h"

class TeachScene : public GameScene {
public:
    static constexpr int kArrowTag = 4, kGuideTag = 2, kPictureTag = 1;
    static constexpr int kFirstLessonArrow = 102, kFirstMapArrow = 154;
    static constexpr int kMapHome = 101, kMapGirl = 102, kMapSchool = 103, kMapShop = 104, kMapPark = 105,
                         kMapPlay = 106, kMapCenterPark = 107;
    static constexpr float kPointSeconds = 1.0f, kBobSeconds = 0.4f;

    TeachScene();
    ~TeachScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void Back() override {}
    void DumpState(DumpJson& j) const override;

    void SetTeachStep(int n);
    void _InitHome();
    void _InitSchool();
    void _InitMap();
    void _FlushHomeStep(engine::Sprite* arrow, int type, int x, int y);
    void FlushHomeStep(int type, int x, int y);
    void _FlushMapStep(engine::Sprite* arrow, int x, int y);
    void FlushMapStep(int x, int y);
    void TeachPause();
    void TeachResume();
    void _ResumeSprite(int tag);

    // Where an arrow points down at a map icon: the middle of its top edge.
    engine::Vec2 MapPoint(int icon) const;
    // The n-th bottom-row button of home (B) and of school (L), and the corner group's column
    // and row.
    int HomeButtonX(int k) const;
    int LessonX(int k) const;

    engine::Sprite* homePicture = nullptr;
    engine::Sprite* schoolPicture = nullptr;
    engine::Sprite* mapPicture = nullptr;
    engine::Sprite* guidePicture = nullptr;
    engine::Sprite* guideArrow = nullptr;
    bool stepPaused = false;
    int buttonWidth = 0;
    int cornerWidth = 0;

private:
    engine::Sprite* NewArrow(int tag);
};
