/*
 * Turns an XML description into a particle simulation and draws it. create reads the file,
 * parseParticleConfig checks it into a ParticleConfig, and the constructor fetches the texture.
 * Once onEnter has scheduled it, update ages and moves the particles, removes the dead and then
 * emits new ones; draw works out size and colour from the life that is left. Random values come
 * from one seeded sequence, so the order of the draws in emit is part of what makes a run
 * repeatable.
 */
#include "Particles.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "FileUtils.h"
#include "Log.h"
#include "Renderer.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBareSquare = 4;  // design points, when a particle has no size of its own

// The whole text must be one finite number: "12px" stops strtod at the p, and "inf" and "nan" fail
// the last test. out is left alone on failure.
bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = float(v);
    return true;
}

// "r,g,b,a", or "r,g,b" for an opaque colour; whole numbers 0..255.
bool parseColor(const std::string& s, Color4B& out) {
    int v[4] = {0, 0, 0, 255};
    int count = 0;
    size_t at = 0;
    while (true) {
        size_t comma = s.find(',', at);
        std::string part = s.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        float f;
        // The count test comes first, so a fifth part is refused before it could be written past
        // v. A trailing comma leaves an empty part, which parseFloat refuses.
        if (count == 4 || !parseFloat(part, f) || f < 0 || f > 255 || f != std::floor(f)) return false;
        v[count++] = int(f);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    if (count < 3) return false;
    out = {uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3])};
    return true;
}

// b - a is computed as int and may be negative: from 200 to 100 at t 0.25 gives 175. t must stay
// within 0..1 for the result to fit a byte.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) { return uint8_t(std::lround(a + (b - a) * t)); }

}  // namespace

bool parseParticleConfig(const std::string& xml, ParticleConfig& out, std::string& error) {
    // Keeps an error from an earlier parse from being reported for this one.
    xmlResetLastError();
    xmlDoc* doc = xmlReadMemory(xml.data(), int(xml.size()), "particles", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        const xmlError* e = xmlGetLastError();
        error = e && e->message ? "line " + std::to_string(e->line) + ": " + e->message : "not XML";
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return false;
    }
    // Filled locally and copied to out only at the end, so a malformed file leaves the caller's
    // config untouched.
    ParticleConfig cfg;
    struct Number { const char* name; float* field; };
    const Number numbers[] = {
        {"rate", &cfg.rate}, {"duration", &cfg.duration}, {"life", &cfg.life}, {"lifeVar", &cfg.lifeVar},
        {"angle", &cfg.angle}, {"angleVar", &cfg.angleVar}, {"speed", &cfg.speed}, {"speedVar", &cfg.speedVar},
        {"gravityX", &cfg.gravityX}, {"gravityY", &cfg.gravityY}, {"posVarX", &cfg.posVarX},
        {"posVarY", &cfg.posVarY}, {"startSize", &cfg.startSize}, {"startSizeVar", &cfg.startSizeVar},
        {"endSize", &cfg.endSize}, {"spin", &cfg.spin}, {"spinVar", &cfg.spinVar},
    };
    xmlNode* root = xmlDocGetRootElement(doc);
    // From here on, failures are recorded in error instead of returning, so that every path
    // reaches xmlFreeDoc.
    error.clear();
    if (!root || std::strcmp(reinterpret_cast<const char*>(root->name), "particles") != 0)
        error = "the root element is not <particles>";
    for (xmlAttr* a = error.empty() ? root->properties : nullptr; a && error.empty(); a = a->next) {
        std::string name = reinterpret_cast<const char*>(a->name);
        // libxml2 returns an allocated string, or null for an empty value; it is copied and freed
        // at once.
        xmlChar* raw = xmlNodeListGetString(doc, a->children, 1);
        std::string value = raw ? reinterpret_cast<const char*>(raw) : "";
        xmlFree(raw);
        float f = 0;
        if (name == "texture") {
            cfg.texture = value;
        } else if (name == "max" || name == "seed") {
            // "2.5", "-1" and "2000000" are all refused. Up to the limit of a million a float
            // holds whole numbers exactly, so the casts below lose nothing.
            if (!parseFloat(value, f) || f != std::floor(f) || f < 0 || f > 1e6f)
                error = name + " is not a whole number: \"" + value + "\"";
            else if (name == "max") cfg.max = int(f);
            else cfg.seed = unsigned(f);
        } else if (name == "startColor" || name == "endColor") {
            if (!parseColor(value, name == "startColor" ? cfg.startColor : cfg.endColor))
                error = name + " is not r,g,b[,a]: \"" + value + "\"";
        } else {
            // The table points into cfg, so a matching value is parsed straight into its field.
            for (const Number& n : numbers) {
                if (name != n.name) continue;
                if (!parseFloat(value, *n.field)) error = name + " is not a number: \"" + value + "\"";
                break;
            }
        }
    }
    xmlFreeDoc(doc);
    // Checked after the loop, so the order of the attributes does not matter. duration and endSize
    // may be negative, where that has a meaning of its own.
    if (error.empty() && (cfg.rate < 0 || cfg.life < 0 || cfg.lifeVar < 0))
        error = "rate, life and lifeVar must not be negative";
    if (!error.empty()) return false;
    out = cfg;
    return true;
}

