#pragma once
// What the stand-in server knows of the messages that clients send it: per link and
// type, the request's length rule (so a packet of several requests can be split) and,
// optionally, the behaviour that answers it.
//
// To add behaviour: write one source file with a function
//     void RegisterXyzHandlers(CStandinHandlerRegistry& registry)
// that calls registry.Add(...) for each message, declare it in StandinHandlerTable.cpp,
// add it to that file's table, and add the source to STANDIN_HANDLER_SOURCES in
// tools/standin/CMakeLists.txt.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/MessageLengthTable.h"
#include "net/MessageTypes.h"
#include "tools/standin/StandinLink.h"

class CStandinSession;
struct ItemInfo;

// Called for each received message of its link and type; `message` holds the whole
// message (type included), `length` its byte count as measured by the request rule.
using StandinHandlerFn = void (*)(CStandinSession& session, const uint8_t* message, int length);

// Called for each open connection on every turn of the server loop (at least every 200
// ms); returns the delay in ms until it wants to run again (-1: no wish).
using StandinTickFn = int (*)(CStandinSession& session, uint64_t nowMs);

struct StandinHandler
{
    StandinLink link;
    MessageLengthRule request;   // request.type is the message type
    StandinHandlerFn handle;     // null: the length is known, nothing is answered
};

// Rules of requests: a fixed total length, or fixed + element * count field.
StandinHandler FixedRequest(StandinLink link, MessageType type, uint32_t length,
                            StandinHandlerFn handle);
StandinHandler CountedRequest(StandinLink link, MessageType type, uint32_t fixed,
                              uint32_t element, uint8_t countWidth, uint16_t countOffset,
                              StandinHandlerFn handle);

class CStandinHandlerRegistry
{
public:
    // A later entry for the same link and type replaces the earlier one.
    void Add(const StandinHandler& handler);
    const StandinHandler* Find(StandinLink link, MessageType type) const;
    // The request length table of a link (rebuilt after each Add).
    const CMessageLengthTable& RequestTable(StandinLink link) const;
    // Behaviour that runs by the clock rather than on a request.
    void AddTicker(StandinTickFn tick) { m_tickers.push_back(tick); }
    const std::vector<StandinTickFn>& Tickers() const { return m_tickers; }

private:
    void Rebuild(StandinLink link);

    std::map<MessageType, StandinHandler> m_handlers[kLinkCount];
    std::vector<StandinTickFn> m_tickers;
    std::vector<MessageLengthRule> m_rules[kLinkCount];
    std::vector<CMessageLengthTable> m_tables = std::vector<CMessageLengthTable>(
        kLinkCount, CMessageLengthTable(nullptr, 0));
};

// Runs every registration function of StandinHandlerTable.cpp.
void RegisterAllStandinHandlers(CStandinHandlerRegistry& registry);

// Where a unit of the unit play (UnitAnswers.cpp) is at that time; false when the session
// plays no such unit, or it was killed or deleted.
bool StandinUnitPosition(CStandinSession& session, uint16_t index, uint64_t nowMs, double (&position)[3]);
// The sample game info's item record of that number (InfoAnswers.cpp); null when the data
// has none.
const ItemInfo* StandinItemInfo(CStandinSession& session, uint32_t number);

// City buildings (InfoAnswers.cpp): the sample game info's building record of that number
// (null when none), and the buildings of a map by number.
struct BuildingNpcInfo;
const BuildingNpcInfo* StandinBuildingInfo(CStandinSession& session, uint32_t number);
std::vector<const BuildingNpcInfo*> StandinBuildingsOfMap(CStandinSession& session, uint16_t map);

// The record the game start gives a character of the session's logged-in account
// (LoginHandlers.cpp); false when the account has no such character.
struct CharacterRecord;
bool StandinOwnRecord(CStandinSession& session, uint32_t characterNumber, CharacterRecord* out);

// A pilot of the client's formation other than the client (FormationAnswers.cpp): Wingman's
// character number while he is in it, 0 while the client is in no formation with him.
uint32_t StandinFormationMember(CStandinSession& session);

// The brigade a character belongs to in brigade.csv (BrigadeAnswers.cpp) and its name; 0 and
// "" when none.
uint32_t StandinBrigadeOfCharacter(uint32_t character, std::string* name);
