// Both error choosers as data: one row per case of the field server's code table and
// request table, and of the IM server's two tables, with the undo steps, the
// administrator's names and both close texts of OnError and OnImError.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "handlers/ErrorHandlers.h"
#include "tests/handlers/FakeHandlerHost.h"

namespace
{
// The row value for a request's fallback text. EveryRequestRow uses it to reach the branch taken
// when no specific code matches, so giving this number a text of its own in either table would
// make those rows test something else.
constexpr int32_t kOtherwise = 0x1111;   // a code no table lists

// One row for the code chooser: a code, and exactly what Shown must return once that code is
// handled. An empty list does not mean the code is unknown. It means the chooser takes the code
// and prints nothing, as for 0x200A.
struct CodeCase
{
    // Passed to Error unchanged. The request is left out of the row because these texts come out
    // the same whichever request failed.
    uint16_t code;
    // Complete fake log lines in call order, so a row fixes the call, its colour and its exact
    // wording together. 0x2493, for example, expects colour 0xc8c8c8 where its neighbours have
    // 0xfff6. Two entries mean two separate calls, and their order counts.
    std::vector<std::string> expected;
};

// One row for the request chooser, keyed by request and code together. The same code can read
// differently per request: 0x2458 is about warping for 0x3616, repairs for 0x400C and the
// warehouse for 0x4204.
struct RequestCase
{
    // The request that failed, which goes into failedType of the error body. It is not the type of
    // the message that carries the error.
    uint16_t request;
    // Wider than the 16-bit wire field so that it has the same type as kOtherwise. The test
    // narrows it again, which loses nothing as long as rows stay at or below 0xFFFF; the highest
    // now is 0xF003.
    int32_t code;
    // Same form as in CodeCase. An empty list here says only that nothing visible happens, because
    // EveryRequestRow does not look at the chooser's return value.
    std::vector<std::string> expected;
};

// The field server's codes whose text does not depend on the request.
const std::vector<CodeCase> kFieldCodeCases = {
    {0x2008, {"AddMessage 0xfff6 0 This is not a valid shop."}},
    {0x200A, {}},
    {0x2412, {"FatalClose Abnormal approach route. Exiting client."}},
    {0x2459, {"AddMessage 0xfff6 0 Invalid item combination."}},
    {0x245A, {"WarehouseRequestItems", "AddMessage 0xfff6 0 Cannot find the corresponding item."}},
    {0x2465, {"AddMessage 0xfff6 0 Cannot invite others."}},
    {0x2468, {"AddMessage 0xfff6 0 Your formation's size has reached its limit."}},
    {0x246B, {"OfferReturnToCity"}},
    {0x2480, {"AddMessage 0xfff6 0 You are too far away to trade."}},
    {0x2481, {"AddMessage 0xfff6 0 Already trading."}},
    {0x2487, {"AddMessage 0xfff6 0 This is not a usable item.", "AddMessage 0xfff6 0 Please make an inquiry to the customer service center."}},
    {0x2488, {"AddMessage 0xfff6 0 Trade in 5 piece unit."}},
    {0x2493, {"AddMessage 0xc8c8c8 0 Insufficient skill points."}},
    {0x24B0, {"AddMessage 0xfff6 0 Your fuel is low. Please refill your fuel."}},
    {0x24B1, {"AddMessage 0xfff6 0 The distance is too far away."}},
    {0x24B2, {"AddMessage 0xfff6 0 That player is already in battle."}},
    {0x24B3, {"AddMessage 0xfff6 0 You are too far away to request a battle."}},
    {0x24B4, {"AddMessage 0xfff6 0 You cannot begin a 1:1 fight if your level difference is greater than 10."}},
    {0x24B5, {"AddMessage 0xfff6 0 Not in a battle."}},
    {0x2600, {"AddMessage 0xfff6 0 Not in a state to use the corresponding item."}},
    {0x2601, {"AddMessage 0xfff6 0 You already have this item."}},
    {0x2602, {"AddMessage 0xfff6 0 You already have this skill."}},
    {0x2607, {"AddMessage 0xfff6 0 That item cannot be moved."}},
    {0x2609, {"AddMessage 0xfff6 0 Item cannot be equipped as loadage has already been exceeded."}},
    {0x260A, {"AddMessage 0xfff6 0 An item is required for buying this skill."}},
    {0x260B, {"AddMessage 0xfff6 0 Your inventory space is insufficient."}},
    {0x260C, {"AddMessage 0xfff6 0 Your warehouse storage space is insufficient."}},
    {0x261D, {"AddMessage 0xfff6 0 Exceeded item's maximum valid number.(Maximum valid number 2 billion)"}},
    {0x261E, {"AddMessage 0xfff6 0 Please check the number of items.(Maximum valid number 2 billion)"}},
    {0x2640, {"AddMessage 0xfff6 0 Not enough experience points."}},
    {0x264C, {"AddMessage 0xfff6 0 An item is required to start this mission."}},
    {0x2706, {"AddMessage 0xfff6 0 City occupying battle mission can only be received by the brigade leader."}},
    {0x2707, {"AddMessage 0xfff6 0 Already received other city occupying battle mission."}},
    {0x2709, {"AddMessage 0xfff6 0 City occupying battle information error. Please report to the customer center."}},
    {0x270B, {"AddMessage 0xfff6 0 City occupying mission can only be cancelled at corresponding server."}},
    {0x2710, {"AddMessage 0xfff6 0 Not a usable coupon number."}},
    {0x2711, {"AddMessage 0xfff6 0 Previously used coupon number."}},
    {0x2712, {"AddMessage 0xfff6 0 Coupon number with expiration date elapsed."}},
    {0x2783, {"AddMessage 0xfff6 0 Error using the item.", "AddMessage 0xfff6 0 Please make an inquiry to the customer service center."}},
    {0x4017, {"FatalClose Your connection to the server has been lost. The game will now be terminated."}},
};

// The field server's texts by failed request and code.
const std::vector<RequestCase> kFieldRequestCases = {
    {0x3200, 0x2003, {"CreateNameState 3"}},
    {0x3200, 0x242D, {"AddSelectBox 40 Stat type error. Please make an inquiry to the customer center."}},
    {0x3200, kOtherwise, {"AddSelectBox 40 Failed to create the character."}},
    {0x3228, 0x2417, {"AddMessage 0xfff6 0 You cannot raise the corresponding stat any further."}},
    {0x3228, 0x240A, {"AddMessage 0xfff6 0 There are no bonus stats remaining or the stat type is invalid."}},
    {0x3228, kOtherwise, {"AddMessage 0xfff6 0 Bonus stat use error."}},
    {0x323F, 0x3007, {"BuildingAction 2", "AddBox 39 Item shop is not opened."}},
    {0x323F, kOtherwise, {"AddMessage 0xfff6 0 Tolbek related error. Please make an inquiry to the customer service center."}},
    {0x360E, 0x2447, {"AddMessage 0xfff6 0 Cannot move to another nation city."}},
    {0x3C17, 0x2447, {"AddMessage 0xfff6 0 Cannot move to another nation city."}},
    {0x360E, 0x4006, {"AddMessage 0xfff6 0 You can not enter the volatile area."}},
    {0x3C17, 0x4006, {"AddMessage 0xfff6 0 You can not enter the volatile area."}},
    {0x360E, 0x4007, {"AddMessage 0xfff6 0 Your nation currently does not have access to the volatile area."}},
    {0x3C17, 0x4007, {"AddMessage 0xfff6 0 Your nation currently does not have access to the volatile area."}},
    {0x3611, 0x2654, {"DialogBox Error Error treated at warp channel select window"}},
    {0x3616, 0x2458, {"AddMessage 0xfff6 0 You do not have enough SPI to warp there."}},
    {0x3616, kOtherwise, {"AddMessage 0xfff6 0 You cannot warp right now."}},
    {0x3621, 0x261B, {"AddMessage 0xfff6 0 You cannot warp due to an excessive amount of players already on that map."}},
    {0x3908, 0x2603, {"AddMessage 0xfff6 0 Item movement error."}},
    {0x3908, 0x2641, {"AddMessage 0xfff6 0 Your race cannot equip that item."}},
    {0x3908, 0x2642, {"AddMessage 0xfff6 0 Unable to equip item due to insufficient attack part stat."}},
    {0x3908, 0x2643, {"AddMessage 0xfff6 0 Unable to equip item due to insufficient defense part stat."}},
    {0x3908, 0x2644, {"AddMessage 0xfff6 0 Unable to equip item due to insufficient fuel part stat"}},
    {0x3908, 0x2645, {"AddMessage 0xfff6 0 Unable to equip item due to insufficient spirit part stat."}},
    {0x3908, 0x2646, {"AddMessage 0xfff6 0 Unable to equip item due to insufficient shield part stat."}},
    {0x3908, 0x2647, {"AddMessage 0xfff6 0 Unable to equip item due to insufficient agility part stat."}},
    {0x3908, 0x2648, {"AddMessage 0xfff6 0 You cannot equip that item to this type of Gear."}},
    {0x3908, 0x264A, {"AddMessage 0xfff6 0 You cannot equip that item.  Your level is too low."}},
    {0x3908, 0x264B, {"AddMessage 0xfff6 0 You cannot equip that item.  Your level is too high."}},
    {0x3908, 0x400A, {"AddMessage 0xfff6 0 This item can not be equiped while using premium."}},
    {0x3908, 0x400C, {"AddMessage 0xfff6 0 This item is expired. It's being deleted."}},
    {0x3908, kOtherwise, {"AddMessage 0xfff6 0 Cannot equip item."}},
    {0x390D, 0x2485, {"AddMessage 0xfff6 0 Error using the item.", "AddMessage 0xfff6 0 Please make an inquiry to the customer service center."}},
    {0x390D, 0x2605, {"AddMessage 0xfff6 0 This is not a usable item.", "AddMessage 0xfff6 0 Please make an inquiry to the customer service center."}},
    {0x390D, 0x260F, {"AddMessage 0xfff6 0 Stat that is going to be initialized has resulted in an error. ", "AddMessage 0xfff6 0 Please make an inquiry to the customer service center."}},
    {0x390D, 0x2610, {"AddMessage 0xfff6 0 Stat that you want to initialize has already been initialized."}},
    {0x390D, 0x2611, {"AddMessage 0xfff6 0 You are already using repair kit."}},
    {0x390D, 0x2612, {"AddMessage 0xfff6 0 You are already using shield kit."}},
    {0x390D, 0x2613, {"AddMessage 0xfff6 0 You are already using a SP kit."}},
    {0x390D, 0x2614, {"AddMessage 0xfff6 0 You are already using a fuel kit."}},
    {0x390D, 0x2615, {}},
    {0x390D, 0x2616, {}},
    {0x390D, 0x2617, {}},
    {0x390D, 0x2618, {}},
    {0x390D, 0x264A, {"AddMessage 0xfff6 0 Unit's level is lower than the minimum level required for use."}},
    {0x390D, 0x264B, {"AddMessage 0xfff6 0 Unit's level is higher that the maximum level required for use."}},
    {0x390D, 0x2652, {"AddMessage 0xfff6 0 Stat initializations must be performed in town.", "AddMessage 0xfff6 0 Stat initialization failed."}},
    {0x390D, 0x2653, {"AddMessage 0xfff6 0 Please unequip all items before using a stat intialization.", "AddMessage 0xfff6 0 Stat initialization failed."}},
    {0x390D, 0x4015, {"AddMessage 0xfff6 0 This item cannot be used in the private shop."}},
    {0x390D, kOtherwise, {"AddMessage 0xfff6 0 Error related to the energy item used."}},
    {0x390F, 0x2605, {"AddMessage 0xfff6 0 This is not a usable item.", "AddMessage 0xfff6 0 Please make an inquiry to the customer service center."}},
    {0x390F, 0x260D, {"AddMessage 0xfff6 0 The item that you want to use has already being used."}},
    {0x390F, 0x260E, {"AddMessage 0xfff6 0 You currently have a similar item already in use."}},
    {0x390F, 0x264A, {"AddMessage 0xfff6 0 Unit's level is lower than the minimum level required for use."}},
    {0x390F, 0x264B, {"AddMessage 0xfff6 0 Unit's level is higher that the maximum level required for use."}},
    {0x390F, kOtherwise, {"AddMessage 0xfff6 0 Item use related error."}},
    {0x3913, 0x2458, {"AddMessage 0xfff6 0 Enchant/gamble cannot be done due to shortage of SPI."}},
    {0x3913, 0x24A2, {"AddMessage 0xfff6 0 No more Enchant/gamble can be done."}},
    {0x3913, 0x24A4, {"AddMessage 0xfff6 0 Rare option not available for corresponding item."}},
    {0x3913, 0x24A5, {"AddMessage 0xfff6 0 Cannot use Enchant Item Destruction Prevention Card."}},
    {0x3913, 0x2621, {"AddMessage 0xfff6 0 This is an item that cannot be enchanted."}},
    {0x3913, 0x2648, {"AddMessage 0xfff6 0 Enchant/gamble cannot be executed due to Gear type."}},
    {0x3913, kOtherwise, {"AddMessage 0xfff6 0 Enchant/gamble cannot be done."}},
    {0x3920, 0x2608, {"AddMessage 0xfff6 0 Those items cannot be combined."}},
    {0x3920, 0x2458, {"AddMessage 0xfff6 0 You do not have enough SPI to combine those items."}},
    {0x3924, 0x400D, {"AddMessage 0xfff6 0 Resurrection has failed.", "OfferReturnToCity"}},
    {0x3926, 0x2479, {"AddMessage 0xfff6 0 This can only be used by the brigade leader."}},
    {0x3926, 0x247A, {"AddMessage 0xfff6 0 A brigade Card is already in use."}},
    {0x3926, kOtherwise, {"AddMessage 0xfff6 0 Cannot use the Brigade Card."}},
    {0x3928, 0x2425, {"AddMessage 0xfff6 0 NPC server error.", "AddMessage 0xfff6 0 Please use again later."}},
    {0x3928, 0x2428, {"AddMessage 0xfff6 0 Monster Summon Card cannot be used here."}},
    {0x3928, 0x261A, {"AddMessage 0xfff6 0 Monster Summon Card cannot be used here."}},
    {0x3928, 0x2780, {"AddMessage 0xfff6 0 Monster information error.", "AddMessage 0xfff6 0 Please make an inquiry to customer service center."}},
    {0x3928, kOtherwise, {"AddMessage 0xfff6 0 Cannot use Monster Summon Card."}},
    {0x392A, 0x2619, {"AddMessage 0xfff6 0 This item can not be used when in a party."}},
    {0x392A, 0x242B, {"AddMessage 0xfff6 0 That character name is not valid."}},
    {0x392A, 0x2003, {"AddMessage 0xfff6 0 That name already exists."}},
    {0x392A, 0x210D, {"AddMessage 0xfff6 0 Cannot use item.", "AddMessage 0xfff6 0 Please make an inquiry to the customer service center."}},
    {0x392A, kOtherwise, {"AddMessage 0xfff6 0 Cannot use item."}},
    {0x3936, 0x260D, {"AddMessage 0xfff6 0 The item that you want to use has already being used."}},
    {0x3936, 0x260E, {"AddMessage 0xfff6 0 You currently have a similar item already in use."}},
    {0x3B10, 0x2430, {"AddMessage 0xfff6 0 You must wait 3 seconds in between barrel rolls."}},
    {0x3D00, 0x2446, {"AddMessage 0xfff6 0 All members of the formation are not in the same map."}},
    {0x3D00, 0x2464, {"AddMessage 0xfff6 0 This mission requires a formation."}},
    {0x3D00, 0x2642, {"AddMessage 0xfff6 0 Cannot start quest due to lack of attack part stat."}},
    {0x3D00, 0x2643, {"AddMessage 0xfff6 0 Cannot start quest due to lack of defense part stat."}},
    {0x3D00, 0x2644, {"AddMessage 0xfff6 0 Cannot start quest due to lack of fuel part stat."}},
    {0x3D00, 0x2645, {"AddMessage 0xfff6 0 Cannot start quest due to lack of spirit part stat."}},
    {0x3D00, 0x2646, {"AddMessage 0xfff6 0 Cannot start quest due to lack of shield part stat."}},
    {0x3D00, 0x2647, {"AddMessage 0xfff6 0 Cannot start quest due to lack of agility part stat."}},
    {0x3D00, 0x2649, {"AddMessage 0xfff6 0 Cannot start quest as level is unmatched."}},
    {0x3D00, 0x2659, {"AddMessage 0xfff6 0 You do not have enough formation members."}},
    {0x3D00, 0x265A, {"AddMessage 0xfff6 0 The level difference between the highest and lowest level in the formation is more than 10."}},
    {0x3D00, 0x265B, {"AddMessage 0xfff6 0 There is a formation member who isn't eligible for warp."}},
    {0x3D00, 0x270A, {"AddMessage 0xfff6 0 Cannot start when city occupying battle is under progress."}},
    {0x3D00, kOtherwise, {"AddMessage 0xfff6 0 Cannot start the quest."}},
    {0x3D04, 0x246B, {"AddMessage 0xfff6 0 You cannot select a Nation while in a formation."}},
    {0x3D04, 0x2655, {"AddMessage 0xfff6 0 That nation cannot be selected.", "AddMessage 0xfff6 0 This account has been bound to the Kestrima nation."}},
    {0x3D07, 0x270A, {"AddMessage 0xfff6 0 Cannot cancel when city occupying battle is under progress."}},
    {0x3D11, 0x400C, {"AddMessage 0xfff6 0 Cannot warp due to exceeded time."}},
    {0x3D11, kOtherwise, {"AddMessage 0xfff6 0 You cannot warp right now."}},
    {0x3F00, 0x2002, {"AddMessage 0xfff6 0 Cannot find the other unit."}},
    {0x3F00, 0x2007, {"AddMessage 0xfff6 0 You cannot make a request to yourself."}},
    {0x3F00, 0x2446, {"AddMessage 0xfff6 0 All members of the formation are not in the same map."}},
    {0x3F00, 0x2462, {"AddMessage 0xfff6 0 That request cannot be made if you or the other user are not the party leaders."}},
    {0x3F00, 0x2464, {"AddMessage 0xfff6 0 You cannot make the request if you or the other user do not belong to a party."}},
    {0x3F00, 0x2469, {"AddMessage 0xfff6 0 You or the other user is already requesting party battle."}},
    {0x3F00, 0x246A, {"AddMessage 0xfff6 0 You or the other user is already requesting party battle."}},
    {0x3F00, 0x2649, {"AddMessage 0xfff6 0 Cannot begin the formation fight as your levels are not matchable."}},
    {0x3F00, 0x264F, {"AddMessage 0xfff6 0 You cannot make the request if you are too far away from the other user."}},
    {0x3F00, 0x2650, {"AddMessage 0xfff6 0 That is not a valid request."}},
    {0x3F00, kOtherwise, {"AddMessage 0xfff6 0 The formation fight request has failed."}},
    {0x4005, 0x2641, {"AddMessage 0xfff6 0 Unable to buy skill with your current race."}},
    {0x4005, 0x2458, {"AddMessage 0xfff6 0 You do not have enough SPI to purchase the item."}},
    {0x4005, kOtherwise, {"AddMessage 0xfff6 0 You cannot purchase item."}},
    {0x400C, 0x2458, {"AddMessage 0xfff6 0 You do not have enough SPI to repair."}},
    {0x400C, kOtherwise, {"AddMessage 0xfff6 0 You cannot repair."}},
    {0x400E, 0x2458, {"AddMessage 0xfff6 0 Insufficient Tolbeks."}},
    {0x400E, 0x3000, {"AddMessage 0xfff6 0 Paid item purchase error. Please make an inquiry to the customer service center."}},
    {0x400E, 0x3001, {"AddMessage 0xfff6 0 Paid item purchase error. Please make an inquiry to the customer service center."}},
    {0x400E, 0x3002, {"AddMessage 0xfff6 0 Paid item purchase error. Please make an inquiry to the customer service center."}},
    {0x400E, 0xF001, {"AddMessage 0xfff6 0 Membership service card already in use"}},
    {0x400E, 0xF002, {"AddMessage 0xfff6 0 Cannot purchase membership service upgrade card."}},
    {0x400E, 0xF003, {"AddMessage 0xfff6 0 No more membership service care can be purchased."}},
    {0x4010, 0x2434, {"AddMessage 0xfff6 0 This is not the color shop."}},
    {0x4010, 0x2458, {"AddMessage 0xfff6 0 Insufficient SPI for item purchase."}},
    {0x4010, 0x264A, {"AddMessage 0xfff6 0 You cannot buy that due to low level."}},
    {0x4010, 0x264B, {"AddMessage 0xfff6 0 You cannot buy that due to low level."}},
    {0x4010, 0x4100, {"AddMessage 0xfff6 0 Color Item Number error."}},
    {0x4104, 0x2491, {"AddMessage 0xfff6 0 Skill has expired."}},
    {0x4104, 0x4016, {"AddMessage 0xfff6 0 You are in a state where skills cannot be used."}},
    {0x4104, 0x2715, {"AddMessage 0xfff6 0 You cannot use the skill within a mission."}},
    {0x4104, 0x4019, {"AddMessage 0xfff6 0 Not a membership user."}},
    {0x410C, 0x4001, {"AddMessage 0xfff6 0 You are in a state where other people cannot warp."}},
    {0x410C, 0x4004, {"AddMessage 0xfff6 0 You are in a state where other people cannot warp."}},
    {0x410D, 0x4001, {"AddMessage 0xfff6 0 You are in a state where skills cannot be used."}},
    {0x410D, 0x4004, {"AddMessage 0xfff6 0 You are in a state where skills cannot be used."}},
    {0x4200, 0x4101, {"AddMessage 0xfff6 0 Already trading."}},
    {0x4200, 0x4018, {"AddMessage 0xfff6 0 The warehouse of the selected character does not exist"}},
    {0x4200, 0x4019, {"AddMessage 0xfff6 0 Not a membership user."}},
    {0x4204, 0x2458, {"AddMessage 0xfff6 0 You do not have enough SPI to use the warehouse."}},
    {0x4204, 0x245B, {"WarehouseRequestItems", "AddMessage 0xfff6 0 Cannot find the corresponding item."}},
    {0x4204, 0x2623, {"AddMessage 0xfff6 0 Your inventory is full."}},
    {0x4204, 0x4018, {"AddMessage 0xfff6 0 The warehouse of the selected character does not exist"}},
    {0x4204, 0x4020, {"AddMessage 0xfff6 0 If you are not a squadron member or commander, you cannot withdraw from the brigade warehouse."}},
    {0x4204, kOtherwise, {"AddMessage 0xfff6 0 You cannot use the warehouse right now."}},
    {0x4215, 0x4019, {"AddMessage 0xfff6 0 Not a membership user."}},
    {0x4500, 0x4102, {"AddMessage 0xfff6 0 This person is using a shop at the moment."}},
    {0x4500, 0x4015, {"AddMessage 0xfff6 0 This person is using a shop at the moment."}},
    {0x310D, 0x2649, {"AddMessage 0xfff6 0 Cannot start fight as levels are unmatched."}},
    {0x310D, 0x4015, {"AddMessage 0xfff6 0 This person is using a shop at the moment."}},
    {0x310D, 0x261A, {"AddMessage 0xfff6 0 You cannot duel in the City."}},
    {0x310F, 0x4015, {"AddMessage 0xfff6 0 This person is using a shop at the moment."}},
    {0x3C01, 0x4015, {"AddMessage 0xfff6 0 This person is using a shop at the moment."}},
    {0x4B03, 0x2458, {"AddBox 39 You have exceeded the maximum amount of SPI.(2 billion SPI)"}},
    {0x4B03, 0x2607, {"AddMessage 0xfff6 0 Item registration has failed."}},
    {0x4B03, 0x4000, {"AddMessage 0xfff6 0 A Character who has used the selling shop skill cannot be found."}},
    {0x4B03, 0x245B, {}},
    {0x4B05, 0x4000, {"AddMessage 0xfff6 0 A Character who has used the selling shop skill cannot be found."}},
    {0x4B07, 0x4000, {"AddMessage 0xfff6 0 A Character who has used the selling shop skill cannot be found."}},
    {0x4B09, 0x4000, {"AddBox 39 Private shop has been closed."}},
    {0x4B09, 0x4001, {"AddBox 39 Private shop has been closed."}},
    {0x4B29, 0x4000, {"AddBox 39 Private shop has been closed."}},
    {0x4B29, 0x4001, {"AddBox 39 Private shop has been closed."}},
    {0x4B09, 0x4014, {"AddMessage 0xfff6 0 This is not a valid shop.", "CloseBazaar 1"}},
    {0x4B29, 0x4014, {"AddMessage 0xfff6 0 This is not a valid shop.", "CloseBazaar 1"}},
    {0x4B0C, 0x2458, {"AddBox 39 You do not have enough SPI to purchase the item."}},
    {0x4B0C, 0x260B, {"AddBox 39 Your inventory space is insufficient."}},
    {0x4B0C, 0x2622, {"AddMessage 0xfff6 0 Cannot find the corresponding item.", "RefreshVisitedBazaar"}},
    {0x4B0C, 0x4000, {"AddBox 93 Private shop has been closed."}},
    {0x4B0C, 0x4001, {"AddBox 93 Private shop has been closed."}},
    {0x4B0C, 0x2607, {}},
    {0x4B0C, 0x245B, {}},
    {0x4B23, 0x2458, {"AddBox 39 Insufficient SPI for purchase."}},
    {0x4B23, 0x2607, {"AddMessage 0xfff6 0 Item registration has failed."}},
    {0x4B23, 0x4000, {"AddMessage 0xfff6 0 A Character who has used the purchasing shop skill cannot be found."}},
    {0x4B23, 0x2104, {}},
    {0x4B23, 0x245B, {}},
    {0x4B25, 0x4000, {"AddMessage 0xfff6 0 A Character who has used the purchasing shop skill cannot be found."}},
    {0x4B2B, 0x260B, {"AddBox 39 The buyer's inventory is full."}},
    {0x4B2B, 0x2622, {"AddMessage 0xfff6 0 Cannot find the corresponding item.", "RefreshVisitedBazaar"}},
    {0x4B2B, 0x4000, {"AddBox 93 Private shop has been closed."}},
    {0x4B2B, 0x4001, {"AddBox 93 Private shop has been closed."}},
    {0x4B2B, 0x2607, {}},
    {0x4B2B, 0x245B, {}},
    {0x8103, 0x2655, {"AddMessage 0xfff6 0 Whisper mode is not unavailable for users from different nations."}},
    {0x8103, 0x2002, {"AddMessage 0xfff6 0 That user is not currently logged into the game."}},
    {0xC200, 0x2649, {"AddMessage 0xfff6 0 The /ment command is only available for levels 30 and above."}},
};

// Builds the body that both servers' error handlers receive. The defaults describe an error that
// keeps the connection open and has no parameters, so a test spells out only what matters to it.
// Request and code are both uint16_t and sit side by side, so swapping them by mistake still
// compiles.
ErrorMessageBody Error(uint16_t request, uint16_t code, uint32_t close = 0, int32_t p1 = 0, int32_t p2 = 0)
{
    // Zeroes the whole body first, so a field that is not assigned below holds 0 rather than stack
    // garbage when the struct is put into a message.
    ErrorMessageBody error = {};
    error.failedType = request;
    error.errorCode = code;
    // Any test that passes 1 here expects the socket to be closed and a fatal text after the
    // normal error handling. With 0 the handler stops at the text.
    error.closeConnection = close;
    // Its meaning depends on the request. For 0x4104 it comes back in the log as the skill to
    // cancel: 42 gives "CancelSkillByError 42".
    error.param1 = p1;
    // For the warp refusals this carries the map whose quest is looked up, as
    // WarpRefusalsLookUpTheMapsQuest shows.
    error.param2 = p2;
    return error;
}

// The lines that show the player something or react.
std::vector<std::string> Shown(const CFakeHandlerHost& host)
{
    // The calls that count as visible. Undo steps such as InputReady, WaitPhase, ResetAim or
    // LaboratoryReturnItems are left out on purpose, so table rows need not repeat them; the tests
    // that care about those read host.log directly. A new kind of visible call must be added here,
    // or the rows will not notice it.
    static const char* const kPrefixes[] = {"AddMessage", "AddBox", "AddSelectBox", "DialogBox",
                                            "CreateNameState", "BuildingAction", "OfferReturnToCity",
                                            "WarehouseRequestItems", "CloseBazaar", "RefreshVisitedBazaar",
                                            "FatalClose"};
    std::vector<std::string> lines;
    // The log is the outer loop, so the result keeps the order of the calls and not the order of
    // the prefixes. Rows with two lines rely on this.
    for (const std::string& line : host.log)
        for (const char* prefix : kPrefixes)
            if (line.compare(0, std::strlen(prefix), prefix) == 0) {
                // The whole line is kept, arguments included, although only its start was
                // compared.
                lines.push_back(line);
                // One match is enough. Without the break a line would be added twice if one prefix
                // were ever the beginning of another.
                break;
            }
    return lines;
}
}  // namespace

