#include "windows/items/IconAtlasLayout.h"

CIconAtlasLayout::CIconAtlasLayout(int pageWidth, int pageHeight, int gap)
    : pageWidth_(pageWidth), pageHeight_(pageHeight), gap_(gap < 0 ? 0 : gap)
{
}

void CIconAtlasLayout::Clear()
{
    pages_ = 0;
    shelves_.clear();
}

bool CIconAtlasLayout::Place(int width, int height, IconAtlasPlace* out)
{
    if (width <= 0 || height <= 0 || width + gap_ > pageWidth_ || height + gap_ > pageHeight_)
        return false;
    if (pages_ > 0 && PlaceOnShelves(width, height, out))
        return true;
    // The newest page has no room left: the picture opens a new page.
    ++pages_;
    shelves_.clear();
    return PlaceOnShelves(width, height, out);
}

// A shelf at least as high as the picture with room at its end takes it; else a new shelf
// under the last one, while the page has the height for it. The gap lies right of and
// below every picture, so the first picture starts at the page's corner.
bool CIconAtlasLayout::PlaceOnShelves(int width, int height, IconAtlasPlace* out)
{
    for (Shelf& shelf : shelves_) {
        if (shelf.height >= height + gap_ && shelf.nextX + width + gap_ <= pageWidth_) {
            *out = IconAtlasPlace{pages_ - 1, shelf.nextX, shelf.y};
            shelf.nextX += width + gap_;
            return true;
        }
    }
    const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
    if (top + height + gap_ > pageHeight_)
        return false;
    shelves_.push_back(Shelf{top, height + gap_, width + gap_});
    *out = IconAtlasPlace{pages_ - 1, 0, top};
    return true;
}
