#pragma once
// A recording host for the own craft's native tests: worn items come from a table, every
// message written is kept with its bytes, application body-condition changes keep the
// application's mask and report only real changes.
#include "gamedata/InfoRecords.h"
#include "units/OwnCraftHost.h"
#include "tests/support/OwnCraftHostDefaults.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// A flat grid of `cells` x `cells` tiles, 40 units each, at the given height; no tile
// carries a flag.
inline TerrainData FlatTerrain(int cells, float height)
{
    TerrainData t;
    t.tileCountX = t.tileCountZ = cells;
    for (int i = 0; i <= cells; ++i)
        for (int k = 0; k <= cells; ++k)
            t.vertices.push_back({i * 40.0f, height, k * 40.0f, {0, 1, 0}});
    t.tiles.resize(static_cast<size_t>(cells) * cells);
    for (TerrainTile& tile : t.tiles)
        std::memset(&tile, 0, sizeof tile);
    return t;
}

struct SentMessage {
    uint16_t type;
    std::vector<uint8_t> body;
    bool im = false;
};

class RecordingCraftHost : public COwnCraftHostDefaults {
public:
    ItemInfo items[9] = {};
    bool worn[9] = {};
    bool characterMode = false;
    bool engineSkill = false;
    std::vector<SentMessage> sent;
    std::vector<std::string> systemMessages;
    std::vector<int> sounds;
    uint32_t appBits = 0;
    std::vector<uint32_t> appReports;     // bits | 1 when set, bits when cleared
    int statusIcon = -1;
    std::vector<std::string> statusIconCalls;
    float countdown = 0.0f;
    CharacterSummary summary = {};
    int boosterEffects = 0;               // booster effects asked for

    // The camera the cursor ray is built from (none until a test gives one), and the
    // points the craft moved the cursor to.
    bool cameraKnown = false;
    Mat4 cameraView = MatIdentity();
    Mat4 cameraProjection = MatIdentity();
    std::vector<std::pair<int, int>> cursorMoves;
    bool CameraMatrices(Mat4* view, Mat4* projection) override
    {
        *view = cameraView;
        *projection = cameraProjection;
        return cameraKnown;
    }
    void MoveCursorTo(int x, int y) override { cursorMoves.emplace_back(x, y); }

    void Wear(int position, const ItemInfo& record)
    {
        items[position] = record;
        worn[position] = true;
    }
    void TakeOff(int position) { worn[position] = false; }

    void WriteFieldMessage(uint16_t type, const void* body, size_t length) override
    {
        const auto* bytes = static_cast<const uint8_t*>(body);
        sent.push_back({type, std::vector<uint8_t>(bytes, bytes + length)});
    }
    void WriteFieldPacket(const void* packet, size_t length) override { Raw(packet, length, false); }
    void WriteImPacket(const void* packet, size_t length) override { Raw(packet, length, true); }
    const ItemInfo* EquippedItem(int position) override
    {
        return position >= 0 && position < 9 && worn[position] ? &items[position] : nullptr;
    }
    uint32_t EquippedItemNumber(int position) override
    {
        return position >= 0 && position < 9 && worn[position] ? items[position].itemNumber : 0;
    }
    void ChangeBodyCondition(uint32_t low, uint32_t, bool on) override
    {
        const uint32_t next = on ? (appBits | low) : (appBits & ~low);
        if (next != appBits)
            appReports.push_back(on ? (low | 1) : low);
        appBits = next;
    }
    void SetUnitStatusIcon(int icon, bool on) override
    {
        statusIcon = on ? 1 : 0;
        statusIconCalls.push_back((on ? "set " : "clear ") + std::to_string(icon));
    }
    void AddUnitStatusBits(uint32_t bits) override { statusIconCalls.push_back("add " + std::to_string(bits)); }
    void PlaySound(int number, const Vec3*) override { sounds.push_back(number); }
    void AddSystemMessage(const char* text, uint32_t, int) override { systemMessages.push_back(text); }
    bool CharacterMode() override { return characterMode; }
    bool EngineSkillOn() override { return engineSkill; }
    void SetSelectSlotSummary(const CharacterSummary& s) override { summary = s; }
    void StartBoosterEffect() override { ++boosterEffects; }
    void RaiseMoveSendCountdown(float seconds) override
    {
        if (countdown < seconds)
            countdown = seconds;
    }

    std::vector<SentMessage> OfType(uint16_t type) const
    {
        std::vector<SentMessage> out;
        for (const SentMessage& m : sent)
            if (m.type == type)
                out.push_back(m);
        return out;
    }

private:
    void Raw(const void* packet, size_t length, bool im)
    {
        const auto* bytes = static_cast<const uint8_t*>(packet);
        if (length < 2)
            return;
        SentMessage m{static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)),
                      std::vector<uint8_t>(bytes + 2, bytes + length), im};
        sent.push_back(m);
    }
};

inline ItemInfo MakeItem(uint32_t number, uint8_t kind)
{
    ItemInfo item;
    std::memset(&item, 0, sizeof item);
    item.itemNumber = number;
    item.kind = kind;
    return item;
}

// An engine: cruise base 52, minimum 48, boost base 86, walking base 98, booster ms 148,
// turning angle 160.
inline ItemInfo MakeEngine(float cruise, float minimum, uint16_t boost, uint32_t boosterMs, float turnAngle = 0.5f)
{
    ItemInfo item = MakeItem(7001000, 17);
    item.maxValue = cruise;
    item.minValue = minimum;
    item.range = boost;
    item.bulletsOrGroundSpeed = 60;
    item.overheatTime = boosterMs;
    item.validAngle = turnAngle;
    return item;
}