// Calls the code chooser directly, without OnError, so undo steps, administrator lines and the
// request table cannot affect the result.
TEST(FieldErrorTables, EveryCodeRow)
{
    for (const CodeCase& c : kFieldCodeCases) {
        // A new host per row, because the log only grows. Sharing one would make each row see the
        // lines of the rows before it.
        CFakeHandlerHost host;
        // Window 13 is open for every row, not just for the one that needs attention: 0x245A
        // expects WarehouseRequestItems before its text, and it is checked in this state.
        host.openBuildingWindows = {13};
        // The return value 1 means the code was taken, whether or not a text appeared; the silent
        // 0x200A must return it too. The caller relies on this to decide whether to ask the
        // request chooser.
        EXPECT_EQ(Handlers::ShowFieldErrorByCode(host, Error(0x4204, c.code, 0, 5)), 1) << c.code;
        // Without std::hex the code is printed in decimal on failure, so a broken 0x2008 row is
        // reported as 8200.
        EXPECT_EQ(Shown(host), c.expected) << c.code;
    }
    // The opposite case. 0x2623 has a text for request 0x4204, but in the request table, so the
    // code chooser must return 0 and leave the log untouched. If it took the code, the text "Your
    // inventory is full." would never be reached.
    CFakeHandlerHost host;
    EXPECT_EQ(Handlers::ShowFieldErrorByCode(host, Error(0x4204, 0x2623)), 0);
    EXPECT_TRUE(host.log.empty());
}

