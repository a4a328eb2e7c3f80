#pragma once
// An image control whose picture comes from a file on disk; the file's image information
// is kept for the owner to inspect (the brigade page checks a chosen mark file with it).
#include "interface/UiImage.h"

class CUiFileImage : public CUiImage
{
public:
    CUiFileImage();

    int32_t RestoreDeviceObjects() override;
    // Copies at most `length` characters (and never more than 259) and puts the picture
    // back at (0, 0).
    virtual int32_t SetFileName(const char* name, int length);

    char fileName[260] = {};
    D3DXIMAGE_INFO imageInfo{};
};
