// The laboratory over a real item store: the drops and their limits, the classification
// of an enchant's inputs, the requests byte for byte, the result row the store answers
// fill and the return of everything to the inventory.
#include "windows/items/LaboratoryWindow.h"

#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/HudCanvas.h"
#include "tests/gamedata/ItemStoreTestSupport.h"
#include "tests/gamedata/QuietStoreHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// These are the Windows messages for the left button going down and up.
constexpr uint32_t kLeftDown = 0x0201, kLeftUp = 0x0202;
constexpr uint8_t kWeapon = 1, kCard = 20, kEnchant = 21, kGamble = 27, kPrevention = 28, kBullet = 23;

// Packs a point as a mouse message carries it, y in the high word and x in the low one. The casts
// to 16 bits keep a negative x from spilling into y. Point(560, 200) gives 0x00C80230.
intptr_t Point(int x, int y)
{
    return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x));
}

struct Sent {
    uint16_t type;
    std::vector<uint8_t> body;
};

// Copies the bytes out because a field may lie at an offset that does not suit its type, such as a
// 64-bit number at offset 4. The length is not checked: the body must hold offset + sizeof(T)
// bytes.
template <class T>
T At(const std::vector<uint8_t>& body, size_t offset)
{
    T value{};
    std::memcpy(&value, body.data() + offset, sizeof value);
    return value;
}

class CQuietCanvas : public CHudCanvas {
public:
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    bool ImageSize(const char*, int*, int*) override { return true; }
    void DrawImage(const char* name, float, float, uint32_t, const HudRect*, float, float) override
    {
        images.push_back(name);
    }
    void DrawTextLine(int, float, float, const char* text, uint32_t) override { texts.push_back(text); }
    int TextWidth(const char* text) override { return int(std::strlen(text)) * 6; }
    std::vector<std::string> images, texts;
};

class LaboratoryTest : public ::testing::Test {
protected:
    // Builds a window for one building kind and hooks it to the test's members. The hooks read the
    // store, the dragged item, the SPI and the written flag at the time of the call, so a test can
    // change these between two clicks.
    void Make(int kind)
    {
        BuildingNpcInfo record{};
        record.buildingKind = uint8_t(kind);
        window = std::make_unique<CLaboratoryWindow>(nullptr, &record);
        auto& h = window->host;
        h.canvas = [this] { return &canvas; };
        h.mirrorPoint = [](int*, int*) {};
        h.send = [this](uint16_t type, const void* body, size_t length) {
            const auto* b = static_cast<const uint8_t*>(body);
            // A refused write returns before anything is recorded, so sent holds only the requests
            // that went out.
            if (!written)
                return false;
            sent.push_back({type, std::vector<uint8_t>(b, b + length)});
            return true;
        };
        // The box's kind is put before its text, so one string comparison checks both, as in "39
        // Equipped items cannot be entered."
        h.addBox = [this](const char* text, int kind, uint32_t) { boxes.push_back(std::to_string(kind) + " " + text); };
        h.printLine = [this](const char* text, uint32_t) { lines.push_back(text); };
        h.itemStore = [this] { return store.get(); };
        h.draggedItem = [this] { return dragged; };
        h.showItem = [](CItemInstance*, int, int) {};
        h.drawIcon = [](const char*, int, int) {};
        h.spiAmount = [this] { return spi; };
        h.setInputReady = [this](int ready) { inputReady = ready; };
        h.refreshInventory = [this] { ++refreshes; };
    }

    // The item number follows from the unique number: 6 becomes 7000006, which the cost request is
    // checked against. The returned item belongs to the store.
    CItemInstance* Hold(uint64_t unique, uint8_t kind, int32_t count = 1, uint8_t wear = 0)
    {
        const auto bytes = Bytes(MakeItemRecord(unique, 7000000 + uint32_t(unique), kind, 100 + int32_t(unique), count, wear));
        store->Add(bytes.data(), 0);
        return store->FindByUniqueNumber(unique);
    }

    // A drop of a held item on the first input cell (X0 = 40, H = 600).
    void Drop(uint64_t unique)
    {
        dragged = store->FindByUniqueNumber(unique);
        ASSERT_NE(dragged, nullptr);
        // Only the button's release is sent, since the window asks the host for the dragged item.
        // The pointer is cleared afterwards because the drop may have taken the item out of the
        // store.
        window->WndProc(kLeftUp, 0, Point(40 + 520, 600 - 400));
        dragged = nullptr;
    }

    // A click needs both messages at the same point. Offset 600 is the action button, which
    // becomes OK once a result is shown, and 640 is cancel.
    void Press(int x)
    {
        window->WndProc(kLeftDown, 0, Point(40 + x, 600 - 230));
        window->WndProc(kLeftUp, 0, Point(40 + x, 600 - 230));
    }

    CQuietStoreHost storeHost;
    // Declared after its host, which it is built with, and before the window, so the window is
    // destroyed while the store still exists.
    std::unique_ptr<CItemStore> store = std::make_unique<CItemStore>(storeHost);
    std::unique_ptr<CLaboratoryWindow> window;
    CQuietCanvas canvas;
    std::vector<Sent> sent;
    std::vector<std::string> boxes, lines;
    CItemInstance* dragged = nullptr;
    int64_t spi = 100;
    int inputReady = 1, refreshes = 0;
    bool written = true;   // what the field socket's write answers
};

