// Handlers whose work comes with later components: each decodes its body through the
// checked reader, so every type is read safely already, and does nothing yet.
#include "handlers/BodyReader.h"
#include "handlers/OpaqueBodies.h"
#include "handlers/ServerHandlers.h"

namespace
{
// Reads a fixed body, or a counted body's fixed part and each record it holds.
template <class T>
void Decode(const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    T fixed;
    reader.Read(&fixed);
}

template <class H, class R>
void DecodeCounted(const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    H header;
    if (!reader.Read(&header))
        return;
    const int records = reader.RecordCount(sizeof header, sizeof(R), int64_t(header.count));
    for (int i = 0; i < records; ++i) {
        R record;
        reader.ReadRecord(sizeof header, i, &record);
    }
}
}  // namespace

namespace Handlers
{

void OnAuctionCancelRegisterOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcAuctionCancelRegisterOk>(body, length);   // 0x4803
}

void OnAuctionInsertItem(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcAuctionInsertItem>(body, length);   // 0x4807
}

void OnAuctionPutEnchant(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcAuctionPutEnchant>(body, length);   // 0x4808
}

void OnAuctionRegisterItemOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcAuctionRegisterItemOk>(body, length);   // 0x4801
}













void OnCharacterChangePkPoint(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcCharacterChangePkpoint>(body, length);   // 0x321E
}

void OnCharacterDeleteOtherInfo(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcCharacterDeleteOtherInfo>(body, length);   // 0x322E
}

void OnCharacterGetMonsterInfoOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcCharacterGetMonsterInfoOk>(body, length);   // 0x3214
}

void OnCharacterGetOtherInfoOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcCharacterGetOtherInfoOk>(body, length);   // 0x3213
}

void OnCharacterGetOtherParamFactorOk(IHandlerHost&, const uint8_t* body, int length)
{
    DecodeCounted<MsgFcCharacterGetOtherParamfactorOk, MsgFcCharacterGetOtherParamfactorOkRecord>(body, length);   // 0x3239
}

void OnCharacterGetOtherRenderInfoOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcCharacterGetOtherRenderInfoOk>(body, length);   // 0x3232
}

void OnCharacterShowEffectOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcCharacterShowEffectOk>(body, length);   // 0x3237
}

void OnCityWarBringSumOfTexOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcCitywarBringSumoftexOk>(body, length);   // 0x490B
}

void OnCityWarEndWar(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcCitywarEndWar>(body, length);   // 0x4904
}

void OnCityWarGetOccupyInfoOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcCitywarGetOccupyinfoOk>(body, length);   // 0x4906
}

void OnCityWarStartWar(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcCitywarStartWar>(body, length);   // 0x4901
}


void OnConnectSyncTime(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcConnectSyncTime>(body, length);   // 0x1206
}


void OnEventChangeWeather(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcEventChangeWeather>(body, length);   // 0x360F
}

void OnGuildAcceptInviteOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildAcceptInviteOk>(body, length);   // 0x8209
}

void OnGuildBanMemberOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildBanMemberOk>(body, length);   // 0x820D
}

void OnGuildCancelDismemberOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildCancelDismemberOk>(body, length);   // 0x8214
}

void OnGuildChangeGuildNameOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildChangeGuildNameOk>(body, length);   // 0x8218
}

void OnGuildChangeGuildState(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildChangeGuildState>(body, length);   // 0x821F
}

void OnGuildChangeMemberCapacity(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildChangeMemberCapacity>(body, length);   // 0x8226
}

void OnGuildCreateOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildCreateOk>(body, length);   // 0x8201
}

void OnGuildDismemberOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildDismemberOk>(body, length);   // 0x8211
}

void OnGuildEndWar(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildEndWar>(body, length);   // 0x8223
}

void OnGuildEndWarAdminNotify(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildEndWarAdminNotify>(body, length);   // 0x8228
}

void OnGuildGetDismemberDateOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildGetDismemberDateOk>(body, length);   // 0x8216
}

void OnGuildGetGuildInfoOk(IHandlerHost&, const uint8_t* body, int length)
{
    DecodeCounted<MsgIcGuildGetGuildInfoOk, MsgIcGuildGetGuildInfoOkRecord>(body, length);   // 0x8203
}

