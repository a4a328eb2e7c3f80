#pragma once
// A drop-down choice list: a closed box showing the chosen entry and, while open, a
// column of entries below it. The owner draws it (RenderSelection), feeds it input and
// reads and clears `changed` after each message.
#include "core/services/WindowsHeaders.h"

#include "interface/UiWindow.h"

#include <vector>

class CTextTexture;
class CUiImage;

struct ComboEntry
{
    CTextTexture* text = nullptr;   // owned
    CUiImage* icon = nullptr;       // borrowed; null = no icon
    char label[64] = {};
    int32_t data = 0;
};

class CUiComboBox : public CUiWindow
{
public:
    CUiComboBox(CNodeBase* parent, int x, int y, int width, int lineHeight, int selected);
    ~CUiComboBox() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Tick() override {}
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // The text is cut to 63 bytes (never inside a two-byte character).
    void AddItem(const char* text, CUiImage* icon, int32_t data);
    int32_t GetSelectedData() const;
    void RenderSelection(int withText);
    void Close();
    // Width of the entries' text textures: 128, 256 or 512 by the box width.
    int TextTextureWidth() const;

    CUiImage* background = nullptr;
    CUiImage* highlight = nullptr;
    std::vector<ComboEntry*> entries;
    int32_t x = 0, y = 0;
    int32_t width = 0;
    int32_t lineHeight = 0;
    int32_t selected = -1;
    int32_t hover = -1;
    int32_t open = 0;
    int32_t changed = 0;

private:
    // The 1-based list line under the point, 0 when none (or no line height).
    int LineAt(POINT p) const;
    bool InListColumn(POINT p) const;
    bool InBoxLine(POINT p) const;
    void DeleteEntries();
};
