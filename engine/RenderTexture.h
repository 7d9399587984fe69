#pragma once
// Rendering nodes into an off-screen picture, then using it as a texture or saving it as PNG.
#include <string>

#include "Node.h"
#include "Texture.h"

namespace engine {

class RenderTexture : public Ref {
public:
    RenderTexture(int widthPx, int heightPx);
    static Ptr<RenderTexture> create(int widthPx, int heightPx) { return make<RenderTexture>(widthPx, heightPx); }
    // Draws `node` (its world transform) so that the design rectangle `area` fills the
    // texture; clears to transparent first unless `keep`.
    void render(Node* node, const Rect& area, bool keep = false);
    Texture* texture() const { return tex_; }  // null when the renderer could not be made
    // Written whole or not at all (see savePng).
    bool saveToPng(const std::string& path) const;

private:
    Ptr<Texture> tex_;
};

// Encodes the picture as PNG in memory, then writes it through FileUtils::writeFileAtomic: a
// full disk or a kill leaves the old file, never a truncated one. False (and one log line)
// when nothing was written.
bool savePng(const Texture* texture, const std::string& path);
bool encodePng(const Texture* texture, std::string& out);

// The running scene as the window shows it, at frame size.
Ptr<Texture> captureScreen();

}  // namespace engine
