// Field items: dropped items, decoy dummies and fixers, and the scene's list of them (finds,
// the pick-up key, the administrator's delete click, the fixer's bonus), over a recording
// world and an object-info archive whose sets show every condition bit. The lifetime tests
// delete units while items and dummies point at them and tick on (run under ASan natively).
#include <gtest/gtest.h>
#include "tests/support/UnitWorldDefaults.h"

#include "tests/units/UnitObjectInfoFixture.h"
#include "units/FieldItemList.h"
#include "units/FieldItemObject.h"
#include "units/UnitObject.h"
#include "world/EffectManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using unit_info_fixture::EveryBitEntry;

const uint32_t kStackItem = 7030010;   // kind 23, stacked
const uint32_t kPlainItem = 7001000;   // kind 0
const uint32_t kFixerItem = 7000200;   // kind 14, model 7000200
// SetUp registers no record under this number, so FindItem returns null for it.
const uint32_t kUnknownItem = 7009999;

// A balloon made by the world: it keeps its text.
class TextNode : public CNodeBase {
public:
    explicit TextNode(const char* t) : text(t) {}
    std::string text;
};

// Stands in for the game around the items. Tests steer it through dt, level, ownPosition and
// screenX, and read back what the items did from sent, raw, tips, bonus, drawn and fatal.
// FatalClose only stores its text here, so code after a fatal error keeps running and must cope.
class ItemWorld : public CUnitWorldDefaults {
public:
    CNodeBase* EffectRoot() override { return &root; }
    float FrameTime() override { return dt; }
    uint16_t OwnClientIndex() override { return 77; }
    Vec3 OwnPosition() override { return ownPosition; }
    int OwnLevel() override { return level; }
    // The pointer aims into the map's own node. A std::map keeps its nodes in place, so it stays
    // valid while other items are added.
    const ItemInfo* FindItem(uint32_t n) override
    {
        auto found = items.find(n);
        return found != items.end() ? &found->second : nullptr;
    }
    // The bytes are copied, so a test can compare them after the sender's buffer is gone. The type
    // is stored beside the body here, while WriteFieldRaw gets one block that already starts with
    // the type.
    void SendField(uint16_t type, const void* body, int length) override
    {
        const uint8_t* b = static_cast<const uint8_t*>(body);
        sent.push_back({type, std::vector<uint8_t>(b, b + length)});
    }
    // With no shadow quad made, the name balloon is what the balloon test finds as the item's
    // first child.
    CNodeBase* MakeShadowQuad(CNodeBase*) override { return nullptr; }
    CNodeBase* MakeTextBalloon(CNodeBase*, const char* text, uint32_t colour, int size, int width, int height, int,
                               int, int) override
    {
        balloonColour = colour;
        balloonSize = size;
        balloonWidth = width;
        balloonHeight = height;
        return new TextNode(text);
    }
    // World x 0 maps to the middle of the 800 x 600 screen and y is flipped: (150, 0) becomes
    // (550, 300). Setting screenX overrides x for every item at once, whatever its position, which
    // lets a test place an item to the pixel.
    bool WorldToScreen(const Vec3& p, float* x, float* y, float* depth) override
    {
        *x = screenX != kProject ? screenX : 400.0f + p.x;
        *y = 300.0f - p.y;
        *depth = 10.0f;
        return true;
    }
    void BackBufferSize(int* width, int* height) override
    {
        *width = 800;
        *height = 600;
    }
    uint32_t OwnCharacterNumber() override { return 4242; }
    bool TutorialRunning() override { return false; }
    void ShowHelpTip(int tip, int x, int y) override { tips.push_back({tip, x, y}); }
    int MapSightDistance() override { return 1000; }
    void FatalClose(const char* text) override { fatal = text; }
    void WriteFieldRaw(const void* message, int length) override
    {
        const uint8_t* b = static_cast<const uint8_t*>(message);
        raw.push_back(std::vector<uint8_t>(b, b + length));
    }
    // The sign tells adding from removing: option code 30 is stored as +30 when it goes on and as
    // -30 when it comes off. This works because the codes set up in Item, 30 to 33, are not zero.
    void AddOwnDesiredParameter(uint8_t code, float value) override { bonus.push_back({+int(code), value}); }
    void RemoveOwnDesiredParameter(uint8_t code, float value) override { bonus.push_back({-int(code), value}); }
    // The cast holds only for balloons made by MakeTextBalloon above, as those are TextNode
    // objects.
    void DrawBalloonCentred(CNodeBase* balloon, int x, int y) override
    {
        drawn.push_back(static_cast<TextNode*>(balloon)->text + " " + std::to_string(x) + " " + std::to_string(y));
    }

    // Means that screenX is not set and x comes from the position. The exact float comparison
    // works because the value is only assigned, not calculated.
    static constexpr float kProject = -12345.0f;
    CNodeBase root;
    // An eighth of a second is exact in binary, so eight ticks add up to exactly 1.0 and the
    // one-second tests have no rounding error.
    float dt = 0.125f;
    Vec3 ownPosition;
    int level = 10;
    float screenX = kProject;
    std::map<uint32_t, ItemInfo> items;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> sent;
    std::vector<std::vector<uint8_t>> raw;
    std::vector<std::vector<int>> tips;
    std::vector<std::pair<int, float>> bonus;
    std::vector<std::string> drawn;
    std::string fatal;
    uint32_t balloonColour = 0;
    int balloonSize = 0, balloonWidth = 0, balloonHeight = 0;
};

