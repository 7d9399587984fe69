/*
 * Compares the player's stats with a snapshot taken earlier and shows the differences one per
 * tick. Snapshot must run before the stats change, Begin before the first Tick, and Tick is then
 * repeated until it returns true. The position reached and the lit stat live in the caller's
 * variables, which must outlive this object because it holds references to them.
 */
#include "StatFlush.h"

#include <cstring>

#include "GameData.h"
#include "HomeDays.h"
#include "Sprite.h"
#include "SpriteFrame.h"

namespace {

constexpr int kStatOrder[8] = {1, 2, 3, 6, 4, 7, 5, 8};
constexpr int kArrowTag = 1;
constexpr engine::Color3B kWhite{255, 255, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0};

}  // namespace

StatFlush::StatFlush(const float (&snapshot)[20], int& flushIndex, int& highlighted, LabelOf labelOf, Arrows arrows)
    : snapshot_(snapshot), flushIndex_(flushIndex), highlighted_(highlighted), labelOf_(std::move(labelOf)),
      arrows_(arrows) {}

int StatFlush::PanelStat(int position) { return position >= 0 && position < 8 ? kStatOrder[position] : 0; }

void StatFlush::Snapshot(float (&snapshot)[20]) {
    // The parameter is a reference to an array, so sizeof gives all 20 floats; a plain pointer
    // would copy only a few bytes.
    std::memcpy(snapshot, GameData::SharedGameData()->record()->property[0], sizeof snapshot);
}

void StatFlush::Begin() {
    flushIndex_ = 0;
    highlighted_ = 0;
}

void StatFlush::Reset(int stat) {
    engine::Label* label = labelOf_ ? labelOf_(stat) : nullptr;
    if (!label) return;
    label->setColor(kWhite);
    if (engine::Node* arrow = label->getChildByTag(kArrowTag)) arrow->setVisible(false);
}

// If only stat 2 rose and stat 6 fell, the first tick lights 2 and leaves the index at 2, the
// second lights 6 and leaves it at 4, and the third finds nothing more, resets 6 and returns true.
bool StatFlush::Tick() {
    const float* now = GameData::SharedGameData()->record()->property[0];
    while (flushIndex_ < 8) {
        const int stat = PanelStat(flushIndex_);
        // Advanced before the comparison, so the early returns below resume at the next position.
        ++flushIndex_;
        if (now[stat] == snapshot_[stat]) continue;
        if (highlighted_) Reset(highlighted_);
        highlighted_ = stat;
        engine::Label* label = labelOf_ ? labelOf_(stat) : nullptr;
        // A changed stat without a label still uses up its tick.
        if (!label) return false;
        label->setString(StatText(now[stat]));
        const bool fell = now[stat] < snapshot_[stat];
        label->setColor(fell ? kGreen : kRed);
        if (auto* arrow = dynamic_cast<engine::Sprite*>(label->getChildByTag(kArrowTag))) {
            const char* name = fell ? arrows_.fell : arrows_.rose;
            auto& cache = engine::SpriteFrameCache::get();
            if (!cache.spriteFrameByName(name) && arrows_.sheet) cache.addSpriteFramesWithFile(arrows_.sheet);
            if (engine::SpriteFrame* frame = cache.spriteFrameByName(name)) {
                arrow->setDisplayFrame(frame);
                arrow->setPictureName(name);
            }
            arrow->setVisible(true);
        }
        return false;
    }
    if (highlighted_) Reset(highlighted_);
    return true;
}
