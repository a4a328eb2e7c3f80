// The picture a brigade mark is drawn with. The interface's image control provides it
// on Windows; the cache only drives its device objects and source rectangle.
#pragma once

class CGuildMarkImage {
public:
    virtual ~CGuildMarkImage() = default;
    virtual void RestoreDeviceObjects() = 0;
    virtual void InvalidateDeviceObjects() = 0;
    virtual void DeleteDeviceObjects() = 0;
    virtual void SetSourceRect(int left, int top, int right, int bottom) = 0;
};