// Gives each record the same four options: codes 30, 31, 32, 33 with values 0.5, 1.0, 1.5, 2.0.
// The bonus tests check the first and last of these, so a change here changes their expected
// numbers.
ItemInfo Item(uint32_t number, uint8_t kind, const char* name, uint32_t model = 0)
{
    ItemInfo info = {};
    info.itemNumber = number;
    info.kind = kind;
    // Copies at most one byte less than the field holds. The record was zeroed first, so a longer
    // name is cut but still ends in a zero.
    std::strncpy(info.name, name, sizeof info.name - 1);
    info.modelNumber = model;
    for (int i = 0; i < 4; ++i) {
        info.options[i].code = uint8_t(30 + i);
        info.options[i].value = float(i + 1) * 0.5f;
    }
    return info;
}

// Builds the record that makes a dropped item appear. Positions are 16-bit, so a test can place an
// item no further out than 32767. An owner of 0 differs from the own character number 4242, so by
// default the drop belongs to someone else.
FieldItemShowRecord Show(uint32_t unique, uint32_t item, int32_t count, int16_t x, int16_t y, int16_t z,
                         uint32_t owner = 0)
{
    FieldItemShowRecord record = {};
    record.uniqueNumber = unique;
    record.itemNumber = item;
    record.ownerNumber = owner;
    record.count = count;
    record.position[0] = x;
    record.position[1] = y;
    record.position[2] = z;
    return record;
}

std::vector<uint8_t> Bytes(const void* p, size_t n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

// A fixed sequence of random values, then zeros.
std::vector<int> g_randoms;
size_t g_randomAt = 0;
// Has the plain function signature that CFieldItemObject::random needs, which is why the sequence
// and its index are globals. Each test gets the index at 0 from SetUp and then assigns its own
// sequence.
int NextRandom() { return g_randomAt < g_randoms.size() ? g_randoms[g_randomAt++] : 0; }

// Sets up what the items reach through statics, the world and the random source, and the loaded
// effect sets. Both must be in place before the first item is built. Items hang under root_, so
// root_.Tick() runs them, while dummies sit in their owner's row and need TickDummies.
class FieldItems_ : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = ::testing::TempDir() + "fielditems-objectinfo.inf";
        const std::vector<uint8_t> entry = EveryBitEntry();
        CArchiveWriter archive;
        // In order: the default set, the set of kind 23, the set of the decoy dummies, and the
        // fixer's set, whose name is its model number 7000200 padded to eight digits. Kind 0 has
        // no set of its own here.
        for (const char* name : {"01200016", "01200023", "01100080", "07000200"})
            ASSERT_TRUE(archive.AddEntry(name, entry.data(), entry.size()));
        ASSERT_TRUE(archive.WriteFile(path_));
        ASSERT_TRUE(manager_.LoadObjectInfo(path_.c_str()));
        world_.items[kStackItem] = Item(kStackItem, 23, "Vulcan Rounds");
        world_.items[kPlainItem] = Item(kPlainItem, 0, "Plain Gun");
        world_.items[kFixerItem] = Item(kFixerItem, 14, "Repair Drone", 7000200);
        CUnitObject::world = &world_;
        g_randoms.clear();
        g_randomAt = 0;
        // The old random source is kept so that TearDown can put it back and tests elsewhere in
        // the same process are not left with this sequence.
        previousRandom_ = CFieldItemObject::random;
        CFieldItemObject::random = &NextRandom;
    }
    void TearDown() override
    {
        // The scene is emptied while the world is still set, because a fixer that goes takes its
        // bonus off through the world.
        while (root_.firstChild != nullptr)
            root_.RemoveChild(root_.firstChild);
        CUnitObject::world = nullptr;
        CFieldItemObject::random = previousRandom_;
        std::remove(path_.c_str());
    }
    // Passes the record as raw bytes with its length, as a message body would arrive. The result
    // is null when an item with the same unique number is already in the scene.
    CFieldItemObject* Drop(const FieldItemShowRecord& record)
    {
        return FieldItems::AddDroppedItem(&root_, reinterpret_cast<const uint8_t*>(&record), sizeof record);
    }
    // The fixer starts at the anchor and flies to the owner. Without an anchor it starts at the
    // owner plus its offset, and without an owner it drifts away from the anchor. An ownerIndex of
    // 77 equals OwnClientIndex, which makes it the own craft's fixer and switches the bonus on.
    CFieldItemObject* Fixer(CObject3D* owner, const CObject3D* anchor, uint32_t unique, uint16_t ownerIndex)
    {
        FieldItemDropRecord record = {60, ownerIndex, unique, kFixerItem};
        return FieldItems::AddFixerItem(&root_, owner, anchor, reinterpret_cast<const uint8_t*>(&record),
                                        sizeof record);
    }
    // The index is the number by which FindDummy and RemoveDummy later know the dummy.
    static std::vector<uint8_t> DummyBody(uint32_t index)
    {
        FieldItemDropRecord record = {60, 0, index, 7000300};
        return Bytes(&record, sizeof record);
    }

    CEffectManager manager_;
    ItemWorld world_;
    CNodeBase root_;
    std::string path_;
    int (*previousRandom_)() = nullptr;
};

