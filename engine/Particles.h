#pragma once
// A small particle system. A particle file (XML, "*.plist" by convention) holds one element:
//   <particles texture="Leaf.png" max="40" rate="4" duration="-1" life="6" lifeVar="2"
//              angle="270" angleVar="30" speed="40" speedVar="10" gravityX="0" gravityY="-5"
//              posVarX="240" posVarY="0" startSize="16" startSizeVar="4" endSize="12"
//              startColor="255,255,255,255" endColor="255,255,255,0" spin="0" spinVar="90"
//              seed="7"/>
// Units: seconds, design points, degrees (angle 0 = right, 90 = up; spin clockwise per
// second), colours "r,g,b,a" or "r,g,b" (opaque), 0..255. While the system is active it emits
// `rate` particles a second, never more than `max` alive; each lives life ± lifeVar, starts
// at ± posVar around the system's origin, moves at speed ± speedVar along angle ± angleVar,
// is pulled by gravity, and goes from its start size and colour to the end ones (endSize -1
// keeps the start size). duration -1 emits for ever, otherwise emission stops after that many
// seconds. The texture is looked up beside the file; without one, particles are small white
// squares. seed (default 1) makes a run repeatable. Missing attributes default to 0 (colours
// to opaque white); unknown ones are ignored. A value that is no number, a colour that is not
// three or four bytes, a negative max, rate, life or lifeVar, or another root element make the
// file malformed: it is logged and gives a null system.
// Particles move with their parent (they are kept in the system's own space).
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
    unsigned seed = 1;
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
    bool isActive() const { return active_; }  // still emitting
    const ParticleConfig& config() const { return cfg_; }
    void stopSystem();   // no more emission; living particles run out
    void resetSystem();  // drop every particle and emit again from the start (same seed)
    Texture* texture() const { return tex_; }
    void setTexture(Texture* t) { tex_ = t; }
    // Positions of the living particles in the system's own space.
    std::vector<Vec2> particlePositions() const;

private:
    struct Particle { Vec2 pos, vel; float life, total, size0, size1, rot, spin; };
    float rand01();
    ParticleConfig cfg_;
    Ptr<Texture> tex_;
    std::vector<Particle> particles_;
    void emit();
    float emitCarry_ = 0, elapsed_ = 0;
    bool active_ = true;
    unsigned seed_, startSeed_;
};

}  // namespace engine
