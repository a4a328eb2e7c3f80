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
    // Both helpers hand the body and length on exactly as the dispatcher gave them; a message
    // without bytes arrives as a null pointer with its length, and neither value is touched here
    // except through the reader.
    CBodyReader reader(body, length);
    T fixed;
    // The result of Read is dropped because the local copy ends with the call, whether it was
    // filled or not. Once a handler starts to use the fields, it needs the result tested first, as
    // DecodeCounted does for its header.
    reader.Read(&fixed);
}

// H is the fixed part and must have a member named count; R is one record of the run that follows
// it. Both are given by the caller and cannot be deduced from the arguments, so each call names
// the pair explicitly.
template <class H, class R>
void DecodeCounted(const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    H header;
    // The count is a field of the header, so without a complete header it would be an
    // uninitialised value, and the loop bound would come from it.
    if (!reader.Read(&header))
        return;
    // The loop runs to the reader's answer and not to the count in the message. The cast to
    // int64_t lets an unsigned 32-bit count arrive at its full value: 0xFFFFFFFF stays 4294967295
    // and does not turn into -1.
    const int records = reader.RecordCount(sizeof header, sizeof(R), int64_t(header.count));
    for (int i = 0; i < records; ++i) {
        // The record is a fresh local in each pass, so nothing outlives the loop. The reader gets
        // the header size and the index, not a pointer, which keeps the address arithmetic out of
        // this function.
        R record;
        reader.ReadRecord(sizeof header, i, &record);
    }
}
}  // namespace

namespace Handlers
{













// The host parameter is unnamed in the handlers of this namespace, so none of them can change
// client state yet. The signature still has to stay as it is: the dispatcher calls its handlers
// with a host, a body and a length.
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
    // This body holds a list, so the header type and the record type are both given; plain Decode
    // would read the fixed part and leave the records unread.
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


void OnConnectSyncTime(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcConnectSyncTime>(body, length);   // 0x1206
}


void OnEventChangeWeather(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcEventChangeWeather>(body, length);   // 0x360F
}

void OnInfoGetBuildingNpcInfoOk(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcInfoGetBuildingnpcInfoOk>(body, length);   // 0x3809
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

// There is no struct to decode, so the reader is not used at all. The casts to void only mark both
// parameters as deliberately unused.
void OnItemReloadItemInfo(IHandlerHost&, const uint8_t* body, int length)
{
    (void)body;
    (void)length;   // 0x3912 has no body
}

void OnItemUpdateItemPos(IHandlerHost&, const uint8_t* body, int length)
{
    Decode<MsgFcItemUpdateItemPos>(body, length);   // 0x3918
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


void OnStorePutItem(IHandlerHost&, const uint8_t* body, int length)
{
    // The record type is char, so one record is one byte and the count is a number of bytes: a
    // count of 100 asks for 100 records of size 1 directly behind the header.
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

}  // namespace Handlers
