#pragma once
// A story scene of our own on a headless engine: chapters written into the test's resource
// folder, the dialogue runner stepped once per frame like the story scene does, taps sent
// straight to CompleteText.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "GameControl.h"
#include "GameDialogue.h"
#include "GameEvent.h"
#include "GameMusic.h"
#include "GamePic.h"
#include "GameProperty.h"
#include "GameScene.h"
#include "GameTestEnv.h"
#include "GameXml.h"
#include "Label.h"

// Forwards every frame to the runner, as the story scene does through the script manager.
class StoryScene : public GameScene {
public:
    void update(float dt) override { GameDialogue::Share()->Update(dt); }
};

class StoryTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        DropSingletons();
        // The platform whose wide-screen and tablet offsets are 0, so design points stay as written.
        SetScreen(4, 480, 320);
        WritePicture("DialogueFrame.png", 480, 120);
        WritePicture("Cursor.png", 12, 12);
        WritePicture("MainFadeFrame.png", 48, 32);
        data = GameData::SharedGameData();
    }

    void TearDown() override {
        DropSingletons();
        scene.reset();
        GameTest::TearDown();
    }

    static void DropSingletons() {
        GameDialogue::Destroy();
        GamePic::Destroy();
        GameMusic::Destroy();
        GameProperty::Destroy();
        GameControl::Destroy();
        GameEvent::Destroy();
        GameXml::purgeSharedGameXml();
    }

    static std::string Element(const std::string& key, const std::string& value) {
        return "  <" + key + ">" + value + "</" + key + ">\n";
    }

    void WriteFile(const std::string& name, const std::string& body) {
        FILE* f = std::fopen(ResourcePath(name).c_str(), "wb");
        ASSERT_TRUE(f);
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GameDefaultRoot>\n" + body + "</GameDefaultRoot>\n";
        std::fputs(xml.c_str(), f);
        std::fclose(f);
    }

    // "Chapter<n>.xml" with lines Text1, Text2, ...
    void WriteChapter(int n, const std::vector<std::string>& lines) {
        std::string body;
        for (size_t i = 0; i < lines.size(); ++i) body += Element("Text" + std::to_string(i + 1), lines[i]);
        WriteFile("Chapter" + std::to_string(n) + ".xml", body);
    }

    // Builds the story scene with the chapter loaded, as the story scene's set-up does, and
    // makes it the running scene; it enters on the next frame.
    void Start(int chapter) {
        scene = engine::make<StoryScene>();
        ASSERT_TRUE(scene->init());
        data->record()->chapter = chapter;
        char file[32];
        std::snprintf(file, sizeof file, "Chapter%d.xml", chapter);
        Dialogue()->InitDialogue(file, "Text", scene);
        SceneManager::SharedSceneManager()->GoLayer(scene);
    }

    // Writes and starts chapter 1.
    void Play(const std::vector<std::string>& lines) {
        WriteChapter(1, lines);
        Start(1);
    }

    static GameDialogue* Dialogue() { return GameDialogue::Share(); }
    static GamePic* Pic() { return GamePic::Share(); }
    static void Tap() { GameDialogue::Share()->CompleteText(); }

    bool Typed() const { return Dialogue()->revealPos > int(Dialogue()->text.size()); }

    // Frames run until `done` holds (checked after each frame); -1 when it never did.
    int FramesUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            RunFrames(1);
            if (done()) return i;
        }
        return -1;
    }

    void TypeAll() { ASSERT_GE(FramesUntil([&] { return Typed(); }), 0); }

    // Width of a text set in the default label's font and size, measured the way the runner does.
    float DefaultWidth(const std::string& text) {
        engine::Ptr<engine::Label> probe =
            engine::Label::create(text, data->fontName, float(data->fontSize));
        return probe->contentSize().width;
    }

    GameData* data = nullptr;
    engine::Ptr<StoryScene> scene;
};
