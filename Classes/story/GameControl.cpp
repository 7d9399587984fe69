/*
 * Offers the player a choice and carries out the option taken. InitGameControl builds four hidden
 * buttons and reads the choice texts; ShowSelect splits one of these, has ParseOption turn each
 * part into a record and a label, and shows as many buttons as it needs. A touch reaches _Select,
 * which reads the record through the button's user data, checks the requirement, changes the stats
 * and then moves GameDialogue, GameEvent or SceneManager on. A button's visibility doubles as the
 * sign that its slot is taken, so showing, closing and the screenshot methods all work on it.
 */
#include "GameControl.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "ConditionParse.h"
#include "Director.h"
#include "GameData.h"
#include "GameDialogue.h"
#include "GameEvent.h"
#include "GameMenu.h"
#include "GameMusic.h"
#include "GamePic.h"
#include "GameProperty.h"
#include "GameSave.h"
#include "GameScene.h"
#include "Log.h"
#include "Saturate.h"
#include "SceneManager.h"
#include "ScriptText.h"
#include "TextField.h"
#include "Texture.h"

namespace {

std::unique_ptr<GameControl> g_control;

constexpr size_t kChoiceBytes = 511;
constexpr size_t kOptionBytes = 255;
constexpr size_t kRequirementBytes = 127;
constexpr size_t kStatSpecBytes = 63;
constexpr int kSlots = 4;
constexpr const char* kPlainPicture = "SelectBG.png";
constexpr const char* kPricedPicture = "SelectBG1.png";
constexpr const char* kPriceTerm = "ID_0_19_";

GameData* Data() { return GameData::SharedGameData(); }

// Buttons are reused from choice to choice, so the picture is swapped only when its name differs.
// If the texture can't be loaded, picture and name both stay, and the next call tries again.
void SetNormalPicture(engine::MenuItemSprite* item, const char* name) {
    auto* sprite = item ? dynamic_cast<engine::Sprite*>(item->normalImage()) : nullptr;
    if (!sprite || sprite->pictureName() == name) return;
    engine::Texture* texture = engine::TextureCache::get().addImage(name);
    if (!texture) return;
    engine::Size px = texture->pixelSize();
    sprite->setTexture(texture);
    sprite->setTextureRect(engine::Rect(0, 0, px.width, px.height));
    sprite->setPictureName(name);
}

// Gold is a float: host calls and saves can hold more than an int does.
std::string GoldText() {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", engine::saturate<long long>(Data()->record()->gold()));
    return text;
}

}  // namespace

GameControl* GameControl::Share() {
    if (!g_control) g_control = std::make_unique<GameControl>();
    return g_control.get();
}

void GameControl::Destroy() { g_control.reset(); }

GameControl* GameControl::Existing() { return g_control.get(); }

// --- setting up ---

void GameControl::InitGameControl(const char* file, const char* prefix, GameScene* s) {
    scene = s;
    // Pointers from an earlier scene go first: a slot whose picture fails to load below then stays
    // null, which the other methods test for.
    for (int k = 0; k < kSlots; ++k) {
        optionItems[k] = nullptr;
        optionLabels[k] = nullptr;
    }
    goldDisplay = nullptr;
    goldLabel = nullptr;
    if (scene) {
        GameData* data = Data();
        engine::Size win = engine::Director::get().winSize();
        engine::Ptr<GameMenu> menu = GameMenu::node(0);
        for (int k = 0; k < kSlots; ++k) {
            engine::Ptr<engine::Sprite> picture = scene->AddSprite(kPlainPicture, nullptr, 0, 0, {});
            if (!picture) continue;
            engine::Vec2 pos(win.width * 0.5f, data->CountDevicePos(280.0f) - k * data->CountDevicePos(40.0f));
            auto* item = static_cast<engine::MenuItemSprite*>(
                menu->SetMenuItemSprite(picture, nullptr, nullptr, &GameControl::Select, pos, {0.5f, 0.5f}, k + 1));
            engine::Ptr<engine::Label> label =
                engine::Label::create("", "TimesNewRomanPSMT", data->CountDevicePos(18.0f));
            engine::Size size = item->contentSize();
            label->setPosition(size.width * 0.5f, size.height * 0.5f);
            item->addChild(label, 1, 1);
            // The record lives in this object, not in the scene, so the address holds while
            // ShowSelect rewrites its contents.
            item->setUserData(&optionRecords[k]);
            item->setVisible(false);
            optionItems[k] = item;
            optionLabels[k] = label;
        }
        menu->setAnchorPoint({0, 0});
        menu->setPosition(0, 0);
        scene->addChild(menu, 11, 11);

        engine::Ptr<engine::Sprite> gold = scene->AddSprite("SelectGoldShow.png", scene, 11, 11, {0, win.height});
        if (gold) {
            gold->setAnchorPoint({0, 1});
            gold->setVisible(false);
            engine::Ptr<engine::Label> label = engine::Label::create(GoldText(), data->fontName,
                                                                     data->CountDevicePos(16.0f));
            label->setPosition(data->CountDevicePos(engine::Vec2(35, 16)));
            label->setAnchorPoint({0, 0.5f});
            gold->addChild(label);
            goldDisplay = gold;
            goldLabel = label;
        }
    }
    if (choices.empty()) {
        LoadScript(file);
        choices = ReadNumberedList(prefix, kChoiceBytes).strings();
    }
}

