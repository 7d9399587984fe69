/*
 * Builds one atlas from a list of pictures: sizes are packed first, then each picture is rendered
 * and copied to the place the packer wrote back, and the frames gathered on the way become the
 * sheet text.
 */
#include "SheetBuilder.h"

#include "PictureRenderer.h"
#include "ShelfPacker.h"

namespace contentgen {

bool buildSheet(const std::string& sheet, const std::vector<const PictureSpec*>& pictures,
                TextPainter& text, BuiltSheet& out, std::string& error,
                std::vector<std::string>* warnings) {
    out = {};
    out.image = sheet + ".png";
    std::vector<PackRect> rects;
    for (const PictureSpec* p : pictures) rects.push_back({p->width, p->height});
    PackResult packed = packShelves(rects, kSheetPadding);
    if (!packed.ok) {
        error = "sheet " + sheet + ": " + packed.error;
        return false;
    }
    out.atlas = Canvas(packed.width, packed.height);
    // packShelves leaves rects in input order, so index i means the same picture in both lists.
    for (size_t i = 0; i < pictures.size(); ++i) {
        out.atlas.copyFrom(renderPicture(*pictures[i], text, warnings), rects[i].x, rects[i].y);
        out.frames.push_back({pictures[i]->name, rects[i].x, rects[i].y, rects[i].w, rects[i].h});
    }
    out.fileText = sheetFileText(out.image, out.frames);
    return true;
}

}  // namespace contentgen
