#pragma once
// Where item icons go on the pages of an icon atlas: pictures are laid side by side on
// shelves (rows as high as the tallest picture that opened them), shelf under shelf, and a
// full page is followed by a new one. Each picture keeps a gap of empty texels to its
// neighbours, so a scaled draw sampling the picture's edge never reaches another picture.
// Only the newest page takes pictures: a page once full stays as it is, so the texels of
// a placed picture never move. Portable.
#include "interface/ShelfLayout.h"

struct IconAtlasPlace
{
    int page = -1;
    int x = 0, y = 0;
};

class CIconAtlasLayout
{
public:
    CIconAtlasLayout(int pageWidth, int pageHeight, int gap);

    // A place for a width x height picture; false (and nothing changes) for a picture that
    // is empty or larger than a page.
    bool Place(int width, int height, IconAtlasPlace* out);
    // Forgets every place: the next picture starts page 0 again.
    void Clear();

    int PageWidth() const { return pageWidth_; }
    int PageHeight() const { return pageHeight_; }
    int Pages() const { return pages_; }

private:
    int pageWidth_, pageHeight_, gap_;
    int pages_ = 0;
    CShelfLayout shelves_;   // the newest page's
};