// The classification of an enchant's inputs: which combinations are sent, and which are
// refused with everything returned.
TEST_F(LaboratoryTest, EnchantCombinationsAreSentOrRefusedWithEverythingReturned)
{
    struct Case {
        std::vector<uint8_t> kinds;
        bool sent;
    } const cases[] = {
        {{kEnchant, kWeapon}, true},
        {{kWeapon, kGamble}, true},
        {{kEnchant, kWeapon, kPrevention}, true},
        {{kEnchant, kEnchant, kWeapon}, false},
        {{kGamble, kPrevention, kWeapon}, false},
        {{kWeapon}, false},
        {{kEnchant, kPrevention}, false},
    };
    for (const Case& c : cases) {
        // The old window goes before the store is replaced, so it never outlives the store its
        // items came from.
        window.reset();
        store = std::make_unique<CItemStore>(storeHost);
        sent.clear();
        lines.clear();
        Make(10);
        uint64_t unique = 1;
        for (uint8_t kind : c.kinds)
            Hold(unique++, kind);
        for (uint64_t u = 1; u < unique; ++u)
            Drop(u);
        ASSERT_EQ(window->inputs.size(), c.kinds.size());
        EXPECT_EQ(store->ItemCount(), 0u);
        Press(600);   // the action button
        // Dropping an enchant card already sends a cost request, so a refused case can have sent
        // something too. The last request's type decides, not whether the list is empty.
        const bool enchanted = !sent.empty() && sent.back().type == 0x3913;
        EXPECT_EQ(enchanted, c.sent);
        if (c.sent) {
            ASSERT_FALSE(sent.empty());
            // Sending moves the items from the input row to the result row, where they wait for
            // the answer.
            EXPECT_EQ(window->results.size(), c.kinds.size());
            EXPECT_TRUE(window->inputs.empty());
            EXPECT_EQ(inputReady, 0);
            // Three unique numbers of 8 bytes each. The length stays 24 even for the cases without
            // a prevention card.
            EXPECT_EQ(sent.back().body.size(), 24u);
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], "Invalid item combination.");
            EXPECT_EQ(store->ItemCount(), c.kinds.size());
            EXPECT_TRUE(window->inputs.empty() && window->results.empty());
        }
    }
}

// A mix or an enchant whose request cannot be written waits for no answer: input stays
// ready and the items stay in the input cells.
TEST_F(LaboratoryTest, ARequestNotWrittenLeavesInputReadyAndTheItemsIn)
{
    struct Case {
        int kind;
        std::vector<uint8_t> items;
    } const cases[] = {{11, {kWeapon, kWeapon}}, {10, {kEnchant, kWeapon}}};
    for (const Case& c : cases) {
        window.reset();
        store = std::make_unique<CItemStore>(storeHost);
        Make(c.kind);
        uint64_t unique = 1;
        for (uint8_t kind : c.items)
            Hold(unique++, kind);
        for (uint64_t u = 1; u < unique; ++u)
            Drop(u);
        ASSERT_EQ(window->inputs.size(), c.items.size()) << c.kind;
        // Turned off only after the drops, so that the card's cost request is still written and
        // just the action itself fails.
        written = false;
        inputReady = 1;
        Press(600);
        written = true;
        EXPECT_EQ(inputReady, 1) << c.kind;
        EXPECT_EQ(window->inputs.size(), c.items.size()) << c.kind;
        EXPECT_TRUE(window->results.empty()) << c.kind;
        // Written the next time, the request waits for its answer.
        Press(600);
        EXPECT_EQ(inputReady, 0) << c.kind;
        EXPECT_EQ(window->results.size(), c.items.size()) << c.kind;
    }
}

TEST_F(LaboratoryTest, EnchantBodyNamesCardTargetAndPrevention)
{
    Make(10);
    Hold(5, kWeapon);
    Hold(6, kEnchant, 3);
    Hold(7, kPrevention, 2);
    Drop(6);
    Drop(5);
    Drop(7);
    ASSERT_EQ(sent.size(), 1u);   // the card asked its cost
    EXPECT_EQ(sent[0].type, 0x380C);
    EXPECT_EQ(At<uint32_t>(sent[0].body, 0), 7000006u);
    // A countable enchant card goes in one at a time without asking, so the stack of 3 keeps 2.
    EXPECT_EQ(store->FindByUniqueNumber(6)->count, 2);   // one card went in
    Press(600);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(At<uint64_t>(sent[1].body, 0), 6u);
    EXPECT_EQ(At<uint64_t>(sent[1].body, 8), 5u);
    EXPECT_EQ(At<uint64_t>(sent[1].body, 16), 7u);
    // The target is still found after the request, when the items have already moved to the result
    // row.
    EXPECT_EQ(window->FindTargetItem()->uniqueNumber, 5u);
}

