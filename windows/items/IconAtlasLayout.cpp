#include "windows/items/IconAtlasLayout.h"

CIconAtlasLayout::CIconAtlasLayout(int pageWidth, int pageHeight, int gap)
    : pageWidth_(pageWidth), pageHeight_(pageHeight), gap_(gap < 0 ? 0 : gap),
      shelves_(pageWidth, pageHeight, 1, -1)
{
}

void CIconAtlasLayout::Clear()
{
    pages_ = 0;
    shelves_.Clear();
}

// The gap lies right of and below every picture, so the first picture starts at the
// page's corner; when the newest page has no room left, the picture opens a new page.
bool CIconAtlasLayout::Place(int width, int height, IconAtlasPlace* out)
{
    if (width <= 0 || height <= 0 || width + gap_ > pageWidth_ || height + gap_ > pageHeight_)
        return false;
    int x = 0, y = 0;
    if (pages_ == 0 || !shelves_.Place(width + gap_, height + gap_, &x, &y)) {
        ++pages_;
        shelves_.Clear();
        if (!shelves_.Place(width + gap_, height + gap_, &x, &y))
            return false;
    }
    *out = IconAtlasPlace{pages_ - 1, x, y};
    return true;
}