void OnGuildGetGuildMarkOk(IHandlerHost&, const uint8_t* body, int length)
{
    DecodeCounted<MsgIcGuildGetGuildMarkOk, char>(body, length);   // 0x821A
}

void OnGuildGetGuildMemberListOk(IHandlerHost&, const uint8_t* body, int length)
{
    DecodeCounted<MsgIcGuildGetGuildMemberListOk, MsgIcGuildGetGuildMemberListOkRecord>(body, length);   // 0x8227
}

void OnGuildGetOtherGuildInfoOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildGetOtherGuildInfoOk>(body, length);   // 0x8205
}

void OnGuildGetWarInfoOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcGuildGetWarInfoOk>(body, length);   // 0x3707
}

void OnGuildLeaveOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildLeaveOk>(body, length);   // 0x820F
}

void OnGuildLoadingGuildDone(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildLoadingGuildDone>(body, length);   // 0x8220
}

void OnGuildRejectInviteOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildRejectInviteOk>(body, length);   // 0x820B
}

void OnGuildRequestInviteQuestion(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildRequestInviteQuestion>(body, length);   // 0x8207
}

void OnGuildSetGuildMarkOk(IHandlerHost&, const uint8_t* body, int length)
{
    DecodeCounted<MsgIcGuildSetGuildMarkOk, char>(body, length);   // 0x821C
}

void OnGuildSetMemberState(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildSetMemberState>(body, length);   // 0x8212
}

void OnGuildSetRankOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildSetRankOk>(body, length);   // 0x821E
}

void OnGuildStartWar(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcGuildStartWar>(body, length);   // 0x8222
}

void OnGuildSummonMember(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcGuildSummonMember>(body, length);   // 0x3709
}

void OnImPartyPutMember(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcPartyPutMember>(body, length);   // 0x8303
}

void OnInfoGetBuildingNpcInfoOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcInfoGetBuildingnpcInfoOk>(body, length);   // 0x3809
}

void OnInfoGetGameEventInfoOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcInfoGetGameEventInfoOk>(body, length);   // 0x3813
}

void OnInfoGetHappyHourEventInfoOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcInfoGetHappyHourEventInfoOk>(body, length);   // 0x3812
}

void OnInfoGetItemInfoOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcInfoGetItemInfoOk>(body, length);   // 0x3805
}

void OnInfoGetMapObjectInfoOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcInfoGetMapobjectInfoOk>(body, length);   // 0x3803
}

void OnInfoGetMonsterInfoOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcInfoGetMonsterInfoOk>(body, length);   // 0x3801
}

void OnInfoGetRareItemInfoOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcInfoGetRareItemInfoOk>(body, length);   // 0x3807
}


void OnInfoGetSimpleItemInfoOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcInfoGetSimpleItemInfoOk>(body, length);   // 0x380B
}

void OnItemReloadItemInfo(IHandlerHost&, const uint8_t* body, int length)
{
    (void)body;
    (void)length;   // 0x3912 has no body
}

void OnItemUpdateItemPos(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcItemUpdateItemPos>(body, length);   // 0x3918
}

void OnItemUseInfluenceBuffOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcItemUseInfluenceBuffOk>(body, length);   // 0x3931
}

void OnItemUseInfluenceGameEventOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcItemUseInfluenceGameeventOk>(body, length);   // 0x3933
}


void OnMonsterChangeBodyCondition(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcMonsterChangeBodycondition>(body, length);   // 0x3A06
}

void OnMonsterChangeHp(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcMonsterChangeHp>(body, length);   // 0x3A05
}

void OnMonsterCreated(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcMonsterCreated>(body, length);   // 0x3A01
}

void OnMonsterHide(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcMonsterHide>(body, length);   // 0x3A03
}

void OnMonsterMoveOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcMonsterMoveOk>(body, length);   // 0x3A02
}

void OnMonsterShow(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcMonsterShow>(body, length);   // 0x3A04
}

void OnMonsterSkillEndSkill(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcMonsterSkillEndSkill>(body, length);   // 0x3A08
}

void OnMonsterSkillUseSkill(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcMonsterSkillUseSkill>(body, length);   // 0x3A07
}

void OnMoveLandingOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcMoveLandingOk>(body, length);   // 0x3B07
}

void OnMoveLockOnOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcMoveLockonOk>(body, length);   // 0x3B03
}

void OnMoveOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcMoveOk>(body, length);   // 0x3B01
}

void OnMoveRollingOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcMoveRollingOk>(body, length);   // 0x3B11
}

void OnMoveTakeOffOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcMoveTakeoffOk>(body, length);   // 0x3B0A
}

void OnMoveUnlockOnOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcMoveUnlockonOk>(body, length);   // 0x3B05
}

void OnObjectChangeBodyConditionOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcObjectChangeBodyconditionOk>(body, length);   // 0x4701
}

void OnPartyAcceptInviteOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcPartyAcceptInviteOk>(body, length);   // 0x8301
}

void OnPartyAllFlightPosition(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcPartyAllFlightPosition>(body, length);   // 0x8318
}

void OnPartyBanMemberOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcPartyBanMemberOk>(body, length);   // 0x8307
}

void OnPartyBattleEnd(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcPartyBattleEnd>(body, length);   // 0x3C20
}

void OnPartyBattleStart(IHandlerHost&, const uint8_t* body, int length)
{
    DecodeCounted<MsgFcPartyBattleStart, MsgFcPartyBattleStartRecord>(body, length);   // 0x3C19
}

void OnPartyCancelFlightPosition(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcPartyCancelFlightPosition>(body, length);   // 0x8312
}

void OnPartyChangeFlightFormationOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcPartyChangeFlightFormationOk>(body, length);   // 0x830F
}

void OnPartyCreateOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcPartyCreateOk>(body, length);   // 0x3C00
}

void OnPartyDismemberOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcPartyDismemberOk>(body, length);   // 0x830D
}

void OnPartyGetFlightPosition(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcPartyGetFlightPosition>(body, length);   // 0x8310
}

void OnPartyLeaveOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcPartyLeaveOk>(body, length);   // 0x8309
}

void OnPartyMemberRejoined(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcPartyMemberRejoined>(body, length);   // 0x8316
}

void OnPartyPutAllMember(IHandlerHost&, const uint8_t* body, int length)
{
    DecodeCounted<MsgIcPartyPutAllMember, MsgIcPartyPutAllMemberRecord>(body, length);   // 0x8305
}

void OnPartyPutItemOther(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcPartyPutItemOther>(body, length);   // 0x3C21
}

void OnPartyPutLastPartyInfo(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcPartyPutLastPartyInfo>(body, length);   // 0x8313
}

void OnPartyPutMember(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcPartyPutMember>(body, length);   // 0x3C07
}

void OnPartyRejectInviteOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcPartyRejectInviteOk>(body, length);   // 0x3C05
}

void OnPartyRequestInviteQuestion(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcPartyRequestInviteQuestion>(body, length);   // 0x3C02
}

void OnPartyTransferMasterOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcPartyTransferMasterOk>(body, length);   // 0x830B
}

void OnPartyUpdateItemPos(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcPartyUpdateItemPos>(body, length);   // 0x8317
}

void OnPartyUpdateMemberInfoAll(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcPartyUpdateMemberInfoAll>(body, length);   // 0x3C0A
}

void OnPartyUpdateMemberInfoBodyCondition(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcPartyUpdateMemberInfoBodycondition>(body, length);   // 0x3C14
}

void OnPartyUpdateMemberInfoCurrentDp(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcPartyUpdateMemberInfoCurrentDp>(body, length);   // 0x3C0F
}

void OnPartyUpdateMemberInfoCurrentEp(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcPartyUpdateMemberInfoCurrentEp>(body, length);   // 0x3C13
}

void OnPartyUpdateMemberInfoCurrentHp(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcPartyUpdateMemberInfoCurrentHp>(body, length);   // 0x3C0D
}

void OnPartyUpdateMemberInfoCurrentSp(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcPartyUpdateMemberInfoCurrentSp>(body, length);   // 0x3C11
}

void OnPartyUpdateMemberInfoDp(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcPartyUpdateMemberInfoDp>(body, length);   // 0x3C0E
}

void OnPartyUpdateMemberInfoEp(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcPartyUpdateMemberInfoEp>(body, length);   // 0x3C12
}

