#pragma once
// The picture of a brigade mark: an image control over the mark's bytes, drawn with the
// source rectangle (0, 0, 24, 12).
#include "gamedata/GuildMarkImage.h"
#include "interface/UiImage.h"

#include <cstddef>
#include <cstdint>

class CGuildMarkPicture : public CGuildMarkImage
{
public:
    static constexpr int kWidth = 24;
    static constexpr int kHeight = 12;

    CGuildMarkPicture(const uint8_t* bytes, size_t size);

    void RestoreDeviceObjects() override { image.RestoreDeviceObjects(); }
    void InvalidateDeviceObjects() override { image.InvalidateDeviceObjects(); }
    void DeleteDeviceObjects() override { image.DeleteDeviceObjects(); }
    void SetSourceRect(int left, int top, int right, int bottom) override
    {
        image.SetSourceRect(left, top, right, bottom);
    }

    CUiImage image;
};

// A picture for bytes whose image information says 24 x 12 pixels; null for anything
// else (another size, or no readable image).
CGuildMarkImage* CreateGuildMarkPicture(const uint8_t* bytes, size_t size);
