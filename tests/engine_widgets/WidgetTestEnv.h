/*
 * Gives widget tests a fixture that resets the engine's shared singletons before and after a test,
 * since state left in them would leak into the next one. SetUp also puts the clock in virtual mode
 * and takes the renderer away. Tests that need touches call runScene first, attach their nodes to
 * the scene, and then send input through tap or the dispatcher.
 */
#pragma once
// A clean engine for each widget test: log buffer, file lookup, audio and director reset, a
// temporary folder of the test's own, and a running scene to hang menus and tables on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Audio.h"
#include "Clock.h"
#include "Director.h"
#include "FileUtils.h"
#include "Log.h"
#include "Menu.h"
#include "Scene.h"
#include "Touch.h"
#include "View.h"

namespace wt {

namespace fs = std::filesystem;

// Counts matching lines, not occurrences: a line that holds the text twice counts once, and an
// empty text matches every line.
inline size_t logLinesWith(const std::string& text) {
    const auto& lines = engine::logbuf::lines();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::logbuf::reset();
        engine::logbuf::setEcho(false);
        engine::clearMessageBoxes();
        engine::FileUtils::get().reset();
        engine::resetAudio();
        engine::resetMenuFont();
        engine::View::get().reset();
        engine::Clock::get().reset(engine::Clock::Mode::Virtual);
        engine::Director::get().reset();
        engine::Director::get().setRenderer(nullptr);
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep parallel runs apart. A folder left under the same name
        // is deleted first, so the test starts with an empty one.
        root_ = fs::temp_directory_path() / ("lumen-widgets-" + std::to_string(getpid()) + "-" +
                                             info->test_suite_name() + "-" + info->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }

    void TearDown() override {
        // The fixture lets go of its scene reference before the director is reset.
        scene.reset();
        engine::Director::get().reset();
        engine::FileUtils::get().reset();
        engine::resetAudio();
        engine::logbuf::reset();
        std::error_code ec;
        // A test may have taken permissions away from its folder, which would block the deletion.
        // The error code overloads keep a failed cleanup from throwing.
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }

    std::string path(const std::string& name) const { return (root_ / name).string(); }

    void writeFile(const std::string& name, const std::string& text) const {
        // Lets a name include subfolders, such as "a/b.xml".
        fs::create_directories((root_ / name).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete on
        // return. Binary mode keeps line ends as given.
        std::ofstream(path(name), std::ios::binary) << text;
    }

    static std::string readBack(const std::string& p) {
        std::string out;
        engine::FileUtils::readFile(p, out);
        return out;
    }

    // A running scene, entered as the director does it on the first frame.
    void runScene() {
        scene = engine::Scene::create();
        engine::Director::get().runWithScene(scene);
        engine::Director::get().mainLoop(1.0 / 60);
    }

    // Both events share one point and one id, so there is no movement that could turn the tap into
    // a drag.
    static void tap(engine::Vec2 p, int id = 1) {
        engine::TouchDispatcher::get().touchBegan(id, p);
        engine::TouchDispatcher::get().touchEnded(id, p);
    }

    fs::path root_;
    engine::Ptr<engine::Scene> scene;
};

// A targeted delegate behind everything else: it sees the touches nobody in front claimed.
class TouchWitness : public engine::TargetedTouchDelegate {
public:
    explicit TouchWitness(int priority = 100) {
        engine::TouchDispatcher::get().addTargetedDelegate(this, priority, true);
    }
    // The dispatcher was given this object's address, so it must be withdrawn before the object
    // goes.
    ~TouchWitness() override { engine::TouchDispatcher::get().removeDelegate(this); }
    bool onTouchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

}  // namespace wt