// The count appears only when both conditions hold, a stacked kind and more than one piece: kind
// 23 with 1 shows the bare name, kind 23 with 5 adds the count, and kind 0 with 5 does not.
TEST_F(FieldItems_, BalloonShowsTheCountOfStackedKindsOnly)
{
    CFieldItemObject* one = Drop(Show(1, kStackItem, 1, 0, 0, 0));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(one->nameBalloon, nullptr);
    EXPECT_EQ(static_cast<TextNode*>(one->nameBalloon)->text, "Vulcan Rounds");
    CFieldItemObject* five = Drop(Show(2, kStackItem, 5, 0, 0, 0));
    EXPECT_EQ(static_cast<TextNode*>(five->nameBalloon)->text, "Vulcan Rounds (5 pieces)");
    CFieldItemObject* plain = Drop(Show(3, kPlainItem, 5, 0, 0, 0));
    EXPECT_EQ(static_cast<TextNode*>(plain->nameBalloon)->text, "Plain Gun");
    // Yellow, font size 9, on a 1024 x 32 texture; a child of the item.
    EXPECT_EQ(world_.balloonColour, 0x0000FFFFu);
    EXPECT_EQ(world_.balloonSize, 9);
    EXPECT_EQ(world_.balloonWidth, 0x400);
    EXPECT_EQ(world_.balloonHeight, 32);
    EXPECT_EQ(plain->firstChild, plain->nameBalloon);
    // Its kind's set ("01200023"), shown normally.
    ASSERT_NE(one->effectSet, nullptr);
    EXPECT_EQ(one->mask, 0x40000u);
    EXPECT_EQ(one->effectSet->mask & 0x40000u, 0x40000u);
}

TEST_F(FieldItems_, UnknownItemFallsBackToTheDefaultSetWithoutBalloon)
{
    CFieldItemObject* item = Drop(Show(4, kUnknownItem, 1, 0, 0, 0));
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->effectSet, nullptr);
    EXPECT_EQ(item->nameBalloon, nullptr);
    EXPECT_TRUE(world_.fatal.empty());
    // A second show of the same number adds nothing.
    EXPECT_EQ(Drop(Show(4, kUnknownItem, 1, 0, 0, 0)), nullptr);
}

TEST_F(FieldItems_, WithoutTheDefaultSetTheGameEnds)
{
    // Nothing hands this manager to the item, yet the item below looks for its sets here, so
    // setting up a manager makes it the current one. Its archive holds only the dummies' set, and
    // both the item's own set and the default are missing.
    CEffectManager empty;
    const std::string emptyPath = ::testing::TempDir() + "fielditems-empty.inf";
    CArchiveWriter archive;
    const std::vector<uint8_t> entry = EveryBitEntry();
    ASSERT_TRUE(archive.AddEntry("01100080", entry.data(), entry.size()));
    ASSERT_TRUE(archive.WriteFile(emptyPath));
    ASSERT_TRUE(empty.LoadObjectInfo(emptyPath.c_str()));
    const FieldItemShowRecord record = Show(5, kStackItem, 1, 0, 0, 0);
    // Built directly instead of through Drop, so the constructor alone has to report the missing
    // set and still leave an object that can be destroyed.
    CFieldItemObject item(record);
    EXPECT_EQ(world_.fatal,
              "EFFECT ERROR : Program will be terminated as even Default Effect(01200016) do not exist.");
    EXPECT_EQ(item.nameBalloon, nullptr);
    std::remove(emptyPath.c_str());
}

