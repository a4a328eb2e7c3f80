#pragma once
// The player's side of a formation (the game's party): the members, the formation id,
// whether the player leads, the flight-formation shape and slots, the opponents of a
// running formation fight and the formation voice-chat flag. It mirrors what the field
// and IM servers say (the handlers call it with the message bodies) and builds the
// formation requests. What it reaches of the rest of the client comes through
// CFormationHost. Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FormationVector {
    float x, y, z;
};

// The fields of an other character's unit that the formation reads and writes (the
// unit object itself belongs to the units).
struct FormationUnit {
    uint16_t clientIndex = 0;
    uint32_t characterNumber = 0;
    uint32_t formationId[2] = {};
    FormationVector position{}, target{}, forward{}, side{}, up{};
    FormationVector forwardPair[2]{}, upPair[2]{};
    FormationVector velocity{}, velocity2{};
    float interpolationTime = 0.0f;
    uint16_t hp = 0;
    float currentHp = 0.0f;
    uint16_t dp = 0;
    float currentDp = 0.0f;
    int32_t hasDp = 0;
    uint16_t sp = 0, currentSp = 0;
    uint16_t ep = 0;
    int16_t currentEp = 0;
    uint8_t level = 0;
    uint32_t characterInfoWord = 0;    // the word before the HP
    uint32_t characterInfoPair[2] = {};
    int32_t enemyFlag = 0;             // 2 in a formation fight
};

// The own craft's pose as formation flight sets it.
struct FormationOwnPose {
    FormationVector position{}, forward{}, side{}, up{}, modelUp{}, target{};
    float speed = 0.0f;
};

#pragma pack(push, 1)
struct FormationMemberInfo {
    uint32_t characterNumber;
    char name[20];
    uint8_t carried24[8];
    uint16_t mapIndex;
    uint16_t channel;
};
struct FormationOpponent {
    uint16_t clientIndex;
    uint8_t padding[2];
    uint32_t characterNumber;
};
#pragma pack(pop)
static_assert(sizeof(FormationMemberInfo) == 36, "FormationMemberInfo size");
static_assert(sizeof(FormationOpponent) == 8, "FormationOpponent size");

struct FormationMember {
    uint32_t number = 0;
    uint32_t numberHigh = 0;
    int32_t state = 0;  // 1 leader present, 2 member present, 3 leader elsewhere, 4 member elsewhere
    int32_t inFlight = 0;
    uint8_t shape = 0;
    uint8_t slot = 0;
    FormationMemberInfo info{};
    FormationUnit* unit = nullptr;
    int32_t talking = 0;
};

struct FlightReference {
    uint64_t characterNumber = 0;
    FormationVector position{}, forward{}, side{}, up{};
};

class CFormationHost {
public:
    virtual ~CFormationHost() = default;
    virtual uint32_t OwnNumber() = 0;
    virtual const char* OwnName() = 0;
    virtual uint16_t OwnMapIndex() = 0;
    virtual uint16_t OwnChannel() = 0;
    virtual FormationOwnPose* OwnPose() = 0;       // null while no own craft exists
    virtual FormationUnit* FindUnit(uint32_t characterNumber) = 0;
    virtual FormationUnit* FindUnitByClientIndex(uint16_t clientIndex) = 0;
    virtual void WriteFieldMessage(uint16_t type, const void* body, size_t length) = 0;
    virtual void WriteImMessage(uint16_t type, const void* body, size_t length) = 0;
    virtual void AddSystemMessage(const char* text, uint32_t colour, int lineKind) = 0;
    virtual bool IsOnRejectList(const char* name) = 0;
    virtual void AskJoinFormation(const char* name, uint32_t idLow, uint32_t idHigh) = 0;
    virtual void SetFormationWindowShown(int shown) = 0;
    virtual void TickFormationWindow(float seconds) = 0;
    virtual void OpenFormationPage() = 0;
    virtual void CloseFormationVoiceChat() = 0;
    virtual void SetOwnEnemyFlag(int32_t flag) = 0;
    virtual int32_t OwnEnemyFlag() = 0;
    // Clears the fight flag of the own craft and every other character (dropping the
    // lock-on target when it was one of them).
    virtual void ClearFightFlags() = 0;
    virtual void ChangeEquipment(FormationUnit* unit, uint8_t position, uint32_t a, uint32_t b) = 0;
    // The item's name and kind; null when the record is unknown.
    virtual const char* ItemName(uint32_t itemNumber, uint8_t& kind) = 0;
    // The manager changed the unit's formation id, status values or fight flag.
    virtual void UnitChanged(FormationUnit&) = 0;
    // The manager put a flying member's unit at its formation slot (position, heading and
    // the interpolation time): the application moves its own unit there.
    virtual void UnitMovedInFlight(FormationUnit&) = 0;
    // The manager is about to read the unit's pose: the application copies where its unit
    // stands now into it (a unit moves with its move reports between two readings).
    virtual void RefreshUnit(FormationUnit&) = 0;
    // Formation flight has set the own craft's pose (the pose OwnPose handed out): the craft
    // takes it.
    virtual void SetOwnPose(const FormationOwnPose&) = 0;
};

class CFormationManager {
public:
    explicit CFormationManager(CFormationHost& host);
    virtual ~CFormationManager();
    CFormationManager(const CFormationManager&) = delete;
    CFormationManager& operator=(const CFormationManager&) = delete;

    // Who answers from now on (the application takes over from the craft's own host).
    void SetHost(CFormationHost& formationHost) { host = &formationHost; }
    CFormationHost& Host() const { return *host; }

