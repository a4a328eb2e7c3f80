#pragma once
// The formation manager's view of the running client. The own record, pose, sockets,
// system messages and the own fight flag stay with the craft's own host; this host adds
// what the application holds: the other characters of the scene as the members' units,
// their equipment, the item names of the game-info cache and the join question through
// the message boxes (whose answer accepts or rejects the invitation asked about).
//
// A member's unit is a FormationUnit kept here per character number and filled from the
// other character when it is looked up or refreshed; what the manager writes into it (the
// formation id, the fight flag, the status values: HP, DP, SP, EP, level) goes back into
// the other character, which keeps them while it is in the scene, and a flying member's
// slot places the character there.
#include "gamedata/FormationManager.h"
#include "world/UnboundHook.h"

#include <map>
#include <memory>
#include <string>

class CGameApp;
class COtherCharacter;
class CMessageBoxManager;

class CAppFormationHost : public CFormationHost {
public:
    CAppFormationHost(CGameApp& app, CFormationHost& craft);
    ~CAppFormationHost() override;

    uint32_t OwnNumber() override { return craft_.OwnNumber(); }
    const char* OwnName() override { return craft_.OwnName(); }
    uint16_t OwnMapIndex() override { return craft_.OwnMapIndex(); }
    uint16_t OwnChannel() override { return craft_.OwnChannel(); }
    FormationOwnPose* OwnPose() override { return craft_.OwnPose(); }
    void SetOwnPose(const FormationOwnPose& pose) override { craft_.SetOwnPose(pose); }
    void WriteFieldMessage(uint16_t type, const void* body, size_t length) override
    {
        craft_.WriteFieldMessage(type, body, length);
    }
    void WriteImMessage(uint16_t type, const void* body, size_t length) override
    {
        craft_.WriteImMessage(type, body, length);
    }
    void AddSystemMessage(const char* text, uint32_t colour, int lineKind) override
    {
        craft_.AddSystemMessage(text, colour, lineKind);
    }
    void SetOwnEnemyFlag(int32_t flag) override { craft_.SetOwnEnemyFlag(flag); }
    int32_t OwnEnemyFlag() override { return craft_.OwnEnemyFlag(); }

    FormationUnit* FindUnit(uint32_t characterNumber) override;
    FormationUnit* FindUnitByClientIndex(uint16_t clientIndex) override;
    void UnitChanged(FormationUnit& unit) override;
    void UnitMovedInFlight(FormationUnit& unit) override;
    // The kept unit takes its character's pose again (nothing when it has left the scene).
    void RefreshUnit(FormationUnit& unit) override;
    // The community window's reject page (names without case).
    bool IsOnRejectList(const char* name) override;
    void AskJoinFormation(const char* name, uint32_t idLow, uint32_t idHigh) override;
    // The formation page's enabled flag and its talking marks' blink.
    void SetFormationWindowShown(int shown) override;
    void TickFormationWindow(float seconds) override;
    // Leaving the formation during its voice call: the program closes the group call.
    void CloseFormationVoiceChat() override;
    // The main interface's left panel on its formation page.
    void OpenFormationPage() override;
    void ClearFightFlags() override;
    void ChangeEquipment(FormationUnit* unit, uint8_t position, uint32_t a, uint32_t b) override;
    const char* ItemName(uint32_t itemNumber, uint8_t& kind) override;

    // The invitation the open join question asks about (0 when none was asked).
    uint64_t AskedFormationId() const { return askedId_; }
    // Accepts or rejects the invitation asked about, once.
    void AnswerInvitation(bool reject);

private:
    COtherCharacter* CharacterOf(const FormationUnit& unit) const;
    FormationUnit* Keep(COtherCharacter& character);
    void HookBoxes();

    CGameApp& app_;
    CFormationHost& craft_;
    std::map<uint32_t, std::unique_ptr<FormationUnit>> units_;   // by character number
    std::string itemName_;
    uint64_t askedId_ = 0;
    // The answer hook on the box manager: the manager owns the handler, which holds the
    // token, so the token expires with the manager (a new manager gets a new hook).
    CMessageBoxManager* hookedBoxes_ = nullptr;
    int hookKey_ = -1;
    std::weak_ptr<int> hookToken_;
};
