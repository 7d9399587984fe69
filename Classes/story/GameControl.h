#pragma once
// The choice box of the story: up to four options with texts, prices, requirements, stat changes
// and destinations.
#include <cstdint>
#include <string>
#include <vector>

#include "Label.h"
#include "Menu.h"
#include "Sprite.h"

class GameScene;

class GameControl {
public:
    struct OptionRecord {
        int kind = 0;  // 0 next line, 1 line, 2 chapter jump, 3 next choice, 4 event
        int value = 0;
        char statSpec[128] = {};
        char requirement[128] = {};
        int price = 0;
    };

    // The picture an option's button gets: left as it is, the plain one, or the priced one.
    enum class Picture { Keep, Plain, Priced };
    struct ParsedOption {
        OptionRecord record;
        std::string label;
        Picture picture = Picture::Plain;
    };

    static GameControl* Share();
    static void Destroy();  // tests
    static GameControl* Existing();  // null until the first Share()

    void InitGameControl(const char* file, const char* prefix, GameScene* scene);
    void ShowSelect(int n);
    static void Select(engine::MenuItem* sender);
    void _Select(engine::MenuItem* sender);
    bool CheckCostSelect(std::string& text);
    void CloseSelect();
    // The scene is being destroyed: drop every pointer into its nodes (without touching them).
    void ForgetScene(GameScene* gone);
    void SetScreenShot();
    void ResetScreenShot();

    // What ShowSelect reads from a choice, without a scene: the option texts of a line (at most
    // four; `random` tells whether "R|" asked for a random order), the condition step against
    // the given flags, and a whole option in replay mode or not.
    static std::vector<std::string> SplitChoice(std::string line, bool* random);
    static bool ApplyCondition(std::string& text, const int32_t (&flagsA)[40]);
    static ParsedOption ParseOption(const std::string& text, const int32_t (&flagsA)[40], bool replay);

    engine::MenuItemSprite* optionItems[4] = {};
    engine::Label* optionLabels[4] = {};
    engine::Sprite* goldDisplay = nullptr;
    engine::Label* goldLabel = nullptr;
    std::vector<std::string> choices;  // each at most 511 bytes
    OptionRecord optionRecords[4];
    GameScene* scene = nullptr;
    int shownCount = 0;
    bool goldShown = false;
};
