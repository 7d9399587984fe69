#pragma once
// The sheet file the engine reads: the atlas picture and every frame's rectangle in it.
#include <string>
#include <vector>

namespace contentgen {

struct SheetFrame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
};

// <?xml ...?><sheet image="X.png"> one <frame .../> a line </sheet>
std::string sheetFileText(const std::string& image, const std::vector<SheetFrame>& frames);

}  // namespace contentgen