// Calls the request chooser directly. A row is therefore checked on its own even when its code
// also stands in the code table, as 0x260B does with request 0x4B0C. What happens when both are
// asked in turn is covered by the tests that use DispatchField.
TEST(FieldErrorTables, EveryRequestRow)
{
    for (const RequestCase& c : kFieldRequestCases) {
        CFakeHandlerHost host;
        // The warehouse row 0x4204 with 0x245B expects WarehouseRequestItems and is checked with
        // this window open, the same state as in EveryCodeRow.
        host.openBuildingWindows = {13};
        // Every row gets param1 0 and param2 2. Errors whose text changes with a parameter cannot
        // be a plain row here, which is why 0x4004 for 0x360E and 0x3C17, and 0x2654 for 0x3616,
        // have their own test below.
        Handlers::ShowFieldErrorByRequest(host, Error(c.request, uint16_t(c.code), 0, 0, 2));
        // std::hex stays in force for the rest of the message, so request and code both print in
        // the form used in the table.
        EXPECT_EQ(Shown(host), c.expected) << std::hex << c.request << " " << c.code;
    }
}

// These refusals name the quest that unlocks a map, so the text depends on the map sent with the
// error and on what the host knows about it. Three situations are covered for both families of
// request: a map with a named quest, a map with an entry but no name to show, and a map the host
// does not know.
TEST(FieldErrorTables, WarpRefusalsLookUpTheMapsQuest)
{
    struct Case
    {
        uint16_t request;
        uint16_t code;
        // Sent as param2 and wider than 16 bits, so that a row can set bits above the map number.
        int32_t map;
        std::vector<std::string> expected;
    };
    // The first row sends 0x10000 | 5001, which is 70537, and still expects the quest of map 5001.
    // The lookup must therefore drop the upper bit first; searching for 70537 would find nothing
    // and give the general refusal. For map 5002 the two families differ: 0x4004 answers "Still in
    // preparation." while 0x3616 with 0x2654 stays silent.
    const Case cases[] = {
        {0x360E, 0x4004, 0x10000 | 5001, {"AddMessage 0xfff6 0 Warp cannot be done until Ember Run mission is solved."}},
        {0x3C17, 0x4004, 5002, {"AddMessage 0xfff6 0 Still in preparation."}},
        {0x360E, 0x4004, 7777, {"AddMessage 0xfff6 0 You cannot warp right now."}},   // unknown map: no fatal
        {0x3616, 0x2654, 5001, {"AddMessage 0xfff6 0 Warp cannot be done until Ember Run mission is solved."}},
        {0x3616, 0x2654, 5002, {}},
        {0x3616, 0x2654, 7777, {"AddMessage 0xfff6 0 You cannot warp right now."}},
    };
    for (const Case& c : cases) {
        CFakeHandlerHost host;
        // Only 5001 and 5002 are entered. 7777 must stay absent, since its rows test the failed
        // lookup.
        host.mapQuests[5001] = "Ember Run";
        host.mapQuests[5002] = "";
        Handlers::ShowFieldErrorByRequest(host, Error(c.request, c.code, 0, 0, c.map));
        EXPECT_EQ(Shown(host), c.expected) << c.request << " " << c.map;
        // Checked for each row, not just for the unknown map: a refused warp is an ordinary
        // message and must not end the game, whatever the lookup finds.
        EXPECT_EQ(host.fatalCount, 0);
    }
}

