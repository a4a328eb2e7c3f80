#pragma once
// The row of small icons along the top edge that shows what runs on the own character
// with a time limit: items in use (run down by the server) and skills being prepared,
// active or lasting. Item icons carry their remaining time and, once an item's time has
// run out, the bar reports it to the server once. Hovering an icon names it. The bar also
// places the ground-target marker of an area weapon: a 100 x 100 square drawn in the world
// at a point the own craft chooses. Icons and texts go through the main interface's
// canvas; the marker's quad is drawn by the application's device hook. Portable.
#include "interface/TracedWindow.h"
#include "units/VectorMath.h"
#include "world/Hook.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CHudCanvas;
struct ItemInfo;

class CTimedItemBar : public CTracedWindow
{
public:
    explicit CTimedItemBar(CNodeBase* parent = nullptr);
    ~CTimedItemBar() override;

    static constexpr int kFirstX = 180, kSlotWidth = 24, kIconY = 1, kTextY = 9;
    static constexpr float kIconScale = 0.7f;
    static constexpr uint32_t kMinutesColour = 0xFFFF, kSecondsColour = 0xFFFFFF;
    // Canvas text slots: the tooltip, then one per item entry and one per skill entry.
    static constexpr int kTooltipSlot = 9690, kItemSlotBase = 9700, kSkillSlotBase = 9800, kSlotsPerKind = 100;

    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // ---- skills ----
    // A running skill listed by its number, its skill kind and the key its owner's record
    // gives (the owner's character number).
    struct SkillEntry {
        uint32_t skillNumber;
        int32_t skillKind;
        int64_t key;
    };
    // Lists a skill unless its kind is 0 (passive) or 1 (instant).
    void AddSkill(uint32_t skillNumber, int32_t skillKind, int64_t key);
    // Takes off the first entry of the skill's base number (the level digit aside); a key
    // other than 0 and -1 must match the entry's too. Nothing when none matches.
    void RemoveSkill(uint32_t skillNumber, int64_t key);
    const std::vector<SkillEntry>& Skills() const { return skills; }

    // What the bar reads of a listed skill each frame.
    struct SkillView {
        int state = 0;              // 4 active; 0, 2, 3 blink while waiting
        float remainingMs = 0.0f;   // the remaining-time timer
        float phaseMs = 0.0f;       // negative while the skill prepares
        uint32_t iconNumber = 0;    // the record's picture number
        const char* name = nullptr;
    };

    // ---- items in use ----
    struct UsingItemEntry {
        uint32_t itemNumber = 0;
        // Null while the cache does not know the item yet: no icon, no parameters.
        const ItemInfo* record = nullptr;
        uint64_t uniqueNumber = 0;
        float remaining = 0.0f;    // seconds
        int reported = 0;          // the expiry has been sent
        int paramsApplied = 0;     // the record's parameter pairs are on the own craft
    };
    // Appends an entry; a record that raises the own craft's values (first desired code
    // 20-25 or 166) adds its four pairs to the craft.
    void AddUsingItem(uint32_t itemNumber, const ItemInfo* record, uint64_t uniqueNumber, uint32_t remainingSeconds);
    // Takes off the first entry of that item number (and its pairs). Nothing when none.
    void RemoveUsingItem(uint32_t itemNumber);
    const std::vector<UsingItemEntry>& Items() const { return items; }
    // Whether the record's parameters act on the own craft.
    static bool RaisesOwnCraft(const ItemInfo& record);

    // ---- time texts ----
    // The text of an item's whole seconds left (false: none, the time has run out).
    static bool ItemTimeText(int seconds, char* out, size_t size, uint32_t* colour);
    // The text of a skill's n = remaining ms / 1000 + 1.
    static void SkillTimeText(int n, char* out, size_t size, uint32_t* colour);
    // The offset of a time text: three pixels left for two or more digits.
    static int TextOffset(const char* text);

    // One frame of the item entries: their time texts (into `texts`, empty for none) as
    // read before the frame's decrease, the decrease by dt, and the expiry reports.
    void StepItems(float dt, std::vector<std::string>* texts, std::vector<uint32_t>* colours);

    // ---- ground target ----
    void PlaceGroundTarget(float x, float y, float z);
    void PlaceGroundTargetTilted(float x, float y, float z);
    void RenderGroundTarget();
    Mat4 groundTargetMatrix = MatIdentity();
    Vec3 groundTargetForward{0.0f, 0.0f, 1.0f};

    int mouseX = 0, mouseY = 0;

    // What the bar reads of the application and asks of it.
    struct Host {
        CHook<const ItemInfo*(uint32_t itemNumber)> itemRecord{"TimedItemBar.itemRecord"};
        // T_FC_STORE_EXPIRE_USINGITEM with the unique number.
        CHook<void(uint64_t uniqueNumber)> sendExpire{"TimedItemBar.sendExpire"};
        // A desired-parameter pair added to (on) or taken off the own craft.
        CHook<void(uint8_t code, float value, bool on)> craftParameter{"TimedItemBar.craftParameter"};
        // The item instance's used time grows by the seconds.
        CHook<void(uint64_t uniqueNumber, float seconds)> addUsedTime{"TimedItemBar.addUsedTime"};
        CHook<bool(uint32_t skillNumber, int64_t key, SkillView& view)> skillView{"TimedItemBar.skillView"};
        CHook<Vec3()> ownPosition{"TimedItemBar.ownPosition"};
        // Draws the marker's quad with the world matrix.
        CHook<void(const Mat4& world)> drawGroundTarget{"TimedItemBar.drawGroundTarget"};
    } host;

private:
    void ResolveRecords();
    void ApplyParameters(const ItemInfo& record, bool on);
    void RenderSkills(int* slot, const char** tooltip);
    void RenderTooltip(CHudCanvas& canvas, const char* tooltip);
    void DrawTimeLine(CHudCanvas& canvas, int slot, int x, const char* text, uint32_t colour);

    std::vector<SkillEntry> skills;
    std::vector<UsingItemEntry> items;
};

// Called by the constructor so that the application (or a test) binds the host.
extern std::function<void(CTimedItemBar*)> g_bindTimedItemBar;
