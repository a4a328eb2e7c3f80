// The HUD overlays in the live client: the handlers' status icons and items in use, the
// own craft's status icons, the quest manager's new-mission notice, and the timed-item
// bar's reads of the application (item records, the store, the own craft, the skills, the
// field socket) with its ground target on the device.
#include "core/hosts/GameAppHudStatus.h"

#include "core/hosts/AppQuestManagerHost.h"
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "core/services/GameDataEntry.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "gamedata/QuestManager.h"
#include "interface/MainInterface.h"
#include "interface/NewMissionNotice.h"
#include "interface/TimedItemBar.h"
#include "interface/UiImage.h"
#include "interface/UnitStatusIcons.h"
#include "net/FieldWinSocket.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"
#include "units/SkillInstance.h"
#include "units/SkillManager.h"
#include "world/Scene.h"

#include <d3d9.h>

#include <cstring>
#include <memory>

namespace {

// Connects the HUD's status icons, timed-item bar and new-mission notice to the running client.
// Calls from the handlers, the own craft and the quest manager look the widget up through the main
// interface each time and do nothing while it is absent. In the other direction, the widgets read
// the game through host callbacks that the two bind functions install. The ground target crosses
// both: the scene's draw hook places the marker through the bar, whose own hook draws it with a
// vertex buffer and texture cached for that bar.
CUnitStatusIcons* StatusIcons()
{
    return g_pMainInterface != nullptr ? g_pMainInterface->unitStatusIcons.get() : nullptr;
}

CTimedItemBar* TimedItems()
{
    return g_pMainInterface != nullptr ? g_pMainInterface->timedItemBar.get() : nullptr;
}

// The marker's square: four vertices of position, diffuse and one texture coordinate.
struct GroundTargetVertex {
    // The member order has to follow the FVF layout: position, then diffuse, then texture
    // coordinate.
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};
// 12 bytes of position, 4 of colour and 8 of texture coordinate make 24. Padding or an extra
// member would shift what the device reads, since this size is also the stream's stride.
static_assert(sizeof(GroundTargetVertex) == 24, "ground-target vertex");
constexpr DWORD kGroundTargetFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The quad and the "grTarget" texture of the bar that draws them; made at the first draw
// and made again for a new bar (a new main interface brings a new archive).
struct GroundTargetDevice {
    // Compared by address only, to tell whether the cached resources belong to the bar being
    // drawn; never dereferenced here.
    const CTimedItemBar* owner = nullptr;
    IDirect3DVertexBuffer9* quad = nullptr;
    std::unique_ptr<CUiImage> picture;

    // May be called at any time, also twice or before the first Make, because each resource is
    // tested and then cleared. Clearing the owner makes the next draw build everything again.
    void Release()
    {
        if (quad != nullptr)
            quad->Release();
        quad = nullptr;
        if (picture) {
            // The image gives up its device objects before its destructor runs in the reset below.
            picture->InvalidateDeviceObjects();
            picture->DeleteDeviceObjects();
        }
        picture.reset();
        owner = nullptr;
    }

