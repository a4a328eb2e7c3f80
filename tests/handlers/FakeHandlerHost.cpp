/*
 * Stands in for the game client in the handler tests: queries are answered from plain fields a
 * test sets, and actions are written as text lines into one log in call order. A test builds a
 * message with MakeMessage, hands it to DispatchField or DispatchIm, and then checks the log, the
 * sent packets and the fields. Some actions also change the fields, so that later queries agree
 * with them. The tests compare the log text exactly, so a changed format here breaks their
 * expectations. Some methods log before they look anything up and others only on success, which
 * decides whether a failed call leaves a trace.
 */
#include "tests/handlers/FakeHandlerHost.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "handlers/MessageDispatch.h"

// Messages still waiting belong to the queue, so they are released here; popped ones are no longer
// in the list.
CFakeQueue::~CFakeQueue()
{
    for (QueuedMessage* message : messages)
        QueuedMessage::Release(message);
}

// Hands out the oldest message, or null when none waits. The caller takes over ownership and has
// to release it.
QueuedMessage* CFakeQueue::Pop()
{
    if (messages.empty())
        return nullptr;
    QueuedMessage* message = messages.front();
    messages.pop_front();
    return message;
}

// The vector holds the whole message, with the two type bytes in front, as MakeMessage builds it.
void CFakeQueue::Push(const std::vector<uint8_t>& message)
{
    messages.push_back(QueuedMessage::Create(message.data(), int(message.size())));
}

// Lower case without leading zeros: 0x0001 becomes "0x1". The longest result has 10 characters,
// which fits the buffer with its end mark.
std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// Puts the type in front of the body, low byte first: type 0x1234 gives the bytes 34 12.
std::vector<uint8_t> MakeMessage(uint16_t type, const void* body, size_t length)
{
    std::vector<uint8_t> message(2 + length);
    message[0] = uint8_t(type & 0xFF);
    message[1] = uint8_t(type >> 8);
    // A message without a body may pass null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (length != 0)
        std::memcpy(message.data() + 2, body, length);
    return message;
}

// Runs the dispatcher at once, without the fake queue. The message is released as soon as the call
// returns, so nothing may hold on to it afterwards.
void DispatchField(CFakeHandlerHost& host, const std::vector<uint8_t>& message)
{
    QueuedMessage* queued = QueuedMessage::Create(message.data(), int(message.size()));
    DispatchFieldMessage(host, *queued);
    QueuedMessage::Release(queued);
}

void DispatchIm(CFakeHandlerHost& host, const std::vector<uint8_t>& message)
{
    QueuedMessage* queued = QueuedMessage::Create(message.data(), int(message.size()));
    DispatchImMessage(host, *queued);
    QueuedMessage::Release(queued);
}

// Starts with a living own character whose gauges are full, so a test only sets what it wants to
// differ.
CFakeHandlerHost::CFakeHandlerHost()
{
    // The methods below that ask whether an index is the own character compare it with this value.
    record.clientIndex = 7;
    std::strcpy(record.name, "Lyra");
    record.characterUniqueNumber = 501;
    record.mapIndex = 3001;
    record.channelIndex = 1;
    record.hpMax = 1000;
    record.hp = 1000.0f;
    record.dpMax = 500;
    record.dp = 500.0f;
    record.spMax = 100;
    record.sp = 100;
    record.epMax = 400;
    record.ep = 400.0f;
    record.level = 3;
    record.unitKind = 0x0001;
    record.influence = 2;
    // The shown gauges start equal to the record's values, so there is no difference to catch up
    // at the beginning.
    craft.displayed[kGaugeHp] = 1000.0f;
    craft.displayed[kGaugeDp] = 500.0f;
    craft.displayed[kGaugeSp] = 100.0f;
    craft.displayed[kGaugeEp] = 400.0f;
    craft.speed = 100.0f;
}

