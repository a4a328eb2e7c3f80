// The field server's error texts as data: by error code, then by the failed request's
// type and the code. Texts are printed in the chat (colour 0xFFF6, line kind 0) unless a
// row names a box or another colour.
#include "handlers/ErrorTables.h"

namespace
{
// Serves as the second line (text2) of seven rows: 0x2487 and 0x2783 in the code table, and rows
// of the failed requests 0x390D, 0x390F and 0x392A. Rewording it changes all seven at once. Some
// rows spell out a similar sentence of their own, for example request 0x3928 with code 0x2780, and
// those do not follow a change made here. It is constexpr so that the tables that copy the pointer
// can still be built from constants alone, with no start-up code.
constexpr const char* kInquiry = "Please make an inquiry to the customer service center.";

// One row per code, for codes whose text is the same whatever request failed: each row leaves
// onlyFor at {0, 0} and otherText null. The initialisers are positional, so a field added to or
// moved within ErrorCodeRow means changing each row here, and the other server's tables share the
// type. A null text is deliberate: 0x200A is known but silent, while 0x246B has only its reaction.
// Of these rows only 0x2488 takes a number, so parameter 1 equal to 10 gives "Trade in 10 piece
// unit.", and only 0x2493 has a colour other than 0xFFF6.
const ErrorCodeRow kCodeRows[] = {
    {0x2008, "This is not a valid shop.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x200A, nullptr, nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2412, "Abnormal approach route. Exiting client.", nullptr, 0xFFF6, kErrorFatalText, kErrorPlain, {0, 0}, nullptr},
    {0x2459, "Invalid item combination.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x245A, "Cannot find the corresponding item.", nullptr, 0xFFF6, kErrorWarehouseRefresh, kErrorPlain, {0, 0}, nullptr},
    {0x2465, "Cannot invite others.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2468, "Your formation's size has reached its limit.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x246B, nullptr, nullptr, 0xFFF6, kErrorReturnToCity, kErrorPlain, {0, 0}, nullptr},
    {0x2480, "You are too far away to trade.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2481, "Already trading.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2487, "This is not a usable item.", kInquiry, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2488, "Trade in %d piece unit.", nullptr, 0xFFF6, kErrorTextOnly, kErrorParam1, {0, 0}, nullptr},
    {0x2493, "Insufficient skill points.", nullptr, 0xC8C8C8, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x24B0, "Your fuel is low. Please refill your fuel.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x24B1, "The distance is too far away.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x24B2, "That player is already in battle.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x24B3, "You are too far away to request a battle.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x24B4, "You cannot begin a 1:1 fight if your level difference is greater than 10.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x24B5, "Not in a battle.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2600, "Not in a state to use the corresponding item.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2601, "You already have this item.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2602, "You already have this skill.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2607, "That item cannot be moved.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2609, "Item cannot be equipped as loadage has already been exceeded.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x260A, "An item is required for buying this skill.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x260B, "Your inventory space is insufficient.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x260C, "Your warehouse storage space is insufficient.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x261D, "Exceeded item's maximum valid number.(Maximum valid number 2 billion)", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x261E, "Please check the number of items.(Maximum valid number 2 billion)", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2640, "Not enough experience points.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x264C, "An item is required to start this mission.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2706, "City occupying battle mission can only be received by the brigade leader.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2707, "Already received other city occupying battle mission.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2709, "City occupying battle information error. Please report to the customer center.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x270B, "City occupying mission can only be cancelled at corresponding server.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2710, "Not a usable coupon number.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2711, "Previously used coupon number.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2712, "Coupon number with expiration date elapsed.", nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x2783, "Error using the item.", kInquiry, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr},
    {0x4017, "Your connection to the server has been lost. The game will now be terminated.", nullptr, 0xFFF6, kErrorFatalText, kErrorPlain, {0, 0}, nullptr},
};

// Chat line; chat line with a second line; box; row with a reaction.
#define L(request, code, text) {request, code, text, nullptr, kSinkLine, kErrorTextOnly, kErrorPlain}
// The second string becomes text2, a line of its own after the first, so neither string needs a
// line break. Request 0x390D with code 0x2652, for example, gives "Stat initializations must be
// performed in town." and then "Stat initialization failed." The format is fixed to kErrorPlain,
// so neither string may hold a placeholder such as %d. A row that needs one is written out in
// full, as the barrel roll and the nation choice are.
#define L2(request, code, text, text2) {request, code, text, text2, kSinkLine, kErrorTextOnly, kErrorPlain}
// The box kind comes before the text in the arguments, but the row stores it after both texts, so
// the macro reorders them. The kind is kept in an int8_t where -1 is already taken by kSinkLine,
// which leaves 0 to 127 for boxes; a larger constant is a narrowing error inside the braces and
// does not compile. The reaction is fixed to kErrorTextOnly, so a box that also needs a reaction
// is written as a full row, as for request 0x323F with code 0x3007, which uses box 39 together
// with kErrorCloseBuilding.
#define B(request, code, box, text) {request, code, text, nullptr, box, kErrorTextOnly, kErrorPlain}
// The text may be null when the reaction supplies the wording or does all the work: request 0x360E
// with code 0x4004 passes nullptr because kErrorWarpQuest takes its text from the map's required
// quest. When a text is given, the reaction also decides whether it comes before or after the
// action: kErrorCloseBazaar prints first and then closes the shop, while kErrorWarehouseRefresh
// asks for the items first and then prints. The sink stays kSinkLine, so a reaction that needs a
// box kind has to be written as a full row.
#define X(request, code, text, reaction) {request, code, text, nullptr, kSinkLine, reaction, kErrorPlain}
// A row that matches and prints nothing, which is not the same as having no row. Request 0x390D
// ends with a kAnyCode row, so without its NONE rows the codes 0x2615 to 0x2618 would fall through
// to "Error related to the energy item used." The private shop requests that use NONE have no
// kAnyCode row; there it records that the code is expected and has no text of its own.
#define NONE(request, code) {request, code, nullptr, nullptr, kSinkLine, kErrorTextOnly, kErrorPlain}

// Keyed by request and code together, because one code means different things to different
// requests: 0x2458 is a lack of SPI for the shop warp 0x3616 but "Insufficient Tolbeks." for
// 0x400E. Within a request the kAnyCode row must stay last, since it covers the codes not listed
// before it; a row added below it would be shadowed. For 0x3616, code 0x2654 reaches its quest
// reaction, while an unlisted 0x2002 ends at "You cannot warp right now." Requests without a
// kAnyCode row, such as 0x3920, have no text here for other codes. The rows are not sorted by
// request (0x310D follows 0x4500), so a binary search would miss some.
const ErrorRequestRow kRequestRows[] = {
    // Character creation (the server wait ends first).
    X(0x3200, 0x2003, nullptr, kErrorCreateNameTaken),
    {0x3200, 0x242D, "Stat type error. Please make an inquiry to the customer center.", nullptr, 40, kErrorCreateStatBox, kErrorPlain},
    {0x3200, kAnyCode, "Failed to create the character.", nullptr, 40, kErrorSelectBox, kErrorPlain},
    // Bonus stats.
    L(0x3228, 0x2417, "You cannot raise the corresponding stat any further."),
    L(0x3228, 0x240A, "There are no bonus stats remaining or the stat type is invalid."),
    L(0x3228, kAnyCode, "Bonus stat use error."),
    // Cash amount.
    {0x323F, 0x3007, "Item shop is not opened.", nullptr, 39, kErrorCloseBuilding, kErrorPlain},
    L(0x323F, kAnyCode, "Tolbek related error. Please make an inquiry to the customer service center."),
    // Object events (warp objects), alone and in formation.
    X(0x360E, 0x4004, nullptr, kErrorWarpQuest),
    L(0x360E, 0x2447, "Cannot move to another nation city."),
    L(0x360E, 0x4006, "You can not enter the volatile area."),
    L(0x360E, 0x4007, "Your nation currently does not have access to the volatile area."),
    X(0x3C17, 0x4004, nullptr, kErrorWarpQuest),
    L(0x3C17, 0x2447, "Cannot move to another nation city."),
    L(0x3C17, 0x4006, "You can not enter the volatile area."),
    L(0x3C17, 0x4007, "Your nation currently does not have access to the volatile area."),
    // Channel choice.
    {0x3611, 0x2654, "Error treated at warp channel select window", "Error", kSinkLine, kErrorDialogBox, kErrorPlain},
    // Shop warp.
    L(0x3616, 0x2458, "You do not have enough SPI to warp there."),
    X(0x3616, 0x2654, nullptr, kErrorShopWarpQuest),
    L(0x3616, kAnyCode, "You cannot warp right now."),
    // Called warp.
    L(0x3621, 0x261B, "You cannot warp due to an excessive amount of players already on that map."),
    // Equipping.
    L(0x3908, 0x2603, "Item movement error."),
    L(0x3908, 0x2641, "Your race cannot equip that item."),
    L(0x3908, 0x2642, "Unable to equip item due to insufficient attack part stat."),
    L(0x3908, 0x2643, "Unable to equip item due to insufficient defense part stat."),
    L(0x3908, 0x2644, "Unable to equip item due to insufficient fuel part stat"),
    L(0x3908, 0x2645, "Unable to equip item due to insufficient spirit part stat."),
    L(0x3908, 0x2646, "Unable to equip item due to insufficient shield part stat."),
    L(0x3908, 0x2647, "Unable to equip item due to insufficient agility part stat."),
    L(0x3908, 0x2648, "You cannot equip that item to this type of Gear."),
    L(0x3908, 0x264A, "You cannot equip that item.  Your level is too low."),
    L(0x3908, 0x264B, "You cannot equip that item.  Your level is too high."),
    L(0x3908, 0x400A, "This item can not be equiped while using premium."),
    L(0x3908, 0x400C, "This item is expired. It's being deleted."),
    L(0x3908, kAnyCode, "Cannot equip item."),
    // Energy items.
    L2(0x390D, 0x2485, "Error using the item.", kInquiry),
    L2(0x390D, 0x2605, "This is not a usable item.", kInquiry),
    L2(0x390D, 0x260F, "Stat that is going to be initialized has resulted in an error. ", kInquiry),
    L(0x390D, 0x2610, "Stat that you want to initialize has already been initialized."),
    L(0x390D, 0x2611, "You are already using repair kit."),
    L(0x390D, 0x2612, "You are already using shield kit."),
    L(0x390D, 0x2613, "You are already using a SP kit."),
    L(0x390D, 0x2614, "You are already using a fuel kit."),
    NONE(0x390D, 0x2615),
    NONE(0x390D, 0x2616),
    NONE(0x390D, 0x2617),
    NONE(0x390D, 0x2618),
    L(0x390D, 0x264A, "Unit's level is lower than the minimum level required for use."),
    L(0x390D, 0x264B, "Unit's level is higher that the maximum level required for use."),
    L2(0x390D, 0x2652, "Stat initializations must be performed in town.", "Stat initialization failed."),
    L2(0x390D, 0x2653, "Please unequip all items before using a stat intialization.", "Stat initialization failed."),
    L(0x390D, 0x4015, "This item cannot be used in the private shop."),
    L(0x390D, kAnyCode, "Error related to the energy item used."),
    // Item use.
    L2(0x390F, 0x2605, "This is not a usable item.", kInquiry),
    L(0x390F, 0x260D, "The item that you want to use has already being used."),
    L(0x390F, 0x260E, "You currently have a similar item already in use."),
    L(0x390F, 0x264A, "Unit's level is lower than the minimum level required for use."),
    L(0x390F, 0x264B, "Unit's level is higher that the maximum level required for use."),
    L(0x390F, kAnyCode, "Item use related error."),
    // Enchanting.
    L(0x3913, 0x2458, "Enchant/gamble cannot be done due to shortage of SPI."),
    L(0x3913, 0x24A2, "No more Enchant/gamble can be done."),
    L(0x3913, 0x24A4, "Rare option not available for corresponding item."),
    L(0x3913, 0x24A5, "Cannot use Enchant Item Destruction Prevention Card."),
    L(0x3913, 0x2621, "This is an item that cannot be enchanted."),
    L(0x3913, 0x2648, "Enchant/gamble cannot be executed due to Gear type."),
    L(0x3913, kAnyCode, "Enchant/gamble cannot be done."),
    // Mixing (the laboratory returns its items first).
    L(0x3920, 0x2608, "Those items cannot be combined."),
    L(0x3920, 0x2458, "You do not have enough SPI to combine those items."),
    // Resurrection card.
    X(0x3924, 0x400D, "Resurrection has failed.", kErrorReturnToCity),
    // Brigade card.
    L(0x3926, 0x2479, "This can only be used by the brigade leader."),
    L(0x3926, 0x247A, "A brigade Card is already in use."),
    L(0x3926, kAnyCode, "Cannot use the Brigade Card."),
    // Monster summon card.
    L2(0x3928, 0x2425, "NPC server error.", "Please use again later."),
    L(0x3928, 0x2428, "Monster Summon Card cannot be used here."),
    L(0x3928, 0x261A, "Monster Summon Card cannot be used here."),
    L2(0x3928, 0x2780, "Monster information error.", "Please make an inquiry to customer service center."),
    L(0x3928, kAnyCode, "Cannot use Monster Summon Card."),
    // Name change card.
    L(0x392A, 0x2619, "This item can not be used when in a party."),
    L(0x392A, 0x242B, "That character name is not valid."),
    L(0x392A, 0x2003, "That name already exists."),
    L2(0x392A, 0x210D, "Cannot use item.", kInquiry),
    L(0x392A, kAnyCode, "Cannot use item."),
    // Skill support item.
    L(0x3936, 0x260D, "The item that you want to use has already being used."),
    L(0x3936, 0x260E, "You currently have a similar item already in use."),
    // Barrel roll.
    {0x3B10, 0x2430, "You must wait %d seconds in between barrel rolls.", nullptr, kSinkLine, kErrorTextOnly, kErrorThree},
    // Quest start.
    L(0x3D00, 0x2446, "All members of the formation are not in the same map."),
    L(0x3D00, 0x2464, "This mission requires a formation."),
    L(0x3D00, 0x2642, "Cannot start quest due to lack of attack part stat."),
    L(0x3D00, 0x2643, "Cannot start quest due to lack of defense part stat."),
    L(0x3D00, 0x2644, "Cannot start quest due to lack of fuel part stat."),
    L(0x3D00, 0x2645, "Cannot start quest due to lack of spirit part stat."),
    L(0x3D00, 0x2646, "Cannot start quest due to lack of shield part stat."),
    L(0x3D00, 0x2647, "Cannot start quest due to lack of agility part stat."),
    L(0x3D00, 0x2649, "Cannot start quest as level is unmatched."),
    L(0x3D00, 0x2659, "You do not have enough formation members."),
    L(0x3D00, 0x265A, "The level difference between the highest and lowest level in the formation is more than 10."),
    L(0x3D00, 0x265B, "There is a formation member who isn't eligible for warp."),
    L(0x3D00, 0x270A, "Cannot start when city occupying battle is under progress."),
    L(0x3D00, kAnyCode, "Cannot start the quest."),
    // Quest success (the nation choice).
    L(0x3D04, 0x246B, "You cannot select a Nation while in a formation."),
    {0x3D04, 0x2655, "That nation cannot be selected.", "This account has been bound to the %s nation.", kSinkLine, kErrorNationName, kErrorPlain},
    // Quest discard.
    L(0x3D07, 0x270A, "Cannot cancel when city occupying battle is under progress."),
    // Formation warp of a quest.
    L(0x3D11, 0x400C, "Cannot warp due to exceeded time."),
    L(0x3D11, kAnyCode, "You cannot warp right now."),
    // Requests (formation fights); a refused formation request shows the page again first.
    L(0x3F00, 0x2002, "Cannot find the other unit."),
    L(0x3F00, 0x2007, "You cannot make a request to yourself."),
    L(0x3F00, 0x2446, "All members of the formation are not in the same map."),
    L(0x3F00, 0x2462, "That request cannot be made if you or the other user are not the party leaders."),
    L(0x3F00, 0x2464, "You cannot make the request if you or the other user do not belong to a party."),
    L(0x3F00, 0x2469, "You or the other user is already requesting party battle."),
    L(0x3F00, 0x246A, "You or the other user is already requesting party battle."),
    L(0x3F00, 0x2649, "Cannot begin the formation fight as your levels are not matchable."),
    L(0x3F00, 0x264F, "You cannot make the request if you are too far away from the other user."),
    L(0x3F00, 0x2650, "That is not a valid request."),
    L(0x3F00, kAnyCode, "The formation fight request has failed."),
    // Shop.
    L(0x4005, 0x2641, "Unable to buy skill with your current race."),
    L(0x4005, 0x2458, "You do not have enough SPI to purchase the item."),
    L(0x4005, kAnyCode, "You cannot purchase item."),
    L(0x400C, 0x2458, "You do not have enough SPI to repair."),
    L(0x400C, kAnyCode, "You cannot repair."),
    L(0x400E, 0x2458, "Insufficient Tolbeks."),
    L(0x400E, 0x3000, "Paid item purchase error. Please make an inquiry to the customer service center."),
    L(0x400E, 0x3001, "Paid item purchase error. Please make an inquiry to the customer service center."),
    L(0x400E, 0x3002, "Paid item purchase error. Please make an inquiry to the customer service center."),
    L(0x400E, 0xF001, "Membership service card already in use"),
    L(0x400E, 0xF002, "Cannot purchase membership service upgrade card."),
    L(0x400E, 0xF003, "No more membership service care can be purchased."),
    L(0x4010, 0x2434, "This is not the color shop."),
    L(0x4010, 0x2458, "Insufficient SPI for item purchase."),
    L(0x4010, 0x264A, "You cannot buy that due to low level."),
    L(0x4010, 0x264B, "You cannot buy that due to low level."),
    L(0x4010, 0x4100, "Color Item Number error."),
    // Skills.
    L(0x4104, 0x2491, "Skill has expired."),
    L(0x4104, 0x4016, "You are in a state where skills cannot be used."),
    L(0x4104, 0x2715, "You cannot use the skill within a mission."),
    L(0x4104, 0x4019, "Not a membership user."),
    L(0x410C, 0x4001, "You are in a state where other people cannot warp."),
    L(0x410C, 0x4004, "You are in a state where other people cannot warp."),
    L(0x410D, 0x4001, "You are in a state where skills cannot be used."),
    L(0x410D, 0x4004, "You are in a state where skills cannot be used."),
    // Warehouse.
    L(0x4200, 0x4101, "Already trading."),
    L(0x4200, 0x4018, "The warehouse of the selected character does not exist"),
    L(0x4200, 0x4019, "Not a membership user."),
    L(0x4204, 0x2458, "You do not have enough SPI to use the warehouse."),
    X(0x4204, 0x245B, "Cannot find the corresponding item.", kErrorWarehouseRefresh),
    L(0x4204, 0x2623, "Your inventory is full."),
    L(0x4204, 0x4018, "The warehouse of the selected character does not exist"),
    L(0x4204, 0x4020, "If you are not a squadron member or commander, you cannot withdraw from the brigade warehouse."),
    L(0x4204, kAnyCode, "You cannot use the warehouse right now."),
    L(0x4215, 0x4019, "Not a membership user."),
    // Trade, duels, formation invitations.
    L(0x4500, 0x4102, "This person is using a shop at the moment."),
    L(0x4500, 0x4015, "This person is using a shop at the moment."),
    L(0x310D, 0x2649, "Cannot start fight as levels are unmatched."),
    L(0x310D, 0x4015, "This person is using a shop at the moment."),
    L(0x310D, 0x261A, "You cannot duel in the City."),
    L(0x310F, 0x4015, "This person is using a shop at the moment."),
    L(0x3C01, 0x4015, "This person is using a shop at the moment."),
    // Private shops.
    B(0x4B03, 0x2458, 39, "You have exceeded the maximum amount of SPI.(2 billion SPI)"),
    L(0x4B03, 0x2607, "Item registration has failed."),
    L(0x4B03, 0x4000, "A Character who has used the selling shop skill cannot be found."),
    NONE(0x4B03, 0x245B),
    L(0x4B05, 0x4000, "A Character who has used the selling shop skill cannot be found."),
    L(0x4B07, 0x4000, "A Character who has used the selling shop skill cannot be found."),
    B(0x4B09, 0x4000, 39, "Private shop has been closed."),
    B(0x4B09, 0x4001, 39, "Private shop has been closed."),
    X(0x4B09, 0x4014, "This is not a valid shop.", kErrorCloseBazaar),
    B(0x4B29, 0x4000, 39, "Private shop has been closed."),
    B(0x4B29, 0x4001, 39, "Private shop has been closed."),
    X(0x4B29, 0x4014, "This is not a valid shop.", kErrorCloseBazaar),
    B(0x4B0C, 0x2458, 39, "You do not have enough SPI to purchase the item."),
    B(0x4B0C, 0x260B, 39, "Your inventory space is insufficient."),
    X(0x4B0C, 0x2622, "Cannot find the corresponding item.", kErrorRefreshBazaar),
    B(0x4B0C, 0x4000, 93, "Private shop has been closed."),
    B(0x4B0C, 0x4001, 93, "Private shop has been closed."),
    NONE(0x4B0C, 0x2607),
    NONE(0x4B0C, 0x245B),
    B(0x4B23, 0x2458, 39, "Insufficient SPI for purchase."),
    L(0x4B23, 0x2607, "Item registration has failed."),
    L(0x4B23, 0x4000, "A Character who has used the purchasing shop skill cannot be found."),
    NONE(0x4B23, 0x2104),
    NONE(0x4B23, 0x245B),
    L(0x4B25, 0x4000, "A Character who has used the purchasing shop skill cannot be found."),
    B(0x4B2B, 0x260B, 39, "The buyer's inventory is full."),
    X(0x4B2B, 0x2622, "Cannot find the corresponding item.", kErrorRefreshBazaar),
    B(0x4B2B, 0x4000, 93, "Private shop has been closed."),
    B(0x4B2B, 0x4001, 93, "Private shop has been closed."),
    NONE(0x4B2B, 0x2607),
    NONE(0x4B2B, 0x245B),
    // Whispers relayed through the field server, and the /ment command.
    L(0x8103, 0x2655, "Whisper mode is not unavailable for users from different nations."),
    L(0x8103, 0x2002, "That user is not currently logged into the game."),
    L(0xC200, 0x2649, "The /ment command is only available for levels 30 and above."),
};

#undef L
#undef L2
#undef B
#undef X
#undef NONE
}  // namespace

// The count is worked out from the array's own size at compile time, so adding or removing a row
// needs no other edit. This works only where the array itself is visible: on the returned pointer
// the same division would give a meaningless number, which is why the count is handed out along
// with it. With rows of 48 bytes, for instance, a table of three would give 144 / 48 = 3. The
// count is written without a check, so the caller must pass a valid address even if it only wants
// the rows.
const ErrorCodeRow* FieldErrorCodeRows(size_t* count)
{
    *count = sizeof kCodeRows / sizeof kCodeRows[0];
    // The table has internal linkage, so this pointer is the way to it from outside. It points to
    // constant static storage: it stays valid for the whole run, the caller must not free it, and
    // repeated calls give the same address. The rows are made only of constants and string
    // literals, so they are already filled in if another file's static initialiser asks for them.
    return kCodeRows;
}

// Works like FieldErrorCodeRows and has the same need for a non-null count, but the rows are of
// another type. The compiler therefore rejects a mix-up of the two row pointers, but not of the
// two counts, which are both plain size_t. Keep each count with the pointer from the same call, or
// a loop may run past the end of the shorter table.
const ErrorRequestRow* FieldErrorRequestRows(size_t* count)
{
    *count = sizeof kRequestRows / sizeof kRequestRows[0];
    // Rows must be tried from the first one onward, stopping at the first whose request matches
    // and whose code is equal or kAnyCode. For request 0x4005 with code 0x2458, that passes the
    // 0x2641 row and stops at "You do not have enough SPI to purchase the item." Going backwards
    // would meet the kAnyCode row first and give the vaguer "You cannot purchase item." Text
    // pointers in a row can be null, as in the NONE rows, so they need a check before printing.
    return kRequestRows;
}
