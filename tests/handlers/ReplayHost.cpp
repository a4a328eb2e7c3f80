/*
 * Feeds recorded packets through the real splitting, queueing and notification code, with a host
 * that stands in for the game. A capture is cut into packets, each packet into messages that wait
 * in the field or IM queue, and a notification then lets the handlers take them. The host's
 * methods check what the handlers hand over, counting bad arguments in one shared counter, and
 * otherwise give simple fixed or varied answers. State and queues last from packet to packet, so
 * the order of packets matters. Any variation has to be applied before the replay it is meant to
 * affect.
 */
#include "tests/handlers/ReplayHost.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "handlers/MessageDispatch.h"
#include "net/MessageLengthTable.h"
#include "net/MessageSplitter.h"
#include "net/QueuedMessage.h"
#include "tools/standin/StandinCapture.h"

// The queue owns the messages still in it, so they are released with it.
CReplayQueue::~CReplayQueue()
{
    Clear();
}

// Ownership passes to the caller, who has to release the message. An empty queue gives null.
QueuedMessage* CReplayQueue::Pop()
{
    if (m_messages.empty())
        return nullptr;
    QueuedMessage* message = m_messages.front();
    m_messages.pop_front();
    return message;
}

void CReplayQueue::Clear()
{
    for (QueuedMessage* message : m_messages)
        QueuedMessage::Release(message);
    // The released pointers must go as well, or the next Clear would release them a second time.
    m_messages.clear();
}

// Starts from a complete character with full gauges. Displayed values equal those of the record,
// so no rise or fall is pending at first.
CReplayHost::CReplayHost()
{
    record.clientIndex = 50;
    std::strcpy(record.name, "Lyra");
    record.characterUniqueNumber = 2001;
    record.accountUniqueNumber = 1001;
    record.mapIndex = 3001;
    record.channelIndex = 1;
    record.level = 3;
    record.unitKind = 1;
    record.influence = 2;
    record.hpMax = 1000;
    record.hp = 1000.0f;
    record.dpMax = 500;
    record.dp = 500.0f;
    record.spMax = 100;
    record.sp = 100;
    record.epMax = 400;
    record.ep = 400.0f;
    craft.displayed[kGaugeHp] = 1000.0f;
    craft.displayed[kGaugeDp] = 500.0f;
    craft.displayed[kGaugeSp] = 100.0f;
    craft.displayed[kGaugeEp] = 400.0f;
    craft.speed = 100.0f;
}

// Turns a few bytes into a host state, so the same bytes give the same settings again. Bytes that
// are not supplied count as 0, and surplus ones are ignored.
void CReplayHost::Vary(const uint8_t* bytes, size_t size)
{
    uint8_t v[kReplayVariationBytes] = {};
    std::memcpy(v, bytes, size < sizeof v ? size : sizeof v);
    // Low byte first: 0x32 and 0x00 give index 50.
    record.clientIndex = uint16_t(v[0] | (v[1] << 8));
    gameState = v[2] % 16;
    const uint8_t flags = v[3];
    characterMode = flags & 1;
    // This flag and the next four are inverted, so a zero byte leaves the craft and the interface
    // parts present.
    hasCraft = (flags & 2) == 0;
    hasInterfaceRoot = (flags & 4) == 0;
    hasSelectScreen = (flags & 8) == 0;
    hasStatusBar = (flags & 16) == 0;
    hasSplash = (flags & 32) == 0;
    mapIsCity = (flags & 64) != 0;
    exitRequested = flags >> 7;
    freeSlot = int(v[4] % 5) - 1;           // -1 to 3: none, a slot, one past the slots
    usedSlot = int(v[5] % 5) - 1;
    selectedSlot = int(v[6] % 6) - 2;       // -2 to 3
    record.race = uint16_t(v[7] | (v[8] << 8));
    record.influence = v[9];
    // The current HP is not changed along with it, so handlers also meet values above the maximum,
    // and a maximum of 0.
    record.hpMax = uint16_t(v[10] * 8);     // 0 as often as any other
    record.epMax = uint16_t(v[11] * 4);
    // Either nothing is locked or the target is the own index.
    lockOnTarget = v[12] % 3 == 0 ? -1 : int(record.clientIndex);
    otherCharacter = uint16_t(50 + v[13]);
    monster = uint16_t(10000 + v[14]);
    // The open building: item shops, the supply depot, the skill, colour and cash shops, none.
    static const int kShopKinds[] = {0, 2, 9, 14, 17, 100, -1};
    // The same byte also picks the other character above, so those two settings vary together.
    shopKind = kShopKinds[v[13] % (sizeof kShopKinds / sizeof kShopKinds[0])];
    const uint8_t app2 = v[15];
    app.resumeGameOnConnect = app2 & 1;
    app.brigadeLoaded = (app2 >> 1) & 1;
    app.premiumCard.membership = (app2 >> 2) & 1;
    inputReady = (app2 >> 3) & 1;
    // Only both bits set take the socket away, so it is missing for one in four of the
    // combinations.
    fieldSocketPresent = (app2 & 0x30) != 0x30;
    imSocketPresent = (app2 & 0xC0) != 0xC0;
    record.guildUniqueNumber = app2 & 0x40 ? 77 : 0;
}

