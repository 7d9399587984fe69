#pragma once
// The script buttons of "Button.xml": whether a place button of the town map leads to events,
// and which candidate events to try.
#include <string>
#include <vector>

class GameButton {
public:
    static GameButton* Share();
    static void Destroy();  // tests

    void InitGameButton(const char* file, const char* prefix);
    int ShowButton(int n);

    std::vector<std::string> buttons;  // each at most 511 bytes
};
