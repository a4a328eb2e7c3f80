// The IM server's brigade messages: they keep the brigade page's copy of the own brigade
// (record and members) up to date, tell the player about invitations, joins, expulsions,
// ranks, the mark, disbanding and brigade battles, and feed the info cache with other
// brigades' records and marks. Every step reaches the client through the handler host.
// Portable: no Windows header.
#include "core/services/DateTime.h"
#include "core/services/GameRules.h"
#include "handlers/BodyReader.h"
#include "handlers/HandlerHost.h"
#include "handlers/ImBrigadeBodies.h"
#include "handlers/ServerHandlers.h"
#include "net/MessageTypes.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kBrigadeLine = 0xFF00FF;
constexpr uint32_t kWarLine = 0xFFB4FF;
constexpr uint32_t kWarNoticeLine = 0xA6B843;
// OnGuildStartWar sets this bit and OnGuildEndWar clears it, so both must pass the same value.
constexpr uint16_t kBrigadeBattleBit = 4;

void Line(IHandlerHost& host, const char* text, uint32_t colour = kBrigadeLine)
{
    host.AddMessage(text, colour, 0);
}

// The member's name as the page holds it, or "" when the page does not list it.
void MemberName(IHandlerHost& host, uint32_t number, char (&out)[20])
{
    // Terminated first, so a member the page does not list leaves empty text and the caller still
    // has something to print.
    out[0] = '\0';
    if (const BrigadeMemberRecord* member = host.BrigadeFindMember(number))
        CopyFieldText(out, member->name);
}

uint32_t OwnNumber(IHandlerHost& host)
{
    const CharacterRecord* own = host.OwnRecord();
    // Without an own record the result is 0, which callers then compare with member numbers from
    // the server.
    return own != nullptr ? own->characterUniqueNumber : 0;
}

void SendU32(IHandlerHost& host, uint16_t type, uint32_t value)
{
    host.SendIm(type, &value, sizeof value);
}

// A copy of the stored record changed by `change`, stored again with the members kept.
template <class F>
void RestoreChanged(IHandlerHost& host, F change)
{
    // Nothing happens while no record is stored, so handlers can call this without testing first.
    const BrigadeRecord* stored = host.BrigadeRecordStored();
    if (stored == nullptr)
        return;
    // The pointer is const, so the change goes into a local copy and back through
    // BrigadeSetGuildInfo. The false there is what keeps the members; the info handler passes
    // true.
    BrigadeRecord copy = *stored;
    change(copy);
    host.BrigadeSetGuildInfo(&copy, false);
}

// The member records of a counted body, each added to the page in order.
void AddMembers(IHandlerHost& host, const CBodyReader& reader, size_t headerSize, int64_t count)
{
    // The count comes from the message, so the loop runs to the number RecordCount derives from
    // it, the header size and the record size.
    const int records = reader.RecordCount(headerSize, sizeof(BrigadeMemberRecord), count);
    for (int i = 0; i < records; ++i) {
        BrigadeMemberRecord member;
        // A record that cannot be read ends the loop, but the members added before it stay on the
        // page.
        if (!reader.ReadRecord(headerSize, i, &member))
            return;
        // The name may use all 20 bytes, so the last one is forced to zero before it is treated as
        // text. A 20-letter name loses its last letter.
        member.name[sizeof member.name - 1] = '\0';
        host.BrigadeAddMember(member);
    }
}

// The mark bytes of a counted body: the count cut to the bytes the body holds.
std::vector<uint8_t> MarkBytes(const CBodyReader& reader, size_t headerSize, uint32_t count)
{
    // The body length bounds the allocation: a claimed count of 5000 in a 300-byte body takes 300
    // bytes, not 5000. That bound still includes the header, so the resize below trims the vector
    // to what ReadBytes reports.
    std::vector<uint8_t> bytes(count < reader.Length() ? count : reader.Length());
    bytes.resize(reader.ReadBytes(headerSize, bytes.data(), bytes.size()));
    return bytes;
}

