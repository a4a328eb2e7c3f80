// The dispatch tables compared entry by entry with the listing of every handled type:
// the field link's types by handler family (with the ignored, empty and body-less ones)
// and the IM link's table, in the listing's order.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "handlers/DispatchTables.h"

namespace
{
// One expected row: a message type and the name of the handler it has to reach. The field and IM
// tests walk arrays of these and ask the real lookup for each type, so a new, moved or renamed
// message needs the same change here as in the dispatch table.
struct Listed
{
    // The key given to the lookup. A field type may appear once across the handler, ignored and
    // empty lists together. The two links are separate, so they may share a value: 0xFE00 expects
    // OnError on the field link and OnImError on the IM link.
    uint16_t type;
    // Compared as text, not as a function address, and it need not be unique: 0x4206 and 0x4512
    // both expect OnStoreInsertItem. It must not be null, because the IM test builds a std::string
    // from it.
    const char* handler;
};

// Field types by handler family, as listed.
const Listed kFieldListing[] = {
    // family 102
    {0x1205, "OnConnectLoginOk"},
    {0x3201, "OnCharacterCreateOk"},
    {0x3203, "OnCharacterDeleteOk"},
    {0x3205, "OnCharacterGetCharacterOk"},
    {0x3207, "OnCharacterGameStartOk"},
    {0x3209, "OnCharacterConnectGameStartOk"},
    {0x320B, "OnCharacterGameEndOk"},
    // family 103
    {0x3215, "OnCharacterChangeUnitKind"},
    {0x3216, "OnCharacterChangeStat"},
    {0x3217, "OnCharacterChangeTotalGearStat"},
    {0x3219, "OnCharacterChangeExp"},
    {0x321A, "OnCharacterChangeBodyCondition"},
    {0x321C, "OnCharacterChangeInfluenceType"},
    {0x321D, "OnCharacterChangeStatus"},
    {0x321F, "OnCharacterChangeCurrentHpDpSpEp"},
    {0x3220, "OnCharacterChangeCurrentHp"},
    {0x3221, "OnCharacterChangeCurrentDp"},
    {0x3222, "OnCharacterChangeCurrentSp"},
    {0x3223, "OnCharacterChangeCurrentEp"},
    {0x3227, "OnCharacterChangeLevel"},
    {0x3229, "OnCharacterDeadNotify"},
    {0x3234, "OnCharacterChangePropensity"},
    {0x3235, "OnCharacterChangeHpDpSpEp"},
    // family 104
    {0x3213, "OnCharacterGetOtherInfoOk"},
    {0x3214, "OnCharacterGetMonsterInfoOk"},
    {0x3239, "OnCharacterGetOtherParamFactorOk"},
    {0x3A02, "OnMonsterMoveOk"},
    {0x3B01, "OnMoveOk"},
    {0x3B03, "OnMoveLockOnOk"},
    {0x3B05, "OnMoveUnlockOnOk"},
    {0x3B07, "OnMoveLandingOk"},
    {0x3B0A, "OnMoveTakeOffOk"},
    {0x3B11, "OnMoveRollingOk"},
    // family 105
    {0xFE00, "OnError"},
    // family 106
    {0x3405, "OnCityRequestEnterBuildingOk"},
    {0x3600, "OnEventWarp"},
    {0x3601, "OnEventWarpSameMap"},
    {0x3603, "OnEventWarpSameFieldServer"},
    {0x3605, "OnEventOtherWarped"},
    {0x3607, "OnEventWarpConnectOk"},
    {0x3608, "OnEventEnterBuilding"},
    {0x360B, "OnEventLeaveBuildingOk"},
    // family 107
    {0x3C00, "OnPartyCreateOk"},
    {0x3C02, "OnPartyRequestInviteQuestion"},
    {0x3C05, "OnPartyRejectInviteOk"},
    {0x3C07, "OnPartyPutMember"},
    {0x3C0A, "OnPartyUpdateMemberInfoAll"},
    {0x3C0B, "OnPartyUpdateMemberInfoLevel"},
    {0x3C0C, "OnPartyUpdateMemberInfoHp"},
    {0x3C0D, "OnPartyUpdateMemberInfoCurrentHp"},
    {0x3C0E, "OnPartyUpdateMemberInfoDp"},
    {0x3C0F, "OnPartyUpdateMemberInfoCurrentDp"},
    {0x3C10, "OnPartyUpdateMemberInfoSp"},
    {0x3C11, "OnPartyUpdateMemberInfoCurrentSp"},
    {0x3C12, "OnPartyUpdateMemberInfoEp"},
    {0x3C13, "OnPartyUpdateMemberInfoCurrentEp"},
    {0x3C14, "OnPartyUpdateMemberInfoBodyCondition"},
    {0x3C21, "OnPartyPutItemOther"},
    // family 108
    {0x3900, "OnItemShowItem"},
    {0x3901, "OnItemHideItem"},
    {0x3903, "OnItemGetItemOk"},
    {0x3904, "OnItemGetItemFail"},
    {0x3909, "OnItemChangeWindowPositionOk"},
    {0x4001, "OnShopPutItem"},
    {0x4002, "OnShopPutItemDone"},
    {0x4201, "OnStorePutItemHeader"},
    {0x4202, "OnStorePutItem"},
    {0x4203, "OnStorePutItemDone"},
    {0x420C, "OnStoreInsertUsingItem"},
    {0x420D, "OnStoreDeleteUsingItem"},
    {0x4210, "OnStoreWarehouseTransfer"},
    // family 109
    {0x3241, "OnCharacterCashPremiumCardInfo"},
    {0x3811, "OnInfoGetCurrentMapInfoOk"},
    {0x4903, "OnCityWarMonsterDead"},
    // family 120
    {0x390C, "OnItemThrowAwayItemOk"},
    {0x390E, "OnItemUseEnergyOk"},
    {0x4006, "OnShopBuyItemOk"},
    {0x4008, "OnShopSellItemOk"},
    {0x400D, "OnShopRequestRepairOk"},
    {0x4011, "OnShopBuyColorItemOk"},
    // family 121
    {0x4206, "OnStoreInsertItem"},
    {0x4207, "OnStoreDeleteItem"},
    {0x4208, "OnStoreUpdateItemCount"},
    {0x420A, "OnStoreUpdatePossess"},
    {0x420B, "OnStoreUpdateRareFix"},
    {0x4512, "OnStoreInsertItem"},
    {0x4513, "OnStoreDeleteItem"},
    {0x4514, "OnStoreUpdateItemCount"},
    // family 122
    {0x3925, "OnItemUseCardItemRestoreNotify"},
    {0x4501, "OnTradeRequestTradeOk"},
    {0x4505, "OnTradeAcceptTradeOk"},
    {0x4507, "OnTradeRejectTradeOk"},
    {0x4508, "OnTradeRejectTrading"},
    {0x4509, "OnTradeShowTradeWindow"},
    {0x450B, "OnTradeTransItemOk"},
    {0x450D, "OnTradeSeeItemOk"},
    {0x450F, "OnTradeOkTradeOk"},
    {0x4511, "OnTradeCancelTradeOk"},
    // family 123
    {0x310E, "OnBattleRequestP2pPkOk"},
    {0x3110, "OnBattleAcceptRequestP2pPkOk"},
    {0x3112, "OnBattleRejectRequestP2pPkOk"},
    {0x3114, "OnBattleSurrenderP2pPkOk"},
    {0x3117, "OnBattleRejectSurrenderP2pPkOk"},
    {0x3118, "OnBattleEndP2pPk"},
    {0x321E, "OnCharacterChangePkPoint"},
    {0x3F01, "OnRequestRequestOk"},
    {0x3F03, "OnRequestAcceptRequestOk"},
    {0x3F05, "OnRequestRejectRequestOk"},
    {0x3F06, "OnRequestCancelRequest"},
    // family 124
    {0x4103, "OnSkillSetupSkillOk"},
    {0x4105, "OnSkillUseSkillOk"},
    {0x4107, "OnSkillInvalidateSkill"},
    {0x410F, "OnSkillCancelSkillOk"},
    // family 125
    {0x3812, "OnInfoGetHappyHourEventInfoOk"},
    {0x3813, "OnInfoGetGameEventInfoOk"},
    {0x3931, "OnItemUseInfluenceBuffOk"},
    {0x3933, "OnItemUseInfluenceGameEventOk"},
    // family 126
    {0x1202, "OnConnectClose"},
    {0x3001, "OnAdminGetServerStatOk"},
    {0x323E, "OnCharacterChangeCharacterMent"},
    {0x3300, "OnChatMap"},
    {0x3301, "OnChatRegion"},
    {0x3302, "OnChatCashAll"},
    {0x392B, "OnItemUseCardItemChangeCharacterNameNotify"},
    {0x4301, "OnString128"},
    {0x4302, "OnString128"},
    {0x4303, "OnString128"},
    // family 127
    {0x3D01, "OnQuestRequestStartResult"},
    {0x3D05, "OnQuestRequestSuccessResult"},
    {0x3D06, "OnQuestPutAllQuest"},
    {0x3D08, "OnQuestDiscardQuestOk"},
    {0x3D0A, "OnQuestPutAllQuestMonsterCount"},
    {0x3D0B, "OnQuestUpdateMonsterCount"},
    {0x3D0D, "OnQuestRequestSuccessCheckResult"},
    // family 128
    {0x380D, "OnInfoGetEnchantCostOk"},
    {0x3914, "OnItemUseEnchantOk"},
    {0x3915, "OnItemPutEnchant"},
    {0x3916, "OnItemEnchantsCleared"},
    {0x3921, "OnItemMixItemsResult"},
    // family 129
    {0x3401, "OnCityGetBuildingListOk"},
    {0x3610, "OnEventSuggestChannels"},
    {0x3615, "OnEventGetShopWarpTargetMapListOk"},
    {0x3707, "OnGuildGetWarInfoOk"},
    {0x3709, "OnGuildSummonMember"},
    {0x3C19, "OnPartyBattleStart"},
    {0x3C20, "OnPartyBattleEnd"},
    {0x4801, "OnAuctionRegisterItemOk"},
    {0x4803, "OnAuctionCancelRegisterOk"},
    {0x4805, "OnAuctionCancelRegisterOk"},
    {0x4807, "OnAuctionInsertItem"},
    {0x4808, "OnAuctionPutEnchant"},
    // family 130
    {0x3119, "OnBattleAttackExplodeItem"},
    {0x311A, "OnBattleAttackHideItem"},
    {0x311B, "OnBattleAttackExplodeItem"},
    {0x311C, "OnBattleAttackHideItemWKind"},
    {0x311E, "OnBattleToggleShieldResult"},
    {0x3120, "OnBattleDropDummyOk"},
    {0x3122, "OnBattleDropFixerOk"},
    {0x3123, "OnBattlePriBulletReloaded"},
    {0x3124, "OnBattleSecBulletReloaded"},
    {0x3127, "OnBattleToggleDecoyOk"},
    {0x3130, "OnBattleDeleteDummyOk"},
    {0x3131, "OnBattleExplodeDummyOk"},
    // family 131
    {0x1206, "OnConnectSyncTime"},
    {0x322E, "OnCharacterDeleteOtherInfo"},
    {0x3232, "OnCharacterGetOtherRenderInfoOk"},
    {0x3237, "OnCharacterShowEffectOk"},
    {0x360F, "OnEventChangeWeather"},
    {0x3801, "OnInfoGetMonsterInfoOk"},
    {0x3803, "OnInfoGetMapObjectInfoOk"},
    {0x3805, "OnInfoGetItemInfoOk"},
    {0x3807, "OnInfoGetRareItemInfoOk"},
    {0x3809, "OnInfoGetBuildingNpcInfoOk"},
    {0x380B, "OnInfoGetSimpleItemInfoOk"},
    {0x3912, "OnItemReloadItemInfo"},
    {0x3918, "OnItemUpdateItemPos"},
    {0x3A01, "OnMonsterCreated"},
    {0x3A03, "OnMonsterHide"},
    {0x3A04, "OnMonsterShow"},
    {0x3A05, "OnMonsterChangeHp"},
    {0x3A06, "OnMonsterChangeBodyCondition"},
    {0x3A07, "OnMonsterSkillUseSkill"},
    {0x3A08, "OnMonsterSkillEndSkill"},
    {0x4701, "OnObjectChangeBodyConditionOk"},
    // family 132
    {0x322B, "OnCharacterGetAccountUniqueNumberOk"},
    {0x3243, "OnCharacterTutorialSkipOk"},
    {0x3A0A, "OnMonsterTutorialMonsterDeadNotify"},
    // family 151
    {0x3408, "OnCityCheckWarpStateOk"},
    {0x3B0E, "OnMoveWeaponVelOk"},
    {0x4109, "OnSkillPrepareUseOk"},
    {0x410B, "OnSkillCancelPrepareOk"},
    {0x410C, "OnSkillConfirmUse"},
    {0x410D, "OnSkillConfirmUseAck"},
    // family 152
    {0x3101, "OnBattleAttackOk"},
    {0x3103, "OnBattleAttackFindOk"},
    {0x3105, "OnBattleDropMineOk"},
    {0x3107, "OnBattleMineAttackOk"},
    {0x3109, "OnBattleMineAttackFindOk"},
    {0x3128, "OnBattleShowDamage"},
    {0x312A, "OnBattleAttackEvasionOk"},
    // family 153
    {0x4A01, "OnWarNotifyInvasion"},
    {0x4A02, "OnWarNotifyInfluenceMonsterDead"},
    {0x4A03, "OnWarNotifyInfluenceMonsterInvasion"},
    {0x4A10, "OnWarBossMonsterSummonData"},
    {0x4A11, "OnWarJacoMonsterSummon"},
    {0x4A20, "OnWarSignBoardInsertString"},
    {0x4A21, "OnWarSignBoardDeleteString"},
    {0x4A23, "OnWarReqSignBoardStringListOk"},
    {0x4A24, "OnWarUpdateContributionPointOk"},
    {0x4A25, "OnWarInfluenceData"},
    {0x4A30, "OnWarMonsterCreated"},
    {0x4A31, "OnWarMonsterAutoDestroyed"},
    {0x4A32, "OnWarMonsterDead"},
    // family 154
    {0x420E, "OnStoreUpdateUsingItem"},
    {0x4211, "OnStoreItemNumberChanged"},
    {0x4213, "OnQuickSlotList"},
    {0x4216, "OnStoreLogGuildItemOk"},
    {0x4217, "OnStoreLogGuildItemOkHeader"},
    {0x4218, "OnStoreLogGuildItemOkDone"},
    {0x4400, "OnTimerStartTimer"},
    {0x4401, "OnTimerStopTimer"},
    {0x4402, "OnTimerUpdateTimer"},
    {0x4403, "OnTimerPauseTimer"},
    {0x4404, "OnTimerContinueTimer"},
    // family 155
    {0x4901, "OnCityWarStartWar"},
    {0x4904, "OnCityWarEndWar"},
    {0x4906, "OnCityWarGetOccupyInfoOk"},
    {0x490B, "OnCityWarBringSumOfTexOk"},
    // family 156
    {0x1207, "OnConnectNotifyServerShutdown"},
    {0x3240, "OnCharacterGetCashMoneyCountOk"},
    {0x3251, "OnCharacterChangeCharacterModeOk"},
    {0x3267, "OnCharacterUseBonusStatOk"},
    {0x3620, "OnEventCallWarpEventRequest"},
    {0x3815, "OnInfoGetServerDateTimeOk"},
    {0x3935, "OnItemUseRandomBoxOk"},
    {0x3937, "OnItemUseSkillSupportItemOk"},
    {0x3D10, "OnQuestRequestPartyWarp"},
    {0x4B01, "OnBazaarCustomerInfoOk"},
    {0x4B02, "OnBazaarInfoOk"},
    {0x4B04, "OnBazaarSellPutItemOk"},
    {0x4B06, "OnBazaarSellCancelItemOk"},
    {0x4B08, "OnBazaarSellStartOk"},
    {0x4B0A, "OnBazaarSellRequestItemListOk"},
    {0x4B0B, "OnBazaarSellItemEnchantListOk"},
    {0x4B0D, "OnBazaarSellBuyItemOk"},
    {0x4B24, "OnBazaarBuyPutItemOk"},
    {0x4B26, "OnBazaarBuyCancelItemOk"},
    {0x4B28, "OnBazaarSellStartOk"},
    {0x4B2A, "OnBazaarBuyRequestItemListOk"},
    {0x4B2C, "OnBazaarBuySellItemOk"},
    // the battle countdown shares the IM handler
    {0x4600, "OnCountdownStart"},
    // the duel cancel goes to an empty operation without a body
    {0x310C, "OnBattleCancelPk"},
};

// Received and ignored.
const uint16_t kFieldIgnored[] = {0x310B, 0x3910, 0x3923, 0x3927, 0x3929, 0x392D, 0x392F,
                                  0x3B0B, 0x4000, 0x4004, 0x400A, 0x4205, 0x4209};
// Known, reaching nothing.
const uint16_t kFieldEmpty[] = {0x320D, 0x320E, 0x3211};
// Listed types that the host's unit world takes, and those the application's own table
// takes: no portable handler of their own.
const uint16_t kFieldUnits[] = {0x1206, 0x3213, 0x3214, 0x322E, 0x3232, 0x3237, 0x3239, 0x360F, 0x3801, 0x3803, 0x3805, 0x3807, 0x3809, 0x380B, 0x3912, 0x3918, 0x3A01, 0x3A02, 0x3A03, 0x3A04, 0x3A05, 0x3A06, 0x3A07, 0x3A08, 0x3B01, 0x3B03, 0x3B05, 0x3B11, 0x4701};
// A type here must also stand in kFieldListing, because this list is consulted only while that
// listing is walked. Keep it out of kFieldUnits, which is tested first and would win. For example,
// 0x3B07 is listed as OnMoveLandingOk, yet its row must be kDispatchClient with a null handler
// pointer.
const uint16_t kFieldClient[] = {0x3B07, 0x3B0A, 0x4201, 0x4202, 0x4203};
// Handlers that take no body.
const uint16_t kFieldNoBody[] = {0x1207, 0x310C, 0x3203, 0x3912, 0x4217, 0x4218, 0x4B08, 0x4B28};

// The IM link's table, as listed.
const Listed kImListing[] = {
    {0x1602, "OnImConnectClose"},
    {0x1605, "OnImConnectLoginOk"},
    {0x8003, "OnImAdminGetServerStatOk"},
    {0x8401, "OnImString128"},
    {0x8402, "OnImString128"},
    {0x8403, "OnImString128"},
    {0x8500, "OnCountdownStart"},
    {0x8221, "IgnoreMessage"},
    {0x8010, "OnAdminCallGmInfoOk"},
    {0x8011, "OnAdminCallGmViewOk"},
    {0x8012, "OnAdminCallGmBringOk"},
    {0x8100, "OnChatAll"},
    {0x8103, "OnChatPtop"},
    {0x8104, "OnChatParty"},
    {0x8105, "OnChatGuild"},
    {0x8107, "OnChatGetGuildOk"},
    {0x8108, "OnChatGetGuildOk"},
    {0x810A, "OnChatGetGuildOk"},
    {0x8130, "OnChatSellAll"},
    {0x8131, "OnImChatCashAll"},
    {0x8132, "OnChatInfluenceAll"},
    {0x8113, "OnChatFriendListLoadingOk"},
    {0x8115, "OnChatFriendListInsertOk"},
    {0x8117, "OnChatFriendListDeleteOk"},
    {0x8119, "OnChatFriendListRefreshOk"},
    {0x811A, "OnChatRejectListLoadingOk"},
    {0x811C, "OnChatRejectListInsertOk"},
    {0x811E, "OnChatRejectListDeleteOk"},
    {0x8201, "OnGuildCreateOk"},
    {0x8203, "OnGuildGetGuildInfoOk"},
    {0x8205, "OnGuildGetOtherGuildInfoOk"},
    {0x8207, "OnGuildRequestInviteQuestion"},
    {0x8209, "OnGuildAcceptInviteOk"},
    {0x820B, "OnGuildRejectInviteOk"},
    {0x820D, "OnGuildBanMemberOk"},
    {0x820F, "OnGuildLeaveOk"},
    {0x8211, "OnGuildDismemberOk"},
    {0x8212, "OnGuildSetMemberState"},
    {0x8214, "OnGuildCancelDismemberOk"},
    {0x8216, "OnGuildGetDismemberDateOk"},
    {0x8218, "OnGuildChangeGuildNameOk"},
    {0x821A, "OnGuildGetGuildMarkOk"},
    {0x821C, "OnGuildSetGuildMarkOk"},
    {0x821E, "OnGuildSetRankOk"},
    {0x821F, "OnGuildChangeGuildState"},
    {0x8220, "OnGuildLoadingGuildDone"},
    {0x8222, "OnGuildStartWar"},
    {0x8223, "OnGuildEndWar"},
    {0x8226, "OnGuildChangeMemberCapacity"},
    {0x8227, "OnGuildGetGuildMemberListOk"},
    {0x8228, "OnGuildEndWarAdminNotify"},
    {0x8301, "OnPartyAcceptInviteOk"},
    {0x8303, "OnImPartyPutMember"},
    {0x8305, "OnPartyPutAllMember"},
    {0x8307, "OnPartyBanMemberOk"},
    {0x8309, "OnPartyLeaveOk"},
    {0x830B, "OnPartyTransferMasterOk"},
    {0x830D, "OnPartyDismemberOk"},
    {0x830F, "OnPartyChangeFlightFormationOk"},
    {0x8310, "OnPartyGetFlightPosition"},
    {0x8311, "OnPartyChangeFlightPosition"},
    {0x8312, "OnPartyCancelFlightPosition"},
    {0x8313, "OnPartyPutLastPartyInfo"},
    {0x8314, "OnPartyUpdateMemberInfoMapName"},
    {0x8315, "OnPartyChangeFlightPosition"},
    {0x8316, "OnPartyMemberRejoined"},
    {0x8317, "OnPartyUpdateItemPos"},
    {0x8318, "OnPartyAllFlightPosition"},
    {0xD001, "OnVoiceCallRequestOk"},
    {0xD010, "OnVoiceCallIncoming"},
    {0xD011, "OnVoiceCallConnected"},
    {0xD012, "OnVoiceCallEnded"},
    {0xD081, "OnVoiceGroupCallStart"},
    {0xD084, "OnVoiceGroupCallInvite"},
    {0xD085, "OnVoiceGroupCallClosed"},
    {0xD0FF, "OnVoiceError"},
    {0xFE00, "OnImError"},
};

// Tells whether a type is in one of the short exception lists by a plain scan, so their order does
// not matter. The array arrives as a bare pointer, which is why the caller passes the length,
// counted in elements and not in bytes.
bool Contains(const uint16_t* list, size_t count, uint16_t type)
{
    for (size_t i = 0; i < count; ++i)
        if (list[i] == type)
            return true;
    // Also the answer for a count of 0, since the loop body then never runs.
    return false;
}
}  // namespace

