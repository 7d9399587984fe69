/*
 * Writes the sheet as XML by plain string joining: a header naming the image, one frame line for
 * each entry in the order given, then the closing tag.
 */
#include "SheetFile.h"

namespace contentgen {

std::string sheetFileText(const std::string& image, const std::vector<SheetFrame>& frames) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sheet image=\"" + image + "\">\n";
    for (const SheetFrame& f : frames) {
        s += "  <frame name=\"" + f.name + "\" x=\"" + std::to_string(f.x) + "\" y=\"" +
             std::to_string(f.y) + "\" w=\"" + std::to_string(f.w) + "\" h=\"" +
             std::to_string(f.h) + "\"/>\n";
    }
    return s + "</sheet>\n";
}

}  // namespace contentgen