// Covers what the request chooser does besides printing: putting the input state back, leaving out
// boxes that cannot be shown, and turning to the right page. Shown hides most of this, so the
// tests read the host's fields and its raw log.
TEST(FieldErrorTables, StepsBeforeTheRequestTexts)
{
    CFakeHandlerHost create;
    // Starts at 0 so that the 1 expected below can only come from the chooser.
    create.inputReady = 0;
    // With box 40 closed, the same request and code give an AddSelectBox line in
    // kFieldRequestCases. Here the box is open already, so a second one must not be stacked on it,
    // yet the input state must still be restored.
    create.openSelectBoxes = {40};
    Handlers::ShowFieldErrorByRequest(create, Error(0x3200, 0x242D));
    EXPECT_EQ(create.inputReady, 1);
    // An exact comparison is fine for this float, because -4 has an exact binary form and is
    // assigned, not computed.
    EXPECT_EQ(create.waitPhase, -4.0f);
    EXPECT_TRUE(Shown(create).empty()) << "box 40 already open";

    // Without a select screen neither the name state nor the box has a place to appear. Both calls
    // share one host, so the single check at the end covers the two of them.
    CFakeHandlerHost noScreen;
    noScreen.hasSelectScreen = false;
    Handlers::ShowFieldErrorByRequest(noScreen, Error(0x3200, 0x2003));
    Handlers::ShowFieldErrorByRequest(noScreen, Error(0x3200, 0x242D));
    EXPECT_TRUE(Shown(noScreen).empty());

    // For 0x3202 the full log is compared, so InputReady must be the only effect. Unlike 0x3200,
    // this request does not touch the wait phase and has no text for 0x2002.
    CFakeHandlerHost remove;
    remove.inputReady = 0;
    Handlers::ShowFieldErrorByRequest(remove, Error(0x3202, 0x2002));
    EXPECT_EQ(remove.log, (std::vector<std::string>{"InputReady 1"}));

    // The formation page has to come up before the refusal is printed. Shown would drop the page
    // line, so the first entry of the raw log is read instead.
    CFakeHandlerHost formation;
    Handlers::ShowFieldErrorByRequest(formation, Error(0x3F00, 0x2002, 0, 5));
    EXPECT_EQ(formation.log[0], "ShowFormationPage");
}

