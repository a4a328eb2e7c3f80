/*
 * Measures and searches recorded text, and wires a tooltip window to a scratch cache, a canvas and
 * one adjustable character. The constructor sets the canvas, texture folder and host callbacks
 * before it creates and restores the device objects, and the destructor takes them down in the
 * opposite order. The free functions write into a record before it is stored or shown.
 */
#include "tests/items/ItemTooltipTestSupport.h"

#include "gamedata/ItemRecord.h"
#include "tests/gamedata/ItemStoreTestSupport.h"

#include <cstring>

int CRecordingCanvas::Visible(const char* text)
{
    int n = 0;
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
        // A backslash hides itself and the next character, so "\\gKeen\\g" measures 4. A lone
        // backslash at the very end still counts as one.
        if (*c == '\\' && c[1] != '\0') {
            ++c;
            continue;
        }
        ++n;
    }
    return n;
}

const CRecordingCanvas::Text* CRecordingCanvas::FindText(const std::string& part) const
{
    for (const Text& t : texts)
        if (t.text.find(part) != std::string::npos)
            return &t;
    return nullptr;
}

TooltipFixture::TooltipFixture(const std::string& name) : cache(MakeScratchFolder(name)), folder(cache.folder)
{
    window.canvas = &canvas;
    window.textureFolder = folder + "/";
    own.unitKind = 0x0001;
    own.level = 10;
    for (int16_t& stat : own.stats)
        stat = 50;
    own.skillPoints = 100;
    own.value170 = 100;
    // Each call copies own afresh, so a test can change own.race between two SetItem calls.
    window.host.ownCharacter = [this](TooltipCharacter& c) {
        c = own;
        return true;
    };
    window.host.craftParamFactor = [this]() -> const ParamFactor* { return &craft; };
    window.InitDeviceObjects();
    window.RestoreDeviceObjects();
}

TooltipFixture::~TooltipFixture()
{
    window.InvalidateDeviceObjects();
    window.DeleteDeviceObjects();
}

const ItemInfo* TooltipFixture::Store(const ItemInfo& record)
{
    return StoreItem(*cache.cache, record);
}

std::unique_ptr<CItemInstance> TooltipFixture::Own(const ItemInfo& record, uint64_t unique, int32_t count)
{
    return std::make_unique<CItemInstance>(MakeItemRecord(unique, record.itemNumber, record.kind, 100, count));
}

void SetDescription(ItemInfo& record, const std::string& text)
{
    char* at = reinterpret_cast<char*>(&record) + 220;
    std::memset(at, 0, sizeof(ItemInfo) - 220);
    // The copy stops one byte short of the record's end, so the zero fill leaves a terminator.
    std::memcpy(at, text.data(), std::min(text.size(), sizeof(ItemInfo) - 221));
}

void SetAttributes(ItemInfo& record, uint32_t bits)
{
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + 200, &bits, sizeof bits);
}

void SetPictureNumber(ItemInfo& record, uint32_t number)
{
    record.modelNumber = number;
}
