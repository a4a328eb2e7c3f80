#pragma once
// A numbered image cache that is a window (the interface root keeps one on
// "mapname.tex"): pictures by number, made on first request.
#include "interface/NumberedImageTable.h"
#include "interface/UiWindow.h"

class CWindowImageCache : public CUiWindow
{
public:
    CWindowImageCache() = default;

    int32_t RestoreDeviceObjects() override { return table_.Restore(); }
    int32_t InvalidateDeviceObjects() override { return table_.Invalidate(); }
    int32_t DeleteDeviceObjects() override { return table_.Delete(); }
    void Render() override {}
    void Tick() override {}
    virtual int Open(const char* fileName) { return table_.Open(fileName); }

    CUiImage* GetImage(int32_t number) { return table_.GetImage(number); }
    const CNumberedImageTable& Table() const { return table_; }

private:
    CNumberedImageTable table_;
};
