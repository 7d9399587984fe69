/*
 * Loads sprite sheets into a cache of frames looked up by name. A sheet is parsed into a plain
 * list, its picture is loaded and each rectangle is checked against it, and only then does the
 * cache change, so a bad sheet leaves the cached frames as they were. Two maps work together: one
 * holds the frames, the other records which names each sheet supplied, for reloading and removal.
 */
#include "SpriteFrame.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cerrno>
#include <cstdlib>
#include <set>

#include "FileUtils.h"
#include "Log.h"
#include "View.h"

namespace engine {

namespace {

struct FrameEntry {
    std::string name;
    Rect rect;
};

// Copies the value into a string because xmlGetProp returns memory the caller must free. `present`
// tells a missing attribute from an empty one, as both return "".
std::string attr(xmlNode* n, const char* name, bool& present) {
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
    present = v != nullptr;
    std::string out = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return out;
}

// Accepts a value only if the whole string is a decimal number: "12" passes, while "12px" and
// "1.5" stop early and fail. `out` may be written even on failure.
bool intAttr(xmlNode* n, const char* name, long& out) {
    bool present = false;
    std::string s = attr(n, name, present);
    if (!present || s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but doesn't clear it on success, so an old error would look
    // like a new one.
    errno = 0;
    out = std::strtol(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// Reads the sheet's picture name and frames; false with `error` set on any fault.
bool parseSheet(const std::string& xml, std::string& image, std::vector<FrameEntry>& frames,
                std::string& error) {
    // Clears any earlier libxml2 error, so the message read below belongs to this parse.
    xmlResetLastError();
    xmlDoc* doc = xmlReadMemory(xml.data(), int(xml.size()), "sheet", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        const xmlError* e = xmlGetLastError();
        error = e && e->message ? "line " + std::to_string(e->line) + ": " + e->message : "not XML";
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return false;
    }
    bool ok = true;
    xmlNode* root = xmlDocGetRootElement(doc);
    bool present = false;
    if (!root || xmlStrcmp(root->name, reinterpret_cast<const xmlChar*>("sheet")) != 0) {
        error = "the root element is not <sheet>";
        ok = false;
    } else if ((image = attr(root, "image", present)).empty()) {
        error = "<sheet> names no image";
        ok = false;
    }
    std::set<std::string> seen;
    // A fault ends the loop through `ok` instead of returning, so the document is still freed
    // below. `frames` may then hold the entries read before the fault.
    for (xmlNode* n = ok ? root->children : nullptr; n && ok; n = n->next) {
        if (n->type != XML_ELEMENT_NODE || xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>("frame")) != 0)
            continue;
        FrameEntry f;
        f.name = attr(n, "name", present);
        long x, y, w, h;
        if (f.name.empty()) {
            error = "a frame without a name on line " + std::to_string(n->line);
            // The order of these tests matters: x, y, w and h have no initial value and are
            // compared only after all four have parsed.
            ok = false;
        } else if (!intAttr(n, "x", x) || !intAttr(n, "y", y) || !intAttr(n, "w", w) ||
                   !intAttr(n, "h", h) || x < 0 || y < 0 || w <= 0 || h <= 0) {
            error = "frame " + f.name + " has no valid x, y, w, h";
            ok = false;
        } else if (!seen.insert(f.name).second) {
            error = "frame " + f.name + " is listed twice";
            ok = false;
        } else {
            f.rect = Rect(float(x), float(y), float(w), float(h));
            frames.push_back(f);
        }
    }
    xmlFreeDoc(doc);
    return ok;
}

}  // namespace

Size SpriteFrame::contentSize() const {
    float f = View::get().contentScaleFactor();
    if (f <= 0) f = 1;
    return {rect_.size.width / f, rect_.size.height / f};
}

SpriteFrameCache& SpriteFrameCache::get() {
    static SpriteFrameCache cache;
    return cache;
}

void SpriteFrameCache::reset() { removeAll(); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet) {
    // A sheet loaded before is read again only if one of its frames has since left the cache, for
    // instance through removeUnusedSpriteFrames.
    auto known = sheets_.find(sheet);
    if (known != sheets_.end()) {
        bool complete = true;
        for (const std::string& n : known->second) complete = complete && frames_.count(n);
        if (complete) return true;
    }
    std::string path = FileUtils::get().fullPathFor(sheet);
    std::string xml;
    if (path.empty() || !FileUtils::readFile(path, xml)) {
        log("SpriteFrameCache: missing sheet %s", sheet.c_str());
        return false;
    }
    std::string image, error;
    std::vector<FrameEntry> entries;
    if (!parseSheet(xml, image, entries, error)) {
        log("SpriteFrameCache: malformed sheet %s: %s", sheet.c_str(), error.c_str());
        return false;
    }
    std::string imageName = siblingResource(sheet, image);
    if (!FileUtils::get().exists(imageName)) {
        log("SpriteFrameCache: sheet %s: missing picture %s", sheet.c_str(), imageName.c_str());
        return false;
    }
    Texture* tex = TextureCache::get().addImage(imageName);
    if (!tex) return false;  // unreadable; the texture loader said why
    Size px = tex->pixelSize();
    for (const FrameEntry& e : entries) {
        // Touching the edge is allowed: x=0 with w=120 fits a picture 120 wide, x=1 doesn't.
        if (e.rect.maxX() > px.width || e.rect.maxY() > px.height) {
            log("SpriteFrameCache: malformed sheet %s: frame %s lies outside %s (%gx%g)", sheet.c_str(),
                e.name.c_str(), imageName.c_str(), px.width, px.height);
            return false;
        }
    }
    std::vector<std::string> names;
    for (const FrameEntry& e : entries) {
        names.push_back(e.name);
        auto have = frames_.find(e.name);
        // A frame still held from an earlier load stays the same object (animations compare
        // frames by identity).
        if (have != frames_.end() && have->second->texture() == tex && have->second->rect() == e.rect)
            continue;
        addSpriteFrame(SpriteFrame::create(tex, e.rect), e.name);
    }
    // Stored after the loop because addSpriteFrame strips the name from every sheet's list, this
    // one's included.
    sheets_[sheet] = std::move(names);
    return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheet) {
    auto it = sheets_.find(sheet);
    if (it == sheets_.end()) return;
    // Names that a later sheet took over have left this list, so that sheet's frames stay.
    for (const std::string& n : it->second) frames_.erase(n);
    sheets_.erase(it);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* f, const std::string& name) {
    if (!f) return;
    // A name belongs to the sheet that added it last.
    for (auto& [sheet, names] : sheets_)
        std::erase(names, name);
    frames_[name] = f;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 means only the cache holds the frame. Its name stays in sheets_, which
        // makes the next load of that sheet read the file again.
        if (it->second->referenceCount() == 1) it = frames_.erase(it);
        else ++it;
    }
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    sheets_.clear();
}

}  // namespace engine