// --- reading a choice ---

std::vector<std::string> GameControl::SplitChoice(std::string line, bool* random) {
    // The marker is taken out, wherever it stands, before the line is split: "R|A:|B" gives a
    // random order and the options "A" and "B".
    size_t r = line.find("R|");
    if (random) *random = r != std::string::npos;
    if (r != std::string::npos) line.erase(r, 2);
    std::vector<std::string> options;
    // A fifth option is dropped. A ":|" at the end adds no empty option, though two in a row do
    // leave one between them.
    while (!line.empty() && options.size() < kSlots) {
        size_t cut = line.find(":|");
        options.push_back(CutText(line.substr(0, cut), kOptionBytes));
        line = cut == std::string::npos ? std::string() : line.substr(cut + 2);
    }
    return options;
}

bool GameControl::ApplyCondition(std::string& text, const int32_t (&flagsA)[40]) {
    const OptionCondition c = ParseOptionCondition(text);
    // Rows up to 100 leave the text as it is and return false. Row 101 compares one flag: column 3
    // with value 1 holds when flagsA[3] is 1. Higher rows hold when the value is 0. A column
    // outside 0 to 39 counts as not holding and is logged.
    if (!c.written || c.row <= 100) return false;
    bool holds;
    if (c.row == 101) {
        holds = c.column >= 0 && c.column < 40 && flagsA[c.column] == c.value;
        if (c.column < 0 || c.column >= 40) engine::log("事件标示错误");
    } else {
        holds = c.value == 0;
    }
    text = holds ? c.ifHolds : c.otherwise;
    return true;
}

GameControl::ParsedOption GameControl::ParseOption(const std::string& option, const int32_t (&flagsA)[40],
                                                   bool replay) {
    ParsedOption out;
    std::string text = CutText(option, kOptionBytes);
    // The condition may replace the whole text, markers included, so it has to be settled before
    // they are looked for. The steps after it take their own parts off: "X[|Y>|Go^|12^|" leaves
    // requirement "X", stat spec "Y", kind 1 and the label "Go".
    ApplyCondition(text, flagsA);

    size_t mark = text.find("[|");
    if (mark == 0) {
        engine::log("%s", text.c_str());
        out.picture = Picture::Keep;
    } else if (mark != std::string::npos) {
        std::string requirement = CutText(text.substr(0, mark), kRequirementBytes);
        CopyText(out.record.requirement, requirement);
        text.erase(0, mark + 2);
        size_t price = requirement.find(kPriceTerm);
        if (price == std::string::npos) {
            out.picture = Picture::Plain;
        } else if (!replay) {
            // The price is the number right after the term: "ID_0_19_200" costs 200. Kept beside
            // the requirement, it tells _Select whether a refusal was for want of gold.
            out.record.price = ScriptNumber(requirement.substr(price + std::strlen(kPriceTerm)));
            out.picture = Picture::Priced;
        } else {
            // A replay costs nothing, so the price tag goes from the text.
            out.picture = Picture::Keep;
            size_t open = text.find("（");
            size_t close = open == std::string::npos ? open : text.find("）", open);
            // The full-width brackets take several bytes, hence the length of the closing one;
            // with no closing bracket the text stays whole.
            if (close != std::string::npos) text.erase(open, close + std::strlen("）") - open);
        }
    }

    mark = text.find(">|");
    if (mark == 0) {
        engine::log("%s", text.c_str());
    } else if (mark != std::string::npos) {
        CopyText(out.record.statSpec, CutText(text.substr(0, mark), kStatSpecBytes));
        text.erase(0, mark + 2);
    }

    static constexpr struct {
        const char* marker;
        int kind;
    } kDestinations[] = {{"+|", 4}, {"^|", 1}, {"*|", 2}, {"!|", 3}};
    // The table's order counts, not the order in the text: a later entry overwrites an earlier
    // one, so with both "+|" and "!|" written the next choice wins. With none of them, kind stays
    // 0, the next line.
    for (const auto& d : kDestinations) {
        std::string number;
        if (!TakeBlock(text, d.marker, number)) continue;
        out.record.kind = d.kind;
        out.record.value = ScriptNumber(number);
    }
    out.label = text;
    return out;
}

