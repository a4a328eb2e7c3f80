#pragma once
// Rectangles laid out on one page of a texture atlas: side by side on shelves (rows), shelf
// under shelf. A shelf is as high as the rectangle that opened it, rounded up to a
// multiple of `heightStep`, and takes later rectangles no higher than itself and at most
// `maxWaste` rows lower (any lower when negative): so a row of short labels need not take
// a tall row's room. Portable.
#include <vector>

class CShelfLayout
{
public:
    CShelfLayout(int pageWidth, int pageHeight, int heightStep, int maxWaste);

    // The top-left corner of a place for a width x height rectangle; false (and nothing
    // changes) when it is empty or the page has no room for it.
    bool Place(int width, int height, int* x, int* y);
    // Forgets every place.
    void Clear();

private:
    struct Shelf
    {
        int y, height, nextX;
    };
    int pageWidth_, pageHeight_, heightStep_, maxWaste_;
    int nextY_ = 0;
    std::vector<Shelf> shelves_;
};
