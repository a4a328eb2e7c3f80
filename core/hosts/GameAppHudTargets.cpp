// The target indicator's and the mini-map's hosts on the application: what the marks and
// the radar read of the own craft, the scene's units, the camera, the terrain map's
// overview images, the tutorial and the mouse.
#include "core/hosts/GameAppHudTargets.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppBrigade.h"
#include "core/services/ParamFactorRules.h"
#include "core/services/SoundSystem.h"
#include "frontend/TutorialManager.h"
#include "gamedata/FormationManager.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MiniMap.h"
#include "interface/TargetIndicator.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"
#include "windows/community/ChatWindow.h"
#include "world/GameCamera.h"
#include "world/MapObjectMeshCache.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"

#include <cmath>

namespace {

// Connects the target indicator and the mini-map to the running application. BindHudOverlayHooks
// installs two global binders, and each fills a widget's host with lambdas that capture the
// application by reference and look up the ship, scene, camera or terrain afresh on every call.
// They test the pointers they follow for null, so a widget can ask before a craft or map exists.
// Unit data for the indicator goes through Describe, which turns a scene object into a plain
// record. The cursor hooks share two values: the interface root's mouseCursor and the indicator's
// windowCursor. The application object must outlive the installed hooks.
constexpr int kRadarPosition = 0;   // the radar is worn at equipment position 0
// Tested only when the search moves past position 0, to tell a radar from other worn items.
constexpr int kRadarKind = 25;

// Null when there is no scene or the scene has no map, so callers test this one result instead of
// both pointers.
CTerrainMap* Terrain(CGameApp& app) { return app.scene != nullptr ? app.scene->terrain : nullptr; }

// The own craft's radar range: the range word of the radar item it wears.
float RadarRange(CGameApp& app)
{
    // The sources are tried in a fixed order: the ship's own radar pointer, then equipment
    // position 0, then the remaining positions. A missing ship, radar or item record gives a range
    // of 0.
    CPlayerShip* ship = app.ship;
    if (ship == nullptr)
        return 0.0f;
    CItemInstance* radar = ship->radarItem;
    // What lies at position 0 is taken without a look at its kind; the loop below runs only when
    // that position is empty.
    if (radar == nullptr && ship->itemStore)
        radar = ship->itemStore->ItemAtPosition(kRadarPosition);
    // A character whose store list wears its radar at another equipment position (the
    // sample's first character wears it at 1) still has its radar.
    for (int position = 1; radar == nullptr && ship->itemStore && position < kEquipPositions; ++position) {
        // The loop condition ends the search at the first item of kind 25, so with radars at
        // positions 2 and 4 the one at 2 counts.
        CItemInstance* worn = ship->itemStore->ItemAtPosition(position);
        if (worn != nullptr && worn->kind == kRadarKind)
            radar = worn;
    }
    const ItemInfo* record = radar != nullptr ? radar->GetItemInfo() : nullptr;
    return record != nullptr ? float(record->range) : 0.0f;
}

// Filters the threat lists and the radar's monsters. State 5, which ownLanded tests for the own
// craft, passes as well.
bool InFightState(const CUnitObject& unit)
{
    const int state = unit.state;
    return state == 0 || state == 4 || state == 5 || state == 6;
}

// A unit as the indicator's marks see it.
bool Describe(CGameApp& app, CUnitObject* unit, CTargetIndicator::Unit* out)
{
    // False means the unit is null or neither a monster nor another character; in the second case
    // the position has already been written. Each branch fills only the fields of its kind, so
    // callers should pass a fresh record, or values of an earlier unit remain.
    if (unit == nullptr)
        return false;
    for (int i = 0; i < 3; ++i)
        out->position[i] = unit->position[i];
    if (auto* monster = dynamic_cast<CMonsterUnit*>(unit)) {
        out->clientIndex = monster->clientIndex;
        out->kind = 3;
        out->screenX = int(monster->screenX);
        out->screenY = int(monster->screenY);
        out->depth = monster->screenDepth;
        out->hp = float(monster->info.hp);
        out->maxHp = monster->maxHp;
        // The length is capped at 40 because a name that fills its field need not end in a zero
        // byte; without a record the name is empty.
        out->name = monster->record != nullptr ? std::string(monster->record->name, strnlen(monster->record->name, 40))
                                               : std::string();
        out->hasLabel = monster->nameTag != nullptr ? 1 : 0;
        // Either the own craft's client index or 0. A monster that aims at somebody else also
        // gives 0.
        out->targetIndex = monster->targetsOwnCraft && app.ship != nullptr ? app.ship->clientIndex : 0;
        out->monsterNumber = monster->record != nullptr ? monster->record->monsterNumber : 0;
        return true;
    }
    if (auto* character = dynamic_cast<COtherCharacter*>(unit)) {
        out->clientIndex = character->clientIndex;
        out->kind = 2;
        out->screenX = int(character->screenX);
        out->screenY = int(character->screenY);
        out->depth = character->screenDepth;
        // The size of the field bounds the read, so a name without a terminator does not run into
        // the next member.
        out->name = std::string(character->info.name, strnlen(character->info.name, sizeof character->info.name));
        out->hasLabel = character->nameTag != nullptr ? 1 : 0;
        out->cloaked = character->cloaked;
        out->brigadeNumber = character->guildNumber;
        out->characterNumber = character->info.characterNumber;
        // Cleared first so that a reused record cannot show the previous character's brigade. The
        // name stays empty if the character has no brigade or the cache returns no entry.
        out->brigadeName.clear();
        if (character->guildNumber != 0 && app.infoCache != nullptr)
            if (const OtherGuildInfo* guild = app.infoCache->GetGuildName(character->guildNumber))
                out->brigadeName.assign(guild->guildName, strnlen(guild->guildName, 30));
        return true;
    }
    return false;
}

CUnitObject* FindUnit(CGameApp& app, int clientIndex)
{
    // A null from the scene's lookup passes through the cast as null, and Describe then answers
    // false, so findUnit needs no test of its own.
    if (app.scene == nullptr)
        return nullptr;
    return dynamic_cast<CUnitObject*>(app.scene->FindUnit(clientIndex));
}

void BindIndicator(CGameApp& app, CTargetIndicator* t)
{
    // Every lambda reads the state when it is called, not when it is bound; a ship replaced later
    // is picked up without binding again.
    t->host.frameTime = [] { return UiFrameTime(); };
    // Bit 0x80 of the own character's rights: an administrator sees monster numbers.
    t->host.ownAdministrator = [&app] { return app.ship != nullptr && (app.ship->rights & 0x80) != 0 ? 1 : 0; };
    t->host.cursorPoint = [&app](int* x, int* y) {
        POINT point{};
        // The order matters: screen coordinates become client coordinates of the main window
        // first, and only then does the optional mirrorPoint adjust them.
        GetCursorPos(&point);
        ScreenToClient(app.mainWindow, &point);
        *x = point.x;
        *y = point.y;
        if (app.interfaceRoot != nullptr && app.interfaceRoot->mirrorPoint)
            app.interfaceRoot->mirrorPoint(x, y);
    };
    t->host.cursorKindWord = [&app] { return app.interfaceRoot != nullptr ? app.interfaceRoot->mouseCursor : 0; };
    t->host.altHeld = [] { return g_pMainInterface != nullptr ? g_pMainInterface->altHeld : 0; };
    t->host.tutorialOverlay = [&app] {
        return app.tutorial != nullptr && app.tutorial->IsActive() ? int(app.tutorial->overlayMode) : 0;
    };
    // While a lesson runs, the marks show only when the lesson switches them on.
    t->host.tutorialMarkersOff = [&app] {
        return app.tutorial != nullptr && app.tutorial->IsActive() && app.tutorial->targetMarkersOn != 1 ? 1 : 0;
    };
    // Lesson 9 outlines the target where its arrow points.
    t->host.tutorialTargetPoint = [&app](int x, int y) {
        if (app.tutorial != nullptr && app.tutorial->IsActive() && app.tutorial->lesson == 9)
            app.tutorial->SetTargetScreenPos(x, y);
    };
    t->host.ownLanded = [&app] { return app.ship != nullptr && app.ship->state == 5 ? 1 : 0; };
    t->host.ownGroundUnitDown = [&app] {
        // True when any of bits 8 to 11 of unitKind is set and the craft is not airborne: 0x0200 &
        // 0x0F00 is 0x0200 and passes, while 0x0003 gives 0 and fails.
        return app.ship != nullptr && (app.ship->character.unitKind & 0x0F00) != 0 && app.ship->airborne == 0 ? 1 : 0;
    };
    t->host.ownClientIndex = [&app] { return app.ship != nullptr ? int(app.ship->clientIndex) : 0; };
    t->host.ownPosition = [&app](float position[3]) {
        // Without a craft the position is the origin, so the caller's array is filled in either
        // case.
        for (int i = 0; i < 3; ++i)
            position[i] = app.ship != nullptr ? app.ship->position[i] : 0.0f;
    };
    t->host.lockList = [&app](std::vector<int>* indexes) {
        CPlayerWeapon* weapon = app.ship != nullptr ? app.ship->secondaryWeapon : nullptr;
        // False means there is no secondary weapon; true with nothing added means the weapon has
        // no targets. Entries are appended, and the caller's list is not cleared.
        if (weapon == nullptr)
            return false;
        // The client index is the low 16 bits of an entry: 0x00030012 yields 0x0012, which is 18.
        // The upper half is dropped.
        for (uint32_t entry : weapon->targets)
            indexes->push_back(int(entry & 0xFFFF));
        return true;
    };
    t->host.drawBrigadeMark = DrawBrigadeMarkOfTag;
    t->host.findUnit = [&app](int index, CTargetIndicator::Unit* unit) {
        return Describe(app, FindUnit(app, index), unit);
    };
    t->host.lockOnTarget = [&app](CTargetIndicator::Unit* unit) {
        // The static_cast checks nothing at run time, so lockOnTarget must be null or point to a
        // live CUnitObject; Describe then finds out the actual kind.
        return app.ship != nullptr && Describe(app, static_cast<CUnitObject*>(app.ship->lockOnTarget), unit);
    };
    t->host.aimedUnit = [&app](CTargetIndicator::Unit* unit) {
        return app.ship != nullptr && Describe(app, app.ship->candidateTarget, unit);
    };
    t->host.lockMode = [&app] { return app.ship != nullptr ? app.ship->steerLock : 0; };
    t->host.primaryRange = [&app] {
        CPlayerWeapon* weapon = app.ship != nullptr ? app.ship->primaryWeapon : nullptr;
        const ItemInfo* record = weapon != nullptr ? weapon->Record() : nullptr;
        // A record implies a weapon, so weapon->factors is read only when the weapon exists. The
        // answer of -1 marks that no range can be calculated.
        if (record == nullptr || weapon->factors == nullptr)
            return -1.0f;
        return CalcWeaponWordValue(*record, *weapon->factors);
    };
    t->host.camera = [&app](float eye[3], float view[3], float up[3], float cross[3]) {
        // Without a camera the eye is at the origin and looks along +z, so the axes built below
        // are still defined.
        D3DXVECTOR3 e(0, 0, 0), d(0, 0, 1);
        if (app.camera != nullptr) {
            e = app.camera->eye;
            d = app.camera->lookAt - app.camera->eye;
        }
        // An eye that coincides with its look-at point has no direction; +z replaces it before the
        // normalizing.
        if (D3DXVec3Length(&d) <= 0.0f)
            d = D3DXVECTOR3(0, 0, 1);
        D3DXVec3Normalize(&d, &d);
        D3DXVECTOR3 worldUp(0, 1, 0), r, u;
        // Up crossed with the view gives the sideways axis, and the view crossed with that gives
        // the true up. For a view of (0,0,1) they are (1,0,0) and (0,1,0). Swapping the operands
        // would flip the signs.
        D3DXVec3Cross(&r, &worldUp, &d);
        // A view straight up or down is parallel to worldUp and makes the cross product zero; the
        // x axis then serves as the sideways axis.
        if (D3DXVec3Length(&r) <= 0.0f)
            r = D3DXVECTOR3(1, 0, 0);
        D3DXVec3Normalize(&r, &r);
        D3DXVec3Cross(&u, &d, &r);
        // Both arrays must keep the same order: eye, view, up, sideways.
        const D3DXVECTOR3* vectors[4] = {&e, &d, &u, &r};
        float* outs[4] = {eye, view, up, cross};
        for (int k = 0; k < 4; ++k) {
            outs[k][0] = vectors[k]->x;
            outs[k][1] = vectors[k]->y;
            outs[k][2] = vectors[k]->z;
        }
    };
    t->host.worldToScreen = [&app](const float point[3], float* x, float* y, float* depth) {
        // The projection delivers whole numbers, so the floats handed back carry no fractions of a
        // pixel or of depth.
        int ix = 0, iy = 0, id = 0;
        app.WorldToScreen(point, int(UiScreenWidth()), int(UiScreenHeight()), &ix, &iy, &id);
        *x = float(ix);
        *y = float(iy);
        *depth = float(id);
    };
    t->host.threatMonsters = [&app](std::vector<CTargetIndicator::Unit>* units) {
        if (app.scene == nullptr)
            return;
        for (auto& [index, monster] : app.scene->monsters) {
            CTargetIndicator::Unit unit;
            // Describe comes last, so a record is filled only for monsters that aim at the own
            // craft and are in one of the accepted states.
            if (monster != nullptr && monster->targetsOwnCraft && InFightState(*monster) &&
                Describe(app, monster, &unit))
                units->push_back(unit);
        }
    };
    t->host.threatCharacters = [&app](std::vector<CTargetIndicator::Unit>* units) {
        if (app.scene == nullptr || app.ship == nullptr)
            return;
        // The locked target is left out of this list; its address is compared as a plain pointer.
        void* target = app.ship->lockOnTarget;
        for (auto& [index, character] : app.scene->characters) {
            CTargetIndicator::Unit unit;
            if (character != nullptr && static_cast<void*>(character) != target &&
                character->lockOnMark == app.ship->clientIndex && app.ship->clientIndex != 0 &&
                InFightState(*character) && Describe(app, character, &unit))
                units->push_back(unit);
        }
    };
    t->host.nearMonsters = [&app](std::vector<CTargetIndicator::Unit>* units) {
        if (app.scene == nullptr || app.ship == nullptr)
            return;
        const int w = int(UiScreenWidth()), h = int(UiScreenHeight());
        const uint8_t influence = app.ship->influence;
        for (auto& [index, monster] : app.scene->monsters) {
            CTargetIndicator::Unit unit;
            // The locked and the aimed unit are left out here; the indicator gets them through
            // lockOnTarget and aimedUnit.
            if (monster == nullptr || static_cast<void*>(monster) == app.ship->lockOnTarget ||
                monster == app.ship->candidateTarget || !Describe(app, monster, &unit))
                continue;
            // Only units in front of the camera and strictly inside the screen remain: at a width
            // of 1024, x may run from 1 to 1023. Written as a negation, the depth test also drops
            // a depth that is not a number.
            if (!(unit.depth > 0.0f) || unit.screenX <= 0 || unit.screenX >= w || unit.screenY <= 0 ||
                unit.screenY >= h)
                continue;
            const int b = monster->record != nullptr ? monster->record->classCode : 0;
            // Class codes 10 to 19 can belong to the own side, split by parity. Influence 2 meets
            // only the mask 3 and matches even codes such as 12; influence 4 meets only the mask 5
            // and matches odd ones such as 13; influence 1 meets both and matches all ten.
            const bool ownSide = b >= 10 && b <= 19 &&
                                 (((influence & 3) != 0 && b % 2 == 0) || ((influence & 5) != 0 && b % 2 == 1));
            if (ownSide) {
                const float dx = unit.position[0] - app.ship->position[0], dy = unit.position[1] - app.ship->position[1],
                            dz = unit.position[2] - app.ship->position[2];
                // Own-side monsters farther than 1300 are dropped altogether. Offsets of 1200, 0
                // and 500 give exactly 1300 and are kept. Other monsters have no distance limit
                // here.
                if (std::sqrt(dx * dx + dy * dy + dz * dz) > 1300.0f)
                    continue;
                // Set only for own-side monsters within range; the rest go into the list without
                // it.
                unit.hpAndName = 1;
            }
            units->push_back(unit);
        }
    };
}

void BindMiniMap(CGameApp& app, CMiniMap* m)
{
    m->host.frameTime = [] { return UiFrameTime(); };
    m->host.gameState = [&app] { return app.gameState; };
    // The chat input or another text field (the voice chat window's name) has the keys: an
    // M typed into a name must not open the large map.
    m->host.textFocus = [&app] {
        const bool chatTyping =
            g_pMainInterface != nullptr && g_pMainInterface->chatWindow && g_pMainInterface->chatWindow->inputActive;
        return chatTyping || app.textInputActive != FALSE ? 1 : 0;
    };
    m->host.tutorialRunning = [&app] { return app.tutorial != nullptr && app.tutorial->IsActive() ? 1 : 0; };
    m->host.characterMode = [&app] { return app.characterMode ? 1 : 0; };
    m->host.ownPose = [&app](minimap::Point3* position, float* forwardX, float* forwardZ) {
        // Without a craft the outputs stay untouched, unlike ownPosition of the indicator, so the
        // caller must set them beforehand.
        if (app.ship == nullptr)
            return;
        *position = {app.ship->position[0], app.ship->position[1], app.ship->position[2]};
        *forwardX = app.ship->direction[0];
        *forwardZ = app.ship->direction[2];
    };
    m->host.radarRange = [&app] { return RadarRange(app); };
    // A homing shot tracks the craft, and no worn option of code 169 hides the warning.
    m->host.incomingShot = [&app] {
        return app.ship != nullptr && app.ship->incomingShotWarning != 0 && app.ship->paramFlags.hideMissileWarning == 0
                   ? 1
                   : 0;
    };
    m->host.mapNumber = [&app] {
        CTerrainMap* terrain = Terrain(app);
        // A map number of 0 can also mean that no map is loaded; mapLoaded tells the two apart.
        return terrain != nullptr ? terrain->mapNumber : 0;
    };
    m->host.mapLoaded = [&app] { return Terrain(app) != nullptr ? 1 : 0; };
    m->host.overviewImages = [&app](int* town, int* field) {
        CTerrainMap* terrain = Terrain(app);
        *town = terrain != nullptr && terrain->mapImageC != nullptr ? 1 : 0;
        *field = terrain != nullptr && terrain->mapImage != nullptr ? 1 : 0;
    };
    m->host.readOverview = [&app](int town, const minimap::ImageRect& rect,
                                  const std::function<void(const uint8_t*, int)>& read) {
        CTerrainMap* terrain = Terrain(app);
        // A non-zero town selects mapImageC and zero selects mapImage, the same pairing that
        // overviewImages reports and drawOverview uses.
        CUiImage* image = terrain != nullptr ? (town ? terrain->mapImageC : terrain->mapImage) : nullptr;
        if (image == nullptr || image->texture == nullptr)
            return false;
        D3DSURFACE_DESC desc{};
        // Only the two formats with four bytes per pixel are accepted. The cast to UINT turns a
        // negative right or bottom edge into a huge number, which fails the size test too.
        if (FAILED(image->texture->GetLevelDesc(0, &desc)) ||
            (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8) ||
            UINT(rect.right) > desc.Width || UINT(rect.bottom) > desc.Height)
            return false;
        RECT area{rect.left, rect.top, rect.right, rect.bottom};
        D3DLOCKED_RECT locked{};
        // A failed lock returns before the callback, so false tells the caller that read has not
        // run.
        if (FAILED(image->texture->LockRect(0, &locked, &area, D3DLOCK_READONLY)))
            return false;
        // The pointer starts at the rectangle's top left pixel, and row n begins n * Pitch bytes
        // later; the pitch can exceed the rectangle's width times 4. The pixels are valid only
        // until the unlock below, so the callback must copy what it wants to keep.
        read(static_cast<const uint8_t*>(locked.pBits), int(locked.Pitch));
        image->texture->UnlockRect(0);
        return true;
    };
    m->host.drawOverview = [&app](int town, float x, float y) {
        CTerrainMap* terrain = Terrain(app);
        CUiImage* image = terrain != nullptr ? (town ? terrain->mapImageC : terrain->mapImage) : nullptr;
        if (image == nullptr || image->texture == nullptr)
            return;
        // The position must be set before Render, because the same image object is reused for
        // every draw.
        image->Move(x, y);
        image->Render();
    };
    m->host.radarUnits = [&app](std::vector<CMiniMap::RadarUnit>* units) {
        if (app.scene == nullptr || app.ship == nullptr)
            return;
        for (auto& [index, monster] : app.scene->monsters) {
            if (monster == nullptr || !InFightState(*monster))
                continue;
            CMiniMap::RadarUnit unit;
            unit.position = {monster->position[0], monster->position[1], monster->position[2]};
            unit.family = CMiniMap::kMonster;
            // A monster is marked when it is the locked target, whereas a character further down
            // is marked when it is the candidate target.
            unit.marked = static_cast<void*>(monster) == app.ship->lockOnTarget ? 1 : 0;
            units->push_back(unit);
        }
        const uint8_t influence = app.ship->influence;
        for (auto& [index, character] : app.scene->characters) {
            if (character == nullptr)
                continue;
            const bool friendly = character->info.influence == influence;
            // A cloaked character stays on the radar only for its own influence. This comes before
            // the formation test, so membership does not bring back a cloaked character of another
            // influence.
            if (character->cloaked && !friendly)
                continue;
            CMiniMap::RadarUnit unit;
            unit.position = {character->position[0], character->position[1], character->position[2]};
            const bool member = app.ship->formation != nullptr &&
                                app.ship->formation->FindMemberByClientIndex(character->clientIndex) != nullptr;
            // Membership wins over influence: a formation member gets kParty even when the
            // influences match.
            unit.family = member ? CMiniMap::kParty : friendly ? CMiniMap::kUser : CMiniMap::kOtherUser;
            unit.marked = character == app.ship->candidateTarget ? 1 : 0;
            units->push_back(unit);
        }
    };
    m->host.formationMembers = [&app](std::vector<CMiniMap::MapMember>* members) {
        if (app.scene == nullptr || app.ship == nullptr || app.ship->formation == nullptr)
            return;
        // Only members that are among the scene's characters are found, so one without a character
        // there is missing from the list.
        for (auto& [index, character] : app.scene->characters) {
            if (character == nullptr || app.ship->formation->FindMemberByClientIndex(character->clientIndex) == nullptr)
                continue;
            CMiniMap::MapMember member;
            member.position = {character->position[0], character->position[1], character->position[2]};
            member.forwardX = character->direction[0];
            member.forwardZ = character->direction[2];
            member.name = std::string(character->info.name, strnlen(character->info.name, sizeof character->info.name));
            members->push_back(member);
        }
    };
    m->host.playSound = [&app](int number) {
        // Played at the origin with a last argument of 0, while playSoundAtCraft passes the
        // craft's position and 1.
        if (app.sound != nullptr)
            app.sound->PlaySound(number, 0.0f, 0.0f, 0.0f, 0);
    };
    m->host.playSoundAtCraft = [&app](int number) {
        if (app.sound != nullptr && app.ship != nullptr)
            app.sound->PlaySound(number, app.ship->position[0], app.ship->position[1], app.ship->position[2], 1);
    };
    m->host.stopSound = [&app](int number) {
        if (app.sound != nullptr)
            app.sound->StopSound(number);
    };
    m->host.bringToFront = [&app] {
        if (app.interfaceRoot != nullptr)
            app.interfaceRoot->BringWindowToFront(CInterfaceRoot::kMiniMapWindow);
    };
    m->host.mirrorPoint = [&app](int* x, int* y) {
        if (app.interfaceRoot != nullptr && app.interfaceRoot->mirrorPoint)
            app.interfaceRoot->mirrorPoint(x, y);
    };
    const CMiniMap::Host& h = m->host;
    // This must follow the last assignment, and a hook added to the host above belongs in this
    // list as well.
    CheckHooksBound(h.frameTime, h.gameState, h.textFocus, h.tutorialRunning, h.characterMode, h.ownPose,
                    h.radarRange, h.incomingShot, h.mapNumber, h.mapLoaded, h.overviewImages, h.readOverview,
                    h.drawOverview, h.radarUnits, h.formationMembers, h.playSound, h.playSoundAtCraft, h.stopSound,
                    h.bringToFront, h.mirrorPoint);
}

// The scene asks whether the large map is open (its pick rays then follow the map view).
int LargeMapOpen()
{
    // A plain function rather than a lambda with a capture, since its address is stored in
    // miniMapToggledView; it therefore reaches the map through the global main interface. A
    // missing interface or map counts as closed.
    return g_pMainInterface != nullptr && g_pMainInterface->miniMap && g_pMainInterface->miniMap->largeMap ? 1 : 0;
}

}  // namespace

