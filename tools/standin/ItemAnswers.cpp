// Plays the field items and battle objects of standin/items.csv around the client's own
// craft, counted from its first position report (T_FC_MOVE): items dropped where a monster
// was killed (T_FC_ITEM_SHOW_ITEM) and the client's pick-up requests for them
// (T_FC_ITEM_GET_ITEM, answered by T_FC_ITEM_GET_ITEM_OK with the item's held record and
// T_FC_ITEM_HIDE_ITEM naming the own craft as picker), and scripted messages of the pilots
// (dummies, fixers, field items hit, shield and decoy switches, reloads, a refused
// pick-up). The file is named by YVEX_STANDIN_ITEMS; without it nothing is played and the
// pick-up requests are only taken.
//
// Rows (a '#' starts a comment line):
//   drop,seconds,unique,item,kind,count,owner,dx,dy,dz,answerOn
//     the item lies at the craft's first position + (dx, dy, dz); `owner` is the
//     character number it belongs to (0: anyone); the `answerOn`-th request for it is
//     answered (the earlier ones are only taken).
//   send,seconds,type,field,...
//     one message of the fields in order: u8:N, u16:N, u32:N, i16:N, f32:N, "own" for the
//     own craft's client index (u16), or "member" for the character number (u32) of a pilot
//     of the client's formation; a row with "member" waits past its time until the client
//     flies in a formation with another pilot.
// `seconds` may also be "FILE+SECONDS" (or "FILE"): counted from when FILE (relative to the
// server's folder) appears after the play's start, so a test goes on to a row's event only
// once it has judged the screen before it, however slow its machine.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinSession.h"

#include "gamedata/ItemRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// When a row's event is due: `seconds` after the play's start, or after `after` appeared.
struct PlayTime {
    std::string after;
    double seconds = 0.0;
};

PlayTime ParseTime(const std::string& text)
{
    PlayTime time;
    const size_t plus = text.find('+');
    const bool named = text.find_first_not_of("0123456789.+- ") != std::string::npos;
    if (!named) {
        time.seconds = RowReal(text);
        return time;
    }
    time.after = text.substr(0, plus);
    time.seconds = plus == std::string::npos ? 0.0 : RowReal(text.substr(plus + 1));
    return time;
}

struct ItemDrop {
    PlayTime at;
    uint32_t unique = 0, item = 0, owner = 0;
    uint8_t kind = 0;
    int32_t count = 1;
    double offset[3] = {};
    int answerOn = 1;
};

struct ScriptedSend {
    PlayTime at;
    uint16_t type = 0;
    std::vector<std::string> fields;
    bool fromMember = false;   // it names a formation member
};

struct ItemFile {
    bool loaded = false;
    std::vector<ItemDrop> drops;
    std::vector<ScriptedSend> sends;
};

// One client's play.
struct ItemPlay {
    bool started = false;
    uint64_t startMs = 0;
    double origin[3] = {};
    uint16_t ownIndex = 0;
    std::vector<bool> dropped, picked, sent;
    std::vector<int> requests;
    std::map<std::string, double> seen;   // the play's seconds at which each file appeared
};

bool ParseDrop(const std::vector<std::string>& f, ItemDrop* drop)
{
    if (f.size() < 11)
        return false;
    drop->at = ParseTime(f[1]);
    drop->unique = RowNumber(f[2]);
    drop->item = RowNumber(f[3]);
    drop->kind = uint8_t(RowNumber(f[4]));
    drop->count = int32_t(std::atoi(f[5].c_str()));
    drop->owner = RowNumber(f[6]);
    for (int i = 0; i < 3; ++i)
        drop->offset[i] = RowReal(f[7 + size_t(i)]);
    drop->answerOn = std::max(1, std::atoi(f[10].c_str()));
    return drop->unique != 0;
}

