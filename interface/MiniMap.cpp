#include "interface/MiniMap.h"

#include "core/services/GameData.h"
#include "core/services/GameDataEntry.h"
#include "interface/HudCanvas.h"
#include "interface/MainInterface.h"
#include "interface/UiGeometry.h"

#include <algorithm>
#include <cstdio>

std::function<void(CMiniMap*)> g_bindMiniMap;

namespace {

constexpr uint32_t kMouseMove = 0x0200, kButtonDown = 0x0201, kButtonUp = 0x0202, kKeyDown = 0x0100;
constexpr uintptr_t kKeyF4 = 0x73, kKeyM = 'M', kKeyEscape = 0x1B;
constexpr intptr_t kFirstPressOfM = 0x320001;   // scan code 0x32, repeat count 1
constexpr int kSoundOpen = 74, kSoundClose = 75, kSoundWarning = 97;
constexpr const char* kMiniArchive = "mini.tex";

// The pictures of one family member: "mmzin03", "mmon2", ...
std::string Picture(const char* format, int number)
{
    char name[32];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

// The radar's marker pictures: the four families' three height classes in turn, then the
// lock-on mark. A marker's cell is family * 3 + class.
constexpr const char* kMarkerPictures[] = {"muser1", "muser2", "muser3",  "mparty1", "mparty2",
                                           "mparty3", "mmon1", "mmon2",  "mmon3",   "iuser1",
                                           "iuser2", "iuser3", "mlockon"};
constexpr int kLockOnCell = 12;

}  // namespace

CMiniMap::CMiniMap(CNodeBase* parent) : CTracedWindow("CMiniMap", parent)
{
    if (g_pMainInterface != nullptr)
        textureFolder = g_pMainInterface->textureFolder;
    if (g_bindMiniMap)
        g_bindMiniMap(this);
}

CMiniMap::~CMiniMap()
{
    if (miniCanvas_)
        miniCanvas_->DeleteDeviceObjects();
}

CHudCanvas* CMiniMap::Canvas() const
{
    return MainHudCanvas();
}

int32_t CMiniMap::InitDeviceObjects()
{
    CTracedWindow::InitDeviceObjects();
    // mini.tex holds the large map's frame, the two craft marks and the round mask; it is
    // kept open while the map lives (the canvas draws from its entries).
    miniArchive_ = std::make_unique<CGameData>();
    const std::string path = textureFolder + kMiniArchive;
    if (!miniArchive_->SetFile(path.c_str(), 0, nullptr, 0, 1))
        miniArchive_.reset();
    if (miniArchive_ && g_hudCanvasFactory)
        miniCanvas_ = g_hudCanvasFactory(miniArchive_.get());
    return 0;
}

int32_t CMiniMap::RestoreDeviceObjects()
{
    CTracedWindow::RestoreDeviceObjects();
    if (restored != 0)
        return 0;
    if (miniCanvas_)
        miniCanvas_->RestoreDeviceObjects();
    // A missing or short "alpha" entry leaves the mask 0: the round map is then clear.
    CGameDataEntry* alpha = miniArchive_ ? miniArchive_->Find("alpha") : nullptr;
    minimap::ReadAlphaMask(alpha != nullptr ? reinterpret_cast<const uint8_t*>(alpha->data) : nullptr,
                           alpha != nullptr ? alpha->size : 0, alphaMask.data());
    paintedValid_ = false;   // the picture is painted anew under this mask
    restored = 1;
    return 0;
}

int32_t CMiniMap::InvalidateDeviceObjects()
{
    CTracedWindow::InvalidateDeviceObjects();
    // The painted texture on the main interface's canvas goes with the device.
    paintedValid_ = false;
    if (restored == 0)
        return 0;
    if (miniCanvas_)
        miniCanvas_->InvalidateDeviceObjects();
    restored = 0;
    return 0;
}

int32_t CMiniMap::DeleteDeviceObjects()
{
    CTracedWindow::DeleteDeviceObjects();
    if (miniCanvas_)
        miniCanvas_->DeleteDeviceObjects();
    paintedValid_ = false;
    restored = 0;
    return 0;
}

void CMiniMap::ToggleButton(int which)
{
    if (which == 0)
        largeMap = largeMap ? 0 : 1;
    else if (which == 1)
        shown = shown ? 0 : 1;
}

bool CMiniMap::TownImage() const
{
    if (Get(host.characterMode) == 0 || !host.overviewImages)
        return false;
    int town = 0, field = 0;
    host.overviewImages(&town, &field);
    return town != 0;
}

void CMiniMap::Tick()
{
    CTracedWindow::Tick();
    minimap::Point3 own{0.0f, 0.0f, 0.0f};
    float forwardX = 0.0f, forwardZ = 1.0f;
    if (host.ownPose)
        host.ownPose(&own, &forwardX, &forwardZ);
    // A craft pointing straight up or down has no heading of its own: the last one stays.
    minimap::HeadingAngles(forwardX, forwardZ, &headingAngle, &ringAngle);
    int town = 0, field = 0;
    if (host.overviewImages)
        host.overviewImages(&town, &field);
    mapImageFlag = Get(host.characterMode) != 0 ? (town != 0 || field != 0 ? 1 : 0) : (field != 0 ? 1 : 0);
    BuildTexture();
}

bool CMiniMap::PaintedMap::Same(const PaintedMap& o) const
{
    if (plain != o.plain)
        return false;
    // The plain disc under the round mask looks the same at every heading.
    if (plain)
        return true;
    return mapNumber == o.mapNumber && town == o.town && window.x0 == o.window.x0 && window.y0 == o.window.y0 &&
           window.half == o.window.half && rect.left == o.rect.left && rect.top == o.rect.top &&
           rect.right == o.rect.right && rect.bottom == o.rect.bottom && angle == o.angle;
}

void CMiniMap::BuildTexture()
{
    PaintedMap state;
    state.angle = ringAngle;
    state.town = TownImage() ? 1 : 0;
    state.plain =
        !(radarRange > 0.0f) || Get(host.mapLoaded) == 0 || mapImageFlag == 0 || !host.readOverview ? 1 : 0;
    if (!state.plain) {
        minimap::Point3 own{0.0f, 0.0f, 0.0f};
        float forwardX = 0.0f, forwardZ = 1.0f;
        if (host.ownPose)
            host.ownPose(&own, &forwardX, &forwardZ);
        state.mapNumber = Get(host.mapNumber);
        float u = 0.0f, v = 0.0f;
        minimap::WorldToImage(state.mapNumber, state.town != 0, own.x, own.z, &u, &v);
        state.window = minimap::WindowAround(u, v, state.town ? minimap::kTownRange : radarRange);
        state.rect = minimap::ClampToImage(state.window);
    }
    if (paintedValid_ && painted_.Same(state))
        return;
    PaintRoundMap(state);
}

void CMiniMap::PaintRoundMap(const PaintedMap& state)
{
    if (state.plain) {
        minimap::FillPlain(alphaMask.data(), texels.data());
    } else {
        const minimap::ImageRect& rect = state.rect;
        bool filled = false;
        if (rect.right > rect.left && rect.bottom > rect.top) {
            filled = host.readOverview(state.town, rect, [&](const uint8_t* bits, int pitch) {
                minimap::FillTexels(bits, pitch, rect, state.window, alphaMask.data(), texels.data());
            });
        } else {
            // Nothing of the image lies in the window: every texel is black.
            minimap::FillTexels(nullptr, 0, rect, state.window, alphaMask.data(), texels.data());
            filled = true;
        }
        // An image that cannot be locked leaves the previous picture for this tick.
        if (!filled)
            return;
    }
    // The picture is turned here rather than by the sprite: a turned draw is a sprite pass
    // of its own with its own filtering, which costs a software rasteriser far more than
    // turning 118 x 118 texels, and the unturned picture joins the radar's batch.
    minimap::TurnTexels(texels.data(), state.angle, alphaMask.data(), turned.data());
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    canvas->PaintImage(kMapTexture, minimap::kTextureSize, minimap::kTextureSize, turned.data());
    // Before the device is restored a paint keeps nothing: painted again at the next tick.
    int width = 0, height = 0;
    paintedValid_ = canvas->ImageSize(kMapTexture, &width, &height);
    painted_ = state;
}

void CMiniMap::Render()
{
    CTracedWindow::Render();
    if (Get(host.gameState) == 8)
        return;
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    const int w = canvas->ScreenWidth(), h = canvas->ScreenHeight();
    radarRange = host.radarRange ? host.radarRange() : 0.0f;
    const bool radar = radarRange > 0.0f;
    canvas->BeginBatch();
    if (shown == 0) {
        canvas->DrawImage(Picture("mmshow%02d", showButtonState).c_str(), float(w - 52), 38.0f);
    } else {
        canvas->DrawImage(Picture("mmhide%02d", showButtonState).c_str(), float(w - 52), 38.0f);
        canvas->DrawImage(Picture(largeMap ? "mmzout%02d" : "mmzin%02d", mapButtonState).c_str(), float(w - 33),
                          50.0f);
        RenderRoundMap(*canvas, w);
        if (largeMap)
            RenderLargeMap(w, h);
        if (radar)
            RenderMarkers(*canvas, w);
    }
    if (radar)
        RenderWarning(*canvas, w);
    canvas->EndBatch();
}

void CMiniMap::RenderRoundMap(CHudCanvas& canvas, int w)
{
    // The map picture is painted turned already (see PaintRoundMap).
    canvas.DrawImage(kMapTexture, float(w - 129), 44.0f);
    canvas.DrawImageTurned("mmback", float(w - 140), 34.0f, 69.0f, 69.0f, ringAngle);
    canvas.DrawImage("mmsite", float(w - 98), 48.0f);
    canvas.DrawImage("mmaxis", float(w - 75), 98.0f);
}

void CMiniMap::RenderMarkers(CHudCanvas& canvas, int w)
{
    if (!host.radarUnits)
        return;
    std::vector<RadarUnit> units;
    host.radarUnits(&units);
    minimap::Point3 own{0.0f, 0.0f, 0.0f};
    float forwardX = 0.0f, forwardZ = 1.0f;
    if (host.ownPose)
        host.ownPose(&own, &forwardX, &forwardZ);
    const float range = TownImage() ? minimap::kTownMarkerRange : radarRange;
    std::vector<MarkerPicture> marks;
    marks.reserve(units.size());
    for (const RadarUnit& unit : units) {
        int x = 0, y = 0;
        if (unit.family < 0 || unit.family > 3 ||
            !minimap::MarkerPoint(w, own, unit.position, range, headingAngle, &x, &y))
            continue;
        const int cls = minimap::HeightClass(own.y, unit.position.y);
        const int cell = unit.family * 3 + cls;
        marks.push_back(MarkerPicture{kMarkerPictures[cell], cell, x, y});
        if (unit.marked)
            marks.push_back(MarkerPicture{"mlockon", kLockOnCell, x, y + (cls == 1 ? -3 : cls == 2 ? 3 : 0)});
    }
    DrawMarkers(canvas, marks);
}

// Each change of texture between two markers is a draw of its own, which under a software
// rasteriser costs far more than the few pixels of a marker. From the marker sheet every
// marker is a cell of one texture, drawn in the order given.
void CMiniMap::DrawMarkers(CHudCanvas& canvas, std::vector<MarkerPicture>& marks)
{
    if (!MarkerSheetShown(canvas)) {
        DrawMarkersByPicture(canvas, marks);
        return;
    }
    for (const MarkerPicture& mark : marks) {
        const MarkerCell& cell = markerCells_[mark.cell];
        const HudRect source{cell.left, 0, cell.left + cell.width, cell.height};
        canvas.DrawImage(kMarkerSheet, float(mark.x), float(mark.y), 0xFFFFFFFF, &source);
    }
}

// The sheet's texels, read once from the interface archive: the pictures left to right,
// a clear texel column between two.
void CMiniMap::ReadMarkerSheet()
{
    sheetState_ = -1;
    CGameData* archive = g_pMainInterface != nullptr ? g_pMainInterface->archive.get() : nullptr;
    if (archive == nullptr)
        return;
    std::vector<uint32_t> pictures[kMarkerPictureCount];
    int left = 0, height = 0;
    for (int i = 0; i < kMarkerPictureCount; ++i) {
        CGameDataEntry* entry = archive->Find(kMarkerPictures[i]);
        MarkerCell& cell = markerCells_[i];
        if (entry == nullptr || entry->data == nullptr ||
            !minimap::ReadFlatPicture(reinterpret_cast<const uint8_t*>(entry->data), entry->size, &pictures[i],
                                      &cell.width, &cell.height))
            return;
        cell.left = left;
        left += cell.width + 1;
        height = std::max(height, cell.height);
    }
    sheetWidth_ = left - 1;
    sheetHeight_ = height;
    sheetTexels_.assign(size_t(sheetWidth_) * size_t(sheetHeight_), 0u);
    for (int i = 0; i < kMarkerPictureCount; ++i) {
        const MarkerCell& cell = markerCells_[i];
        for (int row = 0; row < cell.height; ++row)
            std::copy_n(pictures[i].data() + size_t(row) * size_t(cell.width), size_t(cell.width),
                        sheetTexels_.data() + size_t(row) * size_t(sheetWidth_) + size_t(cell.left));
    }
    sheetState_ = 1;
}

// The sheet on the canvas, painted again when the canvas lost it (a device reset drops
// painted pictures).
bool CMiniMap::MarkerSheetShown(CHudCanvas& canvas)
{
    if (sheetState_ == 0)
        ReadMarkerSheet();
    if (sheetState_ != 1)
        return false;
    int width = 0, height = 0;
    if (canvas.ImageSize(kMarkerSheet, &width, &height) && width == sheetWidth_ && height == sheetHeight_)
        return true;
    canvas.PaintImage(kMarkerSheet, sheetWidth_, sheetHeight_, sheetTexels_.data());
    return canvas.ImageSize(kMarkerSheet, &width, &height) && width == sheetWidth_ && height == sheetHeight_;
}

// Without the sheet each change of picture is a draw: the markers go out grouped by
// picture. A marker joins the last group of its picture only when it overlaps no marker of
// a later group, so every pair of overlapping markers keeps its order and the picture is
// the one drawn marker by marker.
void CMiniMap::DrawMarkersByPicture(CHudCanvas& canvas, std::vector<MarkerPicture>& marks)
{
    struct Group {
        const std::string* picture;
        std::vector<size_t> members;
    };
    std::vector<Group> groups;
    auto overlap = [&](const MarkerPicture& a, const MarkerPicture& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (size_t k = 0; k < marks.size(); ++k) {
        MarkerPicture& mark = marks[k];
        if (!canvas.ImageSize(mark.picture.c_str(), &mark.width, &mark.height))
            mark.width = mark.height = 0;
        size_t joined = groups.size();
        for (size_t g = groups.size(); g-- > 0;) {
            if (*groups[g].picture == mark.picture) {
                joined = g;
                break;
            }
            bool blocked = false;
            for (size_t other : groups[g].members)
                blocked = blocked || overlap(marks[other], mark);
            if (blocked)
                break;
        }
        if (joined == groups.size())
            groups.push_back(Group{&mark.picture, {}});
        groups[joined].members.push_back(k);
    }
    for (const Group& group : groups)
        for (size_t k : group.members)
            canvas.DrawImage(marks[k].picture.c_str(), float(marks[k].x), float(marks[k].y));
}

void CMiniMap::RenderWarning(CHudCanvas& canvas, int w)
{
    if (Get(host.incomingShot) == 0) {
        if (warningSounding && host.stopSound)
            host.stopSound(kSoundWarning);
        warningSounding = 0;
        return;
    }
    if (warningPhase == 0 && warningTimer > 0.2f) {
        warningTimer = 0.0f;
        warningPhase = 1;
    }
    if (warningPhase == 1) {
        canvas.DrawImage("mwarning", float(w - 126), 48.0f);
        if (warningTimer > 0.5f) {
            warningTimer = 0.0f;
            warningPhase = 0;
        }
    }
    warningTimer += host.frameTime ? host.frameTime() : 0.0f;
    if (host.playSoundAtCraft)
        host.playSoundAtCraft(kSoundWarning);
    warningSounding = 1;
}

void CMiniMap::RenderLargeMap(int w, int h)
{
    if (Get(host.mapLoaded) == 0)
        return;
    const float x0 = float(w / 2 - 256), y0 = float(h / 2 - 256);
    const bool town = TownImage();
    if (CHudCanvas* canvas = Canvas())
        canvas->Flush();
    if (host.drawOverview)
        host.drawOverview(town ? 1 : 0, x0, y0);
    if (!miniCanvas_)
        return;
    minimap::Point3 own{0.0f, 0.0f, 0.0f};
    float forwardX = 0.0f, forwardZ = 1.0f;
    if (host.ownPose)
        host.ownPose(&own, &forwardX, &forwardZ);
    const int map = Get(host.mapNumber);
    float u = 0.0f, v = 0.0f;
    minimap::WorldToImage(map, town, own.x, own.z, &u, &v);
    miniCanvas_->DrawImageTurned("gear1", x0 + u, y0 + v, 15.0f, 20.0f, headingAngle);
    std::vector<MapMember> members;
    if (host.formationMembers)
        host.formationMembers(&members);
    for (const MapMember& member : members) {
        float heading = 0.0f, ring = 0.0f;
        minimap::HeadingAngles(member.forwardX, member.forwardZ, &heading, &ring);
        minimap::WorldToImage(map, town, member.position.x, member.position.z, &u, &v);
        if (u < 0.0f || u > 482.0f || v < 0.0f || v > 472.0f)
            continue;
        miniCanvas_->DrawImageTurned("gear2", x0 + u, y0 + v, 15.0f, 20.0f, heading);
        miniCanvas_->DrawTextLine(0, x0 + u, y0 + v, member.name.c_str(), 0xDEDEDE);
    }
    miniCanvas_->DrawImage("minmap", x0 - 10.0f, y0 - 16.5f);
}

int CMiniMap::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    if (message == kKeyDown)
        return KeyDown(wParam, lParam);
    if (message != kMouseMove && message != kButtonDown && message != kButtonUp)
        return 1;
    int x = 0, y = 0;
    DecodeMousePoint(lParam, &x, &y);
    x = int(int16_t(x));
    y = int(int16_t(y));
    if (host.mirrorPoint)
        host.mirrorPoint(&x, &y);
    return ButtonMessage(message, x, y);
}

int CMiniMap::ButtonMessage(uint32_t message, int x, int y)
{
    CHudCanvas* canvas = Canvas();
    const int w = canvas != nullptr ? canvas->ScreenWidth() : 800;
    const int h = canvas != nullptr ? canvas->ScreenHeight() : 600;
    const bool onShow = PointInRect(x, y, w - 52, 38, 52, 11) != 0;
    const bool onMap = PointInRect(x, y, w - 33, 50, 33, 11) != 0;
    switch (message) {
    case kMouseMove:
        showButtonState = onShow ? 0 : 3;
        mapButtonState = !onShow && onMap ? 0 : 3;
        if (largeMap && mapImageFlag && w / 2 - 271 < x && x < w / 2 + 271 && h / 2 - 276 < y && y < h / 2 + 276)
            return 2;
        return 1;
    case kButtonDown: {
        if (onShow) {
            showButtonState = 1;
            mapButtonState = 3;
            return 2;
        }
        if (onMap) {
            mapButtonState = 1;
            showButtonState = 3;
            return 2;
        }
        showButtonState = mapButtonState = 3;
        const int x0 = w / 2 - 256, y0 = h / 2 - 256;
        if (largeMap && x0 <= x && x <= x0 + minimap::kImageSize && y0 <= y && y <= y0 + minimap::kImageSize) {
            if (host.bringToFront)
                host.bringToFront();
            return 2;
        }
        return 1;
    }
    case kButtonUp:
        if (onShow) {
            if (showButtonState == 1)
                ToggleButton(1);
            showButtonState = 0;
            return 2;
        }
        if (onMap) {
            if (mapButtonState == 1)
                ToggleButton(0);
            mapButtonState = 0;
            return 2;
        }
        showButtonState = mapButtonState = 3;
        return 1;
    default:
        return 1;
    }
}

int CMiniMap::KeyDown(uintptr_t key, intptr_t lParam)
{
    if (Get(host.tutorialRunning) != 0)
        return 1;
    const bool toggleKey = key == kKeyF4 || (key == kKeyM && lParam == kFirstPressOfM);
    if (toggleKey && Get(host.textFocus) == 0 && Get(host.gameState) != 8) {
        ToggleButton(0);
        if (largeMap && host.bringToFront)
            host.bringToFront();
        if (host.playSound)
            host.playSound(largeMap ? kSoundOpen : kSoundClose);
        return 1;
    }
    if (largeMap && key == kKeyEscape) {
        largeMap = 0;
        if (host.playSound)
            host.playSound(kSoundClose);
        return 2;
    }
    return 1;
}
