// The IM server's chat lines and game-master call reports: each line is filtered for
// banned words and printed in its channel's prefix, colour and line kind; whispers and
// brought-in calls also feed the own whisper-partner ring.
#include <cstdio>
#include <cstring>

#include "core/services/DateTime.h"
#include "handlers/BodyReader.h"
#include "handlers/ImChatBodies.h"
#include "handlers/ServerHandlers.h"

namespace
{
// Chat texts are shown cut to this many bytes (the client never sends longer ones).
constexpr size_t kChatTextLimit = 123;
// Notice and nation lines are formatted into this many bytes.
constexpr size_t kFormattedLineSize = 124;

struct ChatText
{
    char name[WhisperRing::kNameSize + 1] = {};
    char text[kChatTextLimit + 1] = {};
};

// The sender and the text of a channel line: the text is the count's bytes as far as the
// body holds them, ended at an earlier zero and cut to the shown limit.
bool ReadChatLine(const uint8_t* body, int length, ChatText* out)
{
    CBodyReader reader(body, length);
    MsgIcChatLine line;
    if (!reader.Read(&line))
        return false;
    CopyFieldText(out->name, line.senderName);
    char bytes[256] = {};
    const size_t held = reader.ReadBytes(sizeof line, bytes, line.count);
    CopyFieldText(out->text, sizeof out->text, bytes, held + 1);
    return true;
}

void Filter(IHandlerHost& host, char* text)
{
    int matches = 0, masked = 0;
    host.FilterChatText(text, &matches, &masked);
}

bool InGame(const IHandlerHost& host)
{
    const int state = host.GameState();
    return state >= 7 && state <= 9;
}

// A channel line whose text is filtered before it is formatted.
void PrintFilteredText(IHandlerHost& host, const uint8_t* body, int length, const char* prefix,
                       uint32_t colour, int kind, bool rejectCheck)
{
    ChatText chat;
    if (!ReadChatLine(body, length, &chat))
        return;
    if (rejectCheck && host.IsRejectedName(chat.name))
        return;
    Filter(host, chat.text);
    char line[256];
    std::snprintf(line, sizeof line, "%s[%s] %s", prefix, chat.name, chat.text);
    host.AddMessage(line, colour, kind);
}

// The own character's name, empty without an own craft.
void OwnName(IHandlerHost& host, char (&out)[WhisperRing::kNameSize + 1])
{
    out[0] = '\0';
    if (const CharacterRecord* record = host.OwnRecord())
        CopyFieldText(out, record->name);
}

// The call records of a view or bring answer; a negative count lists nothing.
template <class Visit>
void ForEachCallRecord(const uint8_t* body, int length, Visit visit)
{
    CBodyReader reader(body, length);
    int32_t count = 0;
    if (!reader.Read(&count))
        return;
    const int records = reader.RecordCount(sizeof count, sizeof(CallGmRecord), count);
    for (int i = 0; i < records; ++i) {
        CallGmRecord record;
        if (reader.ReadRecord(sizeof count, i, &record))
            visit(record);
    }
}

// "[name][time][text]" of one call, the text filtered.
void FormatCallLine(IHandlerHost& host, const CallGmRecord& record, char (&name)[WhisperRing::kNameSize + 1],
                    char* line, size_t size)
{
    CopyFieldText(name, record.name);
    char text[sizeof record.text + 1] = {};   // all 100 bytes and a terminator
    std::memcpy(text, record.text, strnlen(record.text, sizeof record.text));
    Filter(host, text);
    CDateTime time;
    static_assert(sizeof time == sizeof record.callTime, "call time is a date-time record");
    std::memcpy(&time, &record.callTime, sizeof time);
    char when[32];
    time.FormatTo(when, sizeof when, 0);
    std::snprintf(line, size, "[%s][%s][%s]", name, when, text);
}
}  // namespace