void CReplayHost::CheckText(const char* text)
{
    // A null text is counted and not read, so the replay goes on and the counter shows it
    // afterwards.
    if (text == nullptr) {
        ++broken;
        return;
    }
    ++texts;
    textBytes += std::strlen(text);   // reads to the terminator: an unterminated text shows
}

void CReplayHost::FatalClose(const char* text)
{
    ++fatalCloses;
    CheckText(text);
    if (text != nullptr)
        fatalTexts.push_back(text);
}

bool CReplayHost::LocalAddress(char (&out)[16])
{
    std::snprintf(out, sizeof out, "%s", "10.1.2.3");
    return true;
}

bool CReplayHost::SendField(uint16_t type, const void* body, int length)
{
    sentTypes.push_back(type);
    // A null body is fine for an empty message, but not together with a positive length.
    if (length < 0 || (length > 0 && body == nullptr))
        ++broken;
    ++sentMessages;
    // A negative length adds nothing; converted to size_t it would become a huge number.
    sentBytes += size_t(length > 0 ? length : 0);
    // The message is counted even when the socket is absent; the handler then sees the send fail.
    return fieldSocketPresent;
}

bool CReplayHost::SendIm(uint16_t type, const void* body, int length)
{
    sentTypes.push_back(type);
    if (length < 0 || (length > 0 && body == nullptr))
        ++broken;
    ++sentMessages;
    sentBytes += size_t(length > 0 ? length : 0);
    return imSocketPresent;
}

int CReplayHost::FilterChatText(char* text, int* matches, int* maskedBytes)
{
    *matches = *maskedBytes = 0;
    CheckText(text);
    return filter != nullptr ? filter(text, matches, maskedBytes) : 0;
}

void CReplayHost::AddWhisperLine(const char* text, uint32_t, int, const char* addressee, const char* sender)
{
    CheckText(text);
    CheckText(addressee);
    CheckText(sender);
}

bool CReplayHost::IsRejectedName(const char* name) const
{
    // The comparison ignores case, and a null name is not rejected.
    return name != nullptr && strcasecmp(name, rejectedName.c_str()) == 0;
}

WhisperRing CReplayHost::OwnWhisperRing()
{
    WhisperRing ring;
    if (hasCraft) {
        // The ring points into the host, so what a handler writes is still there for the next
        // message. Without a craft it keeps its default members.
        ring.names = whisperNames;
        ring.current = &whisperCurrent;
        ring.write = &whisperWrite;
    }
    return ring;
}

void CReplayHost::ShowRegionChatLine(int count, const char* text, const char* speaker)
{
    if (count < 0 || count > 255)
        ++broken;
    CheckText(text);
    CheckText(speaker);
}

int CReplayHost::RenameBrigadeMembers(const char* oldName, const char* newName)
{
    CheckText(oldName);
    CheckText(newName);
    return std::strcmp(oldName, "Orin") == 0 ? 1 : 0;
}

void CReplayHost::AddMessage(const char* text, uint32_t, int)
{
    CheckText(text);
}

void CReplayHost::AddBox(const char* text, int)
{
    CheckText(text);
}

void CReplayHost::AddSelectBox(const char* text, int)
{
    CheckText(text);
}

void CReplayHost::ShowDialogBoxError(const char* text, const char* title)
{
    CheckText(text);
    CheckText(title);
}

void CReplayHost::SetSlotSummary(int slot, const CharacterSummary& summary)
{
    // Slots run from 0 to 2, and the name needs a terminator inside its own field.
    if (slot < 0 || slot > 2 || std::memchr(summary.name, 0, sizeof summary.name) == nullptr)
        ++broken;
}

