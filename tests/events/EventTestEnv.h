#pragma once
// A fresh game with the story and event singletons torn down around each test, a scene that
// records what the window and the choices ask of it, and fixture XML written on the spot.
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GameControl.h"
#include "GameDialogue.h"
#include "GameEvent.h"
#include "GameEventWindow.h"
#include "GameMusic.h"
#include "GamePic.h"
#include "GameProperty.h"
#include "GameTestEnv.h"
#include "GameXml.h"

// Stands in for a scene of the game: counts Back and keeps script codes and analytics events.
class ProbeScene : public GameScene {
public:
    void Back() override { ++backCalls; }
    void ScriptMessageCall(int code) override {
        scriptCodes.push_back(code);
        if (onScriptMessage) onScriptMessage(code);
    }
    void MobClick(const char* event) override { clicks.emplace_back(event ? event : ""); }

    int backCalls = 0;
    std::vector<int> scriptCodes;
    std::vector<std::string> clicks;
    std::function<void(int)> onScriptMessage;
};

class EventTest : public GameTest {
protected:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override {
        GameTest::SetUp();
        DestroySingletons();
    }

    void TearDown() override {
        DestroySingletons();
        scene_.reset();
        GameTest::TearDown();
    }

    static void DestroySingletons() {
        GameControl::Destroy();
        GameEventWindow::Destroy();
        GameEvent::Destroy();
        GameDialogue::Destroy();
        GamePic::Destroy();
        GameMusic::Destroy();
        GameProperty::Destroy();
        GameXml::purgeSharedGameXml();
    }

    // A flat script file in the test's resource folder.
    void WriteXml(const std::string& name, const Entries& entries) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GameDefaultRoot>\n";
        for (const auto& [key, value] : entries) {
            std::string escaped;
            for (char c : value) {
                if (c == '&') escaped += "&amp;";
                else if (c == '<') escaped += "&lt;";
                else if (c == '>') escaped += "&gt;";
                else escaped += c;
            }
            xml += "  <" + key + ">" + escaped + "</" + key + ">\n";
        }
        xml += "</GameDefaultRoot>\n";
        FILE* f = fopen(ResourcePath(name).c_str(), "wb");
        ASSERT_TRUE(f);
        fputs(xml.c_str(), f);
        fclose(f);
    }

    // The numbered entries prefix1, prefix2, ...
    static Entries Numbered(const std::string& prefix, const std::vector<std::string>& values, int first = 1) {
        Entries e;
        for (size_t i = 0; i < values.size(); ++i) e.emplace_back(prefix + std::to_string(first + int(i)), values[i]);
        return e;
    }

    // The running scene, made current through the scene manager as the game does.
    ProbeScene* StartScene() {
        scene_ = engine::make<ProbeScene>();
        scene_->init();
        SceneManager::SharedSceneManager()->GoLayer(scene_);
        RunFrames(1);
        return scene_;
    }

    // The class of the layer the scene manager switched to last.
    template <class T>
    bool SwitchedTo() const {
        return dynamic_cast<T*>(SceneManager::SharedSceneManager()->currentLayer) != nullptr;
    }

    // Plain lines for the dialogue runner, so that its jumps land somewhere.
    static void GiveDialogueLines(int count) {
        GameDialogue* d = GameDialogue::Share();
        d->lines.clear();
        for (int i = 1; i <= count; ++i) d->lines.push_back("line" + std::to_string(i));
        d->lineIndex = 0;
    }

    static bool Logged(const std::string& text) { return engine::logbuf::contains(text); }
    static int LogCount(const std::string& text) {
        int n = 0;
        for (const std::string& line : engine::logbuf::lines())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    Data_Base* Record() { return GameData::SharedGameData()->record(); }

    engine::Ptr<ProbeScene> scene_;
};
