// The skills in the running client against the stand-in under Wine: the own timed skill,
// used by its quick slot's key, sends its use request, and the stand-in's answer shows the
// skill's effect on the craft in its own colour; a skill the stand-in's pilot uses on
// itself shows on the pilot; the pilot's summon ("call of hero") opens box
// 88, and Enter sends the acceptance with the question's numbers; the pilot's preparation
// and its cancellation come and go on its effect list, and a skill bought in the shop
// shows its flash on the craft. The skills and their effect sets are the sample's
// (data/sample/gamedata/items.csv, data/sample/effects).
#include "tests/units/HeldUnitsClient.h"
#include "tests/units/LoggedBodies.h"
#include "tests/support/Xdotool.h"

#include "core/hosts/GameAppOwnCraftHost.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "units/SkillInstance.h"
#include "units/SkillManager.h"
#include "world/BodyConditionEffectSet.h"
#include "world/EffectObject.h"
#include "world/SkillEffectList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace units_client;

constexpr uint32_t kTimedSkill = 7812021;      // Overdrive: kind 2, on oneself; quick slot 3
constexpr uint64_t kTimedSkillUnique = 1000000103;
constexpr int32_t kTimedEffect = 7860030;      // its running colour 0xEEFF26
constexpr uint32_t kPilotSkill = 7841011;      // Suppress, used by the pilot on itself
constexpr int32_t kPilotEffect = 7860080;      // its running colour 0x2681FF
constexpr uint32_t kSummonSkill = 7850011;     // Call of Hero
constexpr uint32_t kPilotNumber = 3101, kOwnNumber = 2001;
constexpr uint32_t kPreparedSkill = 7801011;   // the charged shot, prepared by the pilot
constexpr uint32_t kBoughtSkill = 7810011;     // bought in the shop
constexpr int32_t kPurchaseEffect = 1100078;

// The colour of a sample skill's opaque square, within the filtering's blur.
bool Near(uint32_t c, uint32_t rgb)
{
    const int dr = int(c >> 16 & 0xFF) - int(rgb >> 16 & 0xFF);
    const int dg = int(c >> 8 & 0xFF) - int(rgb >> 8 & 0xFF);
    const int db = int(c & 0xFF) - int(rgb & 0xFF);
    return std::abs(dr) < 24 && std::abs(dg) < 24 && std::abs(db) < 24;
}

// Pixels of the colour within `half` of (cx, cy).
int PixelsAround(const std::vector<uint32_t>& p, uint32_t rgb, int cx, int cy, int half)
{
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(kHeight, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(kWidth, cx + half); ++x)
            n += Near(p[size_t(y) * kWidth + x], rgb) ? 1 : 0;
    return n;
}

// Pixels of the colour within `half` of (cx, cy) in `after` that were not of it in `before`.
int NewPixelsAround(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, uint32_t rgb, int cx,
                    int cy, int half)
{
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(kHeight, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(kWidth, cx + half); ++x) {
            const size_t i = size_t(y) * kWidth + x;
            n += Near(after[i], rgb) && !Near(before[i], rgb) ? 1 : 0;
        }
    return n;
}

// Live effect objects of that number riding on `carrier`.
int EffectsOn(const CGameApp& app, int32_t number, const CNodeBase* carrier)
{
    int n = 0;
    for (CNodeBase* node = app.effectRoot != nullptr ? app.effectRoot->firstChild : nullptr; node != nullptr;
         node = node->next)
        if (node->objectType == kEffectObjectType && node->alive &&
            static_cast<CEffectObject*>(node)->effectNumber == number && node->parent == carrier)
            ++n;
    return n;
}