// Checks both directions. The three lists are first looked up type by type, which finds missing or
// wrong rows, and each type met goes into one set. The table itself is then walked against that
// set, which finds surplus rows. A new field message therefore needs its table row plus an entry
// in exactly one of the three lists, and in the units, client or no-body list where that applies.
TEST(DispatchTables, FieldTableMatchesTheListingEntryByEntry)
{
    size_t count = 0;
    // The row count comes back through the pointer. It bounds the direct walk over the table at
    // the end of this test.
    const DispatchEntry* table = FieldDispatchTable(&count);
    // Dividing the sizes gives the element count, which works because the names are still arrays
    // here and not pointers. Rows added to a list are counted without any edit to this line.
    const size_t listed = sizeof kFieldListing / sizeof kFieldListing[0];
    const size_t ignored = sizeof kFieldIgnored / sizeof kFieldIgnored[0];
    const size_t empty = sizeof kFieldEmpty / sizeof kFieldEmpty[0];
    // kFieldUnits, kFieldClient and kFieldNoBody are left out of the sum because they only mark
    // types that kFieldListing already holds. EXPECT rather than ASSERT keeps the test running
    // after a wrong total, so the checks below can name the type that causes it.
    EXPECT_EQ(count, listed + ignored + empty);

    // Collects the types of all three lists. It serves twice: a failed insert reveals a type
    // listed more than once, and the finished set is what the table is compared with at the end.
    std::set<uint16_t> seen;
    for (const Listed& entry : kFieldListing) {
        // Adds the type to the report of any failure in this pass, since the checks below do not
        // print it themselves. It appears in decimal: 0x3201 shows as 12801.
        SCOPED_TRACE(entry.type);
        // insert() returns a pair whose second member is false when the value was already present,
        // so a repeated type fails here.
        EXPECT_TRUE(seen.insert(entry.type).second) << "listed twice";
        const DispatchEntry* found = FindFieldDispatch(entry.type);
        // Has to be an ASSERT, because the next checks read through the pointer. A missing row
        // ends the whole test, so later types are not examined until it is fixed.
        ASSERT_NE(found, nullptr);
        // The two flags override the default expectation that a listed type has a portable
        // handler. A type in neither list, such as 0x3201, is expected to be an ordinary handler
        // row.
        const bool units = Contains(kFieldUnits, sizeof kFieldUnits / sizeof kFieldUnits[0], entry.type);
        const bool client = Contains(kFieldClient, sizeof kFieldClient / sizeof kFieldClient[0], entry.type);
        // Units is decided first, then client, then handler. So 0x3B01 expects kDispatchUnits,
        // 0x3B07 expects kDispatchClient and 0x3405 expects kDispatchHandler.
        EXPECT_EQ(found->kind, units ? kDispatchUnits : client ? kDispatchClient : kDispatchHandler);
        // The name is required on units and client rows too, although they carry no function:
        // 0x3B01 must still be named OnMoveOk.
        EXPECT_STREQ(found->handlerName, entry.handler);
        // The pointer has to agree with the kind: set for a portable handler, null when the units
        // or the client take the message. A row with the right kind but a forgotten function fails
        // here.
        EXPECT_EQ(found->handler != nullptr, !units && !client);
        // The flag is turned into a bool before the comparison. The 8 is the number of entries in
        // kFieldNoBody and has to change along with that list. The flag is independent of the
        // kind: 0x3912 is a units row and body-less at once. Rows of the ignored and empty lists
        // are not checked for it.
        EXPECT_EQ(found->noBody != 0, Contains(kFieldNoBody, 8, entry.type));
    }
    // Ignored types have a kind of their own and share one handler name, so the list needs only
    // the numbers. The type is streamed into the null check because this loop sets no trace.
    for (uint16_t type : kFieldIgnored) {
        const DispatchEntry* found = FindFieldDispatch(type);
        ASSERT_NE(found, nullptr) << type;
        EXPECT_EQ(found->kind, kDispatchIgnored);
        EXPECT_STREQ(found->handlerName, "IgnoreMessage");
        // Fails if an ignored type also stands in kFieldListing, which would claim two different
        // outcomes for one message.
        EXPECT_TRUE(seen.insert(type).second);
    }
    // Unlike the ignored ones, these rows are checked for a null handler and not for a name. They
    // still must be found: a null row would mean an unknown type, while kDispatchEmpty means a
    // known type with nothing to do.
    for (uint16_t type : kFieldEmpty) {
        const DispatchEntry* found = FindFieldDispatch(type);
        ASSERT_NE(found, nullptr) << type;
        EXPECT_EQ(found->kind, kDispatchEmpty);
        EXPECT_EQ(found->handler, nullptr);
        // With this third list added, the set holds the full expected content of the field table,
        // which the walk below relies on.
        EXPECT_TRUE(seen.insert(type).second);
    }
    // Sorted, and nothing in the table that the listing lacks.
    for (size_t i = 0; i < count; ++i) {
        // Reads the table directly and not through the lookup, so a row that no list mentions is
        // reported by its number.
        EXPECT_TRUE(seen.count(table[i].type)) << table[i].type;
        // The first row has no predecessor. Without the guard, i - 1 would wrap around for the
        // unsigned index 0 and read outside the table.
        if (i > 0) {
            // Strictly less, so two rows with the same type fail as well as two in the wrong
            // order.
            EXPECT_LT(table[i - 1].type, table[i].type);
        }
    }
}

