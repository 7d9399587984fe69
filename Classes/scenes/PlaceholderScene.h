#pragma once
// A scene whose real content comes later: a coloured backdrop that names the scene, so a person
// (or a screenshot) can tell where the game is. One that knows its way on leaves on a tap or
// after a short wait, the way the finished scene will.
#include <string>

#include "GameScene.h"

class PlaceholderScene : public GameScene {
public:
    static constexpr float kLeaveAfter = 2.0f;

    explicit PlaceholderScene(std::string title) : title_(std::move(title)) {}
    bool init() override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    // Runs the way on once; false while the scene has none.
    bool LeaveOnce();
    bool left() const { return left_; }

protected:
    virtual bool HasWayOn() const { return false; }
    virtual void Leave() {}

private:
    std::string title_;
    bool left_ = false;
};