bool GameControl::CheckCostSelect(std::string& text) { return ApplyCondition(text, Data()->record()->flagsA); }

// --- showing ---

void GameControl::ShowSelect(int n) {
    // Numbers count from 1. One outside the list returns before CloseSelect, so buttons already
    // shown stay.
    if (n < 1 || n > static_cast<int>(choices.size())) return;
    bool random = false;
    std::vector<std::string> options = SplitChoice(choices[n - 1], &random);
    // Hidden means free to the loop below, so the old buttons must go before slots are looked for.
    CloseSelect();

    GameData* data = Data();
    std::vector<int> slots;
    bool priced = false;
    for (const std::string& option : options) {
        int k = 0;
        while (k < kSlots && !(optionItems[k] && !optionItems[k]->isVisible())) ++k;
        if (k == kSlots) break;
        ParsedOption parsed = ParseOption(option, data->record()->flagsA, data->replayMode != 0);
        optionRecords[k] = parsed.record;
        if (parsed.picture == Picture::Plain) SetNormalPicture(optionItems[k], kPlainPicture);
        if (parsed.picture == Picture::Priced) {
            SetNormalPicture(optionItems[k], kPricedPicture);
            priced = true;
        }
        if (optionLabels[k]) optionLabels[k]->setString(parsed.label);
        optionItems[k]->setVisible(true);
        slots.push_back(k);
    }

    const int count = static_cast<int>(slots.size());
    const float x = engine::Director::get().winSize().width * 0.5f;
    if (count == 1) {
        optionItems[slots[0]]->setPosition(x, data->CountDevicePos(280.0f));
    } else if (count > 1) {
        std::vector<int> rows, remaining;
        for (int i = 0; i < count; ++i) remaining.push_back(i);
        if (!random) rows = remaining;
        // Draws rows without putting them back, so no two options share one: from rows 0, 1 and 2
        // a draw of 2 takes row 1 and leaves 0 and 2.
        for (int i = 0; random && i < count; ++i) {
            int r = data->GameRandom(1, static_cast<int>(remaining.size()));
            rows.push_back(remaining[r - 1]);
            remaining.erase(remaining.begin() + (r - 1));
        }
        // Fewer options start lower: two stand at 220 and 180, three at 240, 200 and 160, four
        // from 280 down to 160.
        const int top = count == 2 ? 220 : count == 3 ? 240 : 280;
        for (int i = 0; i < count; ++i)
            optionItems[slots[i]]->setPosition(
                x, data->CountDevicePos(static_cast<float>(top)) - rows[i] * data->CountDevicePos(40.0f));
    }

    if (priced && goldDisplay) {
        if (goldLabel) goldLabel->setString(GoldText());
        goldDisplay->setVisible(true);
    }
    // A choice opened while a screenshot is under way is hidden at once; ResetScreenShot brings it
    // back.
    if (GameSave::Share()->IsBeginScreenShot()) SetScreenShot();
}

// --- taking an option ---

void GameControl::Select(engine::MenuItem* sender) { Share()->_Select(sender); }