const ItemFile& Items(CStandinSession& session)
{
    static ItemFile file;
    if (file.loaded)
        return file;
    file.loaded = true;
    const std::string named = NamedRowFile("YVEX_STANDIN_ITEMS");
    if (named.empty())
        return file;
    const bool read = ReadRowFile(named, [&](const std::vector<std::string>& f, const std::string& line) {
        ItemDrop drop;
        if (!f.empty() && f[0] == "drop" && ParseDrop(f, &drop)) {
            file.drops.push_back(drop);
        } else if (f.size() >= 3 && f[0] == "send") {
            ScriptedSend send;
            send.at = ParseTime(f[1]);
            send.type = uint16_t(RowNumber(f[2]));
            send.fields.assign(f.begin() + 3, f.end());
            send.fromMember = std::find(send.fields.begin(), send.fields.end(), "member") != send.fields.end();
            file.sends.push_back(send);
        } else {
            session.Log("items: row not understood: %s", line.c_str());
        }
    });
    if (!read) {
        session.Log("items: cannot read %s", named.c_str());
        return file;
    }
    session.Log("items: %zu drops, %zu scripted messages", file.drops.size(), file.sends.size());
    return file;
}

std::map<int, ItemPlay>& Plays()
{
    static std::map<int, ItemPlay> plays;
    return plays;
}

template <class T>
void Append(std::vector<uint8_t>* body, T value)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    body->insert(body->end(), bytes, bytes + sizeof value);
}

std::vector<uint8_t> Fields(const std::vector<std::string>& fields, uint16_t ownIndex, uint32_t member)
{
    std::vector<uint8_t> body;
    for (const std::string& field : fields) {
        if (field == "own") {
            Append(&body, ownIndex);
            continue;
        }
        if (field == "member") {
            Append(&body, member);
            continue;
        }
        const size_t colon = field.find(':');
        const std::string width = field.substr(0, colon);
        const std::string value = colon == std::string::npos ? std::string() : field.substr(colon + 1);
        if (width == "u8")
            Append(&body, uint8_t(RowNumber(value)));
        else if (width == "u16")
            Append(&body, uint16_t(RowNumber(value)));
        else if (width == "i16")
            Append(&body, int16_t(std::atoi(value.c_str())));
        else if (width == "f32")
            Append(&body, float(RowReal(value)));
        else
            Append(&body, uint32_t(RowNumber(value)));
    }
    return body;
}

void SendDrop(CStandinSession& session, const ItemPlay& play, const ItemDrop& drop)
{
    std::vector<uint8_t> body;
    Append(&body, drop.unique);
    Append(&body, drop.item);
    Append(&body, drop.owner);
    Append(&body, drop.count);
    for (int i = 0; i < 3; ++i)
        Append(&body, Wire16(play.origin[i] + drop.offset[i]));
    Append(&body, uint8_t(0));   // a field item, not a drop object
    Append(&body, uint8_t(0));
    session.SendMessage(T_FC_ITEM_SHOW_ITEM, body.data(), int(body.size()));
}

// The pick-up granted: the held record of the item, then the item flies to the own craft.
void SendPickUp(CStandinSession& session, const ItemPlay& play, const ItemDrop& drop)
{
    ItemRecord record = {};
    record.kind = drop.kind;
    record.uniqueNumber = 0x5100000000ull + drop.unique;
    record.itemNumber = drop.item;
    record.count = drop.count;
    record.windowPosition = 99;
    std::vector<uint8_t> body;
    Append(&body, play.ownIndex);
    Append(&body, uint16_t(0));
    Append(&body, drop.unique);
    Append(&body, drop.item);
    Append(&body, drop.count);
    Append(&body, uint32_t(sizeof record));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
    body.insert(body.end(), bytes, bytes + sizeof record);
    session.SendMessage(T_FC_ITEM_GET_ITEM_OK, body.data(), int(body.size()));
    std::vector<uint8_t> hide;
    Append(&hide, drop.unique);
    Append(&hide, play.ownIndex);
    Append(&hide, uint16_t(0));
    session.SendMessage(T_FC_ITEM_HIDE_ITEM, hide.data(), int(hide.size()));
}