// Returns only the texts of the chat lines, in order, with colour and kind cut off.
std::vector<std::string> CFakeHandlerHost::Messages() const
{
    std::vector<std::string> texts;
    // In "AddMessage 0xffb4ff 0 Hello" the colour starts at 11, the first space after it is at 19,
    // the next at 21, and the text begins at 22. Spaces within the text are kept, since the search
    // stops there.
    for (const std::string& line : log)
        if (line.compare(0, 11, "AddMessage ") == 0)
            texts.push_back(line.substr(line.find(' ', line.find(' ', 11) + 1) + 1));
    return texts;
}

// Matches a whole line, not a part of one; LogStartingWith is the one for prefixes.
bool CFakeHandlerHost::Logged(const std::string& line) const
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

// Keeps the log's order and repeats, so a test can also count calls. An empty prefix returns the
// whole log.
std::vector<std::string> CFakeHandlerHost::LogStartingWith(const std::string& prefix) const
{
    std::vector<std::string> lines;
    for (const std::string& line : log)
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    return lines;
}

void CFakeHandlerHost::SetGameState(int state)
{
    gameState = state;
    Log("GameState " + std::to_string(state));
}

void CFakeHandlerHost::SetCharacterMode(int mode)
{
    characterMode = mode;
    Log("CharacterMode " + std::to_string(mode));
}

void CFakeHandlerHost::SetInputReady(int ready)
{
    inputReady = ready;
    Log("InputReady " + std::to_string(ready));
}

void CFakeHandlerHost::SetWaitPhase(float phase)
{
    waitPhase = phase;
    // The log shows whole numbers: a phase of 2.9 is logged as 2, while the field keeps the exact
    // value.
    Log("WaitPhase " + std::to_string(int(phase)));
}

// Unlike a real fatal close this returns to the handler, so whatever the handler does next is
// logged as well. The counter reveals a second close.
void CFakeHandlerHost::FatalClose(const char* text)
{
    fatalText = text;
    ++fatalCount;
    Log("FatalClose " + fatalText);
}

// An empty field stands for an address that cannot be found; the buffer is then left untouched.
bool CFakeHandlerHost::LocalAddress(char (&out)[16])
{
    if (localAddress.empty())
        return false;
    std::memset(out, 0, sizeof out);
    // strncpy writes no end mark when the text fills the buffer. A dotted IPv4 address has at most
    // 15 characters, which leaves the last byte zero.
    std::strncpy(out, localAddress.c_str(), sizeof out);
    return true;
}

// Coordinates are cut towards zero, so both 0.9 and -0.9 are logged as 0.
void CFakeHandlerHost::SetLastReportedPosition(const float (&p)[3])
{
    Log("LastReportedPosition " + std::to_string(int(p[0])) + " " + std::to_string(int(p[1])) + " " +
        std::to_string(int(p[2])));
}

bool CFakeHandlerHost::SendField(uint16_t type, const void* body, int length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(body);
    // A null body is stored as an empty one, whatever the length says. The leading true marks the
    // field connection; SendIm stores false, so one list keeps the order across both.
    sent.push_back({true, type, std::vector<uint8_t>(bytes, bytes + (body ? length : 0))});
    Log("SendField " + Hex(type));
    // Sending succeeds even after CloseFieldSocket; the connected flag is not consulted.
    return true;
}

bool CFakeHandlerHost::SendIm(uint16_t type, const void* body, int length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(body);
    sent.push_back({false, type, std::vector<uint8_t>(bytes, bytes + (body ? length : 0))});
    Log("SendIm " + Hex(type));
    return true;
}

// Drops the messages that were still waiting, so nothing received before the close is handled
// after it.
void CFakeHandlerHost::CloseFieldSocket()
{
    fieldQueue.connected = false;
    for (QueuedMessage* message : fieldQueue.messages)
        QueuedMessage::Release(message);
    // The pointers were just released; leaving them in the list would let them be popped or
    // released a second time.
    fieldQueue.messages.clear();
    Log("CloseFieldSocket");
}

void CFakeHandlerHost::CloseImSocket()
{
    // Only the flag changes here; messages already waiting stay in the queue, unlike on the field
    // side.
    imQueue.connected = false;
    Log("CloseImSocket");
}