void GameControl::_Select(engine::MenuItem* sender) {
    GameSave* save = GameSave::Share();
    if (save->IsShowData() || save->IsBeginScreenShot()) return;
    const auto* touched = sender ? static_cast<const OptionRecord*>(sender->userData()) : nullptr;
    if (!touched) return;
    const OptionRecord option = *touched;  // showing the next choice rewrites the slot
    GameData* data = Data();
    Data_Base* record = data->record();

    // A failed requirement leaves the box open for another pick. Only a lack of gold brings up the
    // message here; other unmet terms just return.
    if (!GameEvent::Share()->CheckCondition(option.requirement)) {
        if (record->gold() < static_cast<float>(option.price)) save->SetMessageBox(5);
        return;
    }
    if (option.statSpec[0] != '\0') {
        const int p = option.price;
        if (scene && (p == 0 || p == 200 || p == 800 || p == 1600)) {
            char event[32];
            std::snprintf(event, sizeof event, "date_%d", p);
            scene->MobClick(event);
        }
        GameProperty::Share()->ChangeProperty(option.statSpec);
        if (goldLabel) goldLabel->setString(GoldText());
    }

    GameDialogue* dialogue = GameDialogue::Share();
    switch (option.kind) {
        case 0:
            // Cleared before GotoText, not after: the new line may bring a choice of its own and
            // set it again.
            dialogue->choicePending = false;
            CloseSelect();
            dialogue->GotoText(dialogue->lineIndex + 2);
            break;
        case 1:
            dialogue->choicePending = false;
            CloseSelect();
            dialogue->GotoText(option.value);
            break;
        case 4:
            dialogue->choicePending = false;
            CloseSelect();
            GameEvent::Share()->ShowEvent(option.value);
            break;
        case 3: ShowSelect(option.value); break;
        case 2: {
            const int v = option.value;
            record->chapter = v;
            SceneManager* manager = SceneManager::SharedSceneManager();
            const bool leaves = v == -2 || v == -3 || v == -4 || (v >= -12 && v <= -10);
            dialogue->choicePending = false;
            if (leaves) {
                // The dialogue lets go of its nodes before the switch, so a late Update finds no
                // scene and returns.
                dialogue->Clean();
                GamePic::Share()->Clean();
                GameMusic::Share()->Clean();
            }
            data->fadeNextSwitch = 1;
            if (v == -2) manager->GoHome();
            else if (v == -3) manager->GoClass();
            else if (v == -4) manager->GoMap();
            else if (leaves) {
                data->endingId = v;
                manager->GoEnd();
            } else {
                manager->GoMain();
            }
            break;
        }
        default: break;
    }
}

// --- closing and screenshots ---

void GameControl::CloseSelect() {
    for (engine::MenuItemSprite* item : optionItems)
        if (item) item->setVisible(false);
    if (goldDisplay) goldDisplay->setVisible(false);
}

void GameControl::SetScreenShot() {
    // shownCount ends as the highest visible slot plus one: slots 0 to 2 give 3. ShowSelect fills
    // from the lowest slot, so showing everything below that number restores the box.
    shownCount = 0;
    if (optionItems[0] && optionItems[0]->isVisible()) {
        goldShown = goldDisplay && goldDisplay->isVisible();
        if (goldDisplay) goldDisplay->setVisible(false);
        optionItems[0]->setVisible(false);
        shownCount = 1;
    }
    for (int k = 1; k < kSlots; ++k) {
        if (optionItems[k] && optionItems[k]->isVisible()) {
            optionItems[k]->setVisible(false);
            shownCount = k + 1;
        }
    }
}

void GameControl::ResetScreenShot() {
    if (shownCount < 1) return;
    if (goldDisplay) goldDisplay->setVisible(goldShown);
    for (int k = 0; k < shownCount && k < kSlots; ++k)
        if (optionItems[k]) optionItems[k]->setVisible(true);
}

void GameControl::ForgetScene(GameScene* gone) {
    // The next scene may be set up before the old one dies; scene then already points at the new
    // one, whose buttons must stay.
    if (!gone || scene != gone) return;
    scene = nullptr;
    for (int k = 0; k < 4; ++k) {
        optionItems[k] = nullptr;
        optionLabels[k] = nullptr;
    }
    goldDisplay = nullptr;
    goldLabel = nullptr;
    shownCount = 0;
}
