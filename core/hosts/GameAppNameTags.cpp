// The name-tag overlay's view of the running client: the own unit and the pilots near it
// as the overlay draws them, the speaker of a region chat line and the chat lines it adds.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppBrigade.h"
#include "core/services/GameRules.h"
#include "core/services/UnitChatBalloons.h"
#include "frontend/TutorialManager.h"
#include "gamedata/FormationManager.h"
#include "gamedata/InfoRecords.h"
#include "interface/InterfaceRoot.h"
#include "interface/NameTagOverlay.h"
#include "interface/SystemMessageSink.h"
#include "interface/TargetIndicator.h"
#include "interface/TextBalloon.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "world/GameCamera.h"
#include "windows/community/ChatWindow.h"
#include "world/Scene.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Supplies the name-tag overlay with its data through host lambdas that read the application's
// ship, scene, camera and chat objects at each call. The own unit and the other characters become
// NameTagUnit records, while chat lines ask for the node that carries the speaker's balloons. The
// balloon keeper chatBalloons is shared: the speaker look-up creates it, the character pass reads
// it and TickChatBalloons tells it which units still live. Region chat goes through the overlay
// when there is one, otherwise straight to the message sink.
std::string FieldText(const char* text, size_t size)
{
    // strnlen stops at the end of the field, so a field filled to its last byte without a
    // terminator is not read past.
    return std::string(text, strnlen(text, size));
}

float Distance(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    // Straight-line distance over all three axes: offsets of 3, 4 and 12 give the root of 169,
    // which is 13.
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The member of the own craft's formation with that character number, or null.
const FormationMember* OwnFormationMember(CPlayerShip* craft, uint32_t characterNumber)
{
    // A craft without a formation gives null, which the character pass treats as not being a
    // member.
    if (craft == nullptr || craft->formation == nullptr)
        return nullptr;
    return craft->formation->FindMember(characterNumber);
}

// 0 while the formation has no unit record of the member yet.
float MemberHpFraction(const FormationMember& member)
{
    return member.unit != nullptr ? FormationHpFraction(member.unit->currentHp, member.unit->hp) : 0.0f;
}

}  // namespace