void Start(CStandinSession& session, ItemPlay& play, const uint8_t* message, uint64_t nowMs)
{
    const ItemFile& file = Items(session);
    play.started = true;
    play.startMs = nowMs;
    int16_t own[3];
    std::memcpy(&play.ownIndex, message + 2, sizeof play.ownIndex);
    std::memcpy(own, message + 2 + 6, sizeof own);
    for (int i = 0; i < 3; ++i)
        play.origin[i] = own[i];
    play.dropped.assign(file.drops.size(), false);
    play.picked.assign(file.drops.size(), false);
    play.requests.assign(file.drops.size(), 0);
    play.sent.assign(file.sends.size(), false);
}

// The unit play's handler of T_FC_MOVE, which this module's handler runs first.
StandinHandlerFn g_unitsMoveHandler = nullptr;

// T_FC_MOVE: the first one starts the play; the units are played as before.
void OnOwnMove(CStandinSession& session, const uint8_t* message, int length)
{
    if (g_unitsMoveHandler != nullptr)
        g_unitsMoveHandler(session, message, length);
    if (length < 2 + 12)
        return;
    ItemPlay& play = Plays()[session.id()];
    if (!play.started)
        Start(session, play, message, session.server().NowMs());
}

// T_FC_ITEM_GET_ITEM: [type][u16 own index][u16 0][u32 unique].
void OnGetItem(CStandinSession& session, const uint8_t* message, int length)
{
    if (length < 10)
        return;
    ItemPlay* started = StartedPlay(Plays(), session);
    if (started == nullptr)
        return;
    ItemPlay& play = *started;
    uint32_t unique = 0;
    std::memcpy(&unique, message + 6, sizeof unique);
    const ItemFile& file = Items(session);
    for (size_t i = 0; i < file.drops.size(); ++i) {
        if (file.drops[i].unique != unique || !play.dropped[i] || play.picked[i])
            continue;
        if (++play.requests[i] < file.drops[i].answerOn)
            return;
        play.picked[i] = true;
        SendPickUp(session, play, file.drops[i]);
        return;
    }
}

// Whether a row's time has come `seconds` into the play; a file the row waits for is looked
// for here and noted (and logged) when it first appears.
bool Due(CStandinSession& session, ItemPlay& play, const PlayTime& at, double seconds)
{
    if (at.after.empty())
        return seconds >= at.seconds;
    auto seen = play.seen.find(at.after);
    if (seen == play.seen.end()) {
        if (::access(at.after.c_str(), F_OK) != 0)
            return false;
        seen = play.seen.emplace(at.after, seconds).first;
        session.Log("items: %s is there", at.after.c_str());
    }
    return seconds >= seen->second + at.seconds;
}

int Tick(CStandinSession& session, uint64_t nowMs)
{
    ItemPlay* started = StartedFieldPlay(Plays(), session);
    if (started == nullptr)
        return -1;
    ItemPlay& play = *started;
    const ItemFile& file = Items(session);
    const double seconds = PlaySeconds(play.startMs, nowMs);
    for (size_t i = 0; i < file.drops.size(); ++i)
        if (!play.dropped[i] && Due(session, play, file.drops[i].at, seconds)) {
            play.dropped[i] = true;
            SendDrop(session, play, file.drops[i]);
        }
    const uint32_t member = StandinFormationMember(session);
    for (size_t i = 0; i < file.sends.size(); ++i)
        if (!play.sent[i] && Due(session, play, file.sends[i].at, seconds) && (!file.sends[i].fromMember || member != 0)) {
            play.sent[i] = true;
            const std::vector<uint8_t> body = Fields(file.sends[i].fields, play.ownIndex, member);
            session.SendMessage(file.sends[i].type, body.data(), int(body.size()));
        }
    return 100;
}

}  // namespace

void RegisterItemAnswers(CStandinHandlerRegistry& registry)
{
    if (const StandinHandler* units = registry.Find(kLinkField, T_FC_MOVE))
        g_unitsMoveHandler = units->handle;
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE, 2 + 24, OnOwnMove));
    registry.Add(FixedRequest(kLinkField, T_FC_ITEM_GET_ITEM, 2 + 8, OnGetItem));
    // The answer to a formation member's call for help is only logged.
    registry.Add(FixedRequest(kLinkField, T_FC_QUEST_REQUEST_PARTY_WARP_ACK, 2 + 8, nullptr));
    registry.AddTicker(Tick);
}