std::string Hex(const void* data, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

template <class T>
void Put(std::vector<uint8_t>& body, size_t at, T value)
{
    std::memcpy(body.data() + at, &value, sizeof value);
}

// The stand-in's part: once the client has used its skill, the pilot uses its own skill
// on itself, and then asks the player to accept its summon.
std::string Script()
{
    std::vector<uint8_t> used(32, 0);
    Put<uint64_t>(used, 0, 4242);
    Put<uint32_t>(used, 8, kPilotSkill);
    Put<uint16_t>(used, 16, kPilot);
    Put<uint16_t>(used, 18, kPilot);
    std::vector<uint8_t> summon(36, 0);
    std::memcpy(summon.data(), "Vega", 4);
    Put<uint32_t>(summon, 20, kPilotNumber);
    Put<uint32_t>(summon, 24, kOwnNumber);
    Put<uint32_t>(summon, 28, kSummonSkill);
    Put<uint16_t>(summon, 32, 3001);
    Put<uint16_t>(summon, 34, 1);
    // After the answer: the pilot prepares its charged shot and drops it, and the player
    // buys a skill in the shop.
    std::vector<uint8_t> prepared(24, 0);
    Put<uint16_t>(prepared, 0, kPilot);
    Put<uint32_t>(prepared, 16, kPreparedSkill);
    std::vector<uint8_t> bought(56, 0);
    bought[0] = 4;
    bought[8] = 50;
    Put<uint64_t>(bought, 8 + 8, 1000000101);
    Put<uint32_t>(bought, 8 + 16, kBoughtSkill);
    return "field wait-for T_FC_SKILL_USE_SKILL\n"
           "field sleep 1500\n"
           "field send T_FC_SKILL_USE_SKILL_OK " + Hex(used.data(), used.size()) + "\n"
           "field wait-file summon.go\n"
           "field send T_FC_SKILL_CONFIRM_USE " + Hex(summon.data(), summon.size()) + "\n"
           "field wait-for T_FC_SKILL_CONFIRM_USE_ACK\n"
           "field send T_FC_SKILL_PREPARE_USE_OK " + Hex(prepared.data(), prepared.size()) + "\n"
           "field wait-file prepared.seen\n"
           "field send T_FC_SKILL_CANCEL_PREPARE_OK " + Hex(prepared.data(), prepared.size()) + "\n"
           "field send T_FC_SKILL_SETUP_SKILL_OK " + Hex(bought.data(), bought.size()) + "\n";
}

// The coloured boxes, and the pilot's quick slots with the timed skill in the third.
bool WriteBoxesAndQuickSlots(const std::string& folderWindows)
{
    std::ofstream slots(folderWindows + "\\standin\\quickslots.csv", std::ios::trunc);
    slots << "pilot,7060010,7030010," << kTimedSkill << ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n";
    return WriteColouredBoxes(folderWindows) && bool(slots);
}

CMessageBox* OpenBox(int kind)
{
    if (g_pMessageBoxManager == nullptr)
        return nullptr;
    for (CMessageBox* box : g_pMessageBoxManager->boxes)
        if (box->kind == kind)
            return box;
    return nullptr;
}

}  // namespace