// Runs the whole field handler and compares the full log, so a missing, extra or moved step fails.
// The undo steps come first, which means the player has control again by the time the text
// appears.
TEST(FieldErrors, OnErrorUndoesInOrderThenShowsTheText)
{
    CFakeHandlerHost host;
    host.record.race = 0x80;   // administrator
    // The open laboratory window is the one whose items go back; its number 11 returns in the
    // expected LaboratoryReturnItems lines.
    host.openBuildingWindows = {11};
    host.inputReady = 0;
    // 0xFE00 is the type of the error message itself, for the field and the IM dispatcher alike.
    // The request that failed, here 0x3920, travels inside the body.
    DispatchField(host, MakeMessage(0xFE00, Error(0x3920, 0x1111)));
    // The item return is expected twice, once among the undo steps and once after the
    // administrator's line. Code 0x1111 has no text for this request, so the line with the
    // symbolic names is the only message, and a code without a name appears as UNKNOWN_ERROR.
    EXPECT_EQ(host.log, (std::vector<std::string>{
                            "InputReady 1", "WaitPhase -4", "LaboratoryReturnItems 11",
                            "AddMessage 0xffb4ff 0 ERR:(T_FC_ITEM_MIX_ITEMS),(UNKNOWN_ERROR)",
                            "LaboratoryReturnItems 11"}));
}

