// The own character's values as the field server changes them: gauges and their maxima,
// experience, level, stats, status, propensity, unit kind, influence, body condition and
// death. Several of these messages also carry other characters' changes.
#include "handlers/OwnStatusHandlers.h"

#include <cstdio>
#include <vector>

#include "handlers/BodyReader.h"
#include "handlers/FieldChatBodies.h"
#include "handlers/ServerHandlers.h"
#include "net/MessageTypes.h"

namespace
{
constexpr uint32_t kPinkColour = 0xFFB4FF;
// Indices from 10000 up are monsters. Only the body condition handler follows them there; the
// handlers for unit kind, level and influence leave them out.
constexpr uint16_t kFirstMonsterIndex = 10000;

// Also false while there is no own record. Handlers that have passed this test therefore use
// OwnRecord() without another null check.
bool IsOwn(IHandlerHost& host, uint16_t clientIndex)
{
    const CharacterRecord* record = host.OwnRecord();
    return record != nullptr && record->clientIndex == clientIndex;
}

void ShowGearEffect(IHandlerHost& host, int target, uint16_t index, uint16_t unitKind)
{
    const int effect = Handlers::GearClassEffect(unitKind);
    if (effect != 0)
        host.ShowGearEffect(target, index, effect);
}

// Moves a gauge: a fall is taken at once (the new current value is returned), a rise is
// shown and left for the craft to close (the current value stays). Record fields are
// packed, so values travel by copy.
float MoveGauge(IHandlerHost& host, OwnCraftValues* craft, float current, float value, int gauge)
{
    // With a current value of 500, a new value of 400 sets displayed to 400 and returns 400. A new
    // value of 650 sets displayed to 650, notes a pending rise of 150 and returns 500. An equal
    // value takes the second path with a rise of 0.
    if (craft != nullptr)
        craft->displayed[gauge] = value;
    if (value < current) {
        host.ForwardToResupplyWindow(0);
        return value;
    }
    if (craft != nullptr)
        craft->pendingRise[gauge] = value - current;
    host.ForwardToResupplyWindow(1);
    return current;
}

// The enemy flag is the reverse of friendly and is written before UpdateRelation is called for the
// same index.
void UpdateRelationTo(IHandlerHost& host, uint8_t ownInfluence, uint16_t index)
{
    const bool friendly = host.InfluenceMatches(ownInfluence, host.OtherInfluence(index), 1);
    host.SetEnemyFlag(index, friendly ? 0 : 1);
    host.UpdateRelation(index);
}

// All levels below 5 share one tip, 5 to 10 have one each, and anything higher gives -1, which the
// level handler takes as no tip.
int HelpTipForLevel(int level)
{
    if (level < 5)
        return 17;
    switch (level) {
    case 5: return 23;
    case 6: return 43;
    case 7: return 24;
    case 8: return 40;
    case 9: return 41;
    case 10: return 56;
    default: return -1;
    }
}
}  // namespace

