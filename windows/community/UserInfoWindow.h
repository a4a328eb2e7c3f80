#pragma once
// The player card: a small movable window showing a character's name, gear, brigade with
// its mark, rank and rank points, pilot face and, on request, a level band "[Lv.%dX]". It
// is opened by name (the target menu, the chat's "/whoareYou", the duel request's answer)
// for the own character or a character in sight whom the player may inspect: one of the
// own nation, or anyone for an administrator or game master. The main interface draws it
// and offers it input while its shown flag is set; the close box clears the flag.
// Portable: it draws through the main interface's canvas.
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstdint>
#include <string>
#include <vector>

class CHudCanvas;

class CUserInfoWindow : public CTracedWindow
{
public:
    static constexpr int kWidth = 268;

    // A character as the card shows it.
    struct Card {
        std::string name;
        uint16_t unitKind = 0;
        uint32_t influence = 0;
        uint32_t brigadeNumber = 0;
        std::string brigadeName;     // the own record's, or empty for the cache to fill
        int32_t rankPoints = 0;
        uint8_t face = 0;
        int level = 0;
    };

    explicit CUserInfoWindow(CNodeBase* parent = nullptr);
    ~CUserInfoWindow() override;

    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Opens the card of the own character or of the first character in sight of that
    // exact name whom the player may inspect; any other name leaves the card as it was.
    void ShowCharacter(const char* name, int showLevel);
    // Whether the viewer may inspect a character of that influence.
    static bool MayInspect(uint32_t ownInfluence, uint16_t ownRace, uint32_t itsInfluence);

    struct Host
    {
        CHook<int()> screenWidth{"UserInfoWindow.screenWidth"};      // 800
        CHook<int()> screenHeight{"UserInfoWindow.screenHeight"};    // 600
        CHook<int()> gameState{"UserInfoWindow.gameState"};          // 0
        // The own character (false: none) with its race word.
        CHook<bool(Card* card, uint16_t* race)> ownCard{"UserInfoWindow.ownCard"};
        // The scene's characters in map order.
        CHook<std::vector<Card>()> charactersInSight{"UserInfoWindow.charactersInSight"};
        // The brigade name the info cache knows (empty: asked for, not known yet).
        CHook<std::string(uint32_t brigade)> brigadeName{"UserInfoWindow.brigadeName"};
        // Whether the info cache has the brigade's mark (it asks once while it has none).
        CHook<bool(uint32_t brigade)> hasBrigadeMark{"UserInfoWindow.hasBrigadeMark"};
        // The main interface's shown flag of the card.
        CHook<void(int shown)> setShown{"UserInfoWindow.setShown"};
        CHook<bool(int* x, int* y)> cursorPoint{"UserInfoWindow.cursorPoint"};   // client point, mirrored
        // The pilot face of the card's face cache ("face.tex") at a point, drawn at once.
        CHook<void(int face, int x, int y)> drawFace{"UserInfoWindow.drawFace"};
        // The brigade's mark at a point (its top-left corner), drawn at once.
        CHook<void(uint32_t brigade, int x, int y)> drawBrigadeMark{"UserInfoWindow.drawBrigadeMark"};
    } host;

    CHudCanvas* canvas = nullptr;   // borrowed: the main interface's
    int textSlotBase = 7700;

    int shown = 0;
    int showLevel = 0;
    std::string name, gearName, brigadeName, rankName, rankPoints, levelBand;
    int x = 0, y = 200;
    int dragCursorX = 0, dragCursorY = 0, dragStartX = 0, dragStartY = 0;
    int dragging = 0;
    uint32_t brigadeNumber = 0;
    uint8_t face = 0;
    // The pilot faces ("face.tex"): made by the client, owned as a child of this window.
    CUiWindow* faceCache = nullptr;

    void SetShown(int value);

private:
    void Fill(const Card& card);
};
