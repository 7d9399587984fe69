/*
 * Builds sprites from a file, a frame or a texture, and draws them. The source rectangle is kept
 * in texture pixels while the content size is in design points, and setTextureRect keeps the two
 * in step. The factories return null when their source is missing.
 */
#include "Sprite.h"

#include "Log.h"
#include "Renderer.h"
#include "View.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Ptr<Sprite> Sprite::create(const std::string& file) {
    Texture* t = TextureCache::get().addImage(file);
    if (!t) return nullptr;  // the cache logged the missing picture
    Ptr<Sprite> s = createWithTexture(t);
    s->setPictureName(file);
    return s;
}

Ptr<Sprite> Sprite::createWithFrameName(const std::string& frameName) {
    SpriteFrame* f = SpriteFrameCache::get().spriteFrameByName(frameName);
    if (!f) {
        log("Sprite: missing frame %s", frameName.c_str());
        return nullptr;
    }
    Ptr<Sprite> s = createWithFrame(f);
    s->setPictureName(frameName);
    return s;
}

Ptr<Sprite> Sprite::createWithFrame(SpriteFrame* f) {
    if (!f) return nullptr;
    Ptr<Sprite> s = make<Sprite>();
    s->setDisplayFrame(f);
    return s;
}

Ptr<Sprite> Sprite::createWithTexture(Texture* t) {
    if (!t) return nullptr;
    Size px = t->pixelSize();
    return createWithTexture(t, Rect(0, 0, px.width, px.height));
}

Ptr<Sprite> Sprite::createWithTexture(Texture* t, Rect pixelRect) {
    if (!t) return nullptr;
    Ptr<Sprite> s = make<Sprite>();
    s->tex_ = t;
    s->setTextureRect(pixelRect);
    return s;
}

// Detaches the sprite from its frame. A rectangle that already has an area is kept, so swapping
// pictures keeps the crop and size; only an empty one grows to the whole texture.
void Sprite::setTexture(Texture* t) {
    tex_ = t;
    frame_ = nullptr;
    if (t && (rect_.size.width <= 0 || rect_.size.height <= 0)) {
        Size px = t->pixelSize();
        setTextureRect(Rect(0, 0, px.width, px.height));
    }
}

void Sprite::setTextureRect(Rect pixelRect) {
    rect_ = pixelRect;
    float f = View::get().contentScaleFactor();
    if (f <= 0) f = 1;
    // At a content scale of 2, a 120x48 pixel rectangle gives a size of 60x24 points.
    setContentSize({pixelRect.size.width / f, pixelRect.size.height / f});
}

void Sprite::setDisplayFrame(SpriteFrame* f) {
    if (!f) return;
    frame_ = f;
    // Assigned directly because setTexture would clear the frame_ just stored.
    tex_ = f->texture();
    setTextureRect(f->rect());
}

void Sprite::draw(RenderContext& ctx) {
    if (!tex_) return;
    Size s = contentSize();
    ctx.drawTexture(tex_, rect_, Rect(0, 0, s.width, s.height), color(), opacity(), flipX(), flipY());
}

}  // namespace engine
