// What the craft's formation manager reaches through the craft: the own record, the own
// pose (read and, in formation flight, set), the sockets and the system messages of the
// craft's host. Other characters' units, the reject list, the formation window and the
// voice chat are the application's: its formation host wraps this one and answers them;
// the craft alone answers "none" and does nothing.
#include "units/PlayerShip.h"

#include "gamedata/AttackCountdown.h"
#include "gamedata/FormationManager.h"
#include "gamedata/ServerTimerList.h"

#include <cstring>
#include <vector>

namespace {

FormationVector ToFormation(const Vec3& v)
{
    return {v.x, v.y, v.z};
}

Vec3 FromFormation(const FormationVector& v)
{
    return Vec3(v.x, v.y, v.z);
}

}  // namespace

class CCraftFormationHost : public CFormationHost {
public:
    explicit CCraftFormationHost(CPlayerShip& ship) : ship_(ship) {}

    uint32_t OwnNumber() override { return ship_.character.characterUniqueNumber; }
    const char* OwnName() override
    {
        std::memcpy(name_, ship_.character.name, sizeof ship_.character.name);
        name_[sizeof ship_.character.name] = '\0';
        return name_;
    }
    uint16_t OwnMapIndex() override { return ship_.character.mapIndex; }
    uint16_t OwnChannel() override { return ship_.character.channelIndex; }
    // The craft's current pose: its position, its steering frame (forward, side, up), the
    // up vector its reports and model carry, its next position and its speed.
    FormationOwnPose* OwnPose() override
    {
        pose_.position = ToFormation(ship_.Pos());
        pose_.forward = ToFormation(ship_.Dir());
        pose_.side = ToFormation(ship_.side);
        pose_.up = ToFormation(ship_.UpVec());
        pose_.modelUp = ToFormation(ship_.reportedUp);
        pose_.target = ToFormation(ship_.nextPosition);
        pose_.speed = ship_.speed;
        return &pose_;
    }
    // Formation flight placed the craft: the pose goes back into it. The steering up and
    // side vectors are the flight's own; the model's up is the one the reports carry.
    void SetOwnPose(const FormationOwnPose& pose) override
    {
        ship_.SetPos(FromFormation(pose.position));
        ship_.SetDir(FromFormation(pose.forward));
        ship_.reportedUp = FromFormation(pose.modelUp);
        ship_.nextPosition = FromFormation(pose.target);
        ship_.speed = pose.speed;
    }
    // The craft alone knows no other units; in the client the application's formation host
    // wraps this one and finds, changes and moves the members' units.
    FormationUnit* FindUnit(uint32_t) override { return nullptr; }
    FormationUnit* FindUnitByClientIndex(uint16_t) override { return nullptr; }
    void UnitChanged(FormationUnit&) override {}
    void UnitMovedInFlight(FormationUnit&) override {}
    void RefreshUnit(FormationUnit&) override {}
    void WriteFieldMessage(uint16_t type, const void* body, size_t length) override
    {
        if (ship_.host != nullptr)
            ship_.host->WriteFieldMessage(type, body, length);
    }
    // The IM socket takes whole packets from the craft: the type first, then the body.
    void WriteImMessage(uint16_t type, const void* body, size_t length) override
    {
        if (ship_.host == nullptr)
            return;
        std::vector<uint8_t> packet(2 + length);
        packet[0] = uint8_t(type);
        packet[1] = uint8_t(type >> 8);
        if (length > 0 && body != nullptr)
            std::memcpy(packet.data() + 2, body, length);
        ship_.host->WriteImPacket(packet.data(), packet.size());
    }
    void AddSystemMessage(const char* text, uint32_t colour, int lineKind) override
    {
        if (ship_.host != nullptr)
            ship_.host->AddSystemMessage(text, colour, lineKind);
    }
    // The windows, boxes, reject list and item names are the application's: in the client its
    // formation host wraps this one and answers these itself; the craft alone has none.
    bool IsOnRejectList(const char*) override { return false; }
    void AskJoinFormation(const char*, uint32_t, uint32_t) override {}
    void SetFormationWindowShown(int) override {}
    void TickFormationWindow(float) override {}
    void OpenFormationPage() override {}
    void CloseFormationVoiceChat() override {}
    void SetOwnEnemyFlag(int32_t flag) override { enemyFlag_ = flag; }
    int32_t OwnEnemyFlag() override { return enemyFlag_; }
    void ClearFightFlags() override { enemyFlag_ = 0; }
    void ChangeEquipment(FormationUnit*, uint8_t, uint32_t, uint32_t) override {}
    const char* ItemName(uint32_t, uint8_t&) override { return nullptr; }

private:
    CPlayerShip& ship_;
    FormationOwnPose pose_;
    char name_[sizeof(CharacterRecord::name) + 1] = {};
    int32_t enemyFlag_ = 0;
};

// The timer list reports through the craft's host; the countdown speaks through its
// system messages. Both exist from the craft's construction on.
void CPlayerShip::CreateTimers()
{
    serverTimers.reset(new CServerTimerList([this](uint16_t type, const void* body, size_t length) {
        if (host != nullptr)
            host->WriteFieldMessage(type, body, length);
    }));
    ownedCountdown.reset(new CAttackCountdown([this](const char* text, uint32_t colour, int lineKind) {
        if (host != nullptr)
            host->AddSystemMessage(text, colour, lineKind);
    }));
    attackCountdown = ownedCountdown.get();
}

// Made once: a device re-creation keeps the formation.
void CPlayerShip::CreateFormation()
{
    if (ownedFormation)
        return;
    formationHost.reset(new CCraftFormationHost(*this));
    ownedFormation.reset(new CFormationManager(*formationHost));
    formation = ownedFormation.get();
}

void CPlayerShip::DestroyOwnedParts()
{
    formation = nullptr;
    ownedFormation.reset();
    formationHost.reset();
    attackCountdown = nullptr;
    ownedCountdown.reset();
    serverTimers.reset();
}
