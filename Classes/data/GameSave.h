#pragma once
// The save/load screen and the numbered message box. For now only what other scenes already
// call: whether it blocks their buttons, the screenshot state, and the question to ask.
class GameSave {
public:
    static GameSave* Share();
    static void Destroy();  // tests

    bool IsShowData() const { return showing_; }
    void ScreenShotEnd();
    // True while the save screen hides the interface for a thumbnail.
    bool IsBeginScreenShot() const { return screenShotRunning; }
    // Records the question; the box itself comes with the save screen.
    void SetMessageBox(int id);

    int messageId = 0;
    bool screenShotRunning = false;

private:
    bool showing_ = false;
};
