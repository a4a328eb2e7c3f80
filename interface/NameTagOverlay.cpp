#include "interface/NameTagOverlay.h"

#include "core/TextTexture.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"

#include <cstdio>

CNameTagOverlay* g_pNameTagOverlay = nullptr;

CNameTagOverlay::CNameTagOverlay(CNodeBase* parent) : CUiWindow(parent)
{
    g_pNameTagOverlay = this;
}

CNameTagOverlay::~CNameTagOverlay()
{
    DeleteDeviceObjects();
    if (g_pNameTagOverlay == this)
        g_pNameTagOverlay = nullptr;
}

int32_t CNameTagOverlay::InitDeviceObjects()
{
    for (int i = 0; i < kPieces; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "c_bal%d", i);
        pieces[i] = CreateWindowImage(this, name);
    }
    text = new CTextTexture(UiFontFace(), 9, 4, 0, 512, 32, 0, 0);
    text->InitDeviceObjects(UiDevice());
    return 0;
}

int32_t CNameTagOverlay::RestoreDeviceObjects()
{
    for (CUiImage* piece : pieces)
        if (piece != nullptr)
            piece->RestoreDeviceObjects();
    if (text != nullptr)
        text->RestoreDeviceObjects();
    return 0;
}

int32_t CNameTagOverlay::InvalidateDeviceObjects()
{
    for (CUiImage* piece : pieces)
        if (piece != nullptr)
            piece->InvalidateDeviceObjects();
    if (text != nullptr)
        text->InvalidateDeviceObjects();
    return 0;
}

int32_t CNameTagOverlay::DeleteDeviceObjects()
{
    for (CUiImage*& piece : pieces)
        DeleteWindowImage(piece);
    if (text != nullptr)
    {
        text->Destroy();
        delete text;
        text = nullptr;
    }
    return 0;
}

void CNameTagOverlay::DrawBalloonFrame(int x, int y, int w, int h)
{
    const int cw = kCornerWidth, ch = kCornerHeight;
    struct Place { int x, y; float sx, sy; };
    const Place places[kPieces] = {
        {x, y, 1.0f, 1.0f},
        {x + cw, y, static_cast<float>(w - cw), 1.0f},
        {x + w, y, 1.0f, 1.0f},
        {x, y + ch, 1.0f, static_cast<float>(h - 2 * ch)},
        {x + cw, y + ch, static_cast<float>(w - cw), static_cast<float>(h - 2 * ch)},
        {x + w, y + ch, 1.0f, static_cast<float>(h - 2 * ch)},
        {x, y + h - ch, 1.0f, 1.0f},
        {x + cw, y + h - ch, static_cast<float>(w - cw), 1.0f},
        {x + w, y + h - ch, 1.0f, 1.0f},
    };
    for (int i = 0; i < kPieces; ++i)
    {
        if (pieces[i] == nullptr)
            continue;
        pieces[i]->Move(static_cast<float>(places[i].x), static_cast<float>(places[i].y));
        pieces[i]->SetScale(places[i].sx, places[i].sy);
        pieces[i]->Render();
    }
}