// The overlay must not be null, and the application must outlive its host, since the hooks capture
// this.
void CGameApp::BindNameTagOverlay(CNameTagOverlay* overlay)
{
    CNameTagOverlay::Host& h = overlay->host;
    h.drawBrigadeMark = DrawBrigadeMarkOfTag;
    h.ownUnit = [this](OwnNameTag& own) {
        CPlayerShip* craft = ship;
        // Returns before anything is written, so own holds no data of this craft when the result
        // is false.
        if (craft == nullptr)
            return false;
        const bool tutorialRunning = tutorial != nullptr && tutorial->IsActive();
        own.x = craft->screenX;
        own.y = craft->screenY;
        // Needs both no active tutorial and a screen point that passes TagPointShown for the
        // current back buffer size.
        own.shown = !tutorialRunning && TagPointShown(float(own.x), float(own.y), float(craft->screenDepth),
                                                      int(backBufferDesc.Width), int(backBufferDesc.Height));
        // Kept apart from shown: the record is still filled and true returned while the tag is to
        // be hidden.
        own.hideTag = (camera != nullptr && camera->firstPerson != 0) || craft->flightMode == 2 || gameState == 8;
        NameTagUnit& unit = own.unit;
        // The cast is unchecked and relies on the maker set by BindOwnNameTagMaker, which builds a
        // CTextBalloon.
        unit.nameLabel = static_cast<CTextBalloon*>(craft->NameTag());
        // The own craft carries its balloons on its own root; other units have theirs in
        // chatBalloons.
        unit.chatBalloons = &craft->balloonRoot;
        // The own shop's title hangs over the avatar (the own unit's point in a town).
        unit.shopTitle = avatar != nullptr ? static_cast<CTextBalloon*>(avatar->label) : nullptr;
        unit.brigadeNumber = craft->character.guildUniqueNumber;
        unit.characterNumber = craft->character.characterUniqueNumber;
        if (g_pChatWindow != nullptr)
            unit.comment = FieldText(g_pChatWindow->ownComment, sizeof g_pChatWindow->ownComment);
        unit.colour = GetInfluenceColour(craft->colourState, uint8_t(craft->character.race));
        return true;
    };
    h.nearCharacters = [this](std::vector<NameTagUnit>& units) {
        // Units are appended to the caller's vector, which stays as it was when there is no scene
        // or ship.
        if (scene == nullptr || ship == nullptr)
            return;
        const Vec3 own = ship->Pos();
        const uint8_t ownInfluence = ship->character.influence;
        for (COtherCharacter* character : scene->characterListA) {
            if (character == nullptr || !character->alive)
                continue;
            NameTagUnit unit;
            TagCandidate& f = unit.facts;
            f.clientIndex = character->clientIndex;
            f.distance = Distance(character->position, own);
            f.characterMode = character->characterMode;
            // Both targets are compared by address only and are not dereferenced here.
            f.lockOnTarget = ship->lockOnTarget == static_cast<void*>(character);
            f.aimed = ship->secondTarget == static_cast<void*>(character);
            f.cloaked = character->cloaked != 0;
            const bool sameSide = InfluenceMatches(ownInfluence, character->info.influence, 1) != 0;
            // Being on the same side is not enough: a character of a matching influence with
            // enemyFlags set is not friendly. The tag colour below still starts from sameSide and
            // takes the info flags separately.
            f.friendly = sameSide && character->enemyFlags == 0;
            f.x = character->screenX;
            f.y = character->screenY;
            f.depth = character->screenDepth;
            unit.nameLabel = static_cast<CTextBalloon*>(character->nameTag);
            // Null until a speaker look-up has created the keeper.
            unit.chatBalloons = chatBalloons ? chatBalloons->Find(character) : nullptr;
            unit.shopTitle = static_cast<CTextBalloon*>(character->titleBalloon);
            // Members of the own formation get the HP box, filled from the HP the
            // formation keeps of them.
            const FormationMember* member = OwnFormationMember(ship, character->info.characterNumber);
            // Set apart from the fraction so that a member without a unit record still shows a
            // box, at 0.
            unit.showHp = member != nullptr ? 1 : 0;
            unit.hpFraction = member != nullptr ? MemberHpFraction(*member) : 0.0f;
            unit.brigadeNumber = character->info.brigadeNumber;
            unit.characterNumber = character->info.characterNumber;
            unit.comment = FieldText(character->comment, sizeof character->comment);
            unit.colour = GetRelationColour(sameSide, character->info.flags);
            units.push_back(std::move(unit));
        }
    };
    // A formation member's HP box is the target indicator's.
    h.drawHpBox = [this](int x, int y, float fraction) {
        if (interfaceRoot != nullptr && interfaceRoot->targetIndicator != nullptr)
            interfaceRoot->targetIndicator->DrawHpBox(x, y, fraction);
    };
    // Looks through the own craft, the characters and then the monsters without stopping at a
    // match, so the last match wins. If the own craft and a monster share the name, the monster's
    // node is returned. Null means that nobody bears the name.
    h.speakerBalloons = [this](const char* name) -> CNodeBase* {
        CNodeBase* found = nullptr;
        // The comparison is bounded by the size of the name field, so a name that fills it needs
        // no terminator.
        if (ship != nullptr && std::strncmp(ship->character.name, name, sizeof ship->character.name) == 0)
            found = &ship->balloonRoot;
        if (scene == nullptr)
            return found;
        // Created on the first look-up that has a scene, even if no unit then matches.
        if (!chatBalloons)
            chatBalloons = std::make_unique<CUnitChatBalloons>();
        for (const auto& entry : scene->characters)
            if (entry.second != nullptr &&
                std::strncmp(entry.second->info.name, name, sizeof entry.second->info.name) == 0)
                found = chatBalloons->NodeOf(entry.second);
        // A monster's name comes from its record, so one without a record is passed over. Monsters
        // whose records bear the same name all match, and the last one visited is returned.
        for (const auto& entry : scene->monsters)
            if (entry.second != nullptr && entry.second->record != nullptr &&
                std::strncmp(entry.second->record->name, name, sizeof entry.second->record->name) == 0)
                found = chatBalloons->NodeOf(entry.second);
        return found;
    };
    // The call needs both counters, but the overlay gets back only the text.
    h.filterText = [this](char* text) {
        int matches = 0, masked = 0;
        FilterChatText(text, &matches, &masked);
    };
    h.addMessage = [this](const char* line, uint32_t colour, int lineKind) {
        if (messageSink != nullptr)
            messageSink->AddMessage(line, colour, lineKind, nullptr, 0);
    };
    CheckHooksBound(h.ownUnit, h.nearCharacters, h.speakerBalloons, h.filterText, h.addMessage);
}

// A unit's balloons live while the unit is in the scene.
void CGameApp::TickChatBalloons()
{
    if (!chatBalloons)
        return;
    // The unit comes as a bare address that may no longer be valid, so it is only compared with
    // the scene's entries; alive is read through the matching entry. Without a scene, or with the
    // unit in neither list, the answer is false.
    chatBalloons->Tick([this](const void* unit) {
        if (scene == nullptr)
            return false;
        for (const auto& entry : scene->characters)
            if (entry.second == unit)
                return entry.second->alive != 0;
        for (const auto& entry : scene->monsters)
            if (entry.second == unit)
                return entry.second->alive != 0;
        return false;
    });
}

// The region line goes through the name-tag overlay: the chat line, and the balloon over
// the speaker. Without the in-game interface the line still reaches the chat.
void CGameAppHandlerHost::ShowRegionChatLine(int count, const char* text, const char* speaker)
{
    if (g_pNameTagOverlay != nullptr) {
        g_pNameTagOverlay->ShowChatLine(count, text, speaker);
        // Returning here keeps the line from being added a second time by the direct way below.
        return;
    }
    char filtered[kChatLineSize];
    // FormatChatLine takes no count for the body, so the counted text is first copied into a
    // string of its own.
    CopyChatText(count, text, filtered);
    char line[kChatLineSize];
    FormatChatLine(speaker, filtered, line);
    // With neither an overlay nor a message sink the line is dropped.
    if (m_app.messageSink != nullptr)
        m_app.messageSink->AddMessage(line, CTextBalloon::kChatColour, 7, nullptr, 0);
}
