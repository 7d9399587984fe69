#pragma once
// A small particle system. A particle file (XML, "*.plist" by convention) holds one element:
//   <particles texture="Leaf.png" max="40" rate="4" duration="-1" life="6" lifeVar="2"
//              angle="270" angleVar="30" speed="40" speedVar="10" gravityX="0" gravityY="-5"
//              posVarX="240" posVarY="0" startSize="16" startSizeVar="4" endSize="12"
//              startColor="255,255,255,255" endColor="255,255,255,0" spin="0" spinVar="90"/>
// Missing attributes default to 0 (colours to opaque white); duration -1 emits for ever.
// Particles move with their parent. A malformed file is logged and gives a null system.
#include <string>
#include <vector>

#include "Node.h"
#include "Texture.h"

namespace engine {

struct ParticleConfig {
    std::string texture;
    int max = 0;
    float rate = 0, duration = -1, life = 0, lifeVar = 0, angle = 0, angleVar = 0;
    float speed = 0, speedVar = 0, gravityX = 0, gravityY = 0, posVarX = 0, posVarY = 0;
    float startSize = 0, startSizeVar = 0, endSize = 0, spin = 0, spinVar = 0;
    Color4B startColor{255, 255, 255, 255}, endColor{255, 255, 255, 255};
};

bool parseParticleConfig(const std::string& xml, ParticleConfig& out, std::string& error);

class ParticleSystem : public Node {
public:
    explicit ParticleSystem(ParticleConfig cfg, unsigned seed = 1);
    static Ptr<ParticleSystem> create(const std::string& file);  // through FileUtils
    void update(float dt) override;
    void draw(RenderContext& ctx) override;
    void onEnter() override;  // starts its per-frame update
    size_t particleCount() const { return particles_.size(); }
    bool isActive() const { return active_; }
    const ParticleConfig& config() const { return cfg_; }

private:
    struct Particle { Vec2 pos, vel; float life, total, size0, size1, rot, spin; };
    float rand01();
    ParticleConfig cfg_;
    Ptr<Texture> tex_;
    std::vector<Particle> particles_;
    float emitCarry_ = 0, elapsed_ = 0;
    bool active_ = true;
    unsigned seed_;
};

}  // namespace engine