// The random sequence starts from the seed argument, not from cfg.seed; create passes the file's
// seed along. startSeed_ keeps it for resetSystem.
ParticleSystem::ParticleSystem(ParticleConfig cfg, unsigned seed)
    : cfg_(std::move(cfg)), seed_(seed), startSeed_(seed) {
    if (!cfg_.texture.empty()) tex_ = TextureCache::get().addImage(cfg_.texture);
    // A config built in code can hold a negative max, which would become a huge size_t without the
    // clamp.
    particles_.reserve(size_t(std::max(cfg_.max, 0)));
}

Ptr<ParticleSystem> ParticleSystem::create(const std::string& file) {
    std::string path = FileUtils::get().fullPathFor(file);
    std::string xml;
    if (path.empty() || !FileUtils::readFile(path, xml)) {
        log("ParticleSystem: missing particle file %s", file.c_str());
        return nullptr;
    }
    ParticleConfig cfg;
    std::string error;
    if (!parseParticleConfig(xml, cfg, error)) {
        log("ParticleSystem: malformed particle file %s: %s", file.c_str(), error.c_str());
        return nullptr;
    }
    if (!cfg.texture.empty()) cfg.texture = siblingResource(file, cfg.texture);
    unsigned seed = cfg.seed;
    return make<ParticleSystem>(std::move(cfg), seed);
}

