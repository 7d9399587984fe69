#pragma once
// A scene whose real content comes later: a coloured backdrop that names the scene, so a person
// (or a screenshot) can tell where the game is.
#include <string>

#include "GameScene.h"

class PlaceholderScene : public GameScene {
public:
    explicit PlaceholderScene(std::string title) : title_(std::move(title)) {}
    bool init() override;

private:
    std::string title_;
};
