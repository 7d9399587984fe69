/*
 * Builds a sheet from a handful of pictures and checks that its atlas and its XML text agree.
 * buildSheet yields both; the text is read back with libxml2 into a ParsedSheet, and each frame
 * found there is compared with the same picture rendered alone by the same TextPainter. The other
 * tests pin the exact bytes of the sheet text and the failure for pictures that are too large
 * together.
 */
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>


#include "PictureRenderer.h"
#include "SheetBuilder.h"

using namespace contentgen;

namespace {
struct ParsedSheet {
    std::string image;
    std::vector<SheetFrame> frames;
};

// xmlGetProp hands over an allocated copy, or null for a missing attribute, so the text is copied
// before the free. A missing attribute gives "", on which std::stoi in parseSheet throws.
std::string attr(xmlNode* n, const char* name) {
    xmlChar* v = xmlGetProp(n, BAD_CAST name);
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

// Reads the sheet file the way a strict reader would; any deviation fails the test.
bool parseSheet(const std::string& text, ParsedSheet& out) {
    xmlDoc* doc = xmlReadMemory(text.data(), int(text.size()), "sheet.plist", nullptr, XML_PARSE_NONET);
    if (!doc) return false;
    xmlNode* root = xmlDocGetRootElement(doc);
    bool ok = root && std::string(reinterpret_cast<const char*>(root->name)) == "sheet";
    if (ok) {
        out.image = attr(root, "image");
        for (xmlNode* n = root->children; n; n = n->next) {
            // The line breaks and indentation between frames arrive as text nodes.
            if (n->type != XML_ELEMENT_NODE) continue;
            // A wrong element only clears ok; the loop goes on so that the document is freed at
            // the single exit.
            if (std::string(reinterpret_cast<const char*>(n->name)) != "frame") ok = false;
            out.frames.push_back({attr(n, "name"), std::stoi(attr(n, "x")), std::stoi(attr(n, "y")),
                                  std::stoi(attr(n, "w")), std::stoi(attr(n, "h"))});
        }
    }
    xmlFreeDoc(doc);
    return ok;
}

PictureSpec pic(const std::string& name, int w, int h, Shape shape, const char* label) {
    PictureSpec p;
    p.name = name;
    p.sheet = "Test";
    p.width = w;
    p.height = h;
    p.shape = shape;
    p.fill = {143, 211, 244, 255};
    p.fill2 = {63, 111, 216, 255};
    p.ink = {255, 255, 255, 255};
    // An empty label leaves p.label as PictureSpec sets it up. The pointer itself must not be
    // null.
    if (*label) p.label = {label};
    return p;
}
}  // namespace

TEST(SheetFile, ExactFormat) {
    // The first frame covers columns 0 to 119 and the second starts at 121, so the gap at 120 must
    // be written as given.
    EXPECT_EQ(sheetFileText("Menu.png", {{"Menu_Begin.png", 0, 0, 120, 48}, {"B.png", 121, 0, 5, 6}}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<sheet image=\"Menu.png\">\n"
              "  <frame name=\"Menu_Begin.png\" x=\"0\" y=\"0\" w=\"120\" h=\"48\"/>\n"
              "  <frame name=\"B.png\" x=\"121\" y=\"0\" w=\"5\" h=\"6\"/>\n"
              "</sheet>\n");
}

TEST(SheetBuilder, FramesMatchThePicturesAndTheAtlasHoldsThem) {
    TextPainter text;
    ASSERT_TRUE(text.ok()) << text.error();
    std::vector<PictureSpec> specs = {
        pic("Wide.png", 96, 40, Shape::Button, "按钮"), pic("D0.png", 32, 32, Shape::Rect, "0"),
        pic("D1.png", 32, 32, Shape::Circle, "1"),      pic("Tall.png", 20, 70, Shape::Character, ""),
        pic("Leaf.png", 16, 16, Shape::Leaf, ""),
    };
    // These pointers refer into specs, which must not grow or move while members is in use.
    std::vector<const PictureSpec*> members;
    for (const PictureSpec& p : specs) members.push_back(&p);
    BuiltSheet sheet;
    std::string err;
    ASSERT_TRUE(buildSheet("Test", members, text, sheet, err)) << err;

    ParsedSheet parsed;
    ASSERT_TRUE(parseSheet(sheet.fileText, parsed)) << sheet.fileText;
    EXPECT_EQ(parsed.image, "Test.png");
    ASSERT_EQ(parsed.frames.size(), specs.size());
    std::vector<uint8_t> atlas = sheet.atlas.rgba8();
    int aw = sheet.atlas.width();
    // One flag for each atlas pixel; rgba8 gives four bytes a pixel.
    std::vector<bool> used(atlas.size() / 4, false);
    for (size_t i = 0; i < specs.size(); ++i) {
        const SheetFrame& f = parsed.frames[i];
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.name, specs[i].name);  // manifest order
        EXPECT_EQ(f.w, specs[i].width);
        EXPECT_EQ(f.h, specs[i].height);
        // Fatal checks, because the index sums below would read past the atlas if a frame stuck
        // out.
        ASSERT_LE(f.x + f.w, aw);
        ASSERT_LE(f.y + f.h, sheet.atlas.height());
        // The atlas rectangle is the picture itself, pixel for pixel.
        std::vector<uint8_t> alone = renderPicture(specs[i], text).rgba8();
        size_t mismatched = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                // With an atlas 200 wide and a frame 32 wide at (97, 2), pixel (1, 3) is atlas
                // pixel 5 * 200 + 98 = 1098, byte 4392, and byte (3 * 32 + 1) * 4 = 388 of the
                // lone picture.
                size_t a = (size_t(f.y + y) * aw + f.x + x) * 4, b = (size_t(y) * f.w + x) * 4;
                mismatched += !std::equal(&atlas[a], &atlas[a] + 4, &alone[b]);
                used[a / 4] = true;
            }
        EXPECT_EQ(mismatched, 0u);
    }
    // Whatever no frame covers is clear, so filtering at a frame's edge never bleeds.
    size_t stray = 0;
    // The fourth byte of a pixel is its alpha, so pixel 10 is judged by byte 43.
    for (size_t p = 0; p < used.size(); ++p) stray += !used[p] && atlas[p * 4 + 3] != 0;
    EXPECT_EQ(stray, 0u);
}

TEST(SheetBuilder, TooLargeForAnAtlasIsAnError) {
    TextPainter text;
    // Five such squares cover 20,971,520 pixels; four of them already fill a 4096 by 4096 area.
    std::vector<PictureSpec> specs(5, pic("Big.png", 2048, 2048, Shape::Rect, ""));
    std::vector<const PictureSpec*> members;
    for (const PictureSpec& p : specs) members.push_back(&p);
    BuiltSheet sheet;
    std::string err;
    EXPECT_FALSE(buildSheet("Huge", members, text, sheet, err));
    EXPECT_NE(err.find("Huge"), std::string::npos);
}
