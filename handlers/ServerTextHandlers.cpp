// The field server's chat channels (region, map, cash announcements), its free text
// lines, character comments, the administrators' server statistics and the closing notice.
#include <cstdio>
#include <cstring>

#include "handlers/BodyReader.h"
#include "handlers/FieldChatBodies.h"
#include "handlers/ServerHandlers.h"

namespace
{
// The speaker and text of a field channel line. The text is copied by its count as far as
// the body holds it, stops at an earlier zero and is cut to `limit` bytes, so a count up to
// 255 never writes past the buffer.
template <size_t Size>
bool ReadFieldChat(const uint8_t* body, int length, char (&speaker)[21], char (&text)[Size], int* count)
{
    CBodyReader reader(body, length);
    MsgIcChatLine line;
    if (!reader.Read(&line))
        return false;
    CopyFieldText(speaker, line.senderName);
    char bytes[256] = {};
    const size_t held = reader.ReadBytes(sizeof line, bytes, line.count);
    CopyFieldText(text, Size, bytes, held + 1);
    *count = int(held);
    return true;
}

void Filter(IHandlerHost& host, char* text)
{
    int matches = 0, masked = 0;
    host.FilterChatText(text, &matches, &masked);
}

// Map and cash lines: 511 text bytes at most, filtered, then printed with their prefix.
void PrintFieldLine(IHandlerHost& host, const uint8_t* body, int length, const char* prefix, uint32_t colour,
                    int kind, bool rejectCheck)
{
    char speaker[21];
    char text[512];
    int count = 0;
    if (!ReadFieldChat(body, length, speaker, text, &count))
        return;
    if (rejectCheck && host.IsRejectedName(speaker))
        return;
    Filter(host, text);
    char line[560];
    std::snprintf(line, sizeof line, "%s[%s] %s", prefix, speaker, text);
    host.AddMessage(line, colour, kind);
}
}  // namespace

namespace Handlers
{
void OnChatRegion(IHandlerHost& host, const uint8_t* body, int length)   // 0x3301
{
    char speaker[21];
    char text[124];   // 123 text bytes and the terminator
    int count = 0;
    if (!ReadFieldChat(body, length, speaker, text, &count) || host.IsRejectedName(speaker))
        return;
    Filter(host, text);
    host.ShowRegionChatLine(count, text, speaker);
}

void OnChatMap(IHandlerHost& host, const uint8_t* body, int length)   // 0x3300
{
    PrintFieldLine(host, body, length, "!", 0x6DFF33, 4, true);
}

void OnChatCashAll(IHandlerHost& host, const uint8_t* body, int length)   // 0x3302
{
    PrintFieldLine(host, body, length, "&", 0x9E, 9, false);
}

// One handler for the 128-, 256- and 512-byte lines: kind 0 a chat line, kind 1 the
// administrators' information text; the text keeps its terminator inside the body.
void OnString128(IHandlerHost& host, const uint8_t* body, int length)   // 0x4301-0x4303
{
    CBodyReader reader(body, length);
    uint8_t kind = 0;
    if (!reader.Read(&kind))
        return;
    char field[512] = {};
    const size_t held = reader.ReadBytes(1, field, sizeof field);
    char text[512];
    CopyFieldText(text, sizeof text, field, held == sizeof field ? held : held + 1);
    if (kind == 0)
        host.AddMessage(text, 0xFFB4FF, 0);
    else if (kind == 1)
        host.SetAdminInfoText(text);
}

// The own comment goes to the chat window; another character's only to a unit of the
// own nation.
void OnCharacterChangeCharacterMent(IHandlerHost& host, const uint8_t* body, int length)   // 0x323E
{
    MsgFcCharacterChangeCharacterMent notice;
    if (!CBodyReader(body, length).Read(&notice))
        return;
    char comment[sizeof notice.comment + 1] = {};   // at most 32 bytes and a terminator
    std::memcpy(comment, notice.comment, strnlen(notice.comment, sizeof notice.comment));
    Filter(host, comment);
    const CharacterRecord* own = host.OwnRecord();
    if (own != nullptr && own->clientIndex == notice.clientIndex) {
        host.SetOwnComment(comment);
        return;
    }
    if (!host.HasOtherCharacter(notice.clientIndex) || own == nullptr)
        return;
    if (host.InfluenceMatches(own->influence, host.OtherInfluence(notice.clientIndex), 1))
        host.SetUnitComment(notice.clientIndex, comment);
}

void OnAdminGetServerStatOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x3001
{
    MsgFcAdminGetServerStatOk stat;
    if (!CBodyReader(body, length).Read(&stat))
        return;
    char text[64];
    std::snprintf(text, sizeof text, "MAP USER [ %d ] [%d(%d)]", int(stat.mapUserCount), int(stat.firstCount),
                  int(stat.secondCount));
    host.SetFieldStatText(text);
}

void OnConnectClose(IHandlerHost& host, const uint8_t* body, int length)   // 0x1202
{
    MsgFcConnectClose close;
    if (!CBodyReader(body, length).Read(&close))
        return;
    char text[96];
    std::snprintf(text, sizeof text, "Server has been closed. Game will be terminated.  [%d]", int(close.reason));
    host.FatalClose(text);
}
}  // namespace Handlers