// Simpler than the field test: it compares the number of rows and looks up each listed type, but
// does not walk the table. No ascending order is demanded, and the listing has none: 0x8221 stands
// before 0x8010.
TEST(DispatchTables, ImTableMatchesTheListingEntryByEntry)
{
    size_t count = 0;
    // Only the count is wanted here, so the returned table pointer is dropped.
    ImDispatchTable(&count);
    EXPECT_EQ(count, sizeof kImListing / sizeof kImListing[0]);
    for (const Listed& entry : kImListing) {
        SCOPED_TRACE(entry.type);
        const DispatchEntry* found = FindImDispatch(entry.type);
        // Stops the test at the first missing type, since the checks after it read the row.
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->handlerName, entry.handler);
        // The expected kind follows from the listed name, so no separate ignored list is needed
        // for this link. Only 0x8221 carries that name. The std::string makes == compare
        // characters; two plain C strings would compare addresses.
        EXPECT_EQ(found->kind, std::string(entry.handler) == "IgnoreMessage" ? kDispatchIgnored
                                                                           : kDispatchHandler);
        // No IM row may be marked body-less, so there is no IM counterpart to kFieldNoBody.
        EXPECT_EQ(found->noBody, 0);
    }
}

// A lookup that misses must return null, not a neighbouring row, and each link must know only its
// own types.
TEST(DispatchTables, TypesOutsideTheTablesAreUnknown)
{
    // Lies between 0x3B01 and 0x3B03, which are both in the table, so a search that settles for
    // the nearest row would fail here.
    EXPECT_EQ(FindFieldDispatch(0x3B02), nullptr);
    EXPECT_EQ(FindFieldDispatch(0x4405), nullptr);   // the timer timeout is only sent
    EXPECT_EQ(FindFieldDispatch(0x8500), nullptr);   // an IM type on the field link
    EXPECT_EQ(FindImDispatch(0x8999), nullptr);
    // The reverse case: 0x4600 starts the countdown on the field link, while the IM link uses
    // 0x8500 for the same handler name.
    EXPECT_EQ(FindImDispatch(0x4600), nullptr);
    // Below the smallest listed field type, 0x1202, so it tests the lower end of the search.
    EXPECT_EQ(FindFieldDispatch(0), nullptr);
}
