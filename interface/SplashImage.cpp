/*
 * Loads one numbered picture from the archive, shows it over the whole screen and lets a timeline
 * drive its opacity. InitDeviceObjects must succeed before anything appears: it creates the
 * picture and starts both running flags. From then on Tick advances the timeline and copies its
 * alpha into the picture's colour, which Render draws. When the timeline stops, Tick sets
 * `finished`, the flag that tells the owner to move on.
 */
#include "interface/SplashImage.h"

#include "core/services/GameData.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"

#include "core/services/WindowsHeaders.h"
#include <d3d9.h>

#include <cstdio>
#include <memory>

CSplashImage::CSplashImage(int number, float holdSeconds, int canSkip)
    : CLifecycleNode("CSplashImage"), imageNumber(number), skippable(canSkip),
      timeline(holdSeconds, canSkip)
{
}

CSplashImage::~CSplashImage()
{
    // After DeleteDeviceObjects the pointer is null and nothing is left to do here.
    if (picture_ != nullptr) {
        picture_->InvalidateDeviceObjects();
        picture_->DeleteDeviceObjects();
        delete picture_;
    }
}

int32_t CSplashImage::InitDeviceObjects()
{
    CLifecycleNode::InitDeviceObjects();
    // Only the one entry is read; the archive closes again at once.
    CGameData archive;
    archive.SetFile(kArchive, 0, nullptr, 0, 0);
    char name[16];
    std::snprintf(name, sizeof name, "%08d", imageNumber);
    std::unique_ptr<CGameDataEntry> entry(archive.ReadEntry(name));
    if (entry == nullptr || entry->data == nullptr) {
        finished = 1;   // nothing to show: the application moves on at once
        return E_FAIL;
    }
    // The bytes are copied because the entry is released on the next line, while `data_` lasts as
    // long as the picture made from it.
    data_.assign(entry->data, entry->data + entry->size);
    entry->FreeData();
    delete picture_;
    picture_ = new CUiImage;
    picture_->SetData(data_.data(), uint32_t(data_.size()));
    // Alpha 0 keeps the picture invisible until the first Tick writes the timeline's value.
    picture_->colour = D3DCOLOR_ARGB(0, 255, 255, 255);
    running = 1;
    timeline.running = 1;
    return 0;
}

int32_t CSplashImage::RestoreDeviceObjects()
{
    CLifecycleNode::RestoreDeviceObjects();
    if (picture_ == nullptr || restored)
        return 0;
    picture_->RestoreDeviceObjects();
    // The axes scale separately: 1280 x 960 gives 1.25 for both, while 1280 x 768 stretches the
    // width alone.
    picture_->SetScale(float(UiScreenWidth()) / 1024.0f, float(UiScreenHeight()) / 768.0f);
    picture_->Move(0.0f, 0.0f);
    restored = 1;
    return 0;
}

int32_t CSplashImage::InvalidateDeviceObjects()
{
    CLifecycleNode::InvalidateDeviceObjects();
    if (picture_ != nullptr && restored)
        picture_->InvalidateDeviceObjects();
    restored = 0;
    return 0;
}

int32_t CSplashImage::DeleteDeviceObjects()
{
    CLifecycleNode::DeleteDeviceObjects();
    // The picture goes before the bytes it was given.
    if (picture_ != nullptr) {
        picture_->DeleteDeviceObjects();
        delete picture_;
        picture_ = nullptr;
    }
    data_.clear();
    data_.shrink_to_fit();
    running = 0;
    timeline.running = 0;
    return 0;
}

void CSplashImage::Render()
{
    IDirect3DDevice9* device = UiDevice();
    if (picture_ == nullptr || device == nullptr)
        return;
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    picture_->Render();
}

void CSplashImage::Tick(float elapsed)
{
    CNodeBase::Tick();
    if (!running) {
        // Never shown (no picture) or already faded out.
        finished = 1;
        return;
    }
    timeline.Tick(elapsed);
    if (picture_ != nullptr)
        picture_->colour = D3DCOLOR_ARGB(timeline.Alpha(), 255, 255, 255);
    if (!timeline.running) {
        running = 0;
        finished = 1;
    }
}

int CSplashImage::WndProc(uint32_t message, uintptr_t, intptr_t)
{
    // Input before a successful load or after the end is ignored.
    if (running)
        timeline.OnInput(message);
    return 1;
}
