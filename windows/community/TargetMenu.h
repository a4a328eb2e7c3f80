#pragma once
// The target menu (actions on the chosen character).
// It keeps the character it was opened for and its place; its entries and drawing come
// with its own window work (until then it takes part in every lifecycle step, tick,
// drawing and input pass of its holder and draws nothing). Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CTargetMenu : public CTracedWindow
{
public:
    explicit CTargetMenu(CNodeBase* parent = nullptr);
    ~CTargetMenu() override;

    static constexpr int kWidth = 77, kRowHeight = 18, kRows = 8;

    // Opens the menu for a character at a screen point: name (cut to 19 bytes), brigade,
    // formation and character-mode flags; the entries are sorted for that character.
    void Open(const char* characterName, uint32_t brigade, int formation, int mode, int atX, int atY);
    // 1 when the point lies inside the menu's eight rows.
    int Contains(int px, int py) const;
    void SortEntries();

    char name[20] = {};
    uint32_t brigadeNumber = 0;
    int inFormation = 0;
    int characterMode = 0;
    int x = 0, y = 0;
};
