#pragma once
// The radar map in the top-right corner and the large map over the middle of the screen.
// The round map is painted every tick from the window of the map's overview image that the
// radar range covers, under the round mask of mini.tex, turned with the own unit's heading;
// markers show the units within range by height class. The large map shows the whole
// overview image with the own unit and the formation's members. It draws through the main
// interface's canvas (interface.tex) and a canvas of its own over mini.tex. Portable.
#include "interface/MiniMapGeometry.h"
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGameData;
class CHudCanvas;

class CMiniMap : public CTracedWindow
{
public:
    explicit CMiniMap(CNodeBase* parent = nullptr);
    ~CMiniMap() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // 0 toggles the large map, 1 the round map.
    void ToggleButton(int which);

    // Marker families of the round map ("%s%d" with the height class + 1).
    enum Family { kUser = 0, kParty = 1, kMonster = 2, kOtherUser = 3 };
    struct RadarUnit {
        minimap::Point3 position;
        int family = kMonster;
        int marked = 0;   // the lock-on target (monsters) or the unit under the aim (characters)
    };
    struct MapMember {
        minimap::Point3 position;
        float forwardX = 0.0f, forwardZ = 1.0f;
        std::string name;
    };

    // What the map reads of the own craft, the terrain map and the scene. Unset hooks read
    // 0 (no radar, no map) and name themselves once in the trace.
    struct Host {
        CHook<float()> frameTime{"MiniMap.frameTime"};
        CHook<int()> gameState{"MiniMap.gameState"};
        CHook<int()> textFocus{"MiniMap.textFocus"};             // a text line has the keyboard
        CHook<int()> tutorialRunning{"MiniMap.tutorialRunning"};
        CHook<int()> characterMode{"MiniMap.characterMode"};     // walking as the avatar
        // The own unit's position and horizontal forward vector.
        CHook<void(minimap::Point3* position, float* forwardX, float* forwardZ)> ownPose{"MiniMap.ownPose"};
        CHook<float()> radarRange{"MiniMap.radarRange"};         // 0 without a radar
        CHook<int()> incomingShot{"MiniMap.incomingShot"};       // a homing shot tracks the craft, not suppressed
        CHook<int()> mapNumber{"MiniMap.mapNumber"};
        CHook<int()> mapLoaded{"MiniMap.mapLoaded"};
        // Whether the map has a town and a field overview image.
        CHook<void(int* town, int* field)> overviewImages{"MiniMap.overviewImages"};
        // Calls `read` with the locked rectangle of the overview image (4-byte texels:
        // blue, green, red, alpha; `pitch` bytes a row, `bits` at the rectangle's top
        // left); false when it cannot be locked.
        CHook<bool(int town, const minimap::ImageRect& rect,
                   const std::function<void(const uint8_t* bits, int pitch)>& read)>
            readOverview{"MiniMap.readOverview"};
        CHook<void(int town, float x, float y)> drawOverview{"MiniMap.drawOverview"};
        CHook<void(std::vector<RadarUnit>* units)> radarUnits{"MiniMap.radarUnits"};
        CHook<void(std::vector<MapMember>* members)> formationMembers{"MiniMap.formationMembers"};
        CHook<void(int sound)> playSound{"MiniMap.playSound"};   // not positional
        CHook<void(int sound)> playSoundAtCraft{"MiniMap.playSoundAtCraft"};
        CHook<void(int sound)> stopSound{"MiniMap.stopSound"};
        CHook<void()> bringToFront{"MiniMap.bringToFront"};
        CHook<void(int* x, int* y)> mirrorPoint{"MiniMap.mirrorPoint"};
    } host;

    int restored = 0;
    int mapButtonState = 3;
    int showButtonState = 3;
    int shown = 1;
    int largeMap = 0;
    float headingAngle = 0.0f;
    float ringAngle = 0.0f;
    int warningPhase = 0;
    float warningTimer = 0.0f;
    float radarRange = 0.0f;
    int mapImageFlag = 0;
    int warningSounding = 0;
    std::vector<uint8_t> alphaMask = std::vector<uint8_t>(minimap::kMaskSize, 0);
    std::vector<uint32_t> texels = std::vector<uint32_t>(minimap::kMaskSize, 0);
    // The round map as drawn: `texels` turned with the heading (painted, then drawn unturned).
    std::vector<uint32_t> turned = std::vector<uint32_t>(minimap::kMaskSize, 0);
    std::string textureFolder = ".\\Res-Tex\\";

    // The name of the painted round map on the main interface's canvas.
    static constexpr const char* kMapTexture = "#radar";
    // The painted sheet of the marker pictures the markers are drawn from.
    static constexpr const char* kMarkerSheet = "#radar-marks";

private:
    CHudCanvas* Canvas() const;
    int Get(const CHook<int()>& hook) const { return hook ? hook() : 0; }
    bool TownImage() const;
    // What the painted round map shows: without a map the plain disc, else the window of
    // the map's overview image and the heading it is turned with.
    struct PaintedMap {
        int plain = 1;
        int mapNumber = 0;
        int town = 0;
        minimap::RadarWindow window;
        minimap::ImageRect rect;
        float angle = 0.0f;
        bool Same(const PaintedMap& o) const;
    };
    void BuildTexture();
    void PaintRoundMap(const PaintedMap& state);
    void RenderRoundMap(CHudCanvas& canvas, int w);
    void RenderMarkers(CHudCanvas& canvas, int w);
    struct MarkerPicture {
        std::string picture;
        int cell = 0;   // the picture's place in kMarkerPictures
        int x = 0, y = 0;
        int width = 0, height = 0;
    };
    void DrawMarkers(CHudCanvas& canvas, std::vector<MarkerPicture>& marks);
    void DrawMarkersByPicture(CHudCanvas& canvas, std::vector<MarkerPicture>& marks);
    bool MarkerSheetShown(CHudCanvas& canvas);
    void ReadMarkerSheet();
    void RenderWarning(CHudCanvas& canvas, int w);
    void RenderLargeMap(int w, int h);
    int KeyDown(uintptr_t key, intptr_t lParam);
    int ButtonMessage(uint32_t message, int x, int y);

    std::unique_ptr<CGameData> miniArchive_;
    std::unique_ptr<CHudCanvas> miniCanvas_;
    // The round map on the canvas; it is filled and painted again only when what it shows
    // changes (a texture upload costs more than the rest of the radar).
    PaintedMap painted_;
    bool paintedValid_ = false;
    // The marker pictures side by side in one painted picture, so that a frame's markers
    // all draw from one texture in one draw, whatever their order. Read once from the
    // interface archive; a picture that is not a flat 32-bit one leaves the sheet unused
    // and the markers draw from their own pictures.
    struct MarkerCell {
        int left = 0, width = 0, height = 0;
    };
    static constexpr int kMarkerPictureCount = 13;
    MarkerCell markerCells_[kMarkerPictureCount];
    std::vector<uint32_t> sheetTexels_;
    int sheetWidth_ = 0, sheetHeight_ = 0;
    int sheetState_ = 0;   // 0 not read yet, 1 read, -1 not usable
};

// Called by the constructor so that the application (or a test) fills the host hooks.
extern std::function<void(CMiniMap*)> g_bindMiniMap;