void OnPartyUpdateMemberInfoHp(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcPartyUpdateMemberInfoHp>(body, length);   // 0x3C0C
}

void OnPartyUpdateMemberInfoLevel(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcPartyUpdateMemberInfoLevel>(body, length);   // 0x3C0B
}

void OnPartyUpdateMemberInfoMapName(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgIcPartyUpdateMemberInfoMapname>(body, length);   // 0x8314
}

void OnPartyUpdateMemberInfoSp(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcPartyUpdateMemberInfoSp>(body, length);   // 0x3C10
}

void OnQuestDiscardQuestOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcQuestDiscardQuestOk>(body, length);   // 0x3D08
}

void OnQuestPutAllQuest(IHandlerHost&, const uint8_t* body, int length)
{
    DecodeCounted<MsgFcQuestPutAllQuest, MsgFcQuestPutAllQuestRecord>(body, length);   // 0x3D06
}

void OnQuestPutAllQuestMonsterCount(IHandlerHost&, const uint8_t* body, int length)
{
    DecodeCounted<MsgFcQuestPutAllQuestMonsterCount, MsgFcQuestPutAllQuestMonsterCountRecord>(body, length);   // 0x3D0A
}


void OnQuestRequestStartResult(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcQuestRequestStartResult>(body, length);   // 0x3D01
}

void OnQuestRequestSuccessCheckResult(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcQuestRequestSuccessCheckResult>(body, length);   // 0x3D0D
}

void OnQuestRequestSuccessResult(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcQuestRequestSuccessResult>(body, length);   // 0x3D05
}

void OnQuestUpdateMonsterCount(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcQuestUpdateMonsterCount>(body, length);   // 0x3D0B
}

void OnStorePutItem(IHandlerHost&, const uint8_t* body, int length)
{
    DecodeCounted<MsgFcStorePutItem, char>(body, length);   // 0x4202
}

void OnStorePutItemDone(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcStorePutItemDone>(body, length);   // 0x4203
}

void OnStorePutItemHeader(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcStorePutItemHeader>(body, length);   // 0x4201
}

void OnTimerContinueTimer(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcTimerContinueTimer>(body, length);   // 0x4404
}

void OnTimerPauseTimer(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcTimerPauseTimer>(body, length);   // 0x4403
}

void OnTimerStartTimer(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcTimerStartTimer>(body, length);   // 0x4400
}

void OnTimerStopTimer(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcTimerStopTimer>(body, length);   // 0x4401
}

void OnTimerUpdateTimer(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcTimerUpdateTimer>(body, length);   // 0x4402
}

void OnWarBossMonsterSummonData(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcWarBossMonsterSummonData>(body, length);   // 0x4A10
}

void OnWarInfluenceData(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcWarInfluenceData>(body, length);   // 0x4A25
}

void OnWarJacoMonsterSummon(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcWarJacoMonsterSummon>(body, length);   // 0x4A11
}

void OnWarMonsterAutoDestroyed(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcWarMonsterAutoDestroyed>(body, length);   // 0x4A31
}

void OnWarMonsterCreated(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcWarMonsterCreated>(body, length);   // 0x4A30
}

void OnWarMonsterDead(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcWarMonsterDead>(body, length);   // 0x4A32
}

void OnWarNotifyInfluenceMonsterDead(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcWarNotifyInfluenceMonsterDead>(body, length);   // 0x4A02
}

void OnWarNotifyInfluenceMonsterInvasion(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcWarNotifyInfluenceMonsterInvasion>(body, length);   // 0x4A03
}

void OnWarNotifyInvasion(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcWarNotifyInvasion>(body, length);   // 0x4A01
}

void OnWarReqSignBoardStringListOk(IHandlerHost&, const uint8_t* body, int length)
{
    DecodeCounted<MsgFcWarReqSignBoardStringListOk, MsgFcWarReqSignBoardStringListOkRecord>(body, length);   // 0x4A23
}

void OnWarSignBoardDeleteString(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcWarSignBoardDeleteString>(body, length);   // 0x4A21
}

void OnWarSignBoardInsertString(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcWarSignBoardInsertString>(body, length);   // 0x4A20
}

void OnWarUpdateContributionPointOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcWarUpdateContributionPointOk>(body, length);   // 0x4A24
}

}  // namespace Handlers
