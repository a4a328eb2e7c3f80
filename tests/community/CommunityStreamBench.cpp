// Benchmark (not a test): an IM stream of 10,000 community messages (the records of a
// brigade of 60 members, each with the member lists that bring the members past the 50 a
// record's message holds, friend and reject lists of 100, their refreshes, member states
// and formation updates) split, queued and dispatched into the real handlers feeding a real
// community window (friend, reject and brigade pages) and a real formation manager, against
// the same stream through the same split, queue, dispatch and handlers on a host whose
// community operations do nothing, in the same run. Build: the community_stream_bench
// target (optimised, no sanitizers); run: BUILD/bench/community_stream_bench [seconds per
// measurement]. The bound is 3.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gamedata/FormationManager.h"
#include "handlers/ImBrigadeBodies.h"
#include "handlers/ImChatBodies.h"
#include "net/MessageTypes.h"
#include "tests/gamedata/QuietFormationHost.h"
#include "tests/handlers/ReplayHost.h"
#include "windows/community/BrigadeWindow.h"
#include "windows/community/CommunityWindow.h"
#include "windows/community/FriendListPage.h"
#include "tests/support/SecondsPerRound.h"

namespace
{
volatile size_t g_sink;

constexpr int kMessages = 10000;
constexpr int kBrigadeMembers = 60;
constexpr int kInfoMembers = 50;            // of them in the brigade record's message
constexpr int kListEntries = 100;
constexpr uint32_t kOwn = 2001;              // the replay host's own character
constexpr uint64_t kFormation = 0x0000770000000001ULL;

// The formation manager's world: quiet, with no units in the scene.
class CQuietFormationHost : public CQuietFormationHostBase
{
public:
    void WriteFieldMessage(uint16_t, const void*, size_t length) override { sent += length; }
    void WriteImMessage(uint16_t, const void*, size_t length) override { sent += length; }
    void AddSystemMessage(const char* text, uint32_t, int) override { sent += std::strlen(text); }

    size_t sent = 0;
};

// The community operations of the handlers, doing nothing: the baseline.
class CQuietCommunityHost : public CReplayHost
{
public:
    CFormationManager* OwnFormation() override { return nullptr; }
    void ChangeSocialList(SocialListChange, const ChatListRecord*, int count) override { calls += size_t(count); }
    const BrigadeRecord* BrigadeRecordStored() override { return nullptr; }
    void BrigadeSetGuildInfo(const BrigadeRecord*, bool) override { ++calls; }
    void BrigadeAddMember(const BrigadeMemberRecord&) override { ++calls; }
    void BrigadeRemoveMember(uint32_t) override { ++calls; }
    BrigadeMemberRecord* BrigadeFindMember(uint32_t) override { return nullptr; }
    void BrigadeRequestInfo(uint32_t) override { ++calls; }
    void BrigadeInviteToVoiceChat(uint32_t) override { ++calls; }
    int BrigadeVoiceRunning() override { return 0; }
    int BrigadeOwnRank() override { return 1; }
    int RenameBrigadeMembers(const char*, const char*) override { return 0; }
    size_t calls = 0;
};

// The same operations on a real community window and formation manager.
class CCommunityBenchHost : public CQuietCommunityHost
{
public:
    CCommunityBenchHost()
    {
        window.InitDeviceObjects();
        formation.formationId = kFormation;
        formation.role = 1;
        formation.leaderNumber = kOwn;
    }
    CBrigadeWindow& Page() { return *window.brigadePage; }

    CFormationManager* OwnFormation() override { return &formation; }
    void ChangeSocialList(SocialListChange change, const ChatListRecord* records, int count) override
    {
        window.ChangeSocialList(change, records, count);
    }
    const BrigadeRecord* BrigadeRecordStored() override { return Page().HasBrigade() ? Page().Record() : nullptr; }
    void BrigadeSetGuildInfo(const BrigadeRecord* r, bool clear) override { Page().SetGuildInfo(r, clear); }
    void BrigadeAddMember(const BrigadeMemberRecord& m) override { Page().AddMember(m); }
    void BrigadeRemoveMember(uint32_t n) override { Page().RemoveMember(n); }
    BrigadeMemberRecord* BrigadeFindMember(uint32_t n) override { return Page().FindMember(n); }
    void BrigadeRequestInfo(uint32_t n) override { Page().RequestInfo(n); }
    void BrigadeInviteToVoiceChat(uint32_t n) override { Page().InviteToVoiceChat(n); }
    int BrigadeVoiceRunning() override { return Page().brigadeVoice; }
    int BrigadeOwnRank() override { return Page().ownRank; }
    int RenameBrigadeMembers(const char* o, const char* n) override { return Page().RenameMembers(o, n); }