    // Lookups.
    FormationMember* FindMember(uint32_t number, uint32_t high = 0);
    FormationMember* FindMemberByClientIndex(uint16_t clientIndex);
    FormationMember* FindFlyingMember(uint32_t number, uint32_t high = 0);
    FormationMember* FindFlyingMemberByClientIndex(uint16_t clientIndex);
    FormationMember* FindMemberByName(const char* name);
    int IsFormationFlight() const { return ownInFlight != 0 && role == 2 ? 1 : 0; }
    int IsFightOpponent(uint32_t number) const;
    void SetMemberTalking(const char* name);
    void ClearMemberTalking(const char* name);
    void TickWindowTimer(float seconds);

    // Requests.
    void AcceptInvite(uint64_t id);
    void RejectInvite(uint64_t id);
    void Leave();
    void BanMember(uint32_t number);
    void TransferMaster(uint32_t number);
    void ChangeFlightFormation(uint8_t newShape);
    void RequestFlightPosition();
    void SendAllFlightPosition();
    void RequestPartyWarp();
    void RequestPartyWarpWithMapName(const char* text);
    void RequestPartyObjectEvent(uint32_t eventNumber, const FormationVector& position);
    void SelectChannelWithParty(uint16_t a, uint32_t b, uint32_t c);

    // Flight slots.
    void SetFlightPosition(uint32_t number, uint32_t high = 0);
    void CancelFlightPosition(uint32_t number, uint32_t high = 0);
    void LeaveFormationFlight();

    // Members.
    void AddMember(const FormationMemberInfo& info);
    void RemoveMember(uint32_t number, uint32_t high, char (&nameOut)[20]);
    void SetMaster(uint32_t newLeader, uint32_t high, char (&nameOut)[20]);
    void Clear();

    // Message handlers: the body of each message; short bodies are ignored.
    // Virtual so that the handlers' routing can be watched on its own.
    virtual void OnCreateOk(const uint8_t* body, size_t length);
    virtual void OnRequestInviteQuestion(const uint8_t* body, size_t length);
    virtual void OnRejectInviteOk(const uint8_t* body, size_t length);
    virtual void OnAcceptInviteOk(const uint8_t* body, size_t length);
    virtual void OnPutMemberIm(const uint8_t* body, size_t length);
    virtual void OnPutAllMember(const uint8_t* body, size_t length);
    virtual void OnPutLastPartyInfo(const uint8_t* body, size_t length);
    virtual void OnBanMemberOk(const uint8_t* body, size_t length);
    virtual void OnLeaveOk(const uint8_t* body, size_t length);
    virtual void OnDismemberOk(const uint8_t* body, size_t length);
    virtual void OnTransferMasterOk(const uint8_t* body, size_t length);
    virtual void OnMemberRejoined(const uint8_t* body, size_t length);
    virtual void OnUpdateMemberInfoMapName(const uint8_t* body, size_t length);
    virtual void OnUpdateItemPos(const uint8_t* body, size_t length);
    virtual void OnAllFlightPosition(const uint8_t* body, size_t length);
    virtual void OnGetFlightPosition(const uint8_t* body, size_t length);
    virtual void OnCancelFlightPosition(const uint8_t* body, size_t length);
    virtual void OnChangeFlightFormationOk(const uint8_t* body, size_t length);
    // T_FC_PARTY_PUT_MEMBER and the T_FC_PARTY_UPDATE_MEMBER_INFO_ messages.
    virtual void OnMemberStatus(uint16_t type, const uint8_t* body, size_t length);
    virtual void OnPutItemOther(const uint8_t* body, size_t length);
    void OnBattleStart(const uint8_t* body, size_t length);
    void OnBattleEnd(const uint8_t* body, size_t length);

    // Formation flight geometry.
    void UpdateFlightReference();
    void GetFlightReference(FlightReference& out) const { out = flightReference; }
    void ComputeOwnFlightTarget();
    void UpdateMemberFlightTargets();
    void ApplyMemberFlightTarget(FormationMember& member);

    const std::vector<std::unique_ptr<FormationMember>>& Members() const { return members; }
    const std::vector<FormationOpponent>& Opponents() const { return opponents; }

    uint32_t spare = 0;
    int32_t inFormation = 0;
    int32_t ownInFlight = 0;
    uint64_t formationId = 0;
    int32_t role = 0;  // 0 none, 1 leader, 2 member
    uint8_t shape = 0;
    uint8_t ownSlot = 0;
    uint32_t leaderNumber = 0;
    FlightReference flightReference;
    int32_t formationVoiceOpen = 0;

private:
    void SendShape();
    void SendVoiceAddMember(uint32_t number);
    std::vector<uint32_t> FlyingNumbers(size_t most) const;
    void SendWithFlyingMembers(uint16_t type, std::vector<uint8_t>& body);
    void Say(const std::string& text, uint32_t colour = 0x82FF85, int lineKind = 0);
    void Say(const char* text, uint32_t colour = 0x82FF85, int lineKind = 0);
    bool Present(const FormationMember& member) const;
    void LinkUnit(FormationMember& member, FormationUnit* unit);

    CFormationHost* host;
    std::vector<std::unique_ptr<FormationMember>> members;
    std::vector<FormationOpponent> opponents;
};

// The slot offsets (forward, side, up) of shape 1-8 and slot 1-5; false outside.
bool FormationSlotOffset(int shape, int slot, float (&abc)[3]);
// P + a A + b B + c C of a slot; false outside the table.
bool FormationSlotPoint(const FlightReference& reference, int shape, int slot, FormationVector& out);
