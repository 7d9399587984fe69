/*
 * Init shows the date, settles whether an interstitial is due and schedules Enter to run once, 0.8
 * seconds later. Enter then chooses class or home from the record. The date that the interstitial
 * count starts from lives in GameData, so it outlasts this scene.
 */
#include "LoadingScene.h"

#include <cstdio>

#include "GameData.h"
#include "GameEventWindow.h"
#include "Label.h"
#include "SceneManager.h"
#include "WeekdayText.h"

namespace {
constexpr float kEntryDelay = 0.8f;
constexpr int kHomeKind = 6;
}  // namespace

bool LoadingScene::init() {
    if (!GameScene::init()) return false;
    GameData* data = GameData::SharedGameData();
    const Data_Base* r = data->record();
    if (auto bg = AddSpriteEx("Scene27_5.png", 0, this, 1, 1, {0, 0})) bg->setAnchorPoint({0, 0});
    engine::Vec2 centre{winSize.width / 2, winSize.height / 2};
    engine::Ptr<engine::Sprite> panel = AddSprite("TimeTip.png", this, 2, 2, centre);
    char text[128];
    std::snprintf(text, sizeof text, "%d月%d日 %s %s 朝", r->month, r->day, WeekdayText(r->weekday), "");
    auto label = engine::Label::create(text, data->fontName, 16);
    if (panel) {
        label->setPosition(panel->contentSize().width / 2, panel->contentSize().height / 2);
        panel->addChild(label);
    } else {
        // Without the panel picture the label goes straight onto the scene, so the date is still
        // shown.
        label->setPosition(centre);
        addChild(label, 2);
    }
    ApplyInterstitialRule();
    HideADEngine();
    scheduleOnce("enter", [this](float) { Enter(); }, kEntryDelay);
    return true;
}

// Every N in-game days an interstitial; the first loading only records the date.
void LoadingScene::ApplyInterstitialRule() {
    GameData* data = GameData::SharedGameData();
    const Data_Switch* s = data->switches();
    const Data_Base* r = data->record();
    if (s->adInterval <= 0 || s->adsOff != 0) return;
    // Day 0 means that no date has been recorded yet.
    if (data->savedDay == 0) {
        data->savedDay = r->day;
        data->savedMonth = r->month;
        return;
    }
    // A change of month counts as 30 days: from day 28 to day 2 of the next month is 2 - 28 + 30 =
    // 4, enough for an interval of 3 but not of 5.
    int days = r->month == data->savedMonth ? r->day - data->savedDay : r->day - data->savedDay + 30;
    if (days >= s->adInterval) {
        data->savedDay = r->day;
        data->savedMonth = r->month;
        ShowMixAd();
    }
}

void LoadingScene::Enter() {
    GameData* data = GameData::SharedGameData();
    if (data->lastSceneKind != kHomeKind) return;
    const Data_Base* r = data->record();
    char key[64];
    std::snprintf(key, sizeof key, "M%d_%d_%d_%d", r->month, r->day, r->timeSlot, r->chapter);
    SceneManager* manager = SceneManager::SharedSceneManager();
    // The key joins month, day, time slot and chapter, as in "M4_2_1_12". A positive check goes
    // before the weekday rule: it leads home even on a class day and leaves loadedAtHome set.
    // Otherwise weekdays below 6 go to class.
    if (GameEventWindow::Share()->_OnlyCheckMessageEvent(key)) {
        data->loadedAtHome = 1;
        manager->GoHome();
    } else if (r->weekday < 6) {
        manager->GoClass();
    } else {
        manager->GoHome();
    }
}

void LoadingScene::onEnterTransitionDidFinish() {
    GameScene::onEnterTransitionDidFinish();
    RemoveGestureLongPress();
    RemoveGesturePan();
}
