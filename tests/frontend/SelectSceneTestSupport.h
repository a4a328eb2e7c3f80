/*
 * Gives tests two recording doubles, one behind the owner interface the scene calls and one behind
 * the canvas interface. Queries are answered from public members that a test sets beforehand, and
 * commands only append to a list, raise a counter or store their last value. Nothing is cleared
 * between steps, so a test that counts events must clear the list itself or compare with an
 * earlier reading. The scene pointer is not owned and stays null until the test assigns it.
 */
#pragma once
// A select screen of plain members for the scene and panel tests, and a canvas that
// records what is drawn.
#include "frontend/CharacterSelectScene.h"
#include "frontend/SelectScreenOwner.h"
#include "gamedata/InfoRecords.h"
#include "handlers/CharacterRecords.h"
#include "interface/HudCanvas.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

struct SentMessage {
    uint16_t type;
    std::vector<uint8_t> body;
};

class FakeSelectOwner : public ISelectScreenOwner {
public:
    FakeSelectOwner()
    {
        // Zeroed summaries and records make all three slots start empty, because a character
        // number of 0 means an unused slot to CountUsedSlots.
        std::memset(summaries, 0, sizeof(summaries));
        std::memset(records, 0, sizeof(records));
    }

    uint32_t ScreenWidth() const override { return width; }
    uint32_t ScreenHeight() const override { return height; }
    float FrameTime() const override { return frameTime; }
    // Leaves the point as it is, so the pixel a test passes is the pixel the scene works with.
    void MirrorMousePoint(int32_t*, int32_t*) const override {}
    void PlaySound(int32_t sound) override { sounds.push_back(sound); }
    void SendFieldRequest(uint16_t type, const void* body, int length) override
    {
        const uint8_t* p = static_cast<const uint8_t*>(body);
        // The bytes are copied, so the caller's buffer may go away after the call. The flag then
        // drops to 0 and nothing in this class raises it again; a test that needs it ready must
        // set it.
        sent.push_back({type, std::vector<uint8_t>(p, p + length)});
        inputReady = 0;
    }
    uint32_t AccountUniqueNumber() const override { return account; }
    int32_t MachineLevel() const override { return 1; }
    const ItemInfo* FindItemInfo(uint32_t number) override
    {
        auto found = items.find(number);
        return found != items.end() ? &found->second : nullptr;
    }
    void KillEffectObjects() override { ++effectKills; }
    void SetGameState(int32_t state) override { gameState = state; }
    void PostCloseMainWindow() override { ++closePosts; }
    CCharacterSelectScene* Scene() override { return scene; }
    const CharacterSummary* SlotSummary(int slot) const override
    {
        // Null means only an index outside 0 to 2. An empty slot still yields a valid pointer to a
        // zeroed summary.
        return slot >= 0 && slot < 3 ? &summaries[slot] : nullptr;
    }
    const CharacterRecord* SlotRecord(int slot) const override
    {
        return slot >= 0 && slot < 3 ? &records[slot] : nullptr;
    }
    int CountUsedSlots() const override
    {
        int n = 0;
        for (const CharacterSummary& s : summaries)
            n += s.characterUniqueNumber != 0;
        return n;
    }
    void SetCursorPicture(uint32_t index) override { cursor = index; }
    bool IsDeleteQuestionOpen() const override { return deleteOpen; }
    void StartGame() override { ++starts; }
    void AskDeleteCharacter() override { ++deleteAsks; }
    void SetCreateGear(uint16_t mask) override { createGear = mask; }
    void ResetCreateTip() override { ++tipResets; }
    void ClearCreateName() override { ++nameClears; }
    void RestartFade() override { ++fadeRestarts; }
    void DrawFace(int32_t face, float x, float y) override { faces.push_back({face, x, y}); }