TEST(SkillsClient, TimedSkillShowsOnTheCraftPilotSkillOnThePilotAndTheSummonIsAccepted)
{
    // The pilot stands still ahead and to the left of the held craft.
    const std::string units = Unix("skills-client.csv");
    std::ofstream(units) << "map,3001,1\n"
                            "character,60,3101,Vega,2,1,0,7010020,0,0,0,-45,0,200,0,20,\n";
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("skills-client", units, &why, WriteBoxesAndQuickSlots, Script())) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CGameApp& app = client.app;
    ASSERT_NE(app.ship, nullptr);

    // The store list brings the learned skills; the pilot arrives.
    ASSERT_TRUE(client.StepUntil([&] { return app.ship->skills != nullptr && app.ship->skills->FindSkill(kTimedSkill) != nullptr &&
                                              client.Pilot() != nullptr && client.Pilot()->modelNumber == kPilotModel; },
                                 20000))
        << "skills " << (app.ship->skills != nullptr) << ", pilot " << (client.Pilot() != nullptr);
    CSkillManager& skills = *app.ship->skills;
    COtherCharacter* pilot = client.Pilot();
    CObject3D* craft = OwnCraftObject(app);
    ASSERT_NE(craft, nullptr);
    for (int i = 0; i < 10; ++i)
        client.Step();
    int cx = 0, cy = 0;
    ASSERT_TRUE(client.Project(craft->position, &cx, &cy));
    const std::vector<uint32_t> before = client.Capture("skills-client-before");

    // Key 3 uses the timed skill of the third quick slot: its use request goes out with the
    // owned skill's numbers, and the answer shows its effect on the craft.
    ASSERT_TRUE(Xdotool(kClientFocus + "keydown 3"));
    const bool asked = client.StepUntil([&] { return !LoggedBodies(client.Log(), "T_FC_SKILL_USE_SKILL").empty(); },
                                        10000);
    ASSERT_TRUE(Xdotool(kClientFocus + "keyup 3"));
    ASSERT_TRUE(asked) << "key 3 did not use the skill\n" << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return EffectsOn(app, kTimedEffect, craft) > 0; }, 15000))
        << "state " << skills.FindSkill(kTimedSkill)->state << "\n" << client.Log();
    const auto uses = LoggedBodies(client.Log(), "T_FC_SKILL_USE_SKILL");
    ASSERT_EQ(uses.size(), 1u);
    ASSERT_EQ(uses[0].size(), 2u + 24u);
    uint64_t unique = 0;
    uint32_t number = 0;
    std::memcpy(&unique, uses[0].data() + 2, 8);
    std::memcpy(&number, uses[0].data() + 2 + 8, 4);
    EXPECT_EQ(unique, kTimedSkillUnique);
    EXPECT_EQ(number, kTimedSkill);
    EXPECT_EQ(uint16_t(I16(uses[0], 2 + 16)), app.ship->clientIndex) << "the user";
    EXPECT_EQ(uint16_t(I16(uses[0], 2 + 18)), app.ship->clientIndex) << "the target: oneself";
    EXPECT_EQ(skills.FindSkill(kTimedSkill)->state, int(kSkillActive));
    for (int i = 0; i < 10; ++i)
        client.Step();
    ASSERT_TRUE(client.Project(craft->position, &cx, &cy));
    const std::vector<uint32_t> used = client.Capture("skills-client-used");

    // The pilot's own skill shows on the pilot.
    ASSERT_TRUE(client.StepUntil([&] { return EffectsOn(app, kPilotEffect, pilot) > 0; }, 15000)) << client.Log();
    for (int i = 0; i < 10; ++i)
        client.Step();
    int px = 0, py = 0;
    ASSERT_TRUE(client.Project(pilot->position, &px, &py));
    const std::vector<uint32_t> pilotUsed = client.Capture("skills-client-pilot");

    // The craft's running passive skill (Barrage Mode) shows its own square at the craft,
    // whose bright middle comes near the timed skill's colour: the timed skill's colour
    // is what the use added there.
    EXPECT_GT(NewPixelsAround(before, used, 0xEEFF26, cx, cy, 80), 40) << "the timed skill's colour at the craft";
    EXPECT_LT(PixelsAround(before, 0x2681FF, px, py, 80), 5);
    EXPECT_GT(PixelsAround(pilotUsed, 0x2681FF, px, py, 80), 20) << "the pilot's skill colour on the pilot";

    // The summon: box 88 with the pilot's name; Enter accepts it, and the answer carries
    // the question's numbers.
    std::ofstream(client.work + "/summon.go") << "go\n";
    ASSERT_TRUE(client.StepUntil([&] { return OpenBox(88) != nullptr; }, 15000)) << client.Log();
    EXPECT_STREQ(OpenBox(88)->text, "Vega has used call of hero. Do you accept the summon?");
    for (int i = 0; i < 5; ++i)
        client.Step();
    client.Capture("skills-client-summon");
    ASSERT_TRUE(Xdotool("key Return"));
    ASSERT_TRUE(client.StepUntil([&] { return !LoggedBodies(client.Log(), "T_FC_SKILL_CONFIRM_USE_ACK").empty(); }, 10000))
        << client.Log();
    const auto answers = LoggedBodies(client.Log(), "T_FC_SKILL_CONFIRM_USE_ACK");
    std::vector<uint8_t> expected = {0x0D, 0x41};
    const uint32_t fields[] = {1, kPilotNumber, kOwnNumber, kSummonSkill};
    for (uint32_t field : fields)
        for (int i = 0; i < 4; ++i)
            expected.push_back(uint8_t(field >> (8 * i)));
    EXPECT_EQ(answers.front(), expected);
    EXPECT_EQ(OpenBox(88), nullptr);
    EXPECT_EQ(skills.confirmStored, 0) << "the answered question is forgotten";

    // The pilot's preparation puts the skill's set on the pilot's effect list, its
    // cancellation takes it off; the purchase shows its flash on the craft and ends the wait.
    ASSERT_NE(pilot->skillEffects, nullptr);
    ASSERT_TRUE(client.StepUntil([&] { return pilot->skillEffects->FindSkillEffect(kPreparedSkill) != nullptr; }, 10000))
        << client.Log();
    EXPECT_EQ(pilot->skillEffects->FindSkillEffect(kPreparedSkill)->mask, BodyConditionMask(4)) << "preparing";
    std::ofstream(client.work + "/prepared.seen") << "seen\n";
    ASSERT_TRUE(client.StepUntil([&] { return pilot->skillEffects->FindSkillEffect(kPreparedSkill) == nullptr &&
                                              EffectsOn(app, kPurchaseEffect, craft) > 0; },
                                 10000))
        << client.Log();
    EXPECT_EQ(app.waitMarkHidden, 1) << "the server wait ended";
}