void CReplayHost::SetCharacterInfo(const CharacterRecord& info)
{
    if (std::memchr(info.name, 0, sizeof info.name) == nullptr)
        ++broken;
}

const char* CReplayHost::GetMapName(uint16_t map) const
{
    // Other maps have no name, so callers also meet null.
    return map == 3001 ? "Sample Field" : map == 1001 ? "Sample City" : nullptr;
}

void CReplayHost::GetBodyCondition(uint32_t* low, uint32_t* high) const
{
    *low = body[0];
    *high = body[1];
}

void CReplayHost::SetModelBodyBits(uint32_t low, uint32_t high, int set)
{
    // The bits are kept in the host, so a later GetBodyCondition returns what earlier messages set
    // or cleared.
    if (set) {
        body[0] |= low;
        body[1] |= high;
    } else {
        body[0] &= ~low;
        body[1] &= ~high;
    }
}

void CReplayHost::ListOtherCharacters(std::vector<uint16_t>* out) const
{
    // At most one other character exists, and index 0 means there is none.
    if (otherCharacter != 0)
        out->push_back(otherCharacter);
}

void CReplayHost::RemoveOtherCharacter(uint16_t index)
{
    if (index == otherCharacter)
        otherCharacter = 0;
}

void CReplayHost::RemoveMonster(uint16_t index)
{
    if (index == monster)
        monster = 0;
}

bool CReplayHost::CopyInfluenceName(char* out, int size, uint32_t influence) const
{
    // On failure the output buffer is left unwritten.
    if (influence == 0 || size <= 0)
        return false;
    std::snprintf(out, size_t(size), "Nation %u", influence);
    return true;
}

int CReplayHost::MapRequiredQuestName(uint16_t map, char* out, int size) const
{
    if (map == 3001 && size > 0) {
        std::snprintf(out, size_t(size), "%s", "First Flight");
        return 1;
    }
    // 1 comes with a name, 0 means the map needs no quest, and -1 stands for an unknown map or a
    // buffer without room.
    return map == 1001 ? 0 : -1;
}

namespace
{
// Receives each message from the splitter and queues a copy of its own, since the packet's bytes
// belong to the caller.
class CQueueSink : public IMessageSink
{
public:
    explicit CQueueSink(CReplayQueue& queue) : m_queue(queue) {}
    int OnMessage(const uint8_t* message, int length, bool) override
    {
        QueuedMessage* copy = QueuedMessage::Create(message, length);
        if (copy == nullptr)
            return 0;
        m_queue.Push(copy);
        // Counted only after queueing, so a message whose copy could not be made is left out.
        ++count;
        return 1;
    }
    size_t count = 0;

private:
    CReplayQueue& m_queue;
};

const uint32_t kReceivedNotification = kLinkReceived;
}  // namespace

// An even link is the field connection, an odd one the IM connection. The result is the number of
// messages queued, including those dropped again when a later part of the packet fails to split.
size_t ReplayPacket(CReplayHost& host, int link, const uint8_t* payload, int length)
{
    const bool field = (link & 1) == 0;
    CReplayQueue& queue = field ? host.fieldQueue : host.imQueue;
    if (!queue.connected) {
        // The closed connection's messages went with it; a new one starts.
        queue.Clear();
        queue.connected = true;
    }
    CQueueSink sink(queue);
    const CMessageLengthTable& table = field ? CMessageLengthTable::Field() : CMessageLengthTable::Im();
    if (!SplitPacket(table, payload, length, sink)) {
        // A packet that cannot be split closes the connection, and messages already cut from it
        // are dropped before a handler sees them. The next packet on this link opens it again.
        queue.Clear();
        queue.connected = false;
        return sink.count;
    }
    // The field side gets a single notification for the whole packet, while the IM side needs one
    // for each message and stops early if a message closes the connection.
    if (field) {
        OnFieldSocketNotify(host, kReceivedNotification);
    } else {
        // Each notification takes one message; each take posts the next.
        for (size_t i = 0; i < sink.count && queue.size() != 0 && queue.connected; ++i)
            OnImSocketNotify(host, kReceivedNotification);
    }
    return sink.count;
}

size_t ReplayCapture(CReplayHost& host, const uint8_t* data, size_t size)
{
    // The position is moved on by each read, and the loop ends when no further packet can be read
    // from the data.
    size_t at = 0, messages = 0;
    CapturedPacket packet;
    while (NextCapturedPacket(data, size, &at, &packet))
        messages += ReplayPacket(host, packet.link, packet.payload, packet.length);
    return messages;
}
