#pragma once
// The save/load screen and the numbered message box. For now only what other scenes already
// call: whether it blocks their buttons, and the end of a screenshot.
class GameSave {
public:
    static GameSave* Share();
    static void Destroy();  // tests

    bool IsShowData() const { return showing_; }
    void ScreenShotEnd();

private:
    bool showing_ = false;
};
