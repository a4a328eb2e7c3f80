#pragma once
// The character panel at the right edge of the screen (the main interface's right panel
// of type 1): the information page with the six stats and the bonus-stat buttons, the
// defence page, the skill page with the owned skills in their grid, and the mission page.
// A bonus-stat button sends T_FC_CHARACTER_USE_BONUSSTAT for its stat and waits for the
// answer. The skill grid holds the five visible rows and is rebuilt after every change of
// owned skills or items (RefreshSkillList).
//
// It draws through the main interface's canvas and reads the own character through its
// host hooks. Portable.
#include "interface/TracedWindow.h"
#include "windows/items/SkillGrid.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CHudCanvas;
struct CharacterRecord;

class CCharacterInfoWindow : public CTracedWindow
{
public:
    static constexpr int kSlots = SkillGrid::kColumns * SkillGrid::kVisibleRows;
    static constexpr int kPanelWidth = 219;
    static constexpr int kPanelHeight = 275;
    static constexpr int kNoButton = 8;

    // An owned skill as the grid shows it.
    struct OwnedSkill {
        uint64_t uniqueNumber = 0;
        uint32_t number = 0;          // skill number: column, row and level
        uint32_t pictureNumber = 0;
        uint8_t value192 = 0;         // the record's 8-bit value at 192, shown beside the icon
        uint8_t skillType = 0;        // the record's byte at 196 (0: not usable)
        std::string name;
    };
    struct Slot {
        char iconName[20] = {};       // "%08d"; empty: no skill
        std::string name;
        OwnedSkill skill;
    };

    explicit CCharacterInfoWindow(CNodeBase* parent = nullptr);
    ~CCharacterInfoWindow() override;

    int32_t RestoreDeviceObjects() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Rebuilds the visible rows of the skill grid from the owned skills.
    void RefreshSkillList();
    int GetSkillRowCount() const;
    // Sends the bonus-stat request of button b (0..5) and waits for its answer.
    void SendBonusStat(int button);
    // The skill of a grid slot used (double click): the host's skill use.
    void UseSkill(const OwnedSkill& skill);
    void SetFirstRow(int row);
    // Box 62: throw away the pending item, or forget it. No question of this window names
    // an item, so neither has anything to act on.
    void SendThrowAwayItem() { pendingThrowAway = 0; }
    void ForgetPendingItem() { pendingThrowAway = 0; }

    // The city skill panel inside a building.
    void RenderCitySkillPanel();
    int CitySkillPanelWndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);

    struct Host
    {
        CHook<int()> screenWidth{"CharacterInfoWindow.screenWidth"};        // 800
        CHook<int()> screenHeight{"CharacterInfoWindow.screenHeight"};      // 600
        CHook<int()> panelTop{"CharacterInfoWindow.panelTop"};              // Y0, 0
        CHook<CharacterRecord*()> ownRecord{"CharacterInfoWindow.ownRecord"};   // null: none
        CHook<std::vector<OwnedSkill>()> ownedSkills{"CharacterInfoWindow.ownedSkills"};
        CHook<int(const void* bytes, size_t length)> writeFieldRaw{"CharacterInfoWindow.writeFieldRaw"};
        CHook<void(int ready)> setInputReady{"CharacterInfoWindow.setInputReady"};
        CHook<void(int* x, int* y)> mirrorPoint{"CharacterInfoWindow.mirrorPoint"};
        CHook<void(const char* name, int x, int y)> drawIcon{"CharacterInfoWindow.drawIcon"};
        CHook<void(int x, int y, const char* text)> textTooltip{"CharacterInfoWindow.textTooltip"};
        CHook<void(uint32_t skillNumber)> useSkill{"CharacterInfoWindow.useSkill"};
        CHook<void()> bringToFront{"CharacterInfoWindow.bringToFront"};
    } host;

    CHudCanvas* canvas = nullptr;   // borrowed: the main interface's
    int textSlotBase = 7600;

    int currentPage = 0;
    int bonusPressed = 1;
    int pressedButton = kNoButton;
    Slot slots[kSlots];
    int firstRow = 0;
    int rowCount = 0;
    uint64_t pendingThrowAway = 0;

private:
    int W() const;
    int H() const;
    int Y0() const;
    void Text(int slot, int x, int y, const char* text, uint32_t colour);
    void RenderHeader(const CharacterRecord& own);
    void RenderInfoPage(const CharacterRecord& own);
    void RenderSkillPage();
    void RenderSkillIcons(int left, int top);
    int InfoPageWndProc(uint32_t message, int x, int y);
    int SkillPageWndProc(uint32_t message, uintptr_t wParam, int x, int y);
    bool InPanel(int x, int y) const;
    int BonusButtonAt(int x, int y) const;
    int SlotAt(int x, int y, int left, int top) const;
};