// The two binders and the large-map query are installed in any case, but the cursor hook and the
// chat window's binding need the interface root. Call this once that root exists, and only once,
// since each call wraps the main interface binder again.
void BindHudOverlayHooks(CGameApp& app)
{
    g_bindTargetIndicator = [&app](CTargetIndicator* t) { BindIndicator(app, t); };
    g_bindMiniMap = [&app](CMiniMap* m) { BindMiniMap(app, m); };
    CMapObjectMeshCache::miniMapToggledView = &LargeMapOpen;
    CheckHooksBound(CMapObjectMeshCache::miniMapToggledView);
    if (app.interfaceRoot == nullptr)
        return;
    CInterfaceRoot& root = *app.interfaceRoot;
    // Loading and channel choice draw the plain cursor; the city base the window cursor
    // of the chat windows when one shows, else the plain one.
    root.drawCursor = [&app](int enabled) {
        // The root is read again at each draw instead of using the reference taken above. The
        // result 0 says that no cursor was drawn.
        CTargetIndicator* t = app.interfaceRoot != nullptr ? app.interfaceRoot->targetIndicator : nullptr;
        if (t == nullptr)
            return 0;
        int x = 0, y = 0;
        if (t->host.cursorPoint)
            t->host.cursorPoint(&x, &y);
        // The stored cursor kind counts only while drawing is enabled and windowCursor is 1;
        // otherwise kind 0 is drawn.
        const int kind = enabled != 0 && t->windowCursor == 1 ? app.interfaceRoot->mouseCursor : 0;
        t->DrawCursor(x, y, kind);
        return 1;
    };
    // The earlier binder is moved into the new one, so bindings installed before this call are
    // kept instead of overwritten.
    auto bindMain = std::move(g_bindMainInterface);
    g_bindMainInterface = [&app, bindMain](CMainInterface* hud) {
        // The earlier binder runs first, so the setCursor assigned below replaces one it may have
        // set. The chat window must already exist at this point.
        if (bindMain)
            bindMain(hud);
        // The chat and whisper windows set the window cursors (kinds 6 to 10) or the plain one.
        hud->chatWindow->host.setCursor = [&app](int kind) {
            if (app.interfaceRoot == nullptr)
                return;
            // The kind is stored even without an indicator. The flag below follows it: kind 8 sets
            // windowCursor to 1, kind 0 or 11 sets it to 0, and drawCursor reads both values.
            app.interfaceRoot->mouseCursor = kind;
            if (app.interfaceRoot->targetIndicator != nullptr)
                app.interfaceRoot->targetIndicator->windowCursor = kind >= 6 && kind <= 10 ? 1 : 0;
        };
    };
}
