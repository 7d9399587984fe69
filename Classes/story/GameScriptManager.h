#pragma once
// Sets up the script singletons each kind of scene needs, in a fixed order, and forwards the
// story scene's frames and touches to the dialogue runner.
class GameScene;

class GameScriptManager {
public:
    static GameScriptManager* Share();
    static void Destroy();  // tests

    void InitMainScene(GameScene* scene);
    void InitHomeScene(GameScene* scene);
    void InitClassScene(GameScene* scene);
    void InitMapScene(GameScene* scene);
    void Update(float dt);
    void CompleteText();
};
