/*
 * Gives the skill tests a craft and a skill manager wired to two hosts that record what they are
 * told. A test sets the hosts' plain fields (cursor, candidates, game state), learns skills from
 * records made by the builders, and ticks the manager. It then reads the outcome through Sent,
 * HasLine or the recorded vectors. Nothing clears those vectors, so they cover the fixture's whole
 * life.
 */
#pragma once
// The own skills natively: a recording craft host (lines with their colours, every message
// with its bytes, the cursor, the game state and the map's kind), a recording skill host
// (skill records, the timed-item bar, effect nodes, pick candidates) and a craft with a
// skill manager on both.
#include "OwnCraftTestHost.h"
#include "gamedata/FormationManager.h"
#include "gamedata/InfoRecords.h"
#include "units/PlayerShip.h"
#include "units/SkillManager.h"
#include "tests/support/SkillHostDefaults.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

struct SkillLine {
    // An owned copy, since the pointer passed to AddSystemMessage need not outlive the call.
    std::string text;
    uint32_t colour;
};

class SkillCraftHost : public RecordingCraftHost {
public:
    std::vector<SkillLine> lines;
    int gameState = 7;
    int mapKind = 0;
    int cursorX = 400, cursorY = 300;

    void AddSystemMessage(const char* text, uint32_t colour, int lineKind) override
    {
        // The base still records the message in its own way. The line kind goes only there and is
        // not kept in lines.
        RecordingCraftHost::AddSystemMessage(text, colour, lineKind);
        lines.push_back({text, colour});
    }
    int GameState() override { return gameState; }
    int MapKindNumber() override { return mapKind; }
    bool CursorPoint(int* x, int* y) override
    {
        *x = cursorX;
        *y = cursorY;
        return true;
    }
};

class RecordingSkillHost : public CSkillHostDefaults {
public:
    // A map keeps its elements in place, so the record pointers handed out stay valid while more
    // skills are learned. Learning a number again overwrites its record in place.
    std::map<uint32_t, ItemInfo> infos;
    std::vector<uint32_t> timedAdds;
    // Keeps the number and key rather than the skill pointer, so an entry stays readable after the
    // skill is deleted.
    std::vector<std::pair<uint32_t, int64_t>> timedRemoves;
    std::vector<std::pair<CNodeBase*, int32_t>> endedEffects;
    std::vector<SkillPickCandidate> candidates;
    std::vector<int> chatModes;
    bool shopSpot = false;
    int bazaarCloses = 0;

    const ItemInfo* FindSkillInfo(uint32_t number) override
    {
        auto it = infos.find(number);
        return it != infos.end() ? &it->second : nullptr;
    }
    void AddTimedSkill(CSkillInstance* skill) override { timedAdds.push_back(skill->number); }
    void RemoveTimedSkill(CSkillInstance* skill, int64_t key) override
    {
        timedRemoves.push_back({skill->number, key});
    }
    void EndEffectNode(CNodeBase* owner, int32_t number) override { endedEffects.push_back({owner, number}); }
    // Replaces whatever the caller's vector held. The candidates stay set for later picks.
    void CollectPickCandidates(std::vector<SkillPickCandidate>& out) override { out = candidates; }
    void SetChatMode(int mode) override { chatModes.push_back(mode); }
    bool OnShopSpot() override { return shopSpot; }
    void CloseBazaarWindow() override { ++bazaarCloses; }
};

// A skill's game-info record.
inline ItemInfo SkillInfo(uint32_t number, uint8_t kind, uint8_t targetType, uint32_t reuseMs = 0,
                          uint32_t activeMs = 0, uint16_t prepareMs = 0, uint8_t spCost = 0, uint8_t required = 40)
{
    ItemInfo info = MakeItem(number, 50);
    std::snprintf(info.name, sizeof(info.name), "Skill%u", number);
    info.skillKind = kind;
    info.skillTargetType = targetType;
    info.reattackTime = reuseMs;
    info.overheatTime = activeMs;
    info.activityTime = prepareMs;
    info.skillPoints = spCost;
    info.targetKind = required;
    return info;
}

// The record with one more desired-parameter option.
inline ItemInfo SkillWithOption(ItemInfo info, uint8_t code, float value = 1.0f)
{
    // Code 0 marks a free slot, and the first one is filled. If no slot is free the record comes
    // back unchanged. Calls can be nested to add several options.
    for (ItemOption& option : info.options)
        if (option.code == 0) {
            option.code = code;
            option.value = value;
            break;
        }
    return info;
}

inline SkillRecord SkillRecordOf(uint32_t number, uint64_t unique)
{
    SkillRecord record;
    std::memset(&record, 0, sizeof(record));
    record.kind = 50;
    record.uniqueNumber = unique;
    record.skillNumber = number;
    return record;
}

// Reads a little-endian value out of a recorded body.
template <typename T>
T BodyValue(const std::vector<uint8_t>& body, size_t offset)
{
    T value{};
    // A read past the end gives zero instead of failing, so check the body's size before relying
    // on an expected 0.
    if (offset + sizeof(T) <= body.size())
        std::memcpy(&value, body.data() + offset, sizeof(T));
    return value;
}

struct SkillFixture {
    SkillCraftHost craftHost;
    RecordingSkillHost skillHost;
    CPlayerShip ship;
    // Declared after the ship and the skill host because it holds their addresses: members are
    // built in this order and destroyed in reverse. It is constructed before the constructor body
    // sets ship.host.
    CSkillManager manager{&ship, &skillHost};
    // Incremented before use, so the first skill gets 0x1122334455667701. The high bytes are
    // non-zero, so a number cut to 32 bits would show.
    uint64_t nextUnique = 0x1122334455667700ull;

    SkillFixture()
    {
        ship.host = &craftHost;
        ship.clientIndex = 77;
        ship.character.clientIndex = 77;
        ship.character.characterUniqueNumber = 5001;
        ship.character.sp = 100;
        ship.character.spMax = 100;
        ship.airborne = 1;
        ship.influence = 2;
    }
    ~SkillFixture()
    {
        // The fixture frees the effect set itself. The pointer is then cleared because the ship's
        // destructor runs after this body and must not meet a stale one.
        delete ship.effectSet;
        ship.effectSet = nullptr;
    }

    // A learned skill whose record the host knows.
    CSkillInstance* Learn(const ItemInfo& info)
    {
        skillHost.infos[info.itemNumber] = info;
        return manager.AddSkill(SkillRecordOf(info.itemNumber, ++nextUnique), &skillHost.infos[info.itemNumber]);
    }
    std::vector<SentMessage> Sent(uint16_t type) const { return craftHost.OfType(type); }
    bool HasLine(const std::string& text, uint32_t colour) const
    {
        for (const SkillLine& line : craftHost.lines)
            if (line.text == text && line.colour == colour)
                return true;
        return false;
    }
    void Tick(float seconds, int times = 1)
    {
        // Each round is a separate frame of the given length, which matters where a state advances
        // once per tick.
        for (int i = 0; i < times; ++i)
            manager.Tick(seconds);
    }
};
