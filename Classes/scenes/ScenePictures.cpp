/*
 * Looks a picture up by name and can hang it on a parent, reloading sheets only when the frame is
 * not cached.
 */
#include "ScenePictures.h"

#include "FileUtils.h"
#include "SpriteFrame.h"

engine::Ptr<engine::Sprite> ScenePicture(const char* name, std::span<const char* const> sheets) {
    auto& cache = engine::SpriteFrameCache::get();
    if (!cache.spriteFrameByName(name))
        for (const char* sheet : sheets) cache.addSpriteFramesWithFile(sheet);
    // Asked again because the sheets may just have been loaded, yet not contain this frame.
    if (cache.spriteFrameByName(name)) return engine::Sprite::createWithFrameName(name);
    if (engine::FileUtils::get().exists(name)) return engine::Sprite::create(name);
    return nullptr;
}

engine::Sprite* AttachScenePicture(const char* name, std::span<const char* const> sheets, engine::Node* parent,
                                   int z, int tag, engine::Vec2 pos, engine::Vec2 anchor) {
    engine::Ptr<engine::Sprite> sprite = ScenePicture(name, sheets);
    if (!sprite) sprite = engine::make<engine::Sprite>();
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(pos);
    parent->addChild(sprite, z, tag);
    // The parent now holds the sprite, so the pointer stays valid until the child is removed.
    return sprite.get();
}
