// The dispatch tables of both links: every received type with its handler, sorted by
// type. Types the client receives but ignores go to IgnoreMessage; the empty cases are
// known types that reach no handler (and do not end the game). The units' messages go to
// the host's unit world, and a few that drive the application's own parts (the landing
// and take-off answers, the store list) to the application's own table.
#include "handlers/DispatchTables.h"

#include "handlers/ServerHandlers.h"

namespace
{
// Builds a row from one name: its text goes into handlerName and its address into handler, so the
// two cannot drift apart, and a name that Handlers does not declare with the BodyHandler signature
// fails to compile. H(0x1202, OnConnectClose) becomes {0x1202, kDispatchHandler, 0,
// "OnConnectClose", &Handlers::OnConnectClose}. The short macro names are undefined again after
// the second table.
#define H(type, name) {type, kDispatchHandler, 0, #name, &Handlers::name}
// Same kind as an H row, but with noBody set. The function still needs the full BodyHandler
// signature, since its address is stored in the same field. A handler listed here must not read
// its body argument.
#define N(type, name) {type, kDispatchHandler, 1, #name, &Handlers::name}
// The ignored types share one real function, so the handler pointer is not null and can be called
// as for an H row. Only the kind tells the two apart, because handlerName no longer says which
// message it was.
#define I(type) {type, kDispatchIgnored, 0, "IgnoreMessage", &Handlers::IgnoreMessage}
// handlerName is empty and handler is null, so the kind has to be looked at before the pointer is
// called. The row itself matters: without it the lookup would return null and the type would count
// as unknown.
#define E(type) {type, kDispatchEmpty, 0, "", nullptr}
// The name is only turned into text and is not looked up in Handlers, so a misspelt one still
// compiles. handler stays null, so code that walks the table has to branch on kind instead of
// calling the pointer.
#define U(type, name) {type, kDispatchUnits, 0, #name, nullptr}
// A unit-world row with noBody set, used for 0x3912. The flag is the sole difference from a U row.
#define UN(type, name) {type, kDispatchUnits, 1, #name, nullptr}
// As with U, the name is text alone and the pointer is null. Moving a message between U and C
// changes only who receives it, while moving it to H also needs a function of that name in
// Handlers.
#define C(type, name) {type, kDispatchClient, 0, #name, nullptr}

// Rows must stay in strictly ascending type order, because Find halves the table and nothing here
// checks the order: a new 0x3104 belongs between 0x3103 and 0x3105, and a misplaced row can be
// missed although it is present. Types may share a handler, as 0x4512 to 0x4514 do with the
// store's insert, delete and count handlers. A handler receives host, body and length but not the
// type, so sharing fits only messages that are read alike and need the same reaction.
const DispatchEntry kFieldTable[] = {
    H(0x1202, OnConnectClose),
    H(0x1205, OnConnectLoginOk),
    U(0x1206, OnConnectSyncTime),
    N(0x1207, OnConnectNotifyServerShutdown),
    H(0x3001, OnAdminGetServerStatOk),
    H(0x3101, OnBattleAttackOk),
    H(0x3103, OnBattleAttackFindOk),
    H(0x3105, OnBattleDropMineOk),
    H(0x3107, OnBattleMineAttackOk),
    H(0x3109, OnBattleMineAttackFindOk),
    I(0x310B),  // T_FC_BATTLE_REQUEST_PK_OK
    N(0x310C, OnBattleCancelPk),
    H(0x310E, OnBattleRequestP2pPkOk),
    H(0x3110, OnBattleAcceptRequestP2pPkOk),
    H(0x3112, OnBattleRejectRequestP2pPkOk),
    H(0x3114, OnBattleSurrenderP2pPkOk),
    H(0x3117, OnBattleRejectSurrenderP2pPkOk),
    H(0x3118, OnBattleEndP2pPk),
    H(0x3119, OnBattleAttackExplodeItem),
    H(0x311A, OnBattleAttackHideItem),
    H(0x311B, OnBattleAttackExplodeItem),
    H(0x311C, OnBattleAttackHideItemWKind),
    H(0x311E, OnBattleToggleShieldResult),
    H(0x3120, OnBattleDropDummyOk),
    H(0x3122, OnBattleDropFixerOk),
    H(0x3123, OnBattlePriBulletReloaded),
    H(0x3124, OnBattleSecBulletReloaded),
    H(0x3127, OnBattleToggleDecoyOk),
    H(0x3128, OnBattleShowDamage),
    H(0x312A, OnBattleAttackEvasionOk),
    H(0x3130, OnBattleDeleteDummyOk),
    H(0x3131, OnBattleExplodeDummyOk),
    H(0x3201, OnCharacterCreateOk),
    N(0x3203, OnCharacterDeleteOk),
    H(0x3205, OnCharacterGetCharacterOk),
    H(0x3207, OnCharacterGameStartOk),
    H(0x3209, OnCharacterConnectGameStartOk),
    H(0x320B, OnCharacterGameEndOk),
    E(0x320D),  // T_FC_CHARACTER_REPAIR_OK
    E(0x320E),  // T_FC_CHARACTER_REPAIR_ERR
    E(0x3211),  // T_FC_CHARACTER_DOCKING_ERR
    U(0x3213, OnCharacterGetOtherInfoOk),
    U(0x3214, OnCharacterGetMonsterInfoOk),
    H(0x3215, OnCharacterChangeUnitKind),
    H(0x3216, OnCharacterChangeStat),
    H(0x3217, OnCharacterChangeTotalGearStat),
    H(0x3219, OnCharacterChangeExp),
    H(0x321A, OnCharacterChangeBodyCondition),
    H(0x321C, OnCharacterChangeInfluenceType),
    H(0x321D, OnCharacterChangeStatus),
    H(0x321E, OnCharacterChangePkPoint),
    H(0x321F, OnCharacterChangeCurrentHpDpSpEp),
    H(0x3220, OnCharacterChangeCurrentHp),
    H(0x3221, OnCharacterChangeCurrentDp),
    H(0x3222, OnCharacterChangeCurrentSp),
    H(0x3223, OnCharacterChangeCurrentEp),
    H(0x3227, OnCharacterChangeLevel),
    H(0x3229, OnCharacterDeadNotify),
    H(0x322B, OnCharacterGetAccountUniqueNumberOk),
    U(0x322E, OnCharacterDeleteOtherInfo),
    U(0x3232, OnCharacterGetOtherRenderInfoOk),
    H(0x3234, OnCharacterChangePropensity),
    H(0x3235, OnCharacterChangeHpDpSpEp),
    U(0x3237, OnCharacterShowEffectOk),
    U(0x3239, OnCharacterGetOtherParamFactorOk),
    H(0x323E, OnCharacterChangeCharacterMent),
    H(0x3240, OnCharacterGetCashMoneyCountOk),
    H(0x3241, OnCharacterCashPremiumCardInfo),
    H(0x3243, OnCharacterTutorialSkipOk),
    H(0x3251, OnCharacterChangeCharacterModeOk),
    H(0x3267, OnCharacterUseBonusStatOk),
    H(0x3300, OnChatMap),
    H(0x3301, OnChatRegion),
    H(0x3302, OnChatCashAll),
    H(0x3401, OnCityGetBuildingListOk),
    H(0x3405, OnCityRequestEnterBuildingOk),
    H(0x3408, OnCityCheckWarpStateOk),
    H(0x3600, OnEventWarp),
    H(0x3601, OnEventWarpSameMap),
    H(0x3603, OnEventWarpSameFieldServer),
    H(0x3605, OnEventOtherWarped),
    H(0x3607, OnEventWarpConnectOk),
    H(0x3608, OnEventEnterBuilding),
    H(0x360B, OnEventLeaveBuildingOk),
    U(0x360F, OnEventChangeWeather),
    H(0x3610, OnEventSuggestChannels),
    H(0x3615, OnEventGetShopWarpTargetMapListOk),
    H(0x3620, OnEventCallWarpEventRequest),
    H(0x3707, OnGuildGetWarInfoOk),
    H(0x3709, OnGuildSummonMember),
    U(0x3801, OnInfoGetMonsterInfoOk),
    U(0x3803, OnInfoGetMapObjectInfoOk),
    U(0x3805, OnInfoGetItemInfoOk),
    U(0x3807, OnInfoGetRareItemInfoOk),
    U(0x3809, OnInfoGetBuildingNpcInfoOk),
    U(0x380B, OnInfoGetSimpleItemInfoOk),
    H(0x380D, OnInfoGetEnchantCostOk),
    H(0x3811, OnInfoGetCurrentMapInfoOk),
    H(0x3812, OnInfoGetHappyHourEventInfoOk),
    H(0x3813, OnInfoGetGameEventInfoOk),
    H(0x3815, OnInfoGetServerDateTimeOk),
    H(0x3900, OnItemShowItem),
    H(0x3901, OnItemHideItem),
    H(0x3903, OnItemGetItemOk),
    H(0x3904, OnItemGetItemFail),
    H(0x3909, OnItemChangeWindowPositionOk),
    H(0x390C, OnItemThrowAwayItemOk),
    H(0x390E, OnItemUseEnergyOk),
    I(0x3910),  // T_FC_ITEM_USE_ITEM_OK
    UN(0x3912, OnItemReloadItemInfo),
    H(0x3914, OnItemUseEnchantOk),
    H(0x3915, OnItemPutEnchant),
    H(0x3916, OnItemEnchantsCleared),
    U(0x3918, OnItemUpdateItemPos),
    H(0x3921, OnItemMixItemsResult),
    I(0x3923),  // T_FC_ITEM_USE_CARDITEM_GUILDSUMMON_NOTIFY
    H(0x3925, OnItemUseCardItemRestoreNotify),
    I(0x3927),  // T_FC_ITEM_USE_CARDITEM_GUILD_NOTIFY
    I(0x3929),  // T_FC_ITEM_USE_CARDITEM_MONSTERSUMMON_NOTIFY
    H(0x392B, OnItemUseCardItemChangeCharacterNameNotify),
    I(0x392D),  // T_FC_ITEM_USE_CARDITEM_SKILLINITIALIZE_NOTIFY
    I(0x392F),  // T_FC_ITEM_USE_CARDITEM_CHANGEPILOTFACE_NOTIFY
    H(0x3931, OnItemUseInfluenceBuffOk),
    H(0x3933, OnItemUseInfluenceGameEventOk),
    H(0x3935, OnItemUseRandomBoxOk),
    H(0x3937, OnItemUseSkillSupportItemOk),
    U(0x3A01, OnMonsterCreated),
    U(0x3A02, OnMonsterMoveOk),
    U(0x3A03, OnMonsterHide),
    U(0x3A04, OnMonsterShow),
    U(0x3A05, OnMonsterChangeHp),
    U(0x3A06, OnMonsterChangeBodyCondition),
    U(0x3A07, OnMonsterSkillUseSkill),
    U(0x3A08, OnMonsterSkillEndSkill),
    H(0x3A0A, OnMonsterTutorialMonsterDeadNotify),
    U(0x3B01, OnMoveOk),
    U(0x3B03, OnMoveLockOnOk),
    U(0x3B05, OnMoveUnlockOnOk),
    C(0x3B07, OnMoveLandingOk),
    C(0x3B0A, OnMoveTakeOffOk),
    I(0x3B0B),  // T_FC_MISSILE_MOVE_OK
    H(0x3B0E, OnMoveWeaponVelOk),
    U(0x3B11, OnMoveRollingOk),
    H(0x3C00, OnPartyCreateOk),
    H(0x3C02, OnPartyRequestInviteQuestion),
    H(0x3C05, OnPartyRejectInviteOk),
    H(0x3C07, OnPartyPutMember),
    H(0x3C0A, OnPartyUpdateMemberInfoAll),
    H(0x3C0B, OnPartyUpdateMemberInfoLevel),
    H(0x3C0C, OnPartyUpdateMemberInfoHp),
    H(0x3C0D, OnPartyUpdateMemberInfoCurrentHp),
    H(0x3C0E, OnPartyUpdateMemberInfoDp),
    H(0x3C0F, OnPartyUpdateMemberInfoCurrentDp),
    H(0x3C10, OnPartyUpdateMemberInfoSp),
    H(0x3C11, OnPartyUpdateMemberInfoCurrentSp),
    H(0x3C12, OnPartyUpdateMemberInfoEp),
    H(0x3C13, OnPartyUpdateMemberInfoCurrentEp),
    H(0x3C14, OnPartyUpdateMemberInfoBodyCondition),
    H(0x3C19, OnPartyBattleStart),
    H(0x3C20, OnPartyBattleEnd),
    H(0x3C21, OnPartyPutItemOther),
    H(0x3D01, OnQuestRequestStartResult),
    H(0x3D05, OnQuestRequestSuccessResult),
    H(0x3D06, OnQuestPutAllQuest),
    H(0x3D08, OnQuestDiscardQuestOk),
    H(0x3D0A, OnQuestPutAllQuestMonsterCount),
    H(0x3D0B, OnQuestUpdateMonsterCount),
    H(0x3D0D, OnQuestRequestSuccessCheckResult),
    H(0x3D10, OnQuestRequestPartyWarp),
    H(0x3F01, OnRequestRequestOk),
    H(0x3F03, OnRequestAcceptRequestOk),
    H(0x3F05, OnRequestRejectRequestOk),
    H(0x3F06, OnRequestCancelRequest),
    I(0x4000),  // T_FC_SHOP_PUT_ITEM_HEADER
    H(0x4001, OnShopPutItem),
    H(0x4002, OnShopPutItemDone),
    I(0x4004),  // T_FC_SHOP_GET_ITEMINFO_OK
    H(0x4006, OnShopBuyItemOk),
    H(0x4008, OnShopSellItemOk),
    I(0x400A),  // T_FC_SHOP_GET_USED_ITEM_PRICE_OK
    H(0x400D, OnShopRequestRepairOk),
    H(0x4011, OnShopBuyColorItemOk),
    H(0x4103, OnSkillSetupSkillOk),
    H(0x4105, OnSkillUseSkillOk),
    H(0x4107, OnSkillInvalidateSkill),
    H(0x4109, OnSkillPrepareUseOk),
    H(0x410B, OnSkillCancelPrepareOk),
    H(0x410C, OnSkillConfirmUse),
    H(0x410D, OnSkillConfirmUseAck),
    H(0x410F, OnSkillCancelSkillOk),
    C(0x4201, OnStorePutItemHeader),
    C(0x4202, OnStorePutItem),
    C(0x4203, OnStorePutItemDone),
    I(0x4205),  // T_FC_STORE_MOVE_ITEM_OK
    H(0x4206, OnStoreInsertItem),
    H(0x4207, OnStoreDeleteItem),
    H(0x4208, OnStoreUpdateItemCount),
    I(0x4209),  // T_FC_STORE_UPDATE_ENDURANCE
    H(0x420A, OnStoreUpdatePossess),
    H(0x420B, OnStoreUpdateRareFix),
    H(0x420C, OnStoreInsertUsingItem),
    H(0x420D, OnStoreDeleteUsingItem),
    H(0x420E, OnStoreUpdateUsingItem),
    H(0x4210, OnStoreWarehouseTransfer),
    H(0x4211, OnStoreItemNumberChanged),
    H(0x4213, OnQuickSlotList),
    H(0x4216, OnStoreLogGuildItemOk),
    N(0x4217, OnStoreLogGuildItemOkHeader),
    N(0x4218, OnStoreLogGuildItemOkDone),
    H(0x4301, OnString128),
    H(0x4302, OnString128),
    H(0x4303, OnString128),
    H(0x4400, OnTimerStartTimer),
    H(0x4401, OnTimerStopTimer),
    H(0x4402, OnTimerUpdateTimer),
    H(0x4403, OnTimerPauseTimer),
    H(0x4404, OnTimerContinueTimer),
    H(0x4501, OnTradeRequestTradeOk),
    H(0x4505, OnTradeAcceptTradeOk),
    H(0x4507, OnTradeRejectTradeOk),
    H(0x4508, OnTradeRejectTrading),
    H(0x4509, OnTradeShowTradeWindow),
    H(0x450B, OnTradeTransItemOk),
    H(0x450D, OnTradeSeeItemOk),
    H(0x450F, OnTradeOkTradeOk),
    H(0x4511, OnTradeCancelTradeOk),
    H(0x4512, OnStoreInsertItem),
    H(0x4513, OnStoreDeleteItem),
    H(0x4514, OnStoreUpdateItemCount),
    H(0x4600, OnCountdownStart),
    U(0x4701, OnObjectChangeBodyConditionOk),
    H(0x4801, OnAuctionRegisterItemOk),
    H(0x4803, OnAuctionCancelRegisterOk),
    H(0x4805, OnAuctionCancelRegisterOk),
    H(0x4807, OnAuctionInsertItem),
    H(0x4808, OnAuctionPutEnchant),
    H(0x4901, OnCityWarStartWar),
    H(0x4903, OnCityWarMonsterDead),
    H(0x4904, OnCityWarEndWar),
    H(0x4906, OnCityWarGetOccupyInfoOk),
    H(0x490B, OnCityWarBringSumOfTexOk),
    H(0x4A01, OnWarNotifyInvasion),
    H(0x4A02, OnWarNotifyInfluenceMonsterDead),
    H(0x4A03, OnWarNotifyInfluenceMonsterInvasion),
    H(0x4A10, OnWarBossMonsterSummonData),
    H(0x4A11, OnWarJacoMonsterSummon),
    H(0x4A20, OnWarSignBoardInsertString),
    H(0x4A21, OnWarSignBoardDeleteString),
    H(0x4A23, OnWarReqSignBoardStringListOk),
    H(0x4A24, OnWarUpdateContributionPointOk),
    H(0x4A25, OnWarInfluenceData),
    H(0x4A30, OnWarMonsterCreated),
    H(0x4A31, OnWarMonsterAutoDestroyed),
    H(0x4A32, OnWarMonsterDead),
    H(0x4B01, OnBazaarCustomerInfoOk),
    H(0x4B02, OnBazaarInfoOk),
    H(0x4B04, OnBazaarSellPutItemOk),
    H(0x4B06, OnBazaarSellCancelItemOk),
    N(0x4B08, OnBazaarSellStartOk),
    H(0x4B0A, OnBazaarSellRequestItemListOk),
    H(0x4B0B, OnBazaarSellItemEnchantListOk),
    H(0x4B0D, OnBazaarSellBuyItemOk),
    H(0x4B24, OnBazaarBuyPutItemOk),
    H(0x4B26, OnBazaarBuyCancelItemOk),
    N(0x4B28, OnBazaarSellStartOk),
    H(0x4B2A, OnBazaarBuyRequestItemListOk),
    H(0x4B2C, OnBazaarBuySellItemOk),
    H(0xFE00, OnError),
};

const DispatchEntry kImTable[] = {
    H(0x1602, OnImConnectClose),
    H(0x1605, OnImConnectLoginOk),
    H(0x8003, OnImAdminGetServerStatOk),
    H(0x8010, OnAdminCallGmInfoOk),
    H(0x8011, OnAdminCallGmViewOk),
    H(0x8012, OnAdminCallGmBringOk),
    H(0x8100, OnChatAll),
    H(0x8103, OnChatPtop),
    H(0x8104, OnChatParty),
    H(0x8105, OnChatGuild),
    H(0x8107, OnChatGetGuildOk),
    H(0x8108, OnChatGetGuildOk),
    H(0x810A, OnChatGetGuildOk),
    H(0x8113, OnChatFriendListLoadingOk),
    H(0x8115, OnChatFriendListInsertOk),
    H(0x8117, OnChatFriendListDeleteOk),
    H(0x8119, OnChatFriendListRefreshOk),
    H(0x811A, OnChatRejectListLoadingOk),
    H(0x811C, OnChatRejectListInsertOk),
    H(0x811E, OnChatRejectListDeleteOk),
    H(0x8130, OnChatSellAll),
    H(0x8131, OnImChatCashAll),
    H(0x8132, OnChatInfluenceAll),
    H(0x8201, OnGuildCreateOk),
    H(0x8203, OnGuildGetGuildInfoOk),
    H(0x8205, OnGuildGetOtherGuildInfoOk),
    H(0x8207, OnGuildRequestInviteQuestion),
    H(0x8209, OnGuildAcceptInviteOk),
    H(0x820B, OnGuildRejectInviteOk),
    H(0x820D, OnGuildBanMemberOk),
    H(0x820F, OnGuildLeaveOk),
    H(0x8211, OnGuildDismemberOk),
    H(0x8212, OnGuildSetMemberState),
    H(0x8214, OnGuildCancelDismemberOk),
    H(0x8216, OnGuildGetDismemberDateOk),
    H(0x8218, OnGuildChangeGuildNameOk),
    H(0x821A, OnGuildGetGuildMarkOk),
    H(0x821C, OnGuildSetGuildMarkOk),
    H(0x821E, OnGuildSetRankOk),
    H(0x821F, OnGuildChangeGuildState),
    H(0x8220, OnGuildLoadingGuildDone),
    I(0x8221),
    H(0x8222, OnGuildStartWar),
    H(0x8223, OnGuildEndWar),
    H(0x8226, OnGuildChangeMemberCapacity),
    H(0x8227, OnGuildGetGuildMemberListOk),
    H(0x8228, OnGuildEndWarAdminNotify),
    H(0x8301, OnPartyAcceptInviteOk),
    H(0x8303, OnImPartyPutMember),
    H(0x8305, OnPartyPutAllMember),
    H(0x8307, OnPartyBanMemberOk),
    H(0x8309, OnPartyLeaveOk),
    H(0x830B, OnPartyTransferMasterOk),
    H(0x830D, OnPartyDismemberOk),
    H(0x830F, OnPartyChangeFlightFormationOk),
    H(0x8310, OnPartyGetFlightPosition),
    H(0x8311, OnPartyChangeFlightPosition),
    H(0x8312, OnPartyCancelFlightPosition),
    H(0x8313, OnPartyPutLastPartyInfo),
    H(0x8314, OnPartyUpdateMemberInfoMapName),
    H(0x8315, OnPartyChangeFlightPosition),
    H(0x8316, OnPartyMemberRejoined),
    H(0x8317, OnPartyUpdateItemPos),
    H(0x8318, OnPartyAllFlightPosition),
    H(0x8401, OnImString128),
    H(0x8402, OnImString128),
    H(0x8403, OnImString128),
    H(0x8500, OnCountdownStart),
    H(0xD001, OnVoiceCallRequestOk),
    H(0xD010, OnVoiceCallIncoming),
    H(0xD011, OnVoiceCallConnected),
    H(0xD012, OnVoiceCallEnded),
    H(0xD081, OnVoiceGroupCallStart),
    H(0xD084, OnVoiceGroupCallInvite),
    H(0xD085, OnVoiceGroupCallClosed),
    H(0xD0FF, OnVoiceError),
    H(0xFE00, OnImError),
};

#undef H
#undef N
#undef I
#undef E
#undef U
#undef UN
#undef C

// Binary search for the first row whose type is not below the wanted one, followed by one equality
// test. Taking the array by reference lets N come from the table itself, so adding a row needs no
// count to be updated. The result points into the static table: it stays valid for the whole run
// and must not be freed.
template <size_t N>
const DispatchEntry* Find(const DispatchEntry (&table)[N], uint16_t type)
{
    // The searched range runs from low up to but not including high, so high starts one past the
    // last row. middle is therefore below high in each pass and cannot index past the table.
    size_t low = 0, high = N;
    // Rows before low are known to be below type, and rows from high on are known not to be. Each
    // pass at least halves the range, so the loop ends with low equal to high. Looking for 0x1605
    // in the 77 IM rows tries rows 38, 19, 9, 4, 2, 1 and 0: the first six bring high down to 1,
    // then row 0 (0x1602) moves low up to 1, the wanted row.
    while (low < high) {
        const size_t middle = (low + high) / 2;
        // Equality is no early exit: a matching row takes the else branch and becomes the new
        // high, staying the candidate while the search goes on to its left. If a type were listed
        // twice, the first row would win and the second would never be returned.
        if (table[middle].type < type)
            low = middle + 1;
        else
            high = middle;
    }
    // low equals N when type is above the last row, as for 0xFFFF, so the bound is tested before
    // the row is read. For an absent type inside the range, low names the next higher row: 0x310D
    // in the field table stops at 0x310E, fails the equality test and gives null.
    return low < N && table[low].type == type ? &table[low] : nullptr;
}
}  // namespace