// Three requests with an undo step of their own. In each case the undo must come before the error
// text, and the full log is compared to hold that order.
TEST(FieldErrors, ObjectEventRollingAndSkillUndo)
{
    CFakeHandlerHost host;
    // Needed for the formation lines below: the refused event takes the player out of formation
    // flight, which the cancel message, the state change and the notice each reflect.
    host.formationFlight = true;
    DispatchField(host, MakeMessage(0xFE00, Error(0x360E, 0x2447)));
    EXPECT_EQ(host.craft.effectState, 1000002);
    // The cancel is sent before the local state is left, and the notice about the formation
    // precedes the reason for the refusal. The notice uses 0xffb4ff, the table text 0xfff6.
    EXPECT_EQ(host.log, (std::vector<std::string>{"ClearCraftEffects", "SendFormationCancel", "LeaveFormationFlight",
                                                  "AddMessage 0xffb4ff 0 Out of formation flight.",
                                                  "AddMessage 0xfff6 0 Cannot move to another nation city."}));
    // A refused roll resets the aim first. No other state is expected to change, since the log
    // must hold exactly these two lines.
    CFakeHandlerHost roll;
    DispatchField(roll, MakeMessage(0xFE00, Error(0x3B10, 0x2430)));
    EXPECT_EQ(roll.log, (std::vector<std::string>{"ResetAim",
                                                  "AddMessage 0xfff6 0 You must wait 3 seconds in between barrel rolls."}));
    // The skill to cancel is taken from param1, so 42 must come back unchanged in the log. The
    // text alone would not reveal a wrong skill.
    CFakeHandlerHost skill;
    DispatchField(skill, MakeMessage(0xFE00, Error(0x4104, 0x2491, 0, 42)));
    EXPECT_EQ(skill.log, (std::vector<std::string>{"CancelSkillByError 42", "AddMessage 0xfff6 0 Skill has expired."}));
}