namespace Handlers
{
void OnChatPtop(IHandlerHost& host, const uint8_t* body, int length)   // 0x8103
{
    CBodyReader reader(body, length);
    MsgIcChatPtop whisper;
    if (!reader.Read(&whisper))
        return;
    char sender[WhisperRing::kNameSize + 1], addressee[WhisperRing::kNameSize + 1];
    CopyFieldText(sender, whisper.senderName);
    CopyFieldText(addressee, whisper.recipientName);
    char bytes[256] = {};
    const size_t held = reader.ReadBytes(sizeof whisper, bytes, whisper.count);
    char text[kChatTextLimit + 1];
    CopyFieldText(text, sizeof text, bytes, held + 1);
    Filter(host, text);
    char line[256];
    std::snprintf(line, sizeof line, "\"[%s] %s", sender, text);
    host.AddWhisperLine(line, 0xDC92DC, 5, addressee, sender);

    char own[WhisperRing::kNameSize + 1];
    OwnName(host, own);
    NoteWhisperSender(host.OwnWhisperRing(), sender, own);
}

void OnChatParty(IHandlerHost& host, const uint8_t* body, int length)   // 0x8104
{
    PrintFilteredText(host, body, length, "#", 0x82FF85, 1, false);
}

void OnChatGuild(IHandlerHost& host, const uint8_t* body, int length)   // 0x8105
{
    PrintFilteredText(host, body, length, "@", 0xFF00FF, 2, false);
}

void OnChatSellAll(IHandlerHost& host, const uint8_t* body, int length)   // 0x8130
{
    PrintFilteredText(host, body, length, "$", 0xAEFE, 3, true);
}

void OnImChatCashAll(IHandlerHost& host, const uint8_t* body, int length)   // 0x8131
{
    PrintFilteredText(host, body, length, "&", 0x9E, 9, false);
}

// Notices and nation lines only reach a player in the game; the whole line is filtered.
void OnChatAll(IHandlerHost& host, const uint8_t* body, int length)   // 0x8100
{
    ChatText chat;
    if (!InGame(host) || !ReadChatLine(body, length, &chat))
        return;
    // A text too long for the line is cut to the room behind the prefix; what players type
    // (at most 100 bytes) always fits whole.
    char line[kFormattedLineSize];
    constexpr int kRoom = int(sizeof line - sizeof "[Notice] ");
    std::snprintf(line, sizeof line, "[Notice] %.*s", kRoom, chat.text);
    Filter(host, line);
    host.AddMessage(line, 0xFFA8, 8);
}

void OnChatInfluenceAll(IHandlerHost& host, const uint8_t* body, int length)   // 0x8132
{
    ChatText chat;
    if (!InGame(host) || !ReadChatLine(body, length, &chat))
        return;
    // The text is cut to the room that the name leaves; a 20-byte name and the longest typed
    // text (100 bytes) still fit whole.
    char line[kFormattedLineSize];
    const int room = int(sizeof line - sizeof "[] " - std::strlen(chat.name));
    std::snprintf(line, sizeof line, "[%s] %.*s", chat.name, room, chat.text);
    Filter(host, line);
    host.AddMessage(line, 0xFFFF00, 11);
}

void OnAdminCallGmInfoOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x8010
{
    MsgIcAdminCallgmInfoOk info;
    if (!CBodyReader(body, length).Read(&info))
        return;
    char line[64];
    std::snprintf(line, sizeof line, "%d GM calls pending.", int(info.waitingCalls));
    host.AddMessage(line, 0xFFA8, 7);
}

void OnAdminCallGmViewOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x8011
{
    if (!InGame(host))
        return;
    ForEachCallRecord(body, length, [&host](const CallGmRecord& record) {
        char name[WhisperRing::kNameSize + 1];
        char line[256];
        FormatCallLine(host, record, name, line, sizeof line);
        host.AddMessage(line, 0xFFA8, 7);
    });
}

// The calls a game master brought in arrive as whispers, so that the ring can answer them.
void OnAdminCallGmBringOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x8012
{
    if (!InGame(host))
        return;
    ForEachCallRecord(body, length, [&host](const CallGmRecord& record) {
        char name[WhisperRing::kNameSize + 1];
        char line[256];
        FormatCallLine(host, record, name, line, sizeof line);
        char own[WhisperRing::kNameSize + 1];
        OwnName(host, own);
        host.AddWhisperLine(line, 0xFFA8, 5, own, name);
        NoteWhisperSender(host.OwnWhisperRing(), name, own);
    });
}
}  // namespace Handlers