TEST_F(FieldItems_, FirstRequestOnTheFirstTickInRangeAndTheNextOneSecondLater)
{
    // A distance of 150 is within reach for a request, while the 300 used in the test of distances
    // is not.
    Drop(Show(0x01020304, kPlainItem, 1, 150, 0, 0));
    root_.Tick();
    ASSERT_EQ(world_.raw.size(), 1u);
    // One raw 10-byte message: type 0x3902, own index 77, 0, the unique number.
    const std::vector<uint8_t> expected = {0x02, 0x39, 77, 0, 0, 0, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(world_.raw[0], expected);
    for (int i = 0; i < 7; ++i)
        root_.Tick();   // 0.875 s after the first
    EXPECT_EQ(world_.raw.size(), 1u);
    root_.Tick();       // 1.0 s after the first
    EXPECT_EQ(world_.raw.size(), 2u);
    EXPECT_TRUE(world_.tips.empty());   // level 10: no tip
}

TEST_F(FieldItems_, LowLevelsSeeThePickUpTip)
{
    world_.level = 5;
    Drop(Show(6, kPlainItem, 1, 10, 0, 0));
    root_.Tick();
    ASSERT_FALSE(world_.tips.empty());
    // The tip is centred from the back buffer width: 800 / 2 - 220 = 180. Level 5 gets it and
    // level 10 does not; the exact limit between them is not tested.
    EXPECT_EQ(world_.tips[0], (std::vector<int>{13, 800 / 2 - 220, 130}));
}

TEST_F(FieldItems_, OwnDropAskedForFromAnyDistanceOthersDieBeyondSight)
{
    // Owner 4242 is OwnCharacterNumber, which is what makes this drop the player's own.
    CFieldItemObject* own = Drop(Show(7, kPlainItem, 1, 5000, 0, 0, 4242));
    // The limit is the sight distance of 1000 plus 100, so 1099 survives and 1101 below does not.
    CFieldItemObject* near = Drop(Show(8, kPlainItem, 1, 1099, 0, 0));
    CFieldItemObject* far = Drop(Show(9, kPlainItem, 1, 1101, 0, 0));
    CFieldItemObject* outOfRange = Drop(Show(10, kPlainItem, 1, 300, 0, 0));
    (void)far;
    root_.Tick();
    ASSERT_EQ(world_.raw.size(), 1u);   // only the own drop asks
    // Byte 6 is the low byte of the unique number, after two bytes each for the type, the own
    // index and a zero.
    EXPECT_EQ(world_.raw[0][6], 7);
    // The tick has deleted this item, so it is looked up by number and its old pointer is left
    // alone.
    EXPECT_EQ(FieldItems::Find(&root_, 9), nullptr);   // beyond sight + 100: gone
    EXPECT_EQ(FieldItems::Find(&root_, 7), own);
    EXPECT_EQ(FieldItems::Find(&root_, 8), near);
    EXPECT_EQ(FieldItems::Find(&root_, 10), outOfRange);
}

TEST_F(FieldItems_, ScreenMarginFiveIsOffFourIsOn)
{
    CFieldItemObject* item = Drop(Show(11, kPlainItem, 1, 0, 0, 0));
    world_.screenX = -5.0f;
    // The tick works out onScreen and DrawNameBalloon relies on it, so each change of screenX
    // needs a tick before drawing.
    root_.Tick();
    EXPECT_EQ(item->onScreen, 0);
    item->DrawNameBalloon();
    EXPECT_TRUE(world_.drawn.empty());
    world_.screenX = -4.0f;
    root_.Tick();
    EXPECT_EQ(item->onScreen, 1);
    item->DrawNameBalloon();
    EXPECT_EQ(world_.drawn, std::vector<std::string>{"Plain Gun -4 300"});
}

TEST_F(FieldItems_, CollectedItemEndsWhenItReachesOrPassesItsCollector)
{
    CObject3D collector;
    collector.position = Vec3(0.0f, 0.0f, 5.0f);
    CFieldItemObject* item = Drop(Show(12, kPlainItem, 1, 0, 0, 0));
    item->state = CFieldItemObject::kCollected;
    item->collector = &collector;
    world_.dt = 0.5f;   // speed 110: one step of 55 units passes the collector 5 units away
    root_.Tick();
    // Passing the collector counts as arriving. If only closeness were tested, a long frame would
    // jump over the collector and the item would fly back and forth around it.
    EXPECT_EQ(item->state, CFieldItemObject::kEnded);
    EXPECT_EQ(item->mask, 0x80000u);
    EXPECT_NEAR(item->position.z, 55.0f, 1e-3f);   // it did not turn back
    // The burst mask set on the last tick stays for one frame, and the item is deleted on the
    // next.
    root_.Tick();
    EXPECT_EQ(FieldItems::Find(&root_, 12), nullptr);

    CObject3D far;
    far.position = Vec3(0.0f, 0.0f, 500.0f);
    CFieldItemObject* flying = Drop(Show(13, kPlainItem, 1, 0, 0, 0));
    flying->state = CFieldItemObject::kCollected;
    flying->collector = &far;
    world_.dt = 0.125f;
    float lastSpeed = flying->speed;
    int ticks = 0;
    // The loop stops on the tick that ends the item. One more tick would delete it and leave the
    // pointer dangling for the checks below. The limit of 200 turns an item that never arrives
    // into a failure instead of a hang.
    while (flying->state == CFieldItemObject::kCollected && ticks < 200) {
        root_.Tick();
        // Speed may pass 300 by one frame's gain, 120 * 0.125 = 15, so the highest value allowed
        // is 315.
        EXPECT_LE(flying->speed, 300.0f + 120.0f * 0.125f);
        EXPECT_GE(flying->speed, lastSpeed);
        lastSpeed = flying->speed;
        ++ticks;
    }
    EXPECT_EQ(flying->state, CFieldItemObject::kEnded);
    // Ended within a step of its collector: it arrived, or passed it on the last step.
    EXPECT_LT(Vec3Length(far.position - flying->position), flying->speed * 0.125f + 10.0f);
}

TEST_F(FieldItems_, CollectedWithoutCollectorEndsWithoutBurst)
{
    CFieldItemObject* item = Drop(Show(14, kPlainItem, 1, 0, 0, 0));
    item->state = CFieldItemObject::kCollected;
    root_.Tick();
    EXPECT_EQ(item->state, CFieldItemObject::kEnded);
    // The mask is still that of an item shown normally: with nobody to fly to, there is no place
    // for a burst.
    EXPECT_EQ(item->mask, 0x40000u);
}

TEST_F(FieldItems_, FourthDummyTakesTheRightEndOfTheRow)
{
    CUnitObject owner;
    for (uint32_t index : {21u, 22u, 23u, 24u}) {
        const std::vector<uint8_t> body = DummyBody(index);
        owner.AddDummy(body.data(), int(body.size()));
    }
    ASSERT_EQ(owner.DummyCount(), 4);
    // Four dummies stand 7 apart and centred on the owner, at -10.5, -3.5, 3.5 and 10.5. In the
    // order they were added they hold 3.5, -3.5, -10.5 and 10.5, so list order is not the order
    // from left to right.
    EXPECT_FLOAT_EQ(owner.dummies[3]->offset.x, 10.5f);   // the new one
    EXPECT_FLOAT_EQ(owner.dummies[2]->offset.x, -10.5f);
    EXPECT_FLOAT_EQ(owner.dummies[1]->offset.x, -3.5f);
    EXPECT_FLOAT_EQ(owner.dummies[0]->offset.x, 3.5f);
    EXPECT_FLOAT_EQ(owner.dummies[3]->offset.y, -3.75f);
    EXPECT_FLOAT_EQ(owner.dummies[3]->offset.z, 17.52f);
    EXPECT_EQ(owner.dummies[0]->objectType, CFieldItemObject::kDecoyDummy);
    EXPECT_NE(owner.dummies[0]->effectSet, nullptr);   // "01100080"
    // The same index again is ignored.
    const std::vector<uint8_t> again = DummyBody(22);
    owner.AddDummy(again.data(), int(again.size()));
    EXPECT_EQ(owner.DummyCount(), 4);
    // The dummies follow the owner's pose.
    owner.worldMatrix = MatTranslation(100.0f, 0.0f, 0.0f);
    owner.TickDummies();
    // The offset is taken through the owner's matrix: 10.5 + 100 = 110.5.
    EXPECT_NEAR(owner.dummies[3]->position.x, 110.5f, 1e-3f);
    owner.RemoveDummy(22);
    EXPECT_EQ(owner.DummyCount(), 3);
    EXPECT_EQ(owner.FindDummy(22), nullptr);
    EXPECT_NE(owner.FindDummy(23), nullptr);
}

TEST_F(FieldItems_, ExplodedDummyShowsItsBurstAndGoes)
{
    CUnitObject owner;
    const std::vector<uint8_t> body = DummyBody(31);
    owner.AddDummy(body.data(), int(body.size()));
    owner.dummies[0]->state = CFieldItemObject::kCollected;
    // The first tick switches to the burst and keeps the dummy, and the second removes it. If both
    // happened in one tick, the burst would not be seen.
    owner.TickDummies();
    ASSERT_EQ(owner.DummyCount(), 1);
    EXPECT_EQ(owner.dummies[0]->mask, 0x80000u);
    owner.TickDummies();
    EXPECT_EQ(owner.DummyCount(), 0);
}

TEST_F(FieldItems_, FixerApproachesWithoutPassingTheOwnerThenOrbitsAtNineTenths)
{
    // Each of the first three draws has 15 taken off, giving (5, 0, 0), and the result is
    // stretched to length 15. The fourth draw picks the orbit axis.
    g_randoms = {20, 15, 15, 1};   // offset (5, 0, 0) -> (15, 0, 0); orbit axis 1
    CObject3D owner;
    // Length 2 on purpose: the fixer must take over the direction scaled to length 1.
    owner.direction = Vec3(0.0f, 0.0f, 2.0f);
    CObject3D anchor;
    anchor.position = Vec3(100.0f, 0.0f, 0.0f);
    CFieldItemObject* fixer = Fixer(&owner, &anchor, 40, 60);
    ASSERT_NE(fixer, nullptr);
    EXPECT_EQ(fixer->objectType, CFieldItemObject::kFixer);
    EXPECT_FLOAT_EQ(fixer->offset.x, 15.0f);
    EXPECT_FLOAT_EQ(fixer->position.x, 100.0f);
    EXPECT_FLOAT_EQ(fixer->direction.z, 1.0f);
    EXPECT_EQ(fixer->mask, 0x2000u);
    ASSERT_NE(fixer->effectSet, nullptr);
    // A long frame (25 dt above 1) lands on the owner instead of overshooting it.
    world_.dt = 0.1f;
    root_.Tick();
    // The fraction of the way covered is 25 * 0.1 = 2.5; unlimited, it would carry the fixer from
    // 100 to -150. Limited to 1, it lands exactly on the owner, and the orbit distance shows from
    // the next tick on.
    EXPECT_FLOAT_EQ(fixer->position.x, 0.0f);
    EXPECT_EQ(fixer->orbiting, 1);
    EXPECT_EQ(fixer->orbitAxis, 1);
    EXPECT_EQ(fixer->mask, 0x40000u);
    root_.Tick();
    // The orbit radius is nine tenths of the offset's length, 15 * 0.9 = 13.5.
    EXPECT_NEAR(Vec3Length(fixer->position - owner.position), 15.0f * 0.9f, 1e-3f);
    EXPECT_NEAR(fixer->position.y, 0.0f, 1e-4f);   // about the y axis
}

TEST_F(FieldItems_, FixerShortFramesCloseInStepByStep)
{
    g_randoms = {20, 15, 15, 0};
    CObject3D owner;
    CObject3D anchor;
    anchor.position = Vec3(100.0f, 0.0f, 0.0f);
    CFieldItemObject* fixer = Fixer(&owner, &anchor, 41, 60);
    // 25 * 0.01 = 0.25, so the distance shrinks from 100 to 75, 56.25, 42.19 and so on, first
    // dropping below 15 on the seventh frame, at about 13.35.
    world_.dt = 0.01f;   // a quarter of the way each frame
    float last = 100.0f;
    // No tick limit is needed: a fixer that stands still fails the strict less-than check, and a
    // failed ASSERT leaves the test.
    while (!fixer->orbiting) {
        root_.Tick();
        ASSERT_GE(fixer->position.x, 0.0f);
        ASSERT_LT(fixer->position.x, last);
        last = fixer->position.x;
    }
    EXPECT_LT(last, 15.0f);
}

TEST_F(FieldItems_, FixerDroppedByItsOwnerArrivesAtOnce)
{
    g_randoms = {20, 15, 15, 2};
    CObject3D owner;
    // Owner and anchor are the same object, so there is no distance to fly. It still starts with
    // the approach mask, but one tick is enough both to arrive and to take its place on the orbit.
    CFieldItemObject* fixer = Fixer(&owner, &owner, 47, 60);
    EXPECT_EQ(fixer->mask, 0x2000u);
    world_.dt = 0.1f;
    root_.Tick();
    EXPECT_EQ(fixer->orbiting, 1);
    EXPECT_EQ(fixer->orbitAxis, 2);
    EXPECT_EQ(fixer->mask, 0x40000u);
    EXPECT_NEAR(Vec3Length(fixer->position - owner.position), 13.5f, 1e-3f);
}

TEST_F(FieldItems_, AllZeroFixerOffsetIsDrawnAgain)
{
    // Three draws of 15 give a vector without length, which cannot be stretched to 15, so three
    // more are drawn. The second set, 15, 15, 16, gives (0, 0, 1) and then (0, 0, 15).
    g_randoms = {15, 15, 15, 15, 15, 16};   // (0, 0, 0), then (0, 0, 1)
    CObject3D owner;
    CFieldItemObject* fixer = Fixer(&owner, nullptr, 42, 60);
    EXPECT_FLOAT_EQ(fixer->offset.x, 0.0f);
    EXPECT_FLOAT_EQ(fixer->offset.z, 15.0f);
    EXPECT_FLOAT_EQ(fixer->position.z, 15.0f);   // owner position + offset
}

TEST_F(FieldItems_, OwnerlessFixerDriftsAndDiesFiveHundredOut)
{
    g_randoms = {20, 15, 15};
    CObject3D anchor;
    anchor.direction = Vec3(0.0f, 0.0f, 1.0f);
    CFieldItemObject* fixer = Fixer(nullptr, &anchor, 43, 60);
    ASSERT_NE(fixer, nullptr);
    world_.dt = 0.5f;   // 75 units a frame
    int ticks = 0;
    // The tick may delete the fixer, so it is looked up again before each use of the pointer.
    while (FieldItems::Find(&root_, 43) != nullptr && ticks < 20) {
        const float before = fixer->position.z;
        root_.Tick();
        ++ticks;
        if (FieldItems::Find(&root_, 43) != nullptr) {
            // A fixer that is still there after the step must have stayed within 500 units. Six
            // frames give 450 and the seventh gives 525.
            EXPECT_LE(before + 75.0f, 500.0f + 1e-3f);
        }
    }
    EXPECT_EQ(ticks, 7);   // 525 units out after 7 frames
}

TEST_F(FieldItems_, FixerBonusOnTheOwnCraftOnceAndOffOnce)
{
    g_randoms = {20, 15, 15};
    CObject3D owner;
    // Index 77 is the own client's, so the four options of the fixer's item record go onto the own
    // craft as soon as the fixer is added.
    CFieldItemObject* fixer = Fixer(&owner, &owner, 44, 77);
    ASSERT_NE(fixer, nullptr);
    ASSERT_EQ(world_.bonus.size(), 4u);
    EXPECT_EQ(world_.bonus[0], (std::pair<int, float>{30, 0.5f}));
    EXPECT_EQ(world_.bonus[3], (std::pair<int, float>{33, 2.0f}));
    // A second drop message of the same fixer adds nothing.
    EXPECT_EQ(Fixer(&owner, &owner, 44, 77), nullptr);
    EXPECT_EQ(world_.bonus.size(), 4u);
    // Hide makes Find miss the fixer, but the object stays in the scene until the next tick, so
    // RemoveFixerBonus can still reach it. The second call and the deletion must not take the same
    // bonus off again, or the craft would end below its starting values.
    FieldItems::Hide(&root_, 44);
    FieldItems::RemoveFixerBonus(&root_, 44);
    FieldItems::RemoveFixerBonus(&root_, 44);
    ASSERT_EQ(world_.bonus.size(), 8u);
    EXPECT_EQ(world_.bonus[4], (std::pair<int, float>{-30, 0.5f}));
    root_.Tick();   // deleted: nothing more comes off
    EXPECT_EQ(world_.bonus.size(), 8u);
    // Another character's fixer gives the own craft nothing.
    Fixer(&owner, &owner, 45, 60);
    EXPECT_EQ(world_.bonus.size(), 8u);
}

TEST_F(FieldItems_, FixerBonusComesOffWhenTheFixerGoesAnotherWay)
{
    g_randoms = {20, 15, 15};
    CObject3D* owner = new CObject3D;
    Fixer(owner, owner, 46, 77);
    ASSERT_EQ(world_.bonus.size(), 4u);
    // Comes before the delete because the fixer holds a plain pointer to its owner.
    // RemoveFixerBonus is not called here, so the bonus has to come off through the fixer's own
    // end in the following tick.
    FieldItems::KillItemsOf(&root_, owner);   // the owner goes
    delete owner;
    root_.Tick();
    ASSERT_EQ(world_.bonus.size(), 8u);
    EXPECT_EQ(world_.bonus[7], (std::pair<int, float>{-33, 2.0f}));
}

TEST_F(FieldItems_, TwoPickUpPressesWithinASecondSendOnce)
{
    // The scene is not ticked in this test, so the item is not ended for being beyond sight, and
    // no request of its own mixes with those of the key.
    Drop(Show(50, kPlainItem, 1, 5000, 0, 0));
    // The caller advances the timer, and PickUpNearbyItems sets it to 0 when it sends. At 1.0 the
    // press counts, at 0.5 it is ignored, and at 1.0 it counts again.
    float timer = 1.0f;
    FieldItems::PickUpNearbyItems(&root_, &timer);
    ASSERT_EQ(world_.sent.size(), 1u);
    EXPECT_EQ(world_.sent[0].first, 0x3902);
    // The same fields as in the item's own request, but without the two type bytes, since
    // SendField takes the type separately.
    const std::vector<uint8_t> body = {77, 0, 0, 0, 50, 0, 0, 0};
    EXPECT_EQ(world_.sent[0].second, body);
    EXPECT_EQ(timer, 0.0f);
    timer += 0.5f;
    FieldItems::PickUpNearbyItems(&root_, &timer);
    EXPECT_EQ(world_.sent.size(), 1u);
    timer += 0.5f;
    FieldItems::PickUpNearbyItems(&root_, &timer);
    EXPECT_EQ(world_.sent.size(), 2u);
}

TEST_F(FieldItems_, PickUpKeyDrawsTwiceAndSkipsItemsWithoutRecordsAndFixers)
{
    g_randoms = {0, 0, 0, 0, 0};
    Drop(Show(51, kPlainItem, 1, 0, 0, 0));
    Drop(Show(52, kUnknownItem, 1, 0, 0, 0));
    Drop(Show(53, kStackItem, 1, 0, 0, 0));
    // Rewound so that the draws start afresh at the key press, whatever the drops may have used.
    g_randomAt = 0;
    float timer = 2.0f;
    // Newest first: draw 0 takes 53, then 52 (no record: no request); 51 is not drawn.
    FieldItems::PickUpNearbyItems(&root_, &timer);
    // Both draws are spent, yet one request goes out: a draw that hits an item without a record is
    // lost and not repeated.
    ASSERT_EQ(world_.sent.size(), 1u);
    EXPECT_EQ(world_.sent[0].second[4], 53);
}

TEST_F(FieldItems_, AdminDeleteClickSendsTheTwelveByteBody)
{
    world_.screenX = 100.0f;
    CFieldItemObject* item = Drop(Show(0x0A0B0C0D, kPlainItem, 1, 0, 0, 0));
    root_.Tick();
    item->position = Vec3(1.9f, -2.7f, 40000.0f);   // as the report coordinates truncate
    // The item is drawn at (100, 300). This click is 30 pixels off on each axis, about 42 in all,
    // and the next is 10 off on each, about 14.
    FieldItems::RequestDeleteItemAt(&root_, 130, 330);   // 42 px away: none
    EXPECT_TRUE(world_.sent.empty());
    FieldItems::RequestDeleteItemAt(&root_, 110, 310);
    ASSERT_EQ(world_.sent.size(), 1u);
    EXPECT_EQ(world_.sent[0].first, 0x3911);
    const int16_t z = static_cast<int16_t>(40000 - 65536);
    // The unique number comes first, then three 16-bit coordinates: 1.9 becomes 1, -2.7 becomes -2
    // (FE FF), and 40000 wraps to -25536 (40 9C). Two zero bytes fill up the twelve.
    const std::vector<uint8_t> expected = {0x0D, 0x0C, 0x0B, 0x0A, 1, 0, 0xFE, 0xFF,
                                           uint8_t(z & 0xFF), uint8_t((z >> 8) & 0xFF), 0, 0};
    EXPECT_EQ(world_.sent[0].second, expected);
}

TEST_F(FieldItems_, ReportCoordinatesNeverOverflow)
{
    EXPECT_EQ(FieldItems::ReportCoordinate(-2.7f), -2);
    // Values that fit 32 bits but not 16 wrap around: 70000 becomes 4464.
    EXPECT_EQ(FieldItems::ReportCoordinate(70000.0f), int16_t(70000 - 65536));
    // Converting NaN, infinity or a value beyond the integer's range straight to an integer is
    // undefined in C++, so these give 0. 3.0e9 is past the 32-bit limit of about 2.147e9.
    EXPECT_EQ(FieldItems::ReportCoordinate(NAN), 0);
    EXPECT_EQ(FieldItems::ReportCoordinate(INFINITY), 0);
    EXPECT_EQ(FieldItems::ReportCoordinate(3.0e9f), 0);
}

TEST_F(FieldItems_, FindsByScreenPointAndByOwner)
{
    CUnitObject owner;
    g_randoms = {20, 15, 15};
    CFieldItemObject* fixer = Fixer(&owner, nullptr, 60, 60);
    EXPECT_EQ(FieldItems::FindOfOwner(&root_, CFieldItemObject::kFixer, &owner), fixer);
    EXPECT_EQ(FieldItems::FindOfOwner(&root_, CFieldItemObject::kDecoyDummy, &owner), nullptr);
    // Dummies live in their owner's row: the first one answers for the owner.
    for (uint32_t index : {61u, 62u}) {
        const std::vector<uint8_t> body = DummyBody(index);
        owner.AddDummy(body.data(), int(body.size()));
    }
    // The row is searched through the owner, as these dummies are not children of root_.
    EXPECT_EQ(FieldItems::FindOfOwner(&root_, CFieldItemObject::kDecoyDummy, &owner), owner.dummies[0]);
    world_.screenX = 200.0f;
    root_.Tick();
    EXPECT_EQ(FieldItems::FindAtScreen(&root_, 200, 300, 1.0f), fixer);
    // The point is exactly 10 pixels away and the distance must be strictly less than the radius.
    EXPECT_EQ(FieldItems::FindAtScreen(&root_, 210, 300, 10.0f), nullptr);   // not less than 10
    EXPECT_EQ(FieldItems::Explode(&root_, 60), fixer);
    EXPECT_EQ(fixer->state, CFieldItemObject::kCollected);
    // The exploded fixer can still be hidden, and Hide returns it this once. After that neither
    // Find nor a second Hide sees it, although it is not deleted until a tick.
    EXPECT_EQ(FieldItems::Hide(&root_, 60), fixer);
    EXPECT_EQ(FieldItems::Find(&root_, 60), nullptr);
    EXPECT_EQ(FieldItems::Hide(&root_, 60), nullptr);
}

// Units go through every way the client removes them while items and dummies point at
// them; nothing reaches a deleted unit afterwards.
TEST_F(FieldItems_, UnitsDeletedUnderItemsAndDummiesLeaveNothingDangling)
{
    g_randoms = {20, 15, 15, 1, 16, 15, 15, 2};
    CUnitObject* fixerOwner = new CUnitObject;
    CUnitObject* collector = new CUnitObject;
    CUnitObject* dummyOwner = new CUnitObject;
    CUnitObject* invalidated = new CUnitObject;
    // The fixer points at two units, its owner and, as its anchor, the collector. Index 77 puts
    // four bonus entries on, which are counted again at the end.
    Fixer(fixerOwner, collector, 70, 77);
    CFieldItemObject* collected = Drop(Show(71, kPlainItem, 1, 0, 0, 0));
    collected->state = CFieldItemObject::kCollected;
    collected->collector = collector;
    for (CUnitObject* unit : {dummyOwner, invalidated})
        for (uint32_t index : {72u, 73u}) {
            const std::vector<uint8_t> body = DummyBody(index);
            unit->AddDummy(body.data(), int(body.size()));
        }
    // One tick with all units alive, so that items have begun to use their pointers before the
    // units go.
    root_.Tick();
    // A removed character or monster: its field items end with it.
    FieldItems::KillItemsOf(&root_, fixerOwner);
    delete fixerOwner;
    FieldItems::KillItemsOf(&root_, collector);
    delete collector;
    // Its dummies go with the unit itself, and with its device objects.
    delete dummyOwner;
    invalidated->InvalidateDeviceObjects();
    // The row must be empty and not hold pointers to deleted dummies, as the tick and the delete
    // that follow both go through it.
    EXPECT_EQ(invalidated->DummyCount(), 0);
    invalidated->TickDummies();
    delete invalidated;
    for (int i = 0; i < 5; ++i)
        root_.Tick();
    // The extra ticks give ended items time to be deleted and would touch a deleted unit if some
    // pointer were left.
    EXPECT_EQ(root_.firstChild, nullptr);
    EXPECT_EQ(world_.bonus.size(), 8u);   // the fixer's bonus came off with it
}

} // namespace