    // Slot `slot` holds character `number` (its record loaded when `loaded`).
    void UseSlot(int slot, uint32_t number, bool loaded, uint16_t unitKind = 1)
    {
        // With loaded false the record is left untouched, not cleared: a record from an earlier
        // call for the same slot stays. After UseSlot(2, 103, false) on a fresh owner the summary
        // says 103 and the record 0.
        summaries[slot].characterUniqueNumber = number;
        summaries[slot].unitKind = unitKind;
        if (loaded)
            records[slot].characterUniqueNumber = number;
    }

    struct Face {
        int32_t face;
        float x, y;
    };

    uint32_t width = 800, height = 600;
    float frameTime = 1.0f / 60.0f;
    // Four different bytes, so a sent body shows its byte order: 04 03 02 01.
    uint32_t account = 0x01020304;
    int inputReady = 1;
    CCharacterSelectScene* scene = nullptr;
    CharacterSummary summaries[3];
    CharacterRecord records[3];
    std::map<uint32_t, ItemInfo> items;
    std::vector<int32_t> sounds;
    std::vector<SentMessage> sent;
    std::vector<Face> faces;
    int effectKills = 0, closePosts = 0, starts = 0, deleteAsks = 0, tipResets = 0, nameClears = 0,
        fadeRestarts = 0;
    int32_t gameState = 3;
    uint32_t cursor = 0;
    bool deleteOpen = false;
    uint16_t createGear = 0;
};

struct DrawnItem {
    std::string name;   // picture name, or the text of a text line
    float x, y;
    uint32_t colour;
    bool text;
    // All four fields are -1 when an image was drawn without a source rectangle; text lines hold
    // zeros.
    HudRect source;
};

class RecordingSelectCanvas : public CHudCanvas {
public:
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    bool ImageSize(const char* name, int* w, int* h) override
    {
        *w = *h = 10;
        // The size is written as 10 by 10 even for a missing picture; only the return value tells
        // them apart.
        return missing.count(name) == 0;
    }
    void DrawImage(const char* name, float x, float y, uint32_t colour, const HudRect* source, float, float) override
    {
        if (missing.count(name) == 0)
            drawn.push_back({name, x, y, colour, false, source ? *source : HudRect{-1, -1, -1, -1}});
    }
    void DrawTextLine(int slot, float x, float y, const char* text, uint32_t colour) override
    {
        // Text is recorded whatever the missing set holds. A text drawn twice keeps both entries
        // here, but only its last font slot.
        drawn.push_back({text, x, y, colour, true, {}});
        textSlots[text] = slot;
    }
    int TextWidth(const char* text) override { return 6 * int(std::strlen(text)); }
    void SetTextFont(int slot, int pointSize, int fontFlags, int outline, int width, int height) override
    {
        fonts[slot] = {pointSize, fontFlags, outline, width, height};
    }
    // The font (point size, flags, outline, texture width and height) a text was drawn in.
    std::vector<int> FontOf(const std::string& text) const
    {
        auto slot = textSlots.find(text);
        if (slot == textSlots.end())
            return {};
        // The font is looked up now, not when the text was drawn, so a later SetTextFont on the
        // same slot changes the answer.
        auto font = fonts.find(slot->second);
        return font != fonts.end() ? font->second : std::vector<int>{};
    }

    const DrawnItem* Find(const std::string& name, bool text = false) const
    {
        // The earliest match in draw order wins. The pointer refers into the vector and may dangle
        // after the next draw.
        for (const DrawnItem& d : drawn)
            if (d.name == name && d.text == text)
                return &d;
        return nullptr;
    }

    std::vector<DrawnItem> drawn;
    std::set<std::string> missing;
    std::map<std::string, int> textSlots;
    std::map<int, std::vector<int>> fonts;
};

// Packs y into the high word and x into the low one, as mouse messages do: (400, 300) gives
// 0x012C0190. The mask keeps a negative x from overwriting y.
inline intptr_t MousePoint(int x, int y) { return static_cast<intptr_t>((y << 16) | (x & 0xFFFF)); }