namespace Handlers
{
// Looks at the four hex digits of the unit kind from the lowest up, and the first non-zero one
// decides. For 0x0110 the second digit matches before the third, so the result is 1100007. A kind
// of 0 gives 0, which ShowGearEffect takes as nothing to show.
int GearClassEffect(uint16_t unitKind)
{
    if (unitKind & 0x000F)
        return 1100006;
    if (unitKind & 0x00F0)
        return 1100007;
    if (unitKind & 0x0F00)
        return 1100005;
    if (unitKind & 0xF000)
        return 1100008;
    return 0;
}

void ChangeBodyCondition(IHandlerHost& host, uint32_t maskLow, uint32_t maskHigh, int set)
{
    const CharacterRecord* record = host.OwnRecord();
    if (record == nullptr)
        return;
    uint32_t low = 0, high = 0;
    host.GetBodyCondition(&low, &high);
    // Here clear is 1 when none of the masked bits is on. The change is needed just when set
    // equals clear: bit 0x2000 is off and set is 1, or it is on and set is 0. This needs set to be
    // exactly 0 or 1. With several bits in the mask, one that is on already counts as set.
    const int clear = ((low & maskLow) | (high & maskHigh)) == 0 ? 1 : 0;
    // ApplyCurrentHp asks for three bits on every HP change, so without this return each of those
    // messages would send three requests to the server.
    if (set != clear)
        return;   // already as asked
    host.SetModelBodyBits(maskLow, maskHigh, set);
    MsgFcCharacterChangeBodyConditionRequest request = {};
    request.clientIndex = record->clientIndex;
    // Bit 0 carries the direction and is not part of the condition: mask 0x2000 goes out as 0x2001
    // to set and as 0x2000 to clear. A mask passed in with bit 0 on could not ask for clearing.
    request.bodyCondition[0] = maskLow | (set ? 1u : 0u);
    request.bodyCondition[1] = maskHigh;
    host.SendField(T_FC_CHARACTER_CHANGE_BODYCONDITION, &request, sizeof request);
}

void ApplyCurrentHp(IHandlerHost& host, float hp)
{
    CharacterRecord* record = host.OwnRecord();
    if (record == nullptr)
        return;
    OwnCraftValues* craft = host.OwnCraft();
    if (hp < record->hp) {
        // Damage: the craft slows, the gauge falls at once and the camera shakes.
        if (craft != nullptr)
            craft->speed *= 0.9f;
        // Does the falling half of MoveGauge by hand, since damage also slows the craft and shakes
        // the camera. An unchanged value is no damage and goes the other way.
        record->hp = hp;
        if (craft != nullptr)
            craft->displayed[kGaugeHp] = hp;
        host.CameraShake();
        host.ForwardToResupplyWindow(0);
    } else {
        record->hp = MoveGauge(host, craft, record->hp, hp, kGaugeHp);
    }
    // On a rise the bar gets the record's old value, because MoveGauge leaves the current value
    // where it was.
    if (host.HasStatusBar())
        host.StatusSetGauge(kGaugeHp, record->hp, float(record->hpMax));

    // No warnings without a maximum to compare with.
    if (record->hpMax == 0)
        return;
    // The warnings go by the displayed value, so a rise counts at once. With a maximum of 1000 and
    // HP going from 200 to 500, the record still says 200, but the ratio is 0.5 and the warnings
    // end.
    const float displayed = craft != nullptr ? craft->displayed[kGaugeHp] : record->hp;
    const float ratio = displayed / float(record->hpMax);
    const bool walking = host.CharacterMode() != 0;
    // The three bits build up as the ratio falls: below 0.4 the first is on, below 0.35 the second
    // too, below 0.25 all three. With a maximum of 1000, 380 sets one, 300 sets two, 240 sets
    // three and 400 sets none. Each branch states all three bits, so a jump over several steps
    // leaves no old bit behind.
    if (ratio < 0.25f) {
        ChangeBodyCondition(host, 0x2000, 0, 1);
        ChangeBodyCondition(host, 0x4000, 0, 1);
        ChangeBodyCondition(host, 0x8000, 0, 1);
        host.StatusIconSet(1);
        // The sound is not covered by the early return in ChangeBodyCondition, so it is requested
        // for each HP message in this range, unless the character is walking.
        if (!walking)
            host.PlaySound(72, 0);
    } else if (ratio < 0.35f) {
        ChangeBodyCondition(host, 0x2000, 0, 1);
        ChangeBodyCondition(host, 0x4000, 0, 1);
        ChangeBodyCondition(host, 0x8000, 0, 0);
        host.StatusIconSet(1);
        if (!walking)
            host.PlaySound(40, 0);
    } else if (ratio < 0.4f) {
        // The first bit is on in this range, but the icon is already off; it belongs to the two
        // lower ranges.
        ChangeBodyCondition(host, 0x2000, 0, 1);
        ChangeBodyCondition(host, 0x4000, 0, 0);
        ChangeBodyCondition(host, 0x8000, 0, 0);
        host.StatusIconClear(1);
    } else {
        ChangeBodyCondition(host, 0x2000, 0, 0);
        ChangeBodyCondition(host, 0x4000, 0, 0);
        ChangeBodyCondition(host, 0x8000, 0, 0);
        host.StatusIconClear(1);
    }
}

void ApplyCurrentDp(IHandlerHost& host, float dp)
{
    CharacterRecord* record = host.OwnRecord();
    if (record == nullptr)
        return;
    OwnCraftValues* craft = host.OwnCraft();
    record->dp = MoveGauge(host, craft, record->dp, dp, kGaugeDp);
    // Tests the value that arrived and not the record. When DP rises from 0 to 50 the record still
    // holds 0, yet the shield has to count as up.
    if (dp <= 0.0f) {
        host.StatusIconSet(0x20);
        if (craft != nullptr)
            craft->shieldUp = 0;
    } else {
        host.StatusIconClear(0x20);
        if (craft != nullptr)
            craft->shieldUp = 1;
    }
    if (host.HasStatusBar())
        host.StatusSetGauge(kGaugeDp, record->dp, float(record->dpMax));
}

void ApplyCurrentSp(IHandlerHost& host, int16_t sp)
{
    CharacterRecord* record = host.OwnRecord();
    if (record == nullptr)
        return;
    // MoveGauge returns one of the two values it was given. Both come from 16-bit integers, which
    // a float holds exactly, so the cast back loses nothing.
    record->sp = int16_t(MoveGauge(host, host.OwnCraft(), float(record->sp), float(sp), kGaugeSp));
    if (host.HasStatusBar())
        host.StatusSetGauge(kGaugeSp, float(record->sp), float(record->spMax));
    // Goes by the arriving value as well, so a rise from 0 does not cancel the skills again.
    if (sp <= 0)
        host.CancelKind3Skills();
}

void ApplyCurrentEp(IHandlerHost& host, float ep)
{
    CharacterRecord* record = host.OwnRecord();
    if (record == nullptr)
        return;
    OwnCraftValues* craft = host.OwnCraft();
    record->ep = MoveGauge(host, craft, record->ep, ep, kGaugeEp);
    if (host.HasStatusBar())
        host.StatusSetGauge(kGaugeEp, record->ep, float(record->epMax));
    // Without a maximum there is nothing to divide by, and the icon stays as it is. With a maximum
    // of 200, a displayed value of 19 gives 0.095 and sets the icon, while 30 gives 0.15 and
    // clears it.
    if (record->epMax != 0) {
        const float displayed = craft != nullptr ? craft->displayed[kGaugeEp] : record->ep;
        if (displayed / float(record->epMax) < 0.1f)
            host.StatusIconSet(4);
        else
            host.StatusIconClear(4);
    }
    host.UpdateDamageLevel();
}

void OnCharacterChangeHpDpSpEp(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterChangeHpDpSpEp change;
    if (!CBodyReader(body, length).Read(&change))
        return;
    CharacterRecord* record = host.OwnRecord();
    if (record == nullptr)
        return;
    // The maxima have to be in the record first, because the four calls below divide by them and
    // pass them to the status bar.
    record->hpMax = change.hpMax;
    record->dpMax = change.dpMax;
    record->spMax = change.spMax;
    record->epMax = change.epMax;
    ApplyCurrentHp(host, change.hp);
    ApplyCurrentDp(host, change.dp);
    ApplyCurrentSp(host, change.sp);
    ApplyCurrentEp(host, change.ep);
}

void OnCharacterChangeCurrentHpDpSpEp(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterChangeCurrentHpDpSpEp change;
    if (!CBodyReader(body, length).Read(&change))
        return;
    ApplyCurrentHp(host, change.hp);
    ApplyCurrentDp(host, change.dp);
    ApplyCurrentSp(host, change.sp);
    ApplyCurrentEp(host, change.ep);
}

void OnCharacterChangeCurrentHp(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterChangeCurrentHp change;
    if (CBodyReader(body, length).Read(&change))
        ApplyCurrentHp(host, change.hp);
}

void OnCharacterChangeCurrentDp(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterChangeCurrentDp change;
    if (CBodyReader(body, length).Read(&change))
        ApplyCurrentDp(host, change.dp);
}

void OnCharacterChangeCurrentSp(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterChangeCurrentSp change;
    if (CBodyReader(body, length).Read(&change))
        ApplyCurrentSp(host, change.sp);
}

void OnCharacterChangeCurrentEp(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterChangeCurrentEp change;
    if (CBodyReader(body, length).Read(&change))
        ApplyCurrentEp(host, change.ep);
}

void OnCharacterChangeBodyCondition(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterChangeBodyCondition change;
    if (!CBodyReader(body, length).Read(&change))
        return;
    const uint32_t low = change.bodyCondition[0];
    const uint32_t high = change.bodyCondition[1];
    // The own index is tested first, then the limit of 10000 separates other characters from
    // monsters. An index the host does not know is dropped.
    if (IsOwn(host, change.clientIndex))
        host.OwnBodyConditionChanged(low, high);
    else if (change.clientIndex < kFirstMonsterIndex) {
        if (host.HasOtherCharacter(change.clientIndex))
            host.OtherBodyConditionChanged(change.clientIndex, low, high);
    } else if (host.HasMonster(change.clientIndex)) {
        host.MonsterBodyConditionChanged(change.clientIndex, low, high);
    }
}

void OnCharacterChangeStatus(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterChangeStatus change;
    if (!CBodyReader(body, length).Read(&change) || !IsOwn(host, change.clientIndex))
        return;
    CharacterRecord* record = host.OwnRecord();
    record->status = change.status;
    // Shown for each status message, also when the status is the one the record already had.
    ShowGearEffect(host, kEffectOnCraft, record->clientIndex, record->unitKind);
}

void OnCharacterChangeUnitKind(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterChangeUnitKind change;
    if (!CBodyReader(body, length).Read(&change))
        return;
    if (IsOwn(host, change.clientIndex)) {
        CharacterRecord* record = host.OwnRecord();
        // A repeated unit kind shows no effect; the same holds for other characters below.
        if (record->unitKind != change.unitKind) {
            record->unitKind = change.unitKind;
            ShowGearEffect(host, kEffectOnCraft, change.clientIndex, change.unitKind);
        }
    } else if (change.clientIndex < kFirstMonsterIndex && host.HasOtherCharacter(change.clientIndex)) {
        if (host.OtherUnitKind(change.clientIndex) != change.unitKind) {
            host.SetOtherUnitKind(change.clientIndex, change.unitKind);
            ShowGearEffect(host, kEffectOnOther, change.clientIndex, change.unitKind);
        }
    }
}

void OnCharacterChangePropensity(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterChangePropensity change;
    if (!CBodyReader(body, length).Read(&change) || !IsOwn(host, change.clientIndex))
        return;
    // Other reasons end here, so the record's fame is not updated for them either.
    if (change.reason != 16 && change.reason != 17)
        return;
    CharacterRecord* record = host.OwnRecord();
    char text[128];
    // The subtraction runs in 64 bits, so it cannot overflow before the cast to int. The text has
    // to be made before the record is overwritten: fame 5000 and a new value of 4800 print 200.
    std::snprintf(text, sizeof text, "Fame value %d will be lost due to insufficient SPI(SPI).",
                  int(int64_t(record->fame) - change.propensity));
    host.AddMessage(text, kPinkColour, 0);
    record->fame = change.propensity;
}

void OnCharacterChangeExp(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterChangeExp change;
    if (!CBodyReader(body, length).Read(&change) || !IsOwn(host, change.clientIndex))
        return;
    CharacterRecord* record = host.OwnRecord();
    record->experience = change.experience;
    // The percentage is the part of the current level that is done. If the level starts at 1000
    // and the next at 3000, an experience of 1500 gives 500 / 2000, or 25. It uses the level in
    // the record, and the result is not limited to 0 to 100.
    const double base = host.ExperienceForLevel(record->level);
    const double span = host.ExperienceForLevel(record->level + 1) - base;
    // A level table without a step gives 0 rather than a division by zero.
    const float percent = span > 0.0 ? float((change.experience - base) / span * 100.0) : 0.0f;
    if (OwnCraftValues* craft = host.OwnCraft())
        craft->expPercent = percent;
    if (host.HasStatusBar())
        host.StatusSetExperience(percent);
}

void OnCharacterChangeStat(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterChangeStat change;
    if (!CBodyReader(body, length).Read(&change) || !IsOwn(host, change.clientIndex))
        return;
    CharacterRecord* record = host.OwnRecord();
    record->baseStats = change.stats;
    // The tip appears only for a gain and gets the difference, so going from 3 to 5 passes 2. The
    // sound plays in both directions. The comparison needs the old points, so the record is
    // written after it.
    if (change.bonusStatPoints != record->bonusStatPoints) {
        if (change.bonusStatPoints > record->bonusStatPoints)
            host.ShowHelpTipOfStats(change.bonusStatPoints - record->bonusStatPoints);
        record->bonusStatPoints = change.bonusStatPoints;
        host.PlaySound(38, 1);
    }
}

void OnCharacterChangeTotalGearStat(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterChangeTotalGearStat change;
    if (!CBodyReader(body, length).Read(&change) || !IsOwn(host, change.clientIndex))
        return;
    CharacterRecord* record = host.OwnRecord();
    record->totalStats = change.stats;
    // The i16 at record offset 86: the last of the six total stats.
    const int16_t limit = int16_t(record->totalStats.values[5]);
    EquippedItemInfo item;
    // An item that needs exactly the limit stays on; with a limit of 45, one that needs 50 is sent
    // back. Only the request goes out here, and the item is not moved locally.
    if (host.EquippedItemAt(6, &item) && item.requiredStat > limit) {
        MsgFcItemChangeWindowPosition move = {};
        move.characterUniqueNumber = record->characterUniqueNumber;
        move.itemUniqueNumber = item.uniqueNumber;
        move.fromPosition = item.windowPosition;
        move.toPosition = 9999;
        host.SendField(T_FC_ITEM_CHANGE_WINDOW_POSITION, &move, sizeof move);
    }
}

void OnCharacterChangeLevel(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterChangeLevel change;
    if (!CBodyReader(body, length).Read(&change))
        return;
    int quest = 0;
    bool partyQuest = false;
    // Runs before the index test and before the record gets its new level, so it does not depend
    // on whose level changed.
    if (host.CurrentQuestCompletionKind(&quest, &partyQuest) == 2) {
        if (partyQuest)
            host.RequestQuestSuccessCheck(quest);
        else
            host.ShowNoticeImage(0);
    }
    if (IsOwn(host, change.clientIndex)) {
        CharacterRecord* record = host.OwnRecord();
        // The gain has to be taken before the record's points are overwritten below.
        if (change.bonusStatPoints > record->bonusStatPoints)
            host.ShowHelpTipOfStats(change.bonusStatPoints - record->bonusStatPoints);
        record->level = change.level;
        record->bonusStatPoints = change.bonusStatPoints;
        ShowGearEffect(host, host.CharacterMode() ? kEffectOnAvatar : kEffectOnCraft,
                       change.clientIndex, record->unitKind);
        const int tip = HelpTipForLevel(change.level);
        // The tip starts 220 pixels left of the middle: a screen 1024 wide gives 292.
        if (tip >= 0)
            host.ShowHelpTip(tip, host.ScreenWidth() / 2 - 220, 130);
        host.MarkBuildingsForLevel(change.level);
        // Comes after the new level is in the record, since the call is not given one.
        host.RebuildNewQuestList();
    } else if (change.clientIndex < kFirstMonsterIndex && host.HasOtherCharacter(change.clientIndex)) {
        ShowGearEffect(host, kEffectOnOther, change.clientIndex, host.OtherUnitKind(change.clientIndex));
    }
}

void OnCharacterDeadNotify(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterDeadNotify dead;
    if (!CBodyReader(body, length).Read(&dead))
        return;
    // Only the own craft is shot down by this notice; another index changes nothing here.
    if (!IsOwn(host, dead.clientIndex))
        return;
    host.App().ownDeathFlag = dead.deathFlag;
    // Written directly and not through ApplyCurrentHp, so the fall to 0 brings no camera shake,
    // warning sound or body condition request.
    host.OwnRecord()->hp = 0.0f;
    host.ClearLockOnTarget();
    host.OnShotDown();
}

void OnCharacterChangeInfluenceType(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterChangeInfluenceType change;
    if (!CBodyReader(body, length).Read(&change))
        return;
    // The record is needed even when another character changed, because each relation is judged
    // against the own influence.
    CharacterRecord* record = host.OwnRecord();
    if (record == nullptr)
        return;
    if (record->clientIndex == change.clientIndex) {
        record->influence = change.influence;
        std::vector<uint16_t> others;
        host.ListOtherCharacters(&others);
        for (uint16_t index : others) {
            // A new own influence can turn every relation round, so each other character is judged
            // again. A lock on one of them is released whether it is now friendly or not.
            UpdateRelationTo(host, record->influence, index);
            if (host.LockOnTarget() == index)
                host.ReleaseLockOn();
        }
        host.ResetSignBoard();
    } else if (change.clientIndex < kFirstMonsterIndex && host.HasOtherCharacter(change.clientIndex)) {
        host.SetOtherInfluence(change.clientIndex, change.influence);
        // Only one side changed here, so a single relation is enough. The new influence must be
        // stored first, because UpdateRelationTo reads it back from the host.
        UpdateRelationTo(host, record->influence, change.clientIndex);
        if (host.LockOnTarget() == change.clientIndex)
            host.ClearLockOnTarget();
    }
}

// A character's new name after a rename card: the own character takes it (its name tag
// shows the record's name) and is logged off at once; another character's rename shows in
// the brigade page's member list, with a line for each member renamed.
void OnItemUseCardItemChangeCharacterNameNotify(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcItemUseCarditemChangecharacternameNotify notice;
    if (!reader.Read(&notice))
        return;
    if (!IsOwn(host, notice.clientIndex)) {
        char oldName[21], newName[21];
        CopyFieldText(oldName, notice.oldName);
        CopyFieldText(newName, notice.newName);
        const int renamed = host.RenameBrigadeMembers(oldName, newName);
        // No match in the member list gives 0 and shows no line.
        for (int i = 0; i < renamed; ++i) {
            // The fixed words take 51 characters and each name at most 20, so 91 and the
            // terminator fit into 96.
            char line[96];
            std::snprintf(line, sizeof line, "Brigade member '%s' has changed character name to '%s'.", oldName,
                          newName);
            host.AddMessage(line, 0xFFB4FF, 0);
        }
        return;
    }
    CharacterRecord* record = host.OwnRecord();
    CopyFieldText(record->name, notice.newName);
    host.ForceLogOff();
}
}  // namespace Handlers