float ParticleSystem::rand01() {
    // xorshift32; a zero state would stick at zero.
    if (seed_ == 0) seed_ = 0x9E3779B9u;
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // Takes the top 24 bits, which a float holds exactly, so the result runs from 0 up to but not
    // including 1.
    return (seed_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::emit() {
    // Maps the random number to -1..1 before scaling: base 6 and var 2 with 0.75 give 7. A number
    // is drawn even when var is 0, so the sequence advances equally for each particle.
    auto spread = [this](float base, float var) { return base + var * (rand01() * 2 - 1); };
    Particle p;
    p.total = std::max(spread(cfg_.life, cfg_.lifeVar), 0.0f);
    p.life = p.total;
    // The braces guarantee that x is evaluated before y, which keeps the random order fixed.
    p.pos = {spread(0, cfg_.posVarX), spread(0, cfg_.posVarY)};
    float angle = spread(cfg_.angle, cfg_.angleVar) * kPi / 180;
    float speed = spread(cfg_.speed, cfg_.speedVar);
    p.vel = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.size0 = std::max(spread(cfg_.startSize, cfg_.startSizeVar), 0.0f);
    p.size1 = cfg_.endSize < 0 ? p.size0 : cfg_.endSize;
    p.rot = 0;
    p.spin = spread(cfg_.spin, cfg_.spinVar);
    // A particle without life is dropped, though update still counts it as emitted, so its loop
    // ends.
    if (p.total > 0) particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (dt < 0) dt = 0;
    for (Particle& p : particles_) {
        p.life -= dt;
        // Velocity changes before position: from rest, gravityY -10 and dt 0.5 give velocity -5
        // and a move of -2.5.
        p.vel += Vec2(cfg_.gravityX, cfg_.gravityY) * dt;
        p.pos += p.vel * dt;
        p.rot += p.spin * dt;
    }
    // Removing the dead before emission frees their places under max in the same frame. New
    // particles first move in the next update.
    std::erase_if(particles_, [](const Particle& p) { return p.life <= 0; });

    if (!active_) return;
    elapsed_ += dt;
    // Carries fractions between frames: at rate 4 and dt 0.1 it grows by 0.4, so the third update
    // reaches 1.2, emits one and keeps 0.2.
    emitCarry_ += cfg_.rate * dt;
    while (emitCarry_ >= 1 && particles_.size() < size_t(std::max(cfg_.max, 0))) {
        emit();
        emitCarry_ -= 1;
    }
    // While full, the backlog must not burst out when room appears.
    emitCarry_ = std::min(emitCarry_, 1.0f);
    // Tested after emission, so the frame that reaches the duration still emits, and a duration of
    // 0 gives one emitting update.
    if (cfg_.duration >= 0 && elapsed_ >= cfg_.duration) active_ = false;
}

void ParticleSystem::stopSystem() {
    // update ages particles before it looks at active_, so the living ones run out normally.
    active_ = false;
    emitCarry_ = 0;
}

void ParticleSystem::resetSystem() {
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    emitCarry_ = 0;
    // The same seed repeats the same particles, given the same sequence of dt values.
    seed_ = startSeed_;
}

std::vector<Vec2> ParticleSystem::particlePositions() const {
    std::vector<Vec2> out;
    out.reserve(particles_.size());
    for (const Particle& p : particles_) out.push_back(p.pos);
    return out;
}

void ParticleSystem::onEnter() {
    // Must come first: it sets running_, which scheduleUpdate passes on to tell whether the node
    // is running.
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::draw(RenderContext& ctx) {
    Color3B tint = color();
    Size px = tex_ ? tex_->pixelSize() : Size{};
    for (const Particle& p : particles_) {
        // Runs from 0 at birth towards 1 at death: with total 4 and life 3 it is 0.25, and a size
        // going from 16 to 12 is then 15.
        float t = p.total > 0 ? 1 - p.life / p.total : 1;
        float size = p.size0 + (p.size1 - p.size0) * t;
        Color4B c{lerpByte(cfg_.startColor.r, cfg_.endColor.r, t), lerpByte(cfg_.startColor.g, cfg_.endColor.g, t),
                  lerpByte(cfg_.startColor.b, cfg_.endColor.b, t), lerpByte(cfg_.startColor.a, cfg_.endColor.a, t)};
        // A tint of 255 leaves the channel unchanged; 200 under a tint of 128 becomes 100.
        c.r = uint8_t(c.r * tint.r / 255);
        c.g = uint8_t(c.g * tint.g / 255);
        c.b = uint8_t(c.b * tint.b / 255);
        c.a = uint8_t(c.a * opacity() / 255);
        if (c.a == 0) continue;
        if (!tex_) {
            // Only untextured particles get a fallback size, and they are drawn without rotation;
            // a textured one of size 0 is skipped below.
            float s = size > 0 ? size : kBareSquare;
            ctx.fillRect(Rect(p.pos.x - s / 2, p.pos.y - s / 2, s, s), c);
            continue;
        }
        if (size <= 0) continue;
        float rad = p.rot * kPi / 180, cs = std::cos(rad), sn = std::sin(rad);
        // Clockwise spin about the particle's centre.
        ctx.push(Affine{cs, -sn, sn, cs, p.pos.x, p.pos.y});
        // The whole texture is stretched onto a square centred on the pushed origin, whatever its
        // proportions.
        ctx.drawTexture(tex_, Rect(0, 0, px.width, px.height), Rect(-size / 2, -size / 2, size, size),
                        {c.r, c.g, c.b}, c.a);
        ctx.pop();
    }
}

}  // namespace engine
