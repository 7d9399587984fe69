#pragma once
// A sprite draws a texture rectangle over its content size, tinted by colour and opacity.
#include <string>

#include "Node.h"
#include "SpriteFrame.h"
#include "Texture.h"

namespace engine {

class Sprite : public Node {
public:
    Sprite();
    // Null (and one log line) when the picture or frame is missing.
    static Ptr<Sprite> create(const std::string& file);
    static Ptr<Sprite> createWithFrameName(const std::string& frameName);
    static Ptr<Sprite> createWithFrame(SpriteFrame* f);
    static Ptr<Sprite> createWithTexture(Texture* t);  // the whole texture
    static Ptr<Sprite> createWithTexture(Texture* t, Rect pixelRect);

    void setTexture(Texture* t);
    Texture* texture() const { return tex_; }
    void setTextureRect(Rect pixelRect);  // also sets the content size
    Rect textureRect() const { return rect_; }
    void setDisplayFrame(SpriteFrame* f);
    SpriteFrame* displayFrame() const { return frame_; }
    bool isFrameDisplayed(SpriteFrame* f) const { return frame_ == f; }
    // What it shows: the file or frame name it was made from ("" when made otherwise).
    const std::string& pictureName() const { return picture_; }
    void setPictureName(const std::string& n) { picture_ = n; }

    void draw(RenderContext& ctx) override;

private:
    Ptr<Texture> tex_;
    Ptr<SpriteFrame> frame_;
    Rect rect_;
    std::string picture_;
};

}  // namespace engine