// Messages() takes this line apart again by its spaces, so colour and kind must stay free of
// spaces and the text must come last.
void CFakeHandlerHost::AddMessage(const char* text, uint32_t colour, int kind)
{
    Log("AddMessage " + Hex(colour) + " " + std::to_string(kind) + " " + text);
}

void CFakeHandlerHost::AddBox(const char* text, int kind)
{
    Log("AddBox " + std::to_string(kind) + " " + text);
}

// Answers from the list a test filled. AddSelectBox only logs, so a box added by a handler does
// not count as open here.
bool CFakeHandlerHost::IsSelectBoxOpen(int kind) const
{
    return std::find(openSelectBoxes.begin(), openSelectBoxes.end(), kind) != openSelectBoxes.end();
}

void CFakeHandlerHost::AddSelectBox(const char* text, int kind)
{
    Log("AddSelectBox " + std::to_string(kind) + " " + text);
}

void CFakeHandlerHost::ShowDialogBoxError(const char* text, const char* title)
{
    Log(std::string("DialogBox ") + title + " " + text);
}

void CFakeHandlerHost::SetSlotSummary(int slot, const CharacterSummary& summary)
{
    Log("SetSlotSummary " + std::to_string(slot) + " " + std::string(summary.name) + " " +
        std::to_string(summary.characterUniqueNumber));
}

void CFakeHandlerHost::SetCharacterInfo(const CharacterRecord& info)
{
    Log("SetCharacterInfo " + std::string(info.name) + " " + std::to_string(info.characterUniqueNumber));
}

// Logs the map number as it stands in the record at this moment, so a handler has to store the new
// map before it starts the loader.
void CFakeHandlerHost::StartMapLoaderForOwnMap()
{
    Log("StartMapLoader " + std::to_string(record.mapIndex));
}

void CFakeHandlerHost::StatusSetGauge(int gauge, float current, float maximum)
{
    Log("StatusGauge " + std::to_string(gauge) + " " + std::to_string(int(current)) + " " +
        std::to_string(int(maximum)));
}

void CFakeHandlerHost::StatusSetExperience(float percent)
{
    // Adding 0.5 before the cut rounds to the nearest whole percent: 49.6 is logged as 50.
    Log("StatusExperience " + std::to_string(int(percent + 0.5f)));
}

void CFakeHandlerHost::ShowHelpTip(int tip, int x, int y)
{
    Log("HelpTip " + std::to_string(tip) + " " + std::to_string(x) + " " + std::to_string(y));
}

// Null for a map the test did not name. Otherwise the pointer leads into the stored string and
// holds only while that entry is unchanged.
const char* CFakeHandlerHost::GetMapName(uint16_t map) const
{
    auto it = mapNames.find(map);
    return it == mapNames.end() ? nullptr : it->second.c_str();
}

void CFakeHandlerHost::AddBattleCountdown(int kind, float seconds, int alpha)
{
    Log("BattleCountdown " + std::to_string(kind) + " " + std::to_string(int(seconds)) + " " +
        std::to_string(alpha));
}

bool CFakeHandlerHost::IsBuildingWindowOpen(int kind) const
{
    return std::find(openBuildingWindows.begin(), openBuildingWindows.end(), kind) !=
           openBuildingWindows.end();
}

void CFakeHandlerHost::RequestBuildingList(uint16_t map, uint16_t channel)
{
    Log("RequestBuildingList " + std::to_string(map) + " " + std::to_string(channel));
}

// Returns the two halves that SetModelBodyBits maintains, so a handler reads back its own earlier
// changes.
void CFakeHandlerHost::GetBodyCondition(uint32_t* low, uint32_t* high) const
{
    *low = bodyLow;
    *high = bodyHigh;
}

// Only the bits in the masks change: clearing 0x1 from 0x5 leaves 0x4. The log shows the masks
// that were passed, not the resulting condition.
void CFakeHandlerHost::SetModelBodyBits(uint32_t low, uint32_t high, int set)
{
    if (set) {
        bodyLow |= low;
        bodyHigh |= high;
    } else {
        bodyLow &= ~low;
        bodyHigh &= ~high;
    }
    Log("ModelBodyBits " + Hex(low) + " " + Hex(high) + " " + std::to_string(set));
}

