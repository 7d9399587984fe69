#pragma once
// The art manifest: what every picture looks like and which sheet holds it (format at the top
// of content/pictures.txt).
#include <string>
#include <vector>

#include "ManifestText.h"

namespace contentgen {

enum class Shape { Rect, Button, Pressed, Panel, Circle, Character, Leaf, Heart, Star, Background };

const char* shapeName(Shape s);
bool shapeFromName(const std::string& name, Shape& out);

struct PictureSpec {
    std::string name;   // "Menu_Begin.png"
    std::string sheet;  // "Menu" (atlas Menu.png, sheet Menu.plist); empty for a loose file
    int width = 0, height = 0;
    Shape shape = Shape::Rect;
    Rgba fill, fill2, ink;            // main fill, gradient end, text and outline
    std::vector<std::string> label;   // lines, the first one the largest
    int line = 0;                     // where it was declared
    std::string file;                 // in which manifest (set by the generator)
};

constexpr int kMaxPictureSide = 2048;

// Reads the whole manifest; on the first bad line fills err and returns false.
bool parsePictureManifest(const std::string& text, const std::string& fileName,
                          std::vector<PictureSpec>& out, ManifestError& err);

// Sheet names in order of first appearance.
std::vector<std::string> sheetNames(const std::vector<PictureSpec>& pictures);

}  // namespace contentgen