// OnError asks the code chooser first and stops there if it returns 1. The failed request 0x4B0C
// has many texts of its own, but 0x24B0 is answered by code, and exactly one message may appear.
TEST(FieldErrors, CodeTableWinsOverTheRequestTable)
{
    CFakeHandlerHost host;
    DispatchField(host, MakeMessage(0xFE00, Error(0x4B0C, 0x24B0)));
    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"Your fuel is low. Please refill your fuel."}));
}

// The close flag acts in addition to the normal error handling: text first if there is one, then
// the socket is closed and the fatal text set. The four hosts cover a player, an administrator, a
// code that is fatal by itself, and that same code without the flag.
TEST(FieldErrors, CloseFlagEndsTheGame)
{
    CFakeHandlerHost player;
    // 0x200A is taken silently by the code table. That return value also keeps the fallback of
    // request 0x3228, "Bonus stat use error.", from being printed.
    DispatchField(player, MakeMessage(0xFE00, Error(0x3228, 0x200A, 1)));
    EXPECT_TRUE(player.Messages().empty()) << "bad network: no text";
    EXPECT_TRUE(player.Logged("CloseFieldSocket"));
    EXPECT_EQ(player.fatalText, "Your connection to the server has been lost. The game will now be terminated.");

    CFakeHandlerHost admin;
    // A second race bit that marks an administrator; other tests use 0x80. Either bit alone must
    // be enough.
    admin.record.race = 0x100;
    // Neither the request nor the code is known, so the administrator's line falls back to a
    // placeholder for both names and no table adds a text.
    DispatchField(admin, MakeMessage(0xFE00, Error(0x9999, 0x2B2B, 1)));
    EXPECT_EQ(admin.Messages(), (std::vector<std::string>{"ERR:(NO SUCH MESSAGE TYPE),(UNKNOWN_ERROR)"}));
    // Administrators get different wording that ends with the code in lower-case hex and a
    // trailing blank. The comparison is exact, so the blank counts.
    EXPECT_EQ(admin.fatalText,
              "Connection to the server has been lost. The game will be terminated. Terminated at [0x2b2b] ");

    CFakeHandlerHost twice;
    // 0x2412 already calls FatalClose from the code table, and the close flag calls it again, so
    // the count is 2.
    DispatchField(twice, MakeMessage(0xFE00, Error(0x3204, 0x2412, 1)));
    EXPECT_EQ(twice.fatalCount, 2);
    EXPECT_EQ(twice.LogStartingWith("FatalClose"),
              (std::vector<std::string>{"FatalClose Abnormal approach route. Exiting client.",
                                        "FatalClose Your connection to the server has been lost. The game will now be terminated."}));
    // The later call replaces the earlier text, so what remains is the lost connection and not the
    // abnormal route.
    EXPECT_EQ(twice.fatalText, "Your connection to the server has been lost. The game will now be terminated.");

    // Without the flag the code's own fatal text survives and the socket is not closed. Closing
    // the socket belongs to the flag, not to the code.
    CFakeHandlerHost notLogged;
    DispatchField(notLogged, MakeMessage(0xFE00, Error(0x3204, 0x2412)));
    EXPECT_EQ(notLogged.fatalText, "Abnormal approach route. Exiting client.");
    EXPECT_FALSE(notLogged.Logged("CloseFieldSocket"));
}

// The handler must check the length before it reads any field. A complete body with these values
// would print a text and end the game, so an empty log shows that the message was dropped before
// even the undo steps.
TEST(FieldErrors, ShortBodyIsIgnored)
{
    CFakeHandlerHost host;
    const ErrorMessageBody error = Error(0x3228, 0x2417, 1);
    // Uses the form of MakeMessage that takes a pointer and a size, in order to send a body one
    // byte short. This is the largest size that must still be rejected.
    DispatchField(host, MakeMessage(0xFE00, &error, sizeof error - 1));
    EXPECT_TRUE(host.log.empty());
}