    CCommunityWindow window;
    CQuietFormationHost formationHost;
    CFormationManager formation{formationHost};
};

template <class T>
void Append(std::vector<uint8_t>& out, const T& value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

std::vector<uint8_t> Start(uint16_t type)
{
    return {uint8_t(type & 0xFF), uint8_t(type >> 8)};
}

void Name(char* out, size_t size, const char* stem, int serial)
{
    std::snprintf(out, size, "%s%d", stem, serial);
}

uint32_t MemberNumber(int i)
{
    return 5000 + uint32_t(i);
}

BrigadeMemberRecord BrigadeMember(int i)
{
    BrigadeMemberRecord member{};
    Name(member.name, sizeof member.name, "Pilot", i);
    member.characterNumber = i == 0 ? kOwn : MemberNumber(i);
    member.rank = uint8_t(i == 0 ? 1 : i % 12 == 1 ? 0 : i % 12);
    member.onlineState = uint8_t(i % 3 != 0);
    return member;
}

// The brigade record with the first kInfoMembers members: a message holds at most 1,490
// body bytes, so the record carries 50 member records and the member lists bring the rest.
std::vector<uint8_t> BrigadeInfo()
{
    std::vector<uint8_t> m = Start(T_IC_GUILD_GET_GUILD_INFO_OK);
    BrigadeRecord record{};
    std::snprintf(record.name, sizeof record.name, "Iron Wake");
    record.brigadeNumber = 7;
    record.commanderNumber = kOwn;
    record.memberCapacity = 60;
    record.count = kInfoMembers;
    record.markVersion = 1;
    Append(m, record);
    for (int i = 0; i < kInfoMembers; ++i)
        Append(m, BrigadeMember(i));
    return m;
}

// The members after those of the record, in two lists (part 0 and 1); each member comes
// once, as the server sends them: the lists add to the record's members.
std::vector<uint8_t> MemberList(int part)
{
    constexpr int kPerList = (kBrigadeMembers - kInfoMembers) / 2;
    static_assert(kInfoMembers + 2 * kPerList == kBrigadeMembers, "the lists bring the rest");
    std::vector<uint8_t> m = Start(T_IC_GUILD_GET_GUILD_MEMBER_LIST_OK);
    MsgIcGuildGetGuildMemberListOk head{};
    head.count = kPerList;
    Append(m, head);
    for (int i = 0; i < kPerList; ++i)
        Append(m, BrigadeMember(kInfoMembers + part * kPerList + i));
    return m;
}

std::vector<uint8_t> SocialList(uint16_t type, const char* stem, int serial)
{
    std::vector<uint8_t> m = Start(type);
    Append(m, int32_t(kListEntries));
    for (int i = 0; i < kListEntries; ++i) {
        ChatListRecord record{};
        Name(record.name, sizeof record.name, stem, i);
        record.onlineState = uint8_t((serial + i) % 2);
        Append(m, record);
    }
    return m;
}

std::vector<uint8_t> MemberState(int serial)
{
    std::vector<uint8_t> m = Start(T_IC_GUILD_SET_MEMBER_STATE);
    MsgIcGuildSetMemberState body{};
    body.characterNumber = MemberNumber(1 + serial % (kBrigadeMembers - 1));
    body.onlineState = uint8_t(serial % 2);
    Append(m, body);
    return m;
}

// A formation member joining (36-byte record), logging in again, the shape, and leaving.
std::vector<uint8_t> Formation(int serial)
{
    const uint32_t number = 7000 + uint32_t(serial / 4 % 4);
    std::vector<uint8_t> m;
    switch (serial % 4) {
    case 0: {
        m = Start(T_IC_PARTY_PUT_MEMBER);
        FormationMemberInfo info{};
        info.characterNumber = number;
        Name(info.name, sizeof info.name, "Wing", int(number));
        info.mapIndex = 3001;
        info.channel = 1;
        Append(m, info);
        break;
    }
    case 1:
        m = Start(T_IC_PARTY_MEMBER_REJOINED);
        Append(m, number);
        Append(m, uint16_t(3001));
        Append(m, uint16_t(1));
        break;
    case 2:
        m = Start(T_IC_PARTY_CHANGE_FLIGHT_FORMATION_OK);
        Append(m, kFormation);
        Append(m, uint8_t(1 + serial % 8));
        m.resize(m.size() + 7, 0);
        break;
    default:
        m = Start(T_IC_PARTY_LEAVE_OK);
        Append(m, kFormation);
        Append(m, number);
        Append(m, uint32_t(0));
        break;
    }
    return m;
}

// Of every 100 messages: one brigade record, two member lists, one friend and one reject
// list, 40 friend refreshes, 25 member states and 30 formation updates. Each record
// replaces the brigade's members, so after each hundred the page holds the 60.
std::vector<std::vector<uint8_t>> MakeStream()
{
    std::vector<std::vector<uint8_t>> stream;
    stream.reserve(kMessages);
    int formation = 0;
    for (int i = 0; i < kMessages; ++i) {
        const int k = i % 100;
        if (k == 0)
            stream.push_back(BrigadeInfo());
        else if (k == 1 || k == 51)
            stream.push_back(MemberList(k == 1 ? 0 : 1));
        else if (k == 2)
            stream.push_back(SocialList(T_IC_CHAT_FRIENDLIST_LOADING_OK, "Friend", i));
        else if (k == 3)
            stream.push_back(SocialList(T_IC_CHAT_REJECTLIST_LOADING_OK, "Reject", i));
        else if (k < 44)
            stream.push_back(SocialList(T_IC_CHAT_FRIENDLIST_REFRESH_OK, "Friend", i));
        else if (k < 70)
            stream.push_back(MemberState(i));
        else
            stream.push_back(Formation(formation++));
    }
    return stream;
}

template <class Host>
size_t Replay(Host& host, const std::vector<std::vector<uint8_t>>& stream)
{
    size_t messages = 0;
    for (const std::vector<uint8_t>& m : stream)
        messages += ReplayPacket(host, 1, m.data(), int(m.size()));
    return messages;
}
}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    const std::vector<std::vector<uint8_t>> stream = MakeStream();
    size_t bytes = 0;
    for (const auto& m : stream)
        bytes += m.size();

