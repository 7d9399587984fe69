#pragma once
// Sprite frames (a rectangle of a texture) and the frame cache that loads sprite sheets.
//
// A sheet is an XML file (named "*.plist" by convention) listing the frames of one picture:
//   <sheet image="Menu.png">
//     <frame name="Menu_Begin.png" x="0" y="0" w="120" h="48"/>
//   </sheet>
// x, y, w, h are whole pixels of the image, origin top-left; w and h are positive and the
// rectangle lies inside the image. Frame names are unique within a sheet. The image is looked
// up in the sheet's own folder of the search paths ("ui/Menu.plist" -> "ui/Menu.png"). Other
// elements and attributes are ignored. A malformed sheet is logged and skipped as a whole.
#include <map>
#include <string>
#include <vector>

#include "Ref.h"
#include "Texture.h"
#include "Types.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    SpriteFrame(Texture* tex, Rect pixelRect) : tex_(tex), rect_(pixelRect) {}
    static Ptr<SpriteFrame> create(Texture* tex, Rect pixelRect) { return make<SpriteFrame>(tex, pixelRect); }
    Texture* texture() const { return tex_; }
    Rect rect() const { return rect_; }   // texture pixels
    Size contentSize() const;             // design points

private:
    Ptr<Texture> tex_;
    Rect rect_;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& get();
    void reset();
    // Adds every frame of the sheet; false (one log line) when missing or malformed. Loading a
    // sheet twice is harmless.
    bool addSpriteFramesWithFile(const std::string& sheet);
    void removeSpriteFramesFromFile(const std::string& sheet);
    void addSpriteFrame(SpriteFrame* f, const std::string& name);
    SpriteFrame* spriteFrameByName(const std::string& name) const;  // null when absent (no log)
    void removeUnusedSpriteFrames();
    void removeAll();
    size_t count() const { return frames_.size(); }

private:
    std::map<std::string, Ptr<SpriteFrame>> frames_;
    std::map<std::string, std::vector<std::string>> sheets_;  // sheet -> its frame names
};

}  // namespace engine