// Shared by expulsion and withdrawal. The format must hold exactly one %s, for the name.
void MemberGone(IHandlerHost& host, uint32_t number, const char* format)
{
    char name[20];
    // The name has to be fetched before the removal below, while the page still lists the member.
    MemberName(host, number, name);
    char text[128];
    std::snprintf(text, sizeof text, format, name);
    Line(host, text);
    // When the player is the one who left, the whole stored brigade is dropped; otherwise just
    // that member goes and the record stays.
    if (number == OwnNumber(host))
        host.BrigadeSetGuildInfo(nullptr, true);
    else
        host.BrigadeRemoveMember(number);
}
}  // namespace

namespace Handlers
{
void OnGuildCreateOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x8201
{
    MsgIcGuildCreateOk created;
    if (!CBodyReader(body, length).Read(&created))
        return;
    char name[30];
    CopyFieldText(name, created.name);
    char text[96];
    std::snprintf(text, sizeof text, "Flight brigade %s have been created.", name);
    Line(host, text);
    // The answer gives just a name and a number, so nothing is stored yet. This asks for the full
    // record, which OnGuildGetGuildInfoOk stores.
    host.BrigadeRequestInfo(created.brigadeNumber);
}

void OnGuildGetGuildInfoOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x8203
{
    CBodyReader reader(body, length);
    BrigadeRecord record;
    if (!reader.Read(&record))
        return;
    // Done before the record is stored and before its name is copied to the own character, so both
    // get terminated text.
    record.name[sizeof record.name - 1] = '\0';
    // The record goes in before its members. It is passed with true, unlike in RestoreChanged,
    // because this answer brings its own member list.
    host.BrigadeSetGuildInfo(&record, true);
    AddMembers(host, reader, sizeof record, record.count);
    // A brigade number of 0 has no mark to refresh, though the record is stored all the same.
    if (record.brigadeNumber != 0)
        host.RefreshGuildMark(record.brigadeNumber, record.markVersion);
    // A brigade already waiting for disbanding needs its date too; OnGuildGetDismemberDateOk
    // prints the answer.
    if (record.state == 1)
        SendU32(host, T_IC_GUILD_GET_DISMEMBER_DATE, record.brigadeNumber);
    if (CharacterRecord* own = host.OwnRecord()) {
        // Keeps the own character in step with the page: the war start, capacity and loading
        // handlers take the brigade number from here, not from the stored record.
        own->guildUniqueNumber = record.brigadeNumber;
        std::memset(own->guildName, 0, sizeof own->guildName);
        // Copies all 30 bytes, so guildName must be at least that long; the clearing above covers
        // whatever lies beyond them.
        std::memcpy(own->guildName, record.name, sizeof record.name);
    }
}

void OnGuildGetOtherGuildInfoOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x8205
{
    MsgIcGuildGetOtherGuildInfoOk info;
    // The parsed copy only proves that the body is long enough. The raw bytes are what gets
    // stored, cut to the record's size.
    if (CBodyReader(body, length).Read(&info))
        host.StoreOtherGuildInfo(body, sizeof info);
}

void OnGuildRequestInviteQuestion(IHandlerHost& host, const uint8_t* body, int length)   // 0x8207
{
    MsgIcGuildRequestInviteQuestion question;
    if (!CBodyReader(body, length).Read(&question))
        return;
    char brigade[30], inviter[20];
    CopyFieldText(brigade, question.brigadeName);
    CopyFieldText(inviter, question.inviterName);
    char text[128];
    std::snprintf(text, sizeof text, "Do you want to join '%s''s flight brigade '%s'?", inviter, brigade);
    // No reply is sent from here; the brigade number is handed to the box along with the question.
    host.AddQuestionBox(text, 12, question.brigadeNumber, 0, 0, 0);
}

void OnGuildAcceptInviteOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x8209
{
    BrigadeMemberRecord member;
    if (!CBodyReader(body, length).Read(&member))
        return;
    member.name[sizeof member.name - 1] = '\0';
    char text[96];
    std::snprintf(text, sizeof text, "'%s' has joined the flight brigade.", member.name);
    Line(host, text);
    // The player's own join is announced like the others but not added as a member here.
    if (member.characterNumber != OwnNumber(host))
        host.BrigadeAddMember(member);
}

void OnGuildRejectInviteOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x820B
{
    MsgIcGuildRejectInviteOk rejected;
    if (!CBodyReader(body, length).Read(&rejected))
        return;
    char name[20];
    CopyFieldText(name, rejected.name);
    char text[96];
    std::snprintf(text, sizeof text, "'%s' rejected the flight brigade offer.", name);
    Line(host, text);
}

void OnGuildBanMemberOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x820D
{
    MsgIcGuildBanMemberOk ban;
    if (CBodyReader(body, length).Read(&ban))
        MemberGone(host, ban.characterNumber, "'%s' was expelled from the flight brigade.");
}

void OnGuildLeaveOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x820F
{
    MsgIcGuildLeaveOk leave;
    if (CBodyReader(body, length).Read(&leave))
        MemberGone(host, leave.characterNumber, "'%s' has withdrawn from the flight brigade.");
}

void OnGuildDismemberOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x8211
{
    MsgIcGuildDismemberOk disbanded;
    // The struct is all reserved bytes, so this read matters only as a check that the body is long
    // enough.
    if (!CBodyReader(body, length).Read(&disbanded))
        return;
    Line(host, "Your brigade has been disorganized.");
    if (host.BrigadeRecordStored() != nullptr)
        host.BrigadeSetGuildInfo(nullptr, true);
}

void OnGuildSetMemberState(IHandlerHost& host, const uint8_t* body, int length)   // 0x8212
{
    MsgIcGuildSetMemberState state;
    if (!CBodyReader(body, length).Read(&state))
        return;
    BrigadeMemberRecord* member = host.BrigadeFindMember(state.characterNumber);
    if (member == nullptr)
        return;
    // Written straight through the page's pointer, so the record does not have to be stored again.
    member->onlineState = state.onlineState;
    // The previous state is not compared, so a repeated message with state 1 invites the member
    // again while voice runs and the own rank is 1.
    if (state.onlineState == 1 && host.BrigadeVoiceRunning() == 1 && host.BrigadeOwnRank() == 1)
        host.BrigadeInviteToVoiceChat(state.characterNumber);
}

void OnGuildCancelDismemberOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x8214
{
    MsgIcGuildCancelDismemberOk cancelled;
    if (!CBodyReader(body, length).Read(&cancelled))
        return;
    Line(host, "The flight brigade disorganization has been cancelled.");
    // The new state is taken from the message rather than assumed to be 0.
    RestoreChanged(host, [&](BrigadeRecord& copy) { copy.state = cancelled.state; });
}

void OnGuildGetDismemberDateOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x8216
{
    MsgIcGuildGetDismemberDateOk date;
    if (!CBodyReader(body, length).Read(&date))
        return;
    CDateTime when;
    // The bytes are copied straight over the CDateTime, so a size difference must stop the build.
    static_assert(sizeof when == sizeof date.date, "the date is a date-time record");
    std::memcpy(&when, &date.date, sizeof when);
    char formatted[48];
    when.FormatTo(formatted, sizeof formatted, 0);
    char text[128];
    std::snprintf(text, sizeof text, "The flight brigade disorganization date is %s.", formatted);
    Line(host, text);
}

void OnGuildChangeGuildNameOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x8218
{
    MsgIcGuildChangeGuildNameOk renamed;
    if (!CBodyReader(body, length).Read(&renamed))
        return;
    char name[30];
    CopyFieldText(name, renamed.name);
    char text[128];
    std::snprintf(text, sizeof text, "Name of the flight brigade has changed to '%s'.", name);
    Line(host, text);
    RestoreChanged(host, [&](BrigadeRecord& copy) {
        // Cleared first because only the new letters are copied, without a terminator. Otherwise
        // "Falcons" renamed to "Owls" would read "Owlsons".
        std::memset(copy.name, 0, sizeof copy.name);
        std::memcpy(copy.name, name, std::strlen(name));
    });
}

void OnGuildGetGuildMarkOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x821A
{
    CBodyReader reader(body, length);
    MsgIcGuildGetGuildMarkOk mark;
    if (!reader.Read(&mark))
        return;
    // The mark data begins after the 12-byte fixed part. A count of 0 gives an empty vector, which
    // is passed on with size 0.
    const std::vector<uint8_t> bytes = MarkBytes(reader, sizeof mark, mark.count);
    host.StoreGuildMark(mark.brigadeNumber, mark.markVersion, bytes.data(), bytes.size());
}

void OnGuildSetGuildMarkOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x821C
{
    CBodyReader reader(body, length);
    MsgIcGuildSetGuildMarkOk mark;
    if (!reader.Read(&mark))
        return;
    Line(host, "The insignia of the flight brigade has been changed.");
    // The message names no brigade, so the mark is filed under the stored brigade's number.
    // Without a stored record the player sees the line and the bytes are dropped.
    const BrigadeRecord* stored = host.BrigadeRecordStored();
    if (stored == nullptr)
        return;
    const std::vector<uint8_t> bytes = MarkBytes(reader, sizeof mark, mark.count);
    host.StoreGuildMark(stored->brigadeNumber, mark.markVersion, bytes.data(), bytes.size());
}

void OnGuildSetRankOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x821E
{
    MsgIcGuildSetRankOk rank;
    if (!CBodyReader(body, length).Read(&rank))
        return;
    // A member the page does not list is skipped silently, with neither a rank change nor a line.
    BrigadeMemberRecord* member = host.BrigadeFindMember(rank.characterNumber);
    if (member == nullptr)
        return;
    member->rank = rank.rank;
    char name[20];
    CopyFieldText(name, member->name);
    char text[160];
    std::snprintf(text, sizeof text, "'%s''s brigade rank has changed to '%s'.", name,
                  GetBrigadeRankName(rank.rank));
    Line(host, text);
}

void OnGuildChangeGuildState(IHandlerHost& host, const uint8_t* body, int length)   // 0x821F
{
    MsgIcGuildChangeGuildState state;
    // Only state 1 is acted on. The way back to another state comes through
    // OnGuildCancelDismemberOk.
    if (!CBodyReader(body, length).Read(&state) || state.state != 1)
        return;
    Line(host, "The flight brigade that you currently belong to is in standby for disorganization.");
    const BrigadeRecord* stored = host.BrigadeRecordStored();
    if (stored == nullptr)
        return;
    // Copied out first, because RestoreChanged replaces the stored record and `stored` should not
    // be relied on after that.
    const uint32_t number = stored->brigadeNumber;
    RestoreChanged(host, [](BrigadeRecord& copy) { copy.state = 1; });
    SendU32(host, T_IC_GUILD_GET_DISMEMBER_DATE, number);
}

void OnGuildLoadingGuildDone(IHandlerHost& host, const uint8_t* body, int length)   // 0x8220
{
    MsgIcGuildLoadingGuildDone done;
    if (!CBodyReader(body, length).Read(&done))
        return;
    // Set in whatever state the game is, while the request below goes out only in states 7 to 9.
    host.App().brigadeLoaded = 1;
    const int state = host.GameState();
    if (state >= 7 && state <= 9) {
        const CharacterRecord* own = host.OwnRecord();
        // Without an own record the request still goes out, with brigade number 0.
        SendU32(host, T_IC_GUILD_GET_GUILD_INFO, own != nullptr ? own->guildUniqueNumber : 0);
    }
}

void OnGuildStartWar(IHandlerHost& host, const uint8_t* body, int length)   // 0x8222
{
    MsgIcGuildStartWar start;
    if (!CBodyReader(body, length).Read(&start))
        return;
    Line(host, "The brigade battle has begun. Fight!", kWarLine);
    const CharacterRecord* own = host.OwnRecord();
    const uint32_t brigade = own != nullptr ? own->guildUniqueNumber : 0;
    // This request goes out through SendField, unlike the other requests here, which use SendIm.
    host.SendField(T_FC_GUILD_GET_WAR_INFO, &brigade, sizeof brigade);
    host.SetOwnEnemyFlag(kBrigadeBattleBit, 1);
}

void OnGuildEndWar(IHandlerHost& host, const uint8_t* body, int length)   // 0x8223
{
    MsgIcGuildEndWar end;
    if (!CBodyReader(body, length).Read(&end))
        return;
    // The result line and the counters need a stored brigade; the cleanup after this block runs
    // either way.
    if (host.BrigadeRecordStored() != nullptr) {
        static const char* const kResults[] = {"You have won the battle against %s.",
                                               "You have lost the battle against %s.",
                                               "The battle has resulted in a draw against %s.",
                                               "The battle with %s is finished."};
        char opponent[30];
        CopyFieldText(opponent, end.opponentName);
        char text[128] = "";
        // The test keeps the index inside the four texts. Result 1 against "Owls" prints "You have
        // lost the battle against Owls." and raises battlesLost by one.
        if (end.result < 4)
            std::snprintf(text, sizeof text, kResults[end.result], opponent);
        Line(host, text, kWarLine);
        // Results 2 and 3, a draw and a plain finish, leave both counters as they are.
        if (end.result == 0)
            RestoreChanged(host, [](BrigadeRecord& copy) { ++copy.battlesWon; });
        else if (end.result == 1)
            RestoreChanged(host, [](BrigadeRecord& copy) { ++copy.battlesLost; });
    }
    // Ends what the war start set up, even when no record was stored or the result was unknown.
    host.EndBrigadeWarOpponent();
    host.SetOwnEnemyFlag(kBrigadeBattleBit, 0);
}

void OnGuildChangeMemberCapacity(IHandlerHost& host, const uint8_t* body, int length)   // 0x8226
{
    MsgIcGuildChangeMemberCapacity capacity;
    if (!CBodyReader(body, length).Read(&capacity))
        return;
    const CharacterRecord* own = host.OwnRecord();
    // The number is checked against the own character, so a capacity meant for another brigade
    // never reaches the stored record.
    if (own == nullptr || capacity.brigadeNumber != own->guildUniqueNumber)
        return;
    RestoreChanged(host, [&](BrigadeRecord& copy) { copy.memberCapacity = capacity.capacity; });
}

void OnGuildGetGuildMemberListOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x8227
{
    CBodyReader reader(body, length);
    MsgIcGuildGetGuildMemberListOk list;
    // Members are added to those the page already holds; nothing is cleared first. The records
    // start after the 8-byte fixed part.
    if (reader.Read(&list))
        AddMembers(host, reader, sizeof list, list.count);
}

void OnGuildEndWarAdminNotify(IHandlerHost& host, const uint8_t* body, int length)   // 0x8228
{
    MsgIcGuildEndWarAdminNotify notice;
    if (!CBodyReader(body, length).Read(&notice))
        return;
    char first[30], second[30];
    CopyFieldText(first, notice.firstName);
    CopyFieldText(second, notice.secondName);
    char text[160];
    // Both formats take the two names in the same order, so one argument list serves either. With
    // draw at 0 the first name is printed as the winner.
    std::snprintf(text, sizeof text,
                  notice.draw != 0 ? "%s and %s brigade battle ended in a draw." : "%s won the brigade battle against %s.",
                  first, second);
    Line(host, text, kWarNoticeLine);
}
}  // namespace Handlers
