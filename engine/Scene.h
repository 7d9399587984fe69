#pragma once
// Scenes, layers and the fade transition.
#include "Node.h"
#include "Touch.h"

namespace engine {

class Scene : public Node {
public:
    Scene();
    static Ptr<Scene> create() { return make<Scene>(); }
};

// A layer can take touches (targeted or standard) and the Back and Menu keys. It registers
// while it is in the running scene and touch/keypad input is enabled.
class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate,
              public KeypadDelegate {
public:
    Layer();
    ~Layer() override;
    static Ptr<Layer> create() { return make<Layer>(); }
    virtual bool init() { return true; }

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    void setAccelerometerEnabled(bool on) { accelerometerEnabled_ = on; }
    // The default registers a standard delegate; override to register a targeted one.
    virtual void registerWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(Touch*) override { return false; }

private:
    void unregisterTouch();
    bool touchEnabled_ = false, keypadEnabled_ = false, accelerometerEnabled_ = false;
    bool touchRegistered_ = false, keypadRegistered_ = false;
};

// A full-window layer of one colour.
class LayerColor : public Layer {
public:
    LayerColor(Color4B c, Size s);
    static Ptr<LayerColor> create(Color4B c, Size s) { return make<LayerColor>(c, s); }
    void draw(RenderContext& ctx) override;
};

// Fades the outgoing scene to a colour in the first half, then the incoming one in from it.
// Touches are off while it runs; the incoming scene gets onEnterTransitionDidFinish at the end.
class TransitionFade : public Scene {
public:
    TransitionFade(double duration, Scene* incoming, Color3B color = colors::black);
    static Ptr<TransitionFade> create(double d, Scene* in, Color3B c = colors::black) {
        return make<TransitionFade>(d, in, c);
    }
    Scene* incoming() const { return in_; }
    Scene* outgoing() const { return out_; }
    double duration() const { return duration_; }
    void setOutgoing(Scene* s) { out_ = s; }
    void onEnter() override;
    void onExit() override;
    void visit(RenderContext& ctx) override;
    void update(float dt) override;
    bool finished() const { return finished_; }
    // 0 (clear) .. 1 (the colour) over the window: rises in the first half, falls in the second.
    float fadeAlpha() const;

private:
    void swapScenes();
    void finish();
    Ptr<Scene> in_, out_;
    double duration_, elapsed_ = 0;
    Color3B color_;
    bool swapped_ = false, finished_ = false;
};

}  // namespace engine
