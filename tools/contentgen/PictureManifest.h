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

// Optional key=value fields after the colours: how a character looks, where a background is.
enum class Hair { Short, Bob, Long, Ponytail, Twintails, Bun };
enum class Accessory { None, Ribbon, Glasses, Clip, Headband, Beret };
enum class Face { Smile, Grin, Calm, Surprised, Shy, Sad, Angry };
enum class Scene { None, Classroom, Library, Gate, Street, Shopping, Park, Cafe, Room, Station,
                   Beach, Riverbank, Town, Hall, Playroom, Track, Amusement, Festival, Gallery };
enum class TimeOfDay { Day, Evening, Night };
enum class Plate { TopRight, TopLeft, BottomRight, BottomLeft, Top };  // where a place's name goes

struct CharacterLook {
    Hair hair = Hair::Bob;
    Rgba hairColor{92, 58, 46, 255};
    Accessory accessory = Accessory::None;
    Rgba accent{217, 58, 74, 255};  // the accessory's colour
    Face face = Face::Smile;
};

struct SceneLook {
    Scene scene = Scene::None;
    TimeOfDay time = TimeOfDay::Day;
    bool rain = false;
    Plate plate = Plate::TopRight;
};

struct PictureSpec {
    std::string name;   // "Menu_Begin.png"
    std::string sheet;  // "Menu" (atlas Menu.png, sheet Menu.plist); empty for a loose file
    int width = 0, height = 0;
    Shape shape = Shape::Rect;
    Rgba fill, fill2, ink;            // main fill, gradient end, text and outline
    std::vector<std::string> label;   // lines, the first one the largest
    CharacterLook look;               // shape character
    SceneLook place;                  // shape background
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
