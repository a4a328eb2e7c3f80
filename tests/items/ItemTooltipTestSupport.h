// Shared pieces of the item tooltip tests: a canvas that records what is drawn, and a
// tooltip over a real game-info cache with a character the tests shape.
#pragma once

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "interface/HudCanvas.h"
#include "tests/gamedata/InfoCacheTestSupport.h"
#include "windows/items/ItemInfoWindow.h"

#include <memory>
#include <string>
#include <vector>

class CRecordingCanvas : public CHudCanvas {
public:
    struct Image {
        std::string name;
        float x, y, scaleX, scaleY;
    };
    struct Text {
        int slot;
        float x, y;
        std::string text;
    };
    int ScreenWidth() const override { return width; }
    int ScreenHeight() const override { return height; }
    bool ImageSize(const char*, int* w, int* h) override
    {
        *w = *h = 1;
        return true;
    }
    void DrawImage(const char* name, float x, float y, uint32_t, const HudRect*, float scaleX, float scaleY) override
    {
        images.push_back({name, x, y, scaleX, scaleY});
    }
    void DrawTextLine(int slot, float x, float y, const char* text, uint32_t) override
    {
        texts.push_back({slot, x, y, text});
    }
    // Six pixels a shown character (a colour escape shows nothing); a bold slot seven.
    int TextWidth(const char* text) override { return 6 * Visible(text); }
    int TextWidthInSlot(int slot, const char* text) override { return (slot == 4000 ? 7 : 6) * Visible(text); }
    static int Visible(const char* text);
    void Clear()
    {
        images.clear();
        texts.clear();
    }
    const Text* FindText(const std::string& part) const;

    int width = 800, height = 600;
    std::vector<Image> images;
    std::vector<Text> texts;
};

// A tooltip with a cache, a recording canvas and the own character.
class TooltipFixture {
public:
    explicit TooltipFixture(const std::string& name);
    ~TooltipFixture();

    // Stores the record in the cache (its wire part, as the server's answer would).
    const ItemInfo* Store(const ItemInfo& record);
    // An owned item of the record's number and kind.
    std::unique_ptr<CItemInstance> Own(const ItemInfo& record, uint64_t unique, int32_t count = 1);
    std::string Line(int i) const { return window.lines[i]; }
    int Lines() const { return window.lineCount; }

    CacheFixture cache;
    CRecordingCanvas canvas;
    CItemInfoWindow window;
    TooltipCharacter own;
    ParamFactor craft{};
    std::string folder;
};

// A record with a description written into the record's file part.
void SetDescription(ItemInfo& record, const std::string& text);
void SetAttributes(ItemInfo& record, uint32_t bits);
void SetPictureNumber(ItemInfo& record, uint32_t number);
