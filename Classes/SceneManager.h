#pragma once
// Every scene switch of the game goes through here. The manager remembers the layer of the
// current (replacing) scene so that host callbacks reach it; pushed scenes sit on top of it.
#include <memory>
#include <typeinfo>

#include "GameScene.h"
#include "Director.h"
#include "Log.h"
#include "Ref.h"
#include "Scene.h"

class SwitchTransfer;

class SceneManager : public engine::Ref {
public:
    static SceneManager* SharedSceneManager();
    static SceneManager* ExistingSceneManager();  // null before the first SharedSceneManager()
    static void DestroySharedSceneManager();      // tests

    virtual void GoScene();
    virtual void GoShop();
    virtual void GoLoading();
    virtual void GoGame();
    virtual void GoLogo();
    virtual void GoMenu();
    virtual void GoMain();
    virtual void GoHome();
    virtual void GoClass();
    virtual void GoMap();
    virtual void GoTeach();
    virtual void GoPic();
    virtual void GoEnd();
    virtual void GoGod();
    virtual void GoVote();
    virtual void GoLayer(GameScene* layer);
    virtual engine::Ptr<engine::Scene> WrapLayer(GameScene* layer);
    virtual void CleanData();
    virtual void RemovePushScene();

    // The remote switches: starts the page's download and returns; any thread. Between two
    // frames the game thread applies the page and reports the digest to the host.
    void ReceiveBackData();
    // Game thread: a finished download applied and reported (the per-frame hook calls it).
    bool PublishBackData();
    bool BackDataRunning() const;
    // A layer being destroyed must not stay current.
    void ForgetLayer(GameScene* layer);

    // Two-phase creation of a layer of class T, then a replace (or a push). A layer whose
    // initialisation fails is dropped and the running scene stays; false then.
    template <class T>
    bool Replace();
    template <class T>
    bool Push();

    GameScene* currentLayer = nullptr;
    bool scenePushed = false;

    ~SceneManager() override;

protected:
    SceneManager();

private:
    void WatchBackData();
    std::unique_ptr<SwitchTransfer> switchTransfer_;
};

template <class T>
bool SceneManager::Replace() {
    engine::Ptr<T> layer = engine::make<T>();
    if (!layer->init()) {
        engine::log("scene %s could not be built; staying on the current scene", typeid(T).name());
        return false;
    }
    GoLayer(layer);
    return true;
}

template <class T>
bool SceneManager::Push() {
    if (scenePushed) return false;
    engine::Ptr<T> layer = engine::make<T>();
    if (!layer->init()) {
        engine::log("scene %s could not be built; staying on the current scene", typeid(T).name());
        return false;
    }
    scenePushed = true;
    engine::Director::get().pushScene(WrapLayer(layer));
    return true;
}