    // Returns false when there is no device or the buffer can't be created or filled. A missing
    // texture still counts as success.
    bool Make(const CTimedItemBar& bar)
    {
        Release();
        owner = &bar;
        // Four vertices of 24 bytes, 96 in all. The managed pool lets Direct3D restore the buffer
        // after a device reset, so no reset handling is needed for it.
        if (g_pD3DDevice == nullptr ||
            FAILED(g_pD3DDevice->CreateVertexBuffer(4 * sizeof(GroundTargetVertex), 0, kGroundTargetFvf,
                                                    D3DPOOL_MANAGED, &quad, nullptr)))
            return false;
        // A square of 100 by 100 units lying flat around the origin, so the world matrix alone
        // decides place and tilt. In strip order, corners 0, 1, 2 and 1, 2, 3 form the two
        // triangles. The texture coordinates follow x and z: x = -50 gives u = 0, z = 50 gives v =
        // 1.
        const GroundTargetVertex corners[4] = {{-50.0f, 0.0f, 50.0f, 0xFFFFFFFF, 0.0f, 1.0f},
                                               {-50.0f, 0.0f, -50.0f, 0xFFFFFFFF, 0.0f, 0.0f},
                                               {50.0f, 0.0f, 50.0f, 0xFFFFFFFF, 1.0f, 1.0f},
                                               {50.0f, 0.0f, -50.0f, 0xFFFFFFFF, 1.0f, 0.0f}};
        void* data = nullptr;
        if (FAILED(quad->Lock(0, sizeof corners, &data, 0)))
            return false;
        std::memcpy(data, corners, sizeof corners);
        quad->Unlock();
        // A missing picture leaves the square untextured.
        if (CGameDataEntry* entry = bar.FindImage("grTarget")) {
            picture = std::make_unique<CUiImage>();
            // Both image calls report success as 0; if either fails, the picture is dropped and
            // the draw binds no texture.
            if (picture->SetData(entry->data, entry->size) != 0 || picture->RestoreDeviceObjects() != 0)
                picture.reset();
        }
        return true;
    }
};
GroundTargetDevice g_groundTarget;

// Builds the resources on the first draw for a bar and reuses them while the same bar keeps
// drawing.
void DrawGroundTarget(const CTimedItemBar& bar, const Mat4& world)
{
    if (g_pD3DDevice == nullptr)
        return;
    if (g_groundTarget.owner != &bar && !g_groundTarget.Make(bar))
        return;
    // Make records the owner before it creates the buffer, so after a failed creation later draws
    // get past the owner check with no quad.
    if (g_groundTarget.quad == nullptr)
        return;
    IDirect3DDevice9* device = g_pD3DDevice;
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // With the depth test off, terrain can't hide the marker; it is switched on again after the
    // draw.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, g_groundTarget.picture ? g_groundTarget.picture->texture : nullptr);
    D3DMATRIX matrix;
    // Copies the floats as they lie, which relies on Mat4 having the same element order as
    // D3DMATRIX.
    std::memcpy(&matrix, world.m, sizeof matrix);
    device->SetTransform(D3DTS_WORLD, &matrix);
    device->SetFVF(kGroundTargetFvf);
    device->SetStreamSource(0, g_groundTarget.quad, 0, sizeof(GroundTargetVertex));
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
}

// The callbacks keep a reference to the application and a pointer to the bar, so the application
// must outlive the bar.
void BindTimedItemBar(CGameApp& app, CTimedItemBar* bar)
{
    bar->host.itemRecord = [](uint32_t itemNumber) -> const ItemInfo* {
        return g_pInfoCache != nullptr ? g_pInfoCache->GetItemInfo(itemNumber) : nullptr;
    };
    bar->host.sendExpire = [&app](uint64_t unique) {
        if (app.fieldSocket != nullptr)
            app.fieldSocket->WriteMessage(T_FC_STORE_EXPIRE_USINGITEM, &unique, sizeof unique);
    };
    // Switching off removes the same code and value that switching on added, so the caller has to
    // pass an identical pair for both.
    bar->host.craftParameter = [](uint8_t code, float value, bool on) {
        CPlayerShip* ship = g_pPlayerShip;
        if (ship == nullptr)
            return;
        if (on)
            ship->AddDesiredParameter(ship->paramFactor, code, value);
        else
            ship->RemoveDesiredParameter(ship->paramFactor, code, value);
    };
    bar->host.addUsedTime = [](uint64_t unique, float seconds) {
        CItemInstance* item = g_pItemStore != nullptr ? g_pItemStore->FindByUniqueNumber(unique) : nullptr;
        if (item != nullptr)
            item->secondsUsed += seconds;
    };
    // Finds the skill among those in use by its number; the second argument is ignored. On false
    // the view is left untouched, and a skill without a record gets icon number 0.
    bar->host.skillView = [](uint32_t number, int64_t, CTimedItemBar::SkillView& view) {
        const CPlayerShip* ship = g_pPlayerShip;
        const CSkillInstance* skill =
            ship != nullptr && ship->skills != nullptr ? ship->skills->FindUsedSkill(number) : nullptr;
        if (skill == nullptr)
            return false;
        view.state = skill->state;
        view.remainingMs = skill->activeLeft;
        view.phaseMs = skill->readyWait;
        view.iconNumber = skill->record != nullptr ? skill->record->modelNumber : 0;
        view.name = skill->Name();
        return true;
    };
    // Without a craft the position is the origin.
    bar->host.ownPosition = [] {
        const CPlayerShip* ship = g_pPlayerShip;
        return ship != nullptr ? Vec3{ship->position[0], ship->position[1], ship->position[2]} : Vec3{};
    };
    bar->host.drawGroundTarget = [bar](const Mat4& world) { DrawGroundTarget(*bar, world); };
    const CTimedItemBar::Host& h = bar->host;
    CheckHooksBound(h.itemRecord, h.sendExpire, h.craftParameter, h.addUsedTime, h.skillView, h.ownPosition,
                    h.drawGroundTarget);
}

}  // namespace