// Records the notification only; the stored condition is changed by SetModelBodyBits alone.
void CFakeHandlerHost::OwnBodyConditionChanged(uint32_t low, uint32_t high)
{
    Log("OwnBodyCondition " + Hex(low) + " " + Hex(high));
}

// Has the same effect on the target as ReleaseLockOn. Only the log line tells which of the two a
// handler chose.
void CFakeHandlerHost::ClearLockOnTarget()
{
    lockOnTarget = -1;
    Log("ClearLockOnTarget");
}

void CFakeHandlerHost::ReleaseLockOn()
{
    lockOnTarget = -1;
    Log("ReleaseLockOn");
}

void CFakeHandlerHost::ShowGearEffect(int target, int index, int effect)
{
    Log("GearEffect " + std::to_string(target) + " " + std::to_string(index) + " " + std::to_string(effect));
}

void CFakeHandlerHost::PlaySound(int sound, int atCraft)
{
    Log("PlaySound " + std::to_string(sound) + " " + std::to_string(atCraft));
}

void CFakeHandlerHost::PlaceCraft(const float (&p)[3])
{
    Log("PlaceCraft " + std::to_string(int(p[0])) + " " + std::to_string(int(p[1])) + " " +
        std::to_string(int(p[2])));
}

void CFakeHandlerHost::ApplyMapFog(uint16_t map, int set)
{
    Log("MapFog " + std::to_string(map) + " " + std::to_string(set));
}

void CFakeHandlerHost::SetWeather(int code, int changed)
{
    Log("Weather " + std::to_string(code) + " " + std::to_string(changed));
}

// The keys of otherUnitKinds double as the list of other characters present.
bool CFakeHandlerHost::HasOtherCharacter(uint16_t index) const
{
    return otherUnitKinds.count(index) != 0;
}

bool CFakeHandlerHost::HasMonster(uint16_t index) const
{
    return std::find(monsters.begin(), monsters.end(), index) != monsters.end();
}

void CFakeHandlerHost::OtherBodyConditionChanged(uint16_t index, uint32_t low, uint32_t high)
{
    Log("OtherBodyCondition " + std::to_string(index) + " " + Hex(low) + " " + Hex(high));
}

void CFakeHandlerHost::MonsterBodyConditionChanged(uint16_t index, uint32_t low, uint32_t high)
{
    Log("MonsterBodyCondition " + std::to_string(index) + " " + Hex(low) + " " + Hex(high));
}

// Uses find, because the index operator would add an entry and so make an absent character
// present. An unknown index gives 0.
uint16_t CFakeHandlerHost::OtherUnitKind(uint16_t index) const
{
    auto it = otherUnitKinds.find(index);
    return it == otherUnitKinds.end() ? 0 : it->second;
}

void CFakeHandlerHost::SetOtherUnitKind(uint16_t index, uint16_t kind)
{
    // An index not yet in the map is added, after which HasOtherCharacter reports it as present.
    otherUnitKinds[index] = kind;
    Log("OtherUnitKind " + std::to_string(index) + " " + Hex(kind));
}

// Appends to the vector without emptying it first.
void CFakeHandlerHost::ListOtherCharacters(std::vector<uint16_t>* out) const
{
    for (const auto& entry : otherUnitKinds)
        out->push_back(entry.first);
}

// Influences are kept in their own map, so an entry here does not make a character present.
uint8_t CFakeHandlerHost::OtherInfluence(uint16_t index) const
{
    auto it = otherInfluences.find(index);
    return it == otherInfluences.end() ? 0 : it->second;
}

void CFakeHandlerHost::SetOtherInfluence(uint16_t index, uint8_t influence)
{
    otherInfluences[index] = influence;
    Log("OtherInfluence " + std::to_string(index) + " " + std::to_string(influence));
}

void CFakeHandlerHost::SetEnemyFlag(uint16_t index, int enemy)
{
    Log("EnemyFlag " + std::to_string(index) + " " + std::to_string(enemy));
}

