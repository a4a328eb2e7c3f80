#pragma once
// The item tooltip: a framed box of description lines, topped by the item's large picture
// when "bigitem.tex" has one, drawn next to the mouse while the player points at an item or
// a skill in any window. There is one, a child of the main interface; windows reach it
// through CMainInterface::ShowItemTooltip. It shows an owned item (enchants and the rare
// prefix and suffix applied) or a bare item record (shop offers, skills). It takes no input.
// The line builders of each item kind are in ItemInfoLines.cpp. It draws through the main
// interface's canvas. Portable.
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ItemInfo;
struct RareItemInfo;
struct ParamFactor;
class CItemInstance;
class CItemPicture;
class CHudCanvas;

// What the tooltip reads of the own character.
struct TooltipCharacter {
    uint16_t race = 0;        // bits 0x0080 and 0x0100: privileged characters
    uint16_t unitKind = 0;    // gear bits
    int16_t stats[6] = {};    // attack, defense, fuel, spirit, shield, agility
    uint8_t level = 0;
    uint16_t skillPoints = 0;
    uint16_t value170 = 0;    // compared with the item record's word at 156
};

class CItemInfoWindow : public CTracedWindow
{
public:
    static constexpr int kLines = 16;
    static constexpr int kLineSize = 140;
    static constexpr int kRows = 6;
    static constexpr int kRowSize = 40;
    static constexpr int kPictureBand = 70;
    static constexpr const char* kPictureArchive = "bigitem.tex";

    explicit CItemInfoWindow(CNodeBase* parent = nullptr);
    ~CItemInfoWindow() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;

    // Shows an owned item at the point; null hides the window.
    void SetItem(CItemInstance* instance, int x, int y);
    // Shows a bare record; null hides. Display flag 1 leaves out the shop price and allows
    // a skill's purchase line; the count goes to the quantity line of countable kinds.
    void SetItemInfo(const ItemInfo* record, int x, int y, int displayFlag, int count);
    void Hide();
    // A new, restored picture of "%08d" of the number from the big-picture archive, or null.
    // The caller owns it; it owns its bytes.
    std::unique_ptr<CItemPicture> LoadBigPicture(uint32_t pictureNumber);
    int MeetsRequirements(const ItemInfo* record);
    // Writes the remaining-time and expiry lines again (every frame, before drawing).
    void RefreshTimedLines();
    void MeasureLines();

    // What the window reads of the rest of the client.
    struct Host {
        CHook<bool(TooltipCharacter& character)> ownCharacter{"ItemInfoWindow.ownCharacter"};
        // The own craft's parameter block (lock-on distances of radars); null: none.
        CHook<const ParamFactor*()> craftParamFactor{"ItemInfoWindow.craftParamFactor"};
    } host;

    // The main interface's canvas (borrowed); without it nothing is drawn and every text
    // measures 6 pixels a byte.
    CHudCanvas* canvas = nullptr;
    // Where the big-picture archive lies.
    std::string textureFolder = ".\\Res-Tex\\";

    int requirementsMet = 0;
    int shown = 0;
    char lines[kLines][kLineSize] = {};
    char rows[kRows][kRowSize] = {};
    char plainTitle[kLineSize] = {};
    int lineCount = 0;
    int widest = 0;
    int rowCount = 0;
    const RareItemInfo* rarePrefix = nullptr;
    const RareItemInfo* rareSuffix = nullptr;
    const ParamFactor* enchantBlock = nullptr;
    const ItemInfo* record = nullptr;
    CItemInstance* instance = nullptr;
    int32_t x = 0, y = 0;
    std::unique_ptr<CItemPicture> bigPicture;
    int bareCount = 0;
    struct TimedLine {
        int kind;     // 1 remaining time, 2 expiry
        int index;
        int source;   // 1: the time of the linked record
    };
    std::vector<TimedLine> timedLines;
    int restored = 0;

    // Line formatters: each writes line `index`.
    void AddTitleLine();
    void AddKindLine(int index);
    void AddGearLine(int index);
    void AddLevelLine(int index);
    void AddPurchaseLine(int index);
    void AddStatLine(int index);
    void AddApplicationLine(int index);
    void AddAttackLine(int index);
    void AddDamageRateLine(int index);
    void AddProbabilityLine(int index);
    void AddDistanceLine(int index);
    void AddReattackLine(int index);
    void AddOverheatLine(int index);
    void AddAngleLine(int index);
    void AddExplosionLine(int index);
    void AddReactionLine(int index);
    void AddSkillLevelLine(int index);
    void AddDurationLine(int index);
    void AddMotionLine(int index);
    void AddWeightLine(int index);
    void AddColourLine(int index);
    void AddPackWeightLine(int index);
    void AddSkillPointLine(int index);
    void AddQuantityLine(int index);
    void AddStackLine(int index);
    void AddEngineSpeedLine(int index);
    void AddBoosterSpeedLine(int index);
    void AddGroundSpeedLine(int index);
    void AddBoosterTimeLine(int index);
    void AddTurnLine(int index);
    void AddBoosterTurnLine(int index);
    void AddPriceLine(int index);
    void AddStandardLockOnLine(int index);
    void AddAdvancedLockOnLine(int index);
    void AddSensingLine(int index);
    void AddStrafeLine(int index);
    void AddCoolDownLine(int index);
    void AddMissileSpeedLine(int index);
    void AddInductionLine(int index);
    void AddRemainingTimeLine(int index, int source, int registerLine);
    void AddTimeLine(int index, int immediate, int source);
    void AddExpiryLine(int index, int registerLine);
    void AddPrivilegeLine(int index);
    void AddFunctionLine(int index, uint8_t code1, float value1, uint8_t code2, float value2);
    void AddOptionLines(int& index, int source);
    void AddExplanation(int index);
    void FormatDesiredParameter(char* text, uint8_t code, float value);
    // Runs the builder of the record's kind; kinds without one show the title, the kind
    // line and the explanation.
    void BuildLines(int displayFlag);

private:
    void ReleaseBigPicture();
    void ClampPosition();
    void RenderFrame(int left, int top, int width, int height);
    void SetFonts();
    int Measure(const char* text);
    int MeasureTitle(const char* text);
    // The record the linked-item number names (null when none or unknown).
    const ItemInfo* LinkedRecord() const;
    int ScreenWidth() const;
    int ScreenHeight() const;
    TooltipCharacter Character();

    // The bytes of the pictures read so far by number (null: the archive has none), so that
    // pointing at the same items again reads no file; each picture gets its own copy.
    std::map<uint32_t, std::shared_ptr<const std::string>> pictureBytes_;
    TooltipCharacter character_;
    int displayFlag_ = 0;
    CHudCanvas* fontCanvas_ = nullptr;   // the canvas the text fonts were set on
};