// Covers both IM choosers in one table. Unlike kFieldCodeCases, the code rows need a request,
// because some codes read differently by request: 0x2477 is about creating a brigade for 0x8200
// and about formation flight for 0x8300, and 0x2904 names the friends list or the reject list.
TEST(ImErrorTables, EveryRow)
{
    struct Case
    {
        uint16_t request;
        uint16_t code;
        const char* text;   // null: no text
        // True if the code chooser must take the error, even without a text. The row 0x8103 with
        // 0x2002 is silent but taken, while 0x8130 with 0x1111 is silent because neither chooser
        // has anything for it.
        bool byCode;
    };
    const Case cases[] = {
        {0x8114, 0x2002, "That user is not currently logged into the game.", true},
        {0x811B, 0x2002, "That user is not currently logged into the game.", true},
        {0x8103, 0x2002, nullptr, true},
        {0x8300, 0x2465, "Cannot invite others.", true},
        {0x8200, 0x2470, "Not enough formation members to create a brigade.", true},
        {0x8200, 0x2471, "A brigade of the same name already exists.", true},
        {0x8206, 0x2472, "You have already joined the brigade.", true},
        {0x820C, 0x2473, "You do not have the authority to perform that action.", true},
        {0x820E, 0x2474, "You did not join the brigade.", true},
        {0x8206, 0x2475, "Brigade of belonging is not unanimous.", true},
        {0x820C, 0x2476, "Member does not exist in brigade.", true},
        {0x8200, 0x2477, "Cannot create brigade as formation has not been created.", true},
        {0x8300, 0x2477, "Not in a formation flight state.", true},
        {0x8204, 0x2478, "Corresponding brigade does not exist.", true},
        {0x8103, 0x2804, "This user currently has whispers disabled.", true},
        {0x8114, 0x2900, "That character name is invalid.", true},
        {0x8114, 0x2901, "You have been registered to the reject list.", true},
        {0x8114, 0x2902, "Already registered to the list.", true},
        {0x8114, 0x2903, "You have reached the maximum number of users that can be registered to the list.", true},
        {0x8116, 0x2904, "That name does not exixt in your friends list.", true},
        {0x811D, 0x2904, "That name does not exist in your reject list.", true},
        {0x8130, 0x2649, "Trade chat is available only if you are over level 20.", false},
        {0x8130, 0x4005, "You cannot use trade chat prior to selecting a nation.", false},
        {0x8200, 0x247B, "Brigade name is invalid.", false},
        {0x8200, 0x2649, "Creating a brigade is available only if you are over level 20.", false},
        {0x8200, 0x4005, "You cannot create a brigade prior to choosing a nation.", false},
        {0x8200, 0x1111, "You could not make brigade.", false},
        {0x8114, 0x4005, "You cannot add an undecided user to your Friends list.", false},
        {0x8114, 0x2655, "You cannot add a member of the opposing nation to your Friends list.", false},
        {0x8130, 0x1111, nullptr, false},
    };
    for (const Case& c : cases) {
        CFakeHandlerHost host;
        // For rows that belong to the request table this call must return 0 and print nothing.
        // Anything it did print would show up as an extra line in the log comparison below.
        EXPECT_EQ(Handlers::ShowImErrorByCode(host, Error(c.request, c.code)), c.byCode ? 1 : 0) << c.code;
        // Follows the order of the handler: the request chooser is asked only if the code chooser
        // declined.
        if (!c.byCode) {
            // This chooser returns 0 even when it has shown a text, as for 0x8200 with 0x1111, so
            // its result cannot be used to tell whether the player saw something.
            EXPECT_EQ(Handlers::ShowImErrorByRequest(host, Error(c.request, c.code)), 0);
        }
        // The null test has to come first, since building a std::string from a null pointer is
        // undefined. Only the chosen branch is evaluated. The IM texts all share one colour, so
        // the prefix is added here and not repeated in the rows.
        const std::vector<std::string> expected =
            c.text ? std::vector<std::string>{"AddMessage 0xfff6 0 " + std::string(c.text)} : std::vector<std::string>{};
        // The raw log is compared, not Shown, so the choosers may have no side effect besides the
        // message.
        EXPECT_EQ(host.log, expected) << std::hex << c.request << " " << c.code;
    }
}

// Runs the whole IM handler: the administrator's line, the text by code or request, then the
// close.
TEST(ImErrors, OnImErrorAdminLineFirstAndCloseTexts)
{
    CFakeHandlerHost admin;
    admin.record.race = 0x80;
    DispatchIm(admin, MakeMessage(0xFE00, Error(0x8200, 0x2471)));
    // The symbolic names come before the player's text, and the player's text is still shown to an
    // administrator.
    EXPECT_EQ(admin.Messages(), (std::vector<std::string>{"ERR:(T_IC_GUILD_CREATE),(ERR_PROTOCOL_GUILD_NAME_ALREADY_EXISTS)",
                                                          "A brigade of the same name already exists."}));
    // The code chooser returns 1 for this pair without a text, which keeps the request chooser
    // from being asked.
    CFakeHandlerHost player;
    DispatchIm(player, MakeMessage(0xFE00, Error(0x8103, 0x2002)));
    EXPECT_TRUE(player.log.empty()) << "a whisper to nobody prints nothing and does not fall through";

    // The IM connection closes its own socket but ends the game with the same text as the field
    // server. 0x3333 has no text here, so only the close itself is of interest.
    CFakeHandlerHost closing;
    DispatchIm(closing, MakeMessage(0xFE00, Error(0x8130, 0x3333, 1)));
    EXPECT_TRUE(closing.Logged("CloseImSocket"));
    EXPECT_EQ(closing.fatalText, "Your connection to the server has been lost. The game will now be terminated.");
    CFakeHandlerHost adminClosing;
    adminClosing.record.race = 0x100;
    DispatchIm(adminClosing, MakeMessage(0xFE00, Error(0x8130, 0x3333, 1)));
    // Close to the field server's administrator text but not equal: "closed. Game" in place of
    // "lost. The game", and a suffix naming the IM case. The two strings must not be merged into
    // one.
    EXPECT_EQ(adminClosing.fatalText,
              "Connection to the server has been closed. Game will be terminated. Terminated at [0x3333] case T_ERROR:(IM) ");
}
