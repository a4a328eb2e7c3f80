/*
 * Turns raw bytes from an answer or the cache file into typed records, and moves the changeable
 * item fields between the full and the short layout. Each DecodeRecord overload picks one of two
 * shared templates: a plain copy for records without text, or a copy followed by the matching
 * TerminateTexts. A decode that returns false has left the output record untouched. Nothing here
 * keeps state or checks field values beyond ending the texts.
 */
#include "gamedata/InfoRecords.h"

#include <cstring>

namespace {

// N is deduced from the array itself, so a bare pointer does not compile. For name[43] the zero
// goes to index 42, and a text that filled the whole field loses its last character.
template <size_t N>
void Terminate(char (&text)[N]) {
    text[N - 1] = '\0';
}

template <typename Record>
bool CopyRecord(const void* bytes, size_t length, Record& out) {
    // Only too few bytes are refused; a longer body is accepted and its tail ignored, as with the
    // 112-byte short answer read into the 108-byte SimpleItemInfo.
    if (bytes == nullptr || length < sizeof(Record)) {
        return false;
    }
    std::memcpy(&out, bytes, sizeof(Record));
    return true;
}

template <typename Record>
bool CopyAndTerminate(const void* bytes, size_t length, Record& out) {
    if (!CopyRecord(bytes, length, out)) {
        return false;
    }
    // Overload resolution picks the version for Record, so a record type without a TerminateTexts
    // overload fails to compile here and has to use CopyRecord.
    TerminateTexts(out);
    return true;
}

}  // namespace

void TerminateTexts(ItemInfo& record) { Terminate(record.name); }
void TerminateTexts(RareItemInfo& record) { Terminate(record.name); }
void TerminateTexts(MonsterInfo& record) { Terminate(record.name); }
void TerminateTexts(MapInfo& record) { Terminate(record.name); }
void TerminateTexts(OtherGuildInfo& record) { Terminate(record.guildName); }

void TerminateTexts(BuildingNpcInfo& record) {
    Terminate(record.buildingName);
    Terminate(record.npcName);
    Terminate(record.talkText);
}

bool DecodeItemInfoWire(const void* bytes, size_t length, ItemInfo& out) {
    if (bytes == nullptr || length < ItemInfo::kWireSize) {
        return false;
    }
    // Fills bytes 0-223 only. The fileOnly bytes from 224 on keep what the caller had in the
    // record, so a fresh record must be initialized beforehand.
    std::memcpy(&out, bytes, ItemInfo::kWireSize);
    TerminateTexts(out);
    return true;
}

bool DecodeRecord(const void* bytes, size_t length, ItemInfo& out) {
    return CopyAndTerminate(bytes, length, out);
}
bool DecodeRecord(const void* bytes, size_t length, SimpleItemInfo& out) {
    return CopyRecord(bytes, length, out);
}
bool DecodeRecord(const void* bytes, size_t length, RareItemInfo& out) {
    return CopyAndTerminate(bytes, length, out);
}
bool DecodeRecord(const void* bytes, size_t length, MonsterInfo& out) {
    return CopyAndTerminate(bytes, length, out);
}
bool DecodeRecord(const void* bytes, size_t length, MapObjectInfo& out) {
    return CopyRecord(bytes, length, out);
}
bool DecodeRecord(const void* bytes, size_t length, BuildingNpcInfo& out) {
    return CopyAndTerminate(bytes, length, out);
}
bool DecodeRecord(const void* bytes, size_t length, MapInfo& out) {
    return CopyAndTerminate(bytes, length, out);
}
bool DecodeRecord(const void* bytes, size_t length, OtherGuildInfo& out) {
    return CopyAndTerminate(bytes, length, out);
}
bool DecodeRecord(const void* bytes, size_t length, InfoCacheExtraRecord& out) {
    return CopyRecord(bytes, length, out);
}

