// Logins and the character screens: the accounts of standin/accounts.csv (written by the
// data builder; YVEX_STANDIN_ACCOUNTS names another file), read at the first request.
// Without an accounts file the module stays idle (its requests are only logged), so runs
// that do not log in are not disturbed. Creations and deletions last for the run. Client
// indexes are handed out from 50. A row may end in the character mode (1: the game starts
// walking) and then the record's rights word (default 2; 0x180 marks an administrator).
//
//   0x1204 login            -> 0x1205 (account, characters, voice servers) or T_ERROR 0x2412 closing
//   0x3204 get character    -> 0x3205 record
//   0x3200 create           -> 0x3201 record, gear, 4 zero bytes; T_ERROR 0x2003, 0x242D or 0x2000
//   0x3202 delete           -> 0x3203, or T_ERROR 0x2002
//   IM 0x1604 login         -> 0x1605
//   0x3242 tutorial skip    -> 0x3243 {8 zero bytes, u32 field map 3001}; the character moves
//                              there, to the field start of new characters
//   0x3206 game start       -> the store lists, (member accounts: 0x3241) then 0x3207
//   0x3814, 0x3810, 0x320A  -> 0x3815, 0x3811 {0, 0, 0}, 0x320B with the same index
// Field requests other than the login, sent before it, get T_ERROR {type, 0x2412, 0};
// only a game start before a login gets the store lists alone.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "handlers/CharacterRecords.h"
#include "handlers/MessageBodies.h"
#include "net/ErrorCodes.h"
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinSession.h"

// The store lists of the character (StoreListHandlers.cpp).
void SendGameStartStoreLists(CStandinSession& session, const uint8_t* message, int length);

namespace {

// New characters and characters leaving the tutorial start on the field map.
constexpr uint16_t kNewCharacterMap = 3001;


struct StandinCharacter
{
    uint32_t number = 0;
    std::string name;
    uint16_t unitKind = 1;
    uint8_t level = 1;
    uint16_t map = 0;
    int16_t position[3] = {};
    uint16_t maxima[4] = {};
    uint16_t clientIndex = 0;   // 0 until first sent
    uint8_t characterMode = 0;  // 1: the game starts with the character walking
    uint16_t rights = 2;        // the record's rights and nation word (0x180: administrator)
};

struct StandinAccount
{
    std::string name;
    std::string secret;
    uint32_t number = 0;
    bool member = false;
    bool internetCafe = false;   // plays from an affiliated internet cafe
    std::vector<StandinCharacter> characters;
};

struct AccountTable
{
    bool loaded = false;
    bool available = false;   // an accounts file was read
    std::string path;         // the file it was read from
    std::vector<StandinAccount> accounts;
    uint16_t nextClientIndex = 50;
    uint32_t nextCharacterNumber = 5000;
};

AccountTable& Table()
{
    static AccountTable table;
    return table;
}

// Start stats of each gear: unit kind and six stats.
struct GearRow
{
    uint16_t unitKind;
    uint16_t stats[6];
};
const GearRow kGearRows[] = {
    {1, {3, 3, 3, 3, 3, 3}},
    {16, {2, 4, 4, 3, 3, 2}},
    {256, {4, 3, 4, 2, 4, 1}},
    {4096, {4, 2, 3, 3, 2, 4}},
};

const GearRow* FindGear(uint16_t unitKind)
{
    for (const GearRow& row : kGearRows)
        if (row.unitKind == unitKind)
            return &row;
    return nullptr;
}

// The accounts file: the one YVEX_STANDIN_ACCOUNTS names, else the run folder's.
std::string AccountsPath()
{
    const char* named = std::getenv("YVEX_STANDIN_ACCOUNTS");
    return named != nullptr && *named ? named : "standin/accounts.csv";
}

void LoadAccounts(AccountTable& table)
{
    table.loaded = true;
    table.path = AccountsPath();
    std::ifstream file(table.path);
    table.available = bool(file);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream stream(line);
        std::string field;
        while (std::getline(stream, field, ','))
            f.push_back(field);
        // Optional 17th and 18th columns: the character mode and the rights word.
        if (f.size() < 16 || f.size() > 18)
            continue;
        StandinAccount* account = nullptr;
        for (StandinAccount& known : table.accounts)
            if (known.name == f[0])
                account = &known;
        if (account == nullptr) {
            table.accounts.push_back(StandinAccount{});
            account = &table.accounts.back();
            account->name = f[0];
            account->secret = f[1];
            account->number = uint32_t(std::strtoul(f[2].c_str(), nullptr, 10));
            // The member column is a flag word: 1 premium card, 2 affiliated internet cafe.
            const unsigned long flags = std::strtoul(f[3].c_str(), nullptr, 10);
            account->member = (flags & 1) != 0;
            account->internetCafe = (flags & 2) != 0;
        }
        StandinCharacter character;
        character.number = uint32_t(std::strtoul(f[4].c_str(), nullptr, 10));
        if (character.number == 0)
            continue;
        character.name = f[5];
        character.unitKind = uint16_t(std::atoi(f[6].c_str()));
        character.level = uint8_t(std::atoi(f[7].c_str()));
        character.map = uint16_t(std::atoi(f[8].c_str()));
        for (int i = 0; i < 3; ++i)
            character.position[i] = int16_t(std::atoi(f[9 + i].c_str()));
        for (int i = 0; i < 4; ++i)
            character.maxima[i] = uint16_t(std::atoi(f[12 + i].c_str()));
        if (f.size() >= 17)
            character.characterMode = uint8_t(std::atoi(f[16].c_str()) != 0 ? 1 : 0);
        if (f.size() == 18)
            character.rights = uint16_t(std::strtoul(f[17].c_str(), nullptr, 0));
        if (character.number >= table.nextCharacterNumber)
            table.nextCharacterNumber = character.number + 1;
        account->characters.push_back(character);
    }
}

