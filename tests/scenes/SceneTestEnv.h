#pragma once
// Scenes on a headless engine with the pictures they ask for written into the test's resource
// folder, and small helpers to find and press their buttons.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "GameScene.h"
#include "GameTestEnv.h"
#include "Menu.h"
#include "Sprite.h"

class SceneTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SetScreen(3, 480, 320);
        engine::View::get().setDesignResolution({480, 320}, engine::FitPolicy::ShowAll);
        for (const char* name : {"MessageTip.png", "DataBG.png"}) WritePicture(name, 300, 160);
        for (const char* name : {"Message_YES.png", "Message_YES1.png", "Message_NO.png", "Message_NO1.png",
                                 "Message_OK.png", "Message_OK1.png", "Data_Back.png", "Data_Back1.png", "Photo.png",
                                 "Photo1.png", "Menu_Turn.png", "Menu_Turn1.png", "Menu_Begin.png", "Menu_Begin1.png",
                                 "Menu_Continue.png", "Menu_Continue1.png"})
            WritePicture(name, 60, 24);
        WritePicture("Data_Frame.png", 140, 80);
        for (const char* name : {"Data_Save.png", "Data_Load.png", "Data_NewIcon.png", "PhoneFrame.png", "Cursor.png"})
            WritePicture(name, 20, 10);
        WritePicture("DialogueFrame.png", 480, 120);
        WritePicture("MenuBG.png", 480, 320);
        WritePicture("Menu_ButtonFrame.png", 480, 60);
        WritePicture("Menu_Click.png", 120, 20);
        WritePicture("SelectBG.png", 200, 30);
        WritePicture("SelectBG1.png", 200, 30);
        WritePicture("SelectGoldShow.png", 100, 30);
        WritePicture("Scene27_5.png", 480, 320);
        WritePicture("TimeTip.png", 200, 50);
    }

    static Data_Base* Record() { return GameData::SharedGameData()->record(); }
    static GameData* Data() { return GameData::SharedGameData(); }

    // A script file in the test's resource folder: `body` is the document after its declaration.
    void WriteText(const std::string& name, const std::string& body) {
        FILE* f = fopen(ResourcePath(name).c_str(), "wb");
        ASSERT_TRUE(f);
        fputs(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body + "\n").c_str(), f);
        fclose(f);
    }

    // Runs frames until the running layer is of class T (at most `frames`).
    template <class T>
    T* RunUntil(int frames = 200) {
        for (int i = 0; i < frames; ++i) {
            if (T* layer = Running<T>()) return layer;
            RunFrames(1);
        }
        return Running<T>();
    }

    template <class T>
    static T* Running() {
        engine::Scene* scene = engine::Director::get().runningScene();
        if (auto* fade = dynamic_cast<engine::TransitionFade*>(scene)) scene = fade->incoming();
        if (!scene || scene->childCount() == 0) return nullptr;
        return dynamic_cast<T*>(scene->children()[0].get());
    }

    // The topmost visible sprite showing that picture, anywhere under `root`.
    static engine::Node* FindPicture(engine::Node* root, const std::string& picture) {
        engine::Node* found = nullptr;
        Walk(root, [&](engine::Node* n) {
            auto* s = dynamic_cast<engine::Sprite*>(n);
            if (s && s->pictureName() == picture && Shown(s)) found = s;
        });
        return found;
    }

    static bool Shown(engine::Node* n) {
        for (; n; n = n->parent())
            if (!n->isVisible()) return false;
        return true;
    }

    static void Walk(engine::Node* n, const std::function<void(engine::Node*)>& fn) {
        fn(n);
        for (const auto& c : n->children()) Walk(c, fn);
    }

    // A tap at the centre of a node, through the touch dispatcher.
    void TapNode(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        engine::Size s = n->contentSize();
        engine::Vec2 p = n->convertToWorldSpace({s.width / 2, s.height / 2});
        Tap(p);
    }

    void Tap(engine::Vec2 p) {
        auto& td = engine::TouchDispatcher::get();
        td.touchBegan(1, p);
        td.touchEnded(1, p);
        RunFrames(1);
    }

    void Launch() {
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        RunFrames(1);
    }

    GameApplication app;
};
