#pragma once
// The story's music and sound items: files from specs, looping effects kept running from line
// to line, and changes prepared for the end of a stage action.
#include <string>
#include <vector>

class GameMusic {
public:
    struct SoundInfo {
        int effectId = 0;
        char fileName[32] = {};
    };

    static GameMusic* Share();
    static void Destroy();  // tests

    void InitGameMusic(const char* music, const char* sound);
    void PlayMusic(const char* spec);
    void PlaySound(const char* spec);
    void PreplayMusic(const char* spec);
    void PreplaySound(const char* spec);
    void PlayPreLoad();
    void _FlushSound(const std::vector<std::string>& wanted);
    void Clean();

    std::vector<SoundInfo> loops;
    char preparedMusic[128] = {};
    char preparedSound[128] = {};
    // An empty spec is a change too (silence), so "prepared" cannot be read from the text.
    bool musicPrepared = false;
    bool soundPrepared = false;
};