// ---- the handlers' host -----------------------------------------------------------------

void CGameAppHandlerHost::StatusIconSet(uint32_t bits)
{
    if (CUnitStatusIcons* icons = StatusIcons())
        icons->SetStatus(bits);
}

void CGameAppHandlerHost::StatusIconClear(uint32_t bits)
{
    if (CUnitStatusIcons* icons = StatusIcons())
        icons->ClearStatus(bits);
}

void CGameAppHandlerHost::AddUsingItem(uint32_t itemNumber, const ItemInfo* record, uint64_t unique, uint32_t seconds)
{
    if (CTimedItemBar* bar = TimedItems())
        bar->AddUsingItem(itemNumber, record, unique, seconds);
}

// The bar is asked to remove by item number alone; the record is not used.
void CGameAppHandlerHost::RemoveUsingItem(uint32_t itemNumber, const ItemInfo*)
{
    if (CTimedItemBar* bar = TimedItems())
        bar->RemoveUsingItem(itemNumber);
}

// ---- the own craft and the quest manager -------------------------------------------------

// The craft names a status bit; raising it makes it the current warning.
void CGameAppOwnCraftHost::SetUnitStatusIcon(int icon, bool on)
{
    CUnitStatusIcons* icons = StatusIcons();
    if (icons == nullptr)
        return;
    if (on)
        icons->SetStatus(uint32_t(icon));
    else
        icons->ClearStatus(uint32_t(icon));
}

void CGameAppOwnCraftHost::AddUnitStatusBits(uint32_t bits)
{
    if (CUnitStatusIcons* icons = StatusIcons())
        icons->AddStatusBits(bits);
}

// True only when the notice exists and reports that it showed a mission.
bool CAppQuestManagerHost::ShowNextNewMission()
{
    return g_pMainInterface != nullptr && g_pMainInterface->newMissionNotice != nullptr &&
           g_pMainInterface->newMissionNotice->ShowNext() != 0;
}

// ---- binding ----------------------------------------------------------------------------

void BindHudStatusOverlays(CGameApp& app)
{
    g_bindUnitStatusIcons = [&app](CUnitStatusIcons* icons) {
        // The loading screen's game state stands for a warp in progress as well.
        icons->host.warping = [&app] { return app.gameState == 6 || app.fieldServerChanged != 0 ? 1 : 0; };
        icons->host.level = [] { return g_pPlayerShip != nullptr ? int(g_pPlayerShip->character.level) : 0; };
        icons->host.freeLook = [] { return g_pPlayerShip != nullptr ? g_pPlayerShip->mouseSteerOff : 0; };
        CheckHooksBound(icons->host.warping, icons->host.level, icons->host.freeLook);
    };
    g_bindNewMissionNotice = [](CNewMissionNotice* notice) {
        notice->host.newMissionCount = [] {
            return g_pQuestManager != nullptr ? int(g_pQuestManager->NewQuests().size()) : 0;
        };
        CheckHooksBound(notice->host.newMissionCount);
    };
    g_bindTimedItemBar = [&app](CTimedItemBar* bar) {
        // Ownership is checked by address, and a new bar may be allocated where the old one stood.
        // Releasing here keeps it from inheriting the old bar's texture.
        g_groundTarget.Release();
        BindTimedItemBar(app, bar);
    };
}

void BindGroundTargetDraw(CScene* scene)
{
    if (scene == nullptr)
        return;
    // The area weapon's mode chooses the flat marker (102) or the upright one (103).
    scene->drawHooks.groundTarget = [] {
        // Bar and craft are looked up at each draw instead of being captured, so the hook keeps
        // working after either is replaced.
        CTimedItemBar* bar = TimedItems();
        const CPlayerShip* ship = g_pPlayerShip;
        if (bar == nullptr || ship == nullptr || ship->secondaryWeapon == nullptr)
            return;
        const Vec3 point = ship->groundTargetPoint;
        // Only mode 103 gets the upright marker; every other mode, not just 102, takes the flat
        // one.
        if (ship->secondaryWeapon->mode == 103)
            bar->PlaceGroundTargetTilted(point.x, point.y, point.z);
        else
            bar->PlaceGroundTarget(point.x, point.y, point.z);
        bar->RenderGroundTarget();
    };
}