void CFakeHandlerHost::RemoveOtherCharacter(uint16_t index)
{
    // Ends the character's presence but leaves its influence entry. The line below is logged even
    // if the index was unknown.
    otherUnitKinds.erase(index);
    Log("RemoveOtherCharacter " + std::to_string(index));
}

void CFakeHandlerHost::RemoveMonster(uint16_t index)
{
    // Removes each entry with this index, so HasMonster is false afterwards even if a test listed
    // it twice.
    monsters.erase(std::remove(monsters.begin(), monsters.end(), index), monsters.end());
    Log("RemoveMonster " + std::to_string(index));
}

// True when both share one of the low 16 bits. Mode 1 also accepts a pair in which either side has
// bit 0: 1 and 4 share nothing, yet match in mode 1, while 2 and 4 match in neither way.
bool CFakeHandlerHost::InfluenceMatches(uint32_t a, uint32_t b, int mode) const
{
    if ((a & b & 0xFFFF) != 0)
        return true;
    return mode == 1 && ((a | b) & 1) != 0;
}

// Knows names for 2 and 4 only; for other values the buffer stays as it was. A name too long for
// the buffer is cut and still ends in zero.
bool CFakeHandlerHost::CopyInfluenceName(char* out, int size, uint32_t influence) const
{
    const char* name = influence == 2 ? "Kestrima" : influence == 4 ? "Halvoren" : nullptr;
    if (name == nullptr)
        return false;
    std::snprintf(out, size_t(size), "%s", name);
    return true;
}

// The quest number is fixed at 77; a test controls the kind and the party flag.
int CFakeHandlerHost::CurrentQuestCompletionKind(int* quest, bool* party) const
{
    *quest = 77;
    *party = partyQuest;
    return questCompletionKind;
}

// Only position 6 can hold the test's item. For other positions, or with no item set, the output
// is untouched.
bool CFakeHandlerHost::EquippedItemAt(int position, EquippedItemInfo* out) const
{
    if (!equippedItem || position != 6)
        return false;
    *out = equipped;
    return true;
}

// Three answers: -1 when the map has no entry, 0 when its entry has an empty name, and 1 with the
// name copied. The buffer is written only in the last case.
int CFakeHandlerHost::MapRequiredQuestName(uint16_t map, char* out, int size) const
{
    auto it = mapQuests.find(map);
    if (it == mapQuests.end())
        return -1;
    if (it->second.empty())
        return 0;
    std::snprintf(out, size_t(size), "%s", it->second.c_str());
    return 1;
}

void CFakeHandlerHost::SendVoiceCommand(int command, const void* data, int length)
{
    std::string line = "VoiceCommand " + std::to_string(command);
    // Only a 4-byte argument is logged, as a number; other data leaves the bare command in the
    // log. The copy avoids reading through a pointer that may not be aligned.
    if (data != nullptr && length == 4) {
        uint32_t value;
        std::memcpy(&value, data, 4);
        line += " " + std::to_string(value);
    }
    Log(line);
}

bool CFakeHandlerHost::AddUnitDummy(uint16_t index, const uint8_t* body, int length)
{
    // Logged before the lookup, so a call for an unknown unit still shows up, with false as its
    // result.
    Log("AddUnitDummy " + std::to_string(index) + " " + std::to_string(length));
    (void)body;
    // An entry in dummyCounts, even with a count of 0, marks the unit as known. Units are never
    // added here, so the test has to enter them.
    auto unit = dummyCounts.find(index);
    if (unit == dummyCounts.end())
        return false;
    ++unit->second;
    return true;
}

bool CFakeHandlerHost::RemoveUnitDummy(uint16_t index, uint32_t dummyIndex)
{
    Log("RemoveUnitDummy " + std::to_string(index) + " " + std::to_string(dummyIndex));
    auto unit = dummyCounts.find(index);
    if (unit == dummyCounts.end())
        return false;
    // The count stops at 0, and the call still succeeds for a known unit. Which dummy was meant
    // appears only in the log.
    if (unit->second > 0)
        --unit->second;
    return true;
}

