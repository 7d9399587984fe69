#pragma once
// Changes to the stats, the gold, the per-contact values and the two flag sets of the save
// record: the eight activity vectors, stat specs from the scripts, and single changes.
class GameProperty {
public:
    static GameProperty* Share();
    static void Destroy();  // tests

    void InitGameProperty(const char* file, const char* prefix);
    void _InitGameProerty(const char* text);
    void ChangeProperty(int row);
    void ChangeProperty(const char* spec);
    void ChangeProperty(int row, int column, float x);

    float vectors[20][20] = {};
    int valuesPerVector = 9;
    int nextRow = 1;
    bool inited = false;

private:
    void ApplyItem(int row, int column, int value);
};