AccountTable& Accounts()
{
    // Read once; while no file could be read, again whenever asked (a stand-in started in
    // a process where an earlier one ran without accounts, as the tests do). A table that
    // was read stays: logged-in sessions point into it.
    AccountTable& table = Table();
    if (!table.loaded || (!table.available && table.path != AccountsPath())) {
        table = AccountTable{};
        LoadAccounts(table);
    }
    return table;
}

// False (and a log line) while no accounts file exists: the request is not answered.
bool Active(CStandinSession& session)
{
    if (Accounts().available)
        return true;
    session.Log("no accounts file: not answered");
    return false;
}

StandinAccount* FindAccount(const std::string& name)
{
    for (StandinAccount& account : Accounts().accounts)
        if (account.name == name)
            return &account;
    return nullptr;
}

StandinAccount* LoggedIn(CStandinSession& session)
{
    auto it = session.values().find("account");
    return it == session.values().end() ? nullptr : FindAccount(it->second);
}

std::string FieldText(const uint8_t* field, size_t size)
{
    size_t n = 0;
    while (n < size && field[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

void SendError(CStandinSession& session, MessageType failed, uint16_t code, uint32_t close)
{
    ErrorMessageBody error = {};
    error.failedType = failed;
    error.errorCode = code;
    error.closeConnection = close;
    session.SendMessage(T_ERROR, &error, sizeof error);
}

CharacterRecord MakeRecord(const StandinAccount& account, StandinCharacter& character)
{
    if (character.clientIndex == 0)
        character.clientIndex = Accounts().nextClientIndex++;
    CharacterRecord record;
    std::memset(&record, 0, sizeof record);
    record.clientIndex = character.clientIndex;
    record.accountUniqueNumber = account.number;
    std::strncpy(record.name, character.name.c_str(), sizeof record.name - 1);
    record.characterUniqueNumber = character.number;
    record.race = character.rights;
    record.unitKind = character.unitKind;
    record.influence = 2;
    if (const GearRow* gear = FindGear(character.unitKind)) {
        std::memcpy(record.baseStats.values, gear->stats, sizeof gear->stats);
        std::memcpy(record.totalStats.values, gear->stats, sizeof gear->stats);
    }
    record.level = character.level;
    record.hpMax = character.maxima[0];
    record.hp = character.maxima[0];
    record.dpMax = character.maxima[1];
    record.dp = character.maxima[1];
    record.spMax = character.maxima[2];
    record.sp = int16_t(character.maxima[2]);
    record.epMax = character.maxima[3];
    record.ep = character.maxima[3];
    record.mapIndex = character.map;
    record.channelIndex = 1;
    std::string brigadeName;
    record.guildUniqueNumber = StandinBrigadeOfCharacter(character.number, &brigadeName);
    std::strncpy(record.guildName, brigadeName.c_str(), sizeof record.guildName - 1);
    for (int i = 0; i < 3; ++i)
        record.position[i] = character.position[i];
    return record;
}

// Field requests other than the login need a logged-in connection.
StandinAccount* RequireLogin(CStandinSession& session, const uint8_t* message)
{
    if (!Active(session))
        return nullptr;
    StandinAccount* account = LoggedIn(session);
    if (account == nullptr)
        SendError(session, MessageType(message[0] | (message[1] << 8)), ERR_PROTOCOL_NOT_LOGINED, 0);
    return account;
}

StandinCharacter* FindCharacter(StandinAccount& account, uint32_t number)
{
    for (StandinCharacter& character : account.characters)
        if (character.number == number)
            return &character;
    return nullptr;
}

void OnLogin(CStandinSession& session, const uint8_t* message, int)
{
    if (!Active(session))
        return;
    MsgFcConnectLogin login;
    std::memcpy(&login, message + 2, sizeof login);
    const std::string name = FieldText(reinterpret_cast<const uint8_t*>(login.accountName), 20);
    const std::string secret = FieldText(reinterpret_cast<const uint8_t*>(login.secondText), 20);
    StandinAccount* account = FindAccount(name);
    if (account == nullptr || account->secret != secret) {
        session.Log("login refused for %s", name.c_str());
        SendError(session, T_FC_CONNECT_LOGIN, ERR_PROTOCOL_NOT_LOGINED, 1);
        return;
    }
    session.values()["account"] = name;
    MsgFcConnectLoginOk answer;
    std::memset(&answer, 0, sizeof answer);
    answer.accountUniqueNumber = account->number;
    const size_t count = account->characters.size() < 3 ? account->characters.size() : 3;
    answer.characterCount = uint8_t(count);
    for (size_t i = 0; i < count; ++i) {
        const CharacterRecord record = MakeRecord(*account, account->characters[i]);
        GearBlock gear;
        std::memset(&gear, 0, sizeof gear);
        answer.summaries[i] = MakeCharacterSummary(record, gear);
    }
    std::strcpy(answer.voiceAddress1, "127.0.0.1");
    answer.voicePort1 = 6010;
    std::strcpy(answer.voiceAddress2, "127.0.0.1");
    answer.voicePort2 = 6011;
    session.Log("login of %s with %d characters", name.c_str(), int(count));
    session.SendMessage(T_FC_CONNECT_LOGIN_OK, &answer, sizeof answer);
}

void OnGetCharacter(CStandinSession& session, const uint8_t* message, int)
{
    StandinAccount* account = RequireLogin(session, message);
    if (account == nullptr)
        return;
    MsgFcCharacterGetCharacter request;
    std::memcpy(&request, message + 2, sizeof request);
    StandinCharacter* character = FindCharacter(*account, request.characterUniqueNumber);
    if (character == nullptr) {
        SendError(session, T_FC_CHARACTER_GET_CHARACTER, ERR_COMMON_NO_SUCH_CHARACTER, 0);
        return;
    }
    const CharacterRecord record = MakeRecord(*account, *character);
    session.SendMessage(T_FC_CHARACTER_GET_CHARACTER_OK, &record, sizeof record);
}

void OnCreate(CStandinSession& session, const uint8_t* message, int)
{
    StandinAccount* account = RequireLogin(session, message);
    if (account == nullptr)
        return;
    const uint8_t* body = message + 2;
    const std::string name = FieldText(body + 4, 20);
    uint16_t unitKind;
    std::memcpy(&unitKind, body + 24, 2);
    uint16_t stats[6];
    std::memcpy(stats, body + 30, sizeof stats);
    for (const StandinAccount& other : Accounts().accounts)
        for (const StandinCharacter& character : other.characters)
            if (character.name == name) {
                SendError(session, T_FC_CHARACTER_CREATE, ERR_COMMON_CHARACTER_ALREADY_EXISTS, 0);
                return;
            }
    const GearRow* gear = FindGear(unitKind);
    if (gear == nullptr || std::memcmp(gear->stats, stats, sizeof stats) != 0) {
        SendError(session, T_FC_CHARACTER_CREATE, ERR_PROTOCOL_INVALID_AUTOSTAT_TYPE, 0);
        return;
    }
    if (account->characters.size() >= 3) {
        SendError(session, T_FC_CHARACTER_CREATE, 0x2000, 0);
        return;
    }
    StandinCharacter character;
    character.number = Accounts().nextCharacterNumber++;
    character.name = name;
    character.unitKind = unitKind;
    character.level = 1;
    character.map = kNewCharacterMap;
    character.position[0] = 2400;
    character.position[1] = 120;
    character.position[2] = 2400;
    character.maxima[0] = 1000;
    character.maxima[1] = 500;
    character.maxima[2] = 100;
    character.maxima[3] = 400;
    account->characters.push_back(character);
    MsgFcCharacterCreateOk answer;
    std::memset(&answer, 0, sizeof answer);
    answer.record = MakeRecord(*account, account->characters.back());
    session.SendMessage(T_FC_CHARACTER_CREATE_OK, &answer, sizeof answer);
}

void OnDelete(CStandinSession& session, const uint8_t* message, int)
{
    StandinAccount* account = RequireLogin(session, message);
    if (account == nullptr)
        return;
    MsgFcCharacterGetCharacter request;
    std::memcpy(&request, message + 2, sizeof request);
    for (size_t i = 0; i < account->characters.size(); ++i) {
        if (account->characters[i].number == request.characterUniqueNumber) {
            account->characters.erase(account->characters.begin() + long(i));
            session.SendMessage(T_FC_CHARACTER_DELETE_OK, nullptr, 0);
            return;
        }
    }
    SendError(session, T_FC_CHARACTER_DELETE, ERR_COMMON_NO_SUCH_CHARACTER, 0);
}

// The tutorial map is left for the field map, where new characters start.
void OnTutorialSkip(CStandinSession& session, const uint8_t* message, int)
{
    StandinAccount* account = RequireLogin(session, message);
    if (account == nullptr)
        return;
    uint32_t number;
    std::memcpy(&number, message + 2, 4);
    StandinCharacter* character = FindCharacter(*account, number);
    if (character == nullptr) {
        SendError(session, T_FC_CHARACTER_TUTORIAL_SKIP, ERR_COMMON_NO_SUCH_CHARACTER, 0);
        return;
    }
    character->map = kNewCharacterMap;
    MsgFcCharacterTutorialSkipOk answer;
    std::memset(&answer, 0, sizeof answer);
    answer.mapIndex = character->map;
    session.SendMessage(T_FC_CHARACTER_TUTORIAL_SKIP_OK, &answer, sizeof answer);
}

void OnImLogin(CStandinSession& session, const uint8_t* message, int)
{
    if (!Active(session))
        return;
    const std::string name = FieldText(message + 2, 20);
    const std::string secret = FieldText(message + 2 + 60, 33);
    StandinAccount* account = FindAccount(name);
    if (account == nullptr || account->secret != secret) {
        SendError(session, T_IC_CONNECT_LOGIN, ERR_PROTOCOL_NOT_LOGINED, 1);
        return;
    }
    session.values()["account"] = name;
    session.SendMessage(T_IC_CONNECT_LOGIN_OK, nullptr, 0);
}

void OnGameStart(CStandinSession& session, const uint8_t* message, int)
{
    // Without accounts, or before a login, only the store lists answer, as before the
    // logins existed (store-list tests start games without logging in).
    StandinAccount* account = Accounts().available ? LoggedIn(session) : nullptr;
    if (account == nullptr) {
        SendGameStartStoreLists(session, message, 2 + 8);
        return;
    }
    uint32_t number;
    std::memcpy(&number, message + 2 + 4, 4);
    StandinCharacter* character = FindCharacter(*account, number);
    if (character == nullptr) {
        SendError(session, T_FC_CHARACTER_GAMESTART, ERR_COMMON_NO_SUCH_CHARACTER, 0);
        return;
    }
    SendGameStartStoreLists(session, message, 2 + 8);
    // The unit play of this connection plays the units of the map entered.
    session.values()["map"] = std::to_string(character->map);
    if (account->member) {
        MsgFcCharacterCashPremiumCardInfo card;
        std::memset(&card, 0, sizeof card);
        card.card.membership = 1;
        card.card.expiry = {2030, 1, 31, 12, 0, 0, 0};
        session.SendMessage(T_FC_CHARACTER_CASH_PREMIUM_CARD_INFO, &card, sizeof card);
    }
    MsgFcCharacterGameStartOk start;
    std::memset(&start, 0, sizeof start);
    for (int i = 0; i < 3; ++i)
        start.position[i] = character->position[i];
    // Weather 1: the map's own fog range. Weather 0 would cut the view to 640 units and
    // stop the weather step, leaving the far ground and the lake beyond it undrawn.
    start.weather = 1;
    start.internetCafe = account->internetCafe ? 1 : 0;
    start.characterMode = character->characterMode;
    session.SendMessage(T_FC_CHARACTER_GAMESTART_OK, &start, sizeof start);
}

void OnServerTime(CStandinSession& session, const uint8_t* message, int)
{
    if (RequireLogin(session, message) == nullptr)
        return;
    const uint8_t body[8] = {};
    session.SendMessage(T_FC_INFO_GET_SERVER_DATE_TIME_OK, body, sizeof body);
}

void OnCurrentMapInfo(CStandinSession& session, const uint8_t* message, int)
{
    if (RequireLogin(session, message) == nullptr)
        return;
    const MsgFcInfoGetCurrentMapInfoOk info = {0, 0, 0};
    session.SendMessage(T_FC_INFO_GET_CURRENT_MAP_INFO_OK, &info, sizeof info);
}

void OnGameEnd(CStandinSession& session, const uint8_t* message, int)
{
    if (RequireLogin(session, message) == nullptr)
        return;
    session.SendMessage(T_FC_CHARACTER_GAMEEND_OK, message + 2, 2);
}

}  // namespace

bool StandinOwnRecord(CStandinSession& session, uint32_t characterNumber, CharacterRecord* out)
{
    StandinAccount* account = Accounts().available ? LoggedIn(session) : nullptr;
    StandinCharacter* character = account != nullptr ? FindCharacter(*account, characterNumber) : nullptr;
    if (character == nullptr)
        return false;
    *out = MakeRecord(*account, *character);
    return true;
}

void RegisterLoginHandlers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkField, T_FC_CONNECT_LOGIN, 2 + 69, OnLogin));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_GET_CHARACTER, 2 + 8, OnGetCharacter));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_CREATE, 2 + 48, OnCreate));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_DELETE, 2 + 8, OnDelete));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_GAMESTART, 2 + 8, OnGameStart));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_TUTORIAL_SKIP, 2 + 4, OnTutorialSkip));
    registry.Add(FixedRequest(kLinkField, T_FC_INFO_GET_SERVER_DATE_TIME, 2, OnServerTime));
    registry.Add(FixedRequest(kLinkField, T_FC_INFO_GET_CURRENT_MAP_INFO, 2, OnCurrentMapInfo));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_GAMEEND, 2 + 2, OnGameEnd));
    registry.Add(FixedRequest(kLinkIm, T_IC_CONNECT_LOGIN, 2 + 94, OnImLogin));
    // Requests the client sends after the game entry; measured and logged only (the
    // landing and body-condition reports belong to the own-craft answers).
    registry.Add(FixedRequest(kLinkField, T_FC_CITY_GET_BUILDING_LIST, 2 + 4, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_ITEM_CHANGE_WINDOW_POSITION, 2 + 40, nullptr));
    registry.Add(FixedRequest(kLinkIm, T_IC_CHAT_FRIENDLIST_AND_REJECTLIST_LOADING, 2, nullptr));
    registry.Add(FixedRequest(kLinkIm, T_IC_GUILD_GET_GUILD_INFO, 2 + 4, nullptr));
    // Requests whose answers the tests script (a refusal, a result): logged only.
    registry.Add(FixedRequest(kLinkField, T_FC_EVENT_REQUEST_OBJECT_EVENT, 2 + 12, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_QUEST_REQUEST_SUCCESS, 2 + 20, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_QUEST_REQUEST_SUCCESS_CHECK, 2 + 20, nullptr));
    registry.Add(FixedRequest(kLinkIm, T_IC_PARTY_CANCEL_FLIGHT_POSITION, 2 + 4, nullptr));
}
