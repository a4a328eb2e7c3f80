/*
 * Packs rectangles into one page on horizontal shelves, each filled from left to right. Place
 * takes the first shelf with room and a suitable height, or else opens a new one at nextY_; space
 * comes back only through Clear.
 */
#include "interface/ShelfLayout.h"

CShelfLayout::CShelfLayout(int pageWidth, int pageHeight, int heightStep, int maxWaste)
    : pageWidth_(pageWidth), pageHeight_(pageHeight), heightStep_(heightStep < 1 ? 1 : heightStep),
      maxWaste_(maxWaste)
{
}

void CShelfLayout::Clear()
{
    shelves_.clear();
    nextY_ = 0;
}

bool CShelfLayout::Place(int width, int height, int* x, int* y)
{
    if (width <= 0 || height <= 0 || width > pageWidth_ || height > pageHeight_)
        return false;
    for (Shelf& shelf : shelves_) {
        // A negative maxWaste_ lifts the limit on unused height.
        const bool fits = shelf.height >= height && (maxWaste_ < 0 || shelf.height - height <= maxWaste_);
        if (fits && shelf.nextX + width <= pageWidth_) {
            *x = shelf.nextX;
            *y = shelf.y;
            shelf.nextX += width;
            return true;
        }
    }
    // Rounds up to the step: height 13 with step 8 gives 16. If that exceeds the page, the exact
    // height is used.
    int shelfHeight = (height + heightStep_ - 1) / heightStep_ * heightStep_;
    if (shelfHeight > pageHeight_)
        shelfHeight = height;
    if (nextY_ + shelfHeight > pageHeight_)
        return false;
    shelves_.push_back(Shelf{nextY_, shelfHeight, width});
    *x = 0;
    *y = nextY_;
    nextY_ += shelfHeight;
    return true;
}