// 0 stands both for an unknown unit and for a known one without dummies.
int CFakeHandlerHost::UnitDummyCount(uint16_t index) const
{
    auto unit = dummyCounts.find(index);
    return unit != dummyCounts.end() ? unit->second : 0;
}

bool CFakeHandlerHost::HasFieldItem(uint32_t unique) const
{
    for (uint32_t item : fieldItems)
        if (item == unique)
            return true;
    return false;
}

void CFakeHandlerHost::AddDroppedItem(const uint8_t* body, int length)
{
    uint32_t unique = 0;
    // The item's number is taken from the first four bytes, so the body must hold at least those.
    // The item is not added to fieldItems, so HasFieldItem does not change.
    std::memcpy(&unique, body, sizeof unique);
    Log("AddDroppedItem " + std::to_string(unique) + " " + std::to_string(length));
}

void CFakeHandlerHost::AddFixerItem(uint16_t owner, uint16_t anchor, const uint8_t* body, int length)
{
    (void)body;
    Log("AddFixerItem " + std::to_string(owner) + " " + std::to_string(anchor) + " " + std::to_string(length));
}

void CFakeHandlerHost::HideFieldItem(uint32_t unique)
{
    Log("HideFieldItem " + std::to_string(unique));
    for (size_t i = 0; i < fieldItems.size(); ++i)
        if (fieldItems[i] == unique) {
            // Removes the first match and leaves the loop at once, as the erase shifts the later
            // items.
            fieldItems.erase(fieldItems.begin() + std::ptrdiff_t(i));
            return;
        }
}

bool CFakeHandlerHost::HandFieldItemTo(uint32_t unique, uint16_t picker)
{
    Log("HandFieldItemTo " + std::to_string(unique) + " " + std::to_string(picker));
    // The item must lie in the field, and the picker must be the own character or a known other
    // one. The item stays listed; removing it is the job of HideFieldItem.
    return HasFieldItem(unique) && (picker == record.clientIndex || HasOtherCharacter(picker));
}

// The pointer leads into the test's map, so the entry must stay there while a handler uses it.
const ItemInfo* CFakeHandlerHost::ItemRecord(uint32_t number)
{
    auto found = itemRecords.find(number);
    return found != itemRecords.end() ? &found->second : nullptr;
}

void CFakeHandlerHost::SetUnitMountCondition(uint16_t index, uint32_t low, uint32_t high, int first)
{
    Log("MountCondition " + std::to_string(index) + " " + std::to_string(low) + " " + std::to_string(high) + " " +
        std::to_string(first));
}

void CFakeHandlerHost::SetOtherShieldFlag(uint16_t index, int on)
{
    Log("ShieldFlag " + std::to_string(index) + " " + std::to_string(on));
}

void CFakeHandlerHost::AddOwnDesiredParameter(uint8_t code, float value)
{
    // std::to_string prints a float with six decimals, so 0.5 is logged as "0.500000". The
    // one-byte code is printed as a number, not as a character.
    Log("AddDesired " + std::to_string(code) + " " + std::to_string(value));
}

void CFakeHandlerHost::RemoveOwnDesiredParameter(uint8_t code, float value)
{
    Log("RemoveDesired " + std::to_string(code) + " " + std::to_string(value));
}

void CFakeHandlerHost::SetOwnDecoySkillsState(int state, int value)
{
    Log("DecoySkillsState " + std::to_string(state) + " " + std::to_string(value));
}

// ---- Battle results ----

bool CFakeHandlerHost::UnitBattleAttack(uint16_t attacker, const uint8_t*, int length)
{
    // The own character counts as present without being listed; other units must be in sceneUnits.
    // An absent attacker leaves no log line.
    const bool present = attacker == record.clientIndex ||
                         std::find(sceneUnits.begin(), sceneUnits.end(), attacker) != sceneUnits.end();
    if (present)
        Log("UnitBattleAttack " + std::to_string(attacker) + " " + std::to_string(length));
    return present;
}