// Does not compare item numbers: the caller must pass the record that answer.itemNumber names.
void ApplySimpleItemInfo(ItemInfo& item, const SimpleItemInfo& answer) {
    item.kind = answer.kind;
    // The short layout holds this float as raw bits in a uint32_t. Plain assignment would convert
    // the number instead: 0x3F800000 means 1.0f, but assigned it would become 1065353216.0f.
    std::memcpy(&item.minValue, &answer.minValue, sizeof(item.minValue));
    std::memcpy(&item.maxValue, &answer.maxValue, sizeof(item.maxValue));
    item.unitKindMask = answer.unitKindMask;
    item.minLevel = answer.minLevel;
    item.hitRate = answer.hitRate;
    item.defense = answer.defense;
    item.strafeSpeed = answer.strafeSpeed;
    item.range = answer.range;
    item.price = answer.price;
    // Copies member by member, so the padding bytes of the item's option slots stay as they were.
    for (int i = 0; i < 4; ++i) {
        item.options[i].code = answer.options[i].code;
        item.options[i].value = answer.options[i].value;
    }
    item.reattackTime = answer.reattackTime;
    item.overheatTime = answer.overheatTime;
    item.projectileSpeed = answer.projectileSpeed;
    std::memcpy(&item.validAngle, &answer.validAngle, sizeof(item.validAngle));
    item.concurrentTargets = answer.concurrentTargets;
    item.explosionRadius = answer.explosionRadius;
    item.reactionDistance = answer.reactionDistance;
    item.continuousFireCount = answer.continuousFireCount;
    item.multiShotCount = answer.multiShotCount;
    item.activityTime = answer.activityTime;
    item.skillPoints = answer.skillPoints;
    item.flightType = answer.flightType;
    item.shortAnswerValue200 = answer.shortAnswerValue200;
    item.shortAnswerValue204 = answer.shortAnswerValue204;
    std::memcpy(&item.turnAngle, &answer.turnAngle, sizeof(item.turnAngle));
}

SimpleItemInfo MakeSimpleItemInfo(const ItemInfo& item) {
    // Zeroed first, so the padding and unused bytes, which nothing below sets, have a fixed value
    // when the record is sent or compared as raw bytes.
    SimpleItemInfo answer{};
    answer.itemNumber = item.itemNumber;
    answer.kind = item.kind;
    // Raw bits again, the reverse of the copy in ApplySimpleItemInfo; the two field lists must
    // stay in step, or applying this answer to its own item would change it.
    std::memcpy(&answer.minValue, &item.minValue, sizeof(answer.minValue));
    std::memcpy(&answer.maxValue, &item.maxValue, sizeof(answer.maxValue));
    answer.unitKindMask = item.unitKindMask;
    answer.minLevel = item.minLevel;
    answer.hitRate = item.hitRate;
    answer.defense = item.defense;
    answer.strafeSpeed = item.strafeSpeed;
    answer.range = item.range;
    answer.price = item.price;
    for (int i = 0; i < 4; ++i) {
        answer.options[i].code = item.options[i].code;
        answer.options[i].value = item.options[i].value;
    }
    answer.reattackTime = item.reattackTime;
    answer.overheatTime = item.overheatTime;
    answer.projectileSpeed = item.projectileSpeed;
    std::memcpy(&answer.validAngle, &item.validAngle, sizeof(answer.validAngle));
    answer.concurrentTargets = item.concurrentTargets;
    answer.explosionRadius = item.explosionRadius;
    answer.reactionDistance = item.reactionDistance;
    answer.continuousFireCount = item.continuousFireCount;
    answer.multiShotCount = item.multiShotCount;
    answer.activityTime = item.activityTime;
    answer.skillPoints = item.skillPoints;
    answer.flightType = item.flightType;
    answer.shortAnswerValue200 = item.shortAnswerValue200;
    answer.shortAnswerValue204 = item.shortAnswerValue204;
    std::memcpy(&answer.turnAngle, &item.turnAngle, sizeof(answer.turnAngle));
    return answer;
}