// An empty row is still a result, though its handler is null. A caller therefore tests the
// returned pointer first, then kind, and only then calls through handler. The lookup itself runs
// no handler.
const DispatchEntry* FindFieldDispatch(uint16_t type)
{
    return Find(kFieldTable, type);
}

// Meant for types that arrived on the IM link, as field types are not found here: 0x3300 gives
// null, while 0x8100 gives the OnChatAll row.
const DispatchEntry* FindImDispatch(uint16_t type)
{
    return Find(kImTable, type);
}

// Hands out the table in place for code that walks the rows instead of looking one up. count
// receives the number of rows, not bytes, and is written without a null test, so it must point to
// a real variable.
const DispatchEntry* FieldDispatchTable(size_t* count)
{
    *count = sizeof kFieldTable / sizeof kFieldTable[0];
    // The array turns into a plain pointer here and loses its length, which is why the caller
    // needs the count as well. The rows are const and static, so the caller neither changes nor
    // frees them.
    return kFieldTable;
}

// Same contract as FieldDispatchTable. With 77 rows the valid indexes run from 0 to 76, and row 0
// is 0x1602.
const DispatchEntry* ImDispatchTable(size_t* count)
{
    *count = sizeof kImTable / sizeof kImTable[0];
    return kImTable;
}
