#pragma once
// The application object: start-up (design size, fit policy, frame rate, first scene), and the
// background and foreground callbacks.
#include "Application.h"
#include "Types.h"
#include "View.h"

class GameApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// The design resolution chosen for a platform code and frame size.
struct ScreenChoice {
    engine::Size design;
    engine::Size resource;
    float contentScale;
    engine::FitPolicy policy;
};
ScreenChoice ChooseScreen(int platformCode, engine::Size frame);