namespace
{
// Only kinds 5 and 6 count, so a mine is never returned. Attacker and serial must both match, and
// the first match wins. The pointer becomes invalid when the list grows.
CFakeHandlerHost::FakeShot* FindFakeMissile(std::vector<CFakeHandlerHost::FakeShot>& shots, uint16_t attacker,
                                            uint16_t serial)
{
    for (auto& shot : shots)
        if ((shot.kind == 5 || shot.kind == 6) && shot.attacker == attacker && shot.serial == serial)
            return &shot;
    return nullptr;
}
}  // namespace

// Writes no log line; a test reads the evaded flag in sceneShots.
bool CFakeHandlerHost::MarkShotEvaded(uint16_t attacker, uint16_t serial)
{
    FakeShot* shot = FindFakeMissile(sceneShots, attacker, serial);
    if (shot != nullptr)
        shot->evaded = 1;
    return shot != nullptr;
}

bool CFakeHandlerHost::MarkShotHit(uint16_t attacker, uint16_t serial, float (&position)[3])
{
    FakeShot* shot = FindFakeMissile(sceneShots, attacker, serial);
    if (shot == nullptr)
        return false;
    // Sets the shot's state before its position is returned. A missing shot leaves the caller's
    // position unchanged.
    shot->state = 7;
    for (int i = 0; i < 3; ++i)
        position[i] = shot->position[i];
    return true;
}

bool CFakeHandlerHost::MonsterHitReaction(uint16_t monster, const float (&from)[3])
{
    // Looks in the same sceneUnits list as UnitBattleAttack, but the own index gets no special
    // treatment.
    const bool present = std::find(sceneUnits.begin(), sceneUnits.end(), monster) != sceneUnits.end();
    if (present)
        Log("MonsterHitReaction " + std::to_string(monster) + " " + std::to_string(int(from[0])) + " " +
            std::to_string(int(from[1])) + " " + std::to_string(int(from[2])));
    return present;
}

// Adds a shot of kind 8 that StartMineAttack and ExplodeMine later find by its unique number.
// Without a shot list nothing is added or logged.
bool CFakeHandlerHost::AddDroppedMine(const MineDropBody& body)
{
    if (!hasShotList)
        return false;
    FakeShot mine;
    mine.kind = 8;
    mine.attacker = body.ownerIndex;
    mine.mineNumber = body.uniqueNumber;
    sceneShots.push_back(mine);
    Log("AddDroppedMine " + std::to_string(body.uniqueNumber));
    return true;
}

void CFakeHandlerHost::SetOwnMountCondition(uint32_t low, uint32_t high, int first)
{
    Log("OwnMountCondition " + std::to_string(low) + " " + std::to_string(high) + " " + std::to_string(first));
}

bool CFakeHandlerHost::StartMineAttack(const MineAttackBody& body)
{
    // Only a mine in state 0 can start. The change to 7 makes a second start for the same mine
    // return false without a log line.
    for (auto& shot : sceneShots)
        if (shot.kind == 8 && shot.mineNumber == body.uniqueNumber && shot.state == 0) {
            shot.state = 7;
            Log("StartMineAttack " + std::to_string(body.uniqueNumber) + " " + std::to_string(body.victimIndex));
            return true;
        }
    return false;
}

bool CFakeHandlerHost::ExplodeMine(uint32_t number)
{
    // The state is not checked here, so a mine may explode with or without a preceding attack.
    for (auto& shot : sceneShots)
        if (shot.kind == 8 && shot.mineNumber == number) {
            shot.state = 8;
            // Takes the number away from the spent mine, so a repeated call with the same number
            // finds nothing and returns false.
            shot.mineNumber = 0xFFFFFFFFu;
            Log("ExplodeMine " + std::to_string(number));
            return true;
        }
    return false;
}

void CFakeHandlerHost::SetBulletCount(int secondary, int count)
{
    Log("SetBulletCount " + std::to_string(secondary) + " " + std::to_string(count));
}

// Only logs the values; the hp in the record is not reduced.
void CFakeHandlerHost::AddDamage(uint16_t index, uint16_t amount, uint8_t kind)
{
    Log("AddDamage " + std::to_string(index) + " " + std::to_string(amount) + " " + std::to_string(kind));
}