TEST_F(LaboratoryTest, FourthAndNinthDropsAreIgnored)
{
    for (int kind : {10, 11}) {
        window.reset();
        store = std::make_unique<CItemStore>(storeHost);
        Make(kind);
        // Three inputs for building kind 10 and eight for 11. The loop offers one more than that,
        // and the extra item must still be in the store.
        const size_t limit = kind == 10 ? 3 : 8;
        for (uint64_t u = 1; u <= limit + 1; ++u) {
            // Three weapons make no valid enchant but are all accepted here, so the combination is
            // judged at the action button and not at the drop.
            Hold(u, kWeapon);
            Drop(u);
        }
        EXPECT_EQ(window->inputs.size(), limit) << kind;
        EXPECT_NE(store->FindByUniqueNumber(limit + 1), nullptr) << kind;
    }
}

TEST_F(LaboratoryTest, CountableInputsAskTheirCountAndAddToOneInput)
{
    Make(11);
    Hold(3, kBullet, 40);
    Drop(3);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "44 How many items do you want to input?");
    // The drop moves nothing yet. It only remembers the stack, and PutInPending then says how many
    // go in.
    EXPECT_EQ(window->PendingCount(), 40);
    window->PutInPending(10);
    Drop(3);
    window->PutInPending(5);
    ASSERT_EQ(window->inputs.size(), 1u);
    // The second drop of the same stack joins the first input: 10 + 5 = 15, which leaves 40 - 15 =
    // 25. That is why 26 is one too many below.
    EXPECT_EQ(window->inputs[0]->count, 15);
    EXPECT_EQ(store->FindByUniqueNumber(3)->count, 25);
    Drop(3);
    window->PutInPending(26);   // above what is held: nothing
    EXPECT_EQ(window->inputs[0]->count, 15);
}

TEST_F(LaboratoryTest, WornItemIsRefused)
{
    Make(11);
    // The last argument marks the item as worn; it is turned away before any count or input cell
    // comes into play.
    Hold(4, kWeapon, 1, 1);
    Drop(4);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "39 Equipped items cannot be entered.");
    EXPECT_TRUE(window->inputs.empty());
}

TEST_F(LaboratoryTest, MixResultReplacesConsumedInputsAndOkReturnsIt)
{
    Make(11);
    Hold(1, kWeapon);
    Hold(2, kCard, 4);
    Drop(1);
    Drop(2);
    window->PutInPending(4);
    Press(600);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x3920);
    // A 32-bit number of entries, then 16 bytes for each: the unique number at 0 and the count at
    // 8. The first entry starts at 4 and the second at 20, so the counts are at 12 and 28.
    ASSERT_EQ(sent[0].body.size(), 4u + 2 * 16u);
    EXPECT_EQ(At<uint32_t>(sent[0].body, 0), 2u);
    EXPECT_EQ(At<uint64_t>(sent[0].body, 4), 1u);
    EXPECT_EQ(At<uint32_t>(sent[0].body, 12), 1u);
    EXPECT_EQ(At<uint64_t>(sent[0].body, 20), 2u);
    EXPECT_EQ(At<uint32_t>(sent[0].body, 28), 4u);

    // The server consumes both and creates a new item.
    window->RemoveItem(1);
    window->RemoveItem(2);
    // Emptying the row is not yet a result. The window keeps waiting until an item is inserted,
    // which also makes input ready again.
    EXPECT_EQ(window->resultShown, 0);
    window->InsertItem(MakeItemRecord(30, 7000777, kWeapon, 99));
    EXPECT_EQ(window->resultShown, 1);
    EXPECT_EQ(inputReady, 1);
    // The number changes while the item is still in the result row, and OK must carry the new one
    // into the store.
    window->SetItemNumber(30, 7000888);
    ASSERT_EQ(window->results.size(), 1u);
    EXPECT_EQ(window->results[0]->itemNumber, 7000888u);
    window->Render();
    EXPECT_NE(std::find(canvas.images.begin(), canvas.images.end(), "shlaok00"), canvas.images.end());

    Press(600);   // OK
    EXPECT_TRUE(window->results.empty());
    ASSERT_NE(store->FindByUniqueNumber(30), nullptr);
    EXPECT_EQ(store->FindByUniqueNumber(30)->itemNumber, 7000888u);
    // The consumed items do not come back: only what is in the result row at OK is returned.
    EXPECT_EQ(store->FindByUniqueNumber(1), nullptr);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(LaboratoryTest, CancelReturnsCountablesToTheirStack)
{
    Make(10);
    Hold(6, kEnchant, 3);
    Drop(6);
    EXPECT_EQ(store->FindByUniqueNumber(6)->count, 2);
    // The cost of 500 is above the 100 SPI held. It is shown all the same, together with the
    // warning line.
    window->SetEnchantCost(500);
    EXPECT_STREQ(window->costText, "500");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Not enough SPI.");
    Press(640);   // cancel
    // The card rejoins its stack, 2 + 1 = 3, instead of becoming a second item, and the cost text
    // is emptied with the inputs.
    EXPECT_EQ(store->FindByUniqueNumber(6)->count, 3);
    EXPECT_TRUE(window->inputs.empty());
    EXPECT_EQ(window->costText[0], '\0');
}

}  // namespace