    size_t quietMessages = 0;
    const double quiet = SecondsPerRound(seconds, [&] {
        CQuietCommunityHost host;
        quietMessages = Replay(host, stream);
        g_sink = g_sink + host.calls + host.texts;
    });
    size_t realMessages = 0, members = 0, friends = 0;
    const double real = SecondsPerRound(seconds, [&] {
        CCommunityBenchHost host;
        realMessages = Replay(host, stream);
        members = host.Page().Members().size();
        friends = size_t(host.window.friendPage->EntryCount());
        g_sink = g_sink + members + host.formation.Members().size() + host.texts;
    });
    std::printf("%d messages (%zu bytes); replayed %zu and %zu; brigade members %zu, friends %zu\n", kMessages,
                bytes, quietMessages, realMessages, members, friends);
    std::printf("do-nothing community operations: %.3f ms per round\n", quiet * 1e3);
    std::printf("real pages and formation manager: %.3f ms per round, %.1f ns per message\n", real * 1e3,
                real * 1e9 / kMessages);
    std::printf("ratio real / do-nothing: %.2f (bound 3)\n", real / quiet);
    // The stream must leave the pages as it describes them, or the figure measures another
    // stream.
    if (members != size_t(kBrigadeMembers) || friends != size_t(kListEntries)) {
        std::fprintf(stderr, "the pages hold %zu members and %zu friends, not %d and %d\n", members, friends,
                     kBrigadeMembers, kListEntries);
        return 1;
    }
    return 0;
}
