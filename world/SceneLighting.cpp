// The scene's light and atmosphere: the four lights, the four-hour day clock with its dusk
// and dawn blends, the fog colours and range, and the weather that narrows the range.
#include "world/Scene.h"

#include "core/app/GameApp.h"
#include "gamedata/InfoRecords.h"
#include "frontend/TutorialManager.h"
#include "interface/GameOptions.h"
#include "units/PlayerShip.h"
#include "world/GameCamera.h"
#include "world/SceneRules.h"
#include "world/TerrainMap.h"
#include "world/WorldMaps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The bit of the ship's bodyCondition that SetLampBit compares and asks to change.
constexpr uint32_t kLampBit = 0x800;
// One full day in seconds. ClockSeconds reduces its result to 0..14399, and UpdateDayClock treats
// the first 3600 of them as the night side, a quarter of the cycle.
constexpr uint32_t kCycleSeconds = 14400;

D3DCOLORVALUE Colour(float r, float g, float b, float a = 1.0f)
{
    return D3DCOLORVALUE{r, g, b, a};
}

// Without a ship this gives map 0, so the map lookups below still run, with that index.
uint16_t OwnMap()
{
    return g_pPlayerShip != nullptr ? g_pPlayerShip->mapIndex : 0;
}

bool TutorialRuns()
{
    return g_pTutorialManager != nullptr && g_pTutorialManager->running != 0;
}

// Mixes the three low bytes separately: f = 0 gives `from`, f = 1 gives `to`, and the top byte
// comes out zero. With f = 0.25, a channel going from 128 to 0 becomes 128 x 0.75 = 96.
uint32_t BlendColour(uint32_t from, uint32_t to, float f)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float a = float((from >> shift) & 0xFF), b = float((to >> shift) & 0xFF);
        out |= uint32_t(int(a * (1.0f - f) + b * f)) << shift;
    }
    return out;
}

// Asks for a change only when the ship's bit differs from the wanted state, so UpdateDayClock can
// call it on each run without repeating the request while the state holds.
void SetLampBit(bool on)
{
    if (g_pGameApp == nullptr || g_pPlayerShip == nullptr)
        return;
    const bool lit = (g_pPlayerShip->bodyCondition & kLampBit) != 0;
    if (on && !lit)
        g_pGameApp->ChangeBodyCondition(kLampBit, 0, 1);
    else if (!on && lit)
        g_pGameApp->ChangeBodyCondition(kLampBit, 0, 0);
}

}  // namespace

// Fills the light records first and talks to the device last, so the records are complete even
// when there is no device yet. Each record is zeroed before use because the fields not named here
// must not keep old values.
void CScene::SetupLights()
{
    Trace("SetupLights");
    D3DLIGHT9& sunLight = lights[0];
    std::memset(&sunLight, 0, sizeof sunLight);
    sunLight.Type = D3DLIGHT_DIRECTIONAL;
    if (terrain != nullptr) {
        // Six floats in a row: diffuse red, green, blue, then ambient red, green, blue.
        // UpdateDayClock relies on the same layout.
        const float* day = terrain->mapRecord.dayLight;
        sunLight.Diffuse = Colour(day[0], day[1], day[2]);
        sunLight.Ambient = Colour(day[3], day[4], day[5]);
    } else {
        sunLight.Diffuse = Colour(1.0f, 1.0f, 1.0f);
        sunLight.Ambient = Colour(0.3f, 0.3f, 0.5f);
    }
    sunLight.Specular = Colour(1.0f, 1.0f, 1.0f);
    // Only a starting value: UpdateDayClock replaces it with the map's direction from
    // GetSunDirection.
    sunLight.Direction = D3DVECTOR{-1.0f, -0.1f, 0.0f};

    D3DLIGHT9& lamp = lights[1];
    std::memset(&lamp, 0, sizeof lamp);
    lamp.Type = D3DLIGHT_SPOT;
    lamp.Diffuse = Colour(0.9f, 0.9f, 0.9f);
    lamp.Specular = Colour(1.0f, 1.0f, 1.0f);
    lamp.Direction = D3DVECTOR{0.0f, 1.0f, 0.0f};
    lamp.Falloff = 1.0f;
    // The other two attenuation factors stay zero from the memset, so brightness does not drop
    // with distance.
    lamp.Attenuation0 = 1.0f;
    // Theta is the full-bright inner cone and Phi the outer edge, both in radians. Direct3D needs
    // Theta to be no larger than Phi.
    lamp.Theta = 0.5f;
    lamp.Phi = 1.0f;

    D3DLIGHT9& second = lights[2];
    std::memset(&second, 0, sizeof second);
    second.Type = D3DLIGHT_DIRECTIONAL;
    second.Diffuse = Colour(1.0f, 1.0f, 1.0f);
    second.Ambient = Colour(1.0f, 1.0f, 1.0f);
    second.Direction = D3DVECTOR{-1.0f, 0.0f, 0.0f};

    D3DLIGHT9& third = lights[3];
    std::memset(&third, 0, sizeof third);
    third.Type = D3DLIGHT_DIRECTIONAL;
    third.Diffuse = Colour(180.0f / 255.0f, 180.0f / 255.0f, 180.0f / 255.0f);
    third.Ambient = Colour(15.0f / 255.0f, 20.0f / 255.0f, 25.0f / 255.0f);
    third.Direction = D3DVECTOR{0.0f, -1.0f, 0.0f};

    IDirect3DDevice9* device = g_pD3DDevice;
    if (device == nullptr)
        return;
    device->SetLight(0, &sunLight);
    device->LightEnable(0, TRUE);
    device->SetLight(1, &lamp);
    // Slots 1 and 3 are loaded but switched off; of the slots touched here, only the sun is lit at
    // first.
    device->LightEnable(1, FALSE);
    device->SetLight(3, &third);
    device->LightEnable(3, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
}

// Stores the range that UpdateWeather aims for when the weather code has none of its own. The
// range in use, currentFogStart and viewDistance, is not touched here, so nothing changes on
// screen until that method runs with weatherActive set.
void CScene::SetFog(uint32_t colour, float start, float end)
{
    fogColour = colour;
    fogStart = start;
    fogEnd = end;
}

// Position in the day cycle, counted on from a base time and the tick at which that base was
// taken. A base of 14300 with 200500 ms elapsed gives 14500, which wraps to 100.
uint32_t CScene::ClockSeconds() const
{
    const uint32_t now = tickSource != nullptr ? tickSource() : GetTickCount();
    // The elapsed milliseconds wrap like the tick count itself; the sum is 64-bit.
    const uint64_t seconds = uint64_t(clockBaseSeconds) + uint64_t(uint32_t(now - clockBaseTick)) / 1000u;
    return uint32_t(seconds % kCycleSeconds);
}

// Passes a default direction to the map lookup and normalises what comes back; a zero vector
// becomes straight down instead of a division by zero. It reads isNight, so that flag has to be
// current before the call.
D3DVECTOR CScene::GetSunDirection()
{
    LightDirection d{-1.0f, -0.1f, 0.0f};
    GetMapLightDirection(d, OwnMap(), isNight ? 0 : 1, GameMaps());
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length > 0.0f)
        return D3DVECTOR{d.x / length, d.y / length, d.z / length};
    return D3DVECTOR{0.0f, -1.0f, 0.0f};
}

// Each level adds 0.05 to the sun's ambient channels, capped at 1: level 4 turns 0.3 into 0.5 and
// 0.9 into 1. It adds to what is stored, so the ambient must be set afresh before each call or the
// boost would pile up.
void CScene::AddAmbientBoost(int level)
{
    D3DCOLORVALUE& a = lights[0].Ambient;
    const float boost = float(level) * 0.05f;
    a.r = std::min(a.r + boost, 1.0f);
    a.g = std::min(a.g + boost, 1.0f);
    a.b = std::min(a.b + boost, 1.0f);
}

// Derives the sun, the fog colour and the night flag from the clock. Seconds 0 to 600 fade day
// into night, night holds until 3600, the fade back ends at 4200, and day fills the rest. Each
// branch sets the sun before the boost.
void CScene::UpdateDayClock()
{
    const uint32_t t = ClockSeconds();
    const MapInfo* map = GameMaps().GetMapInfo(OwnMap());
    // The map's day colour and then its night colour, copied as two adjacent words. Both stay
    // black when the map has no record.
    uint32_t fogs[2] = {0, 0};
    if (map != nullptr)
        std::memcpy(fogs, reinterpret_cast<const uint8_t*>(map) + offsetof(MapInfo, fogColor), sizeof fogs);
    // The glow's grey level darkens both fog colours.
    const int darkening = darkeningSource != nullptr ? darkeningSource() : 0;
    const uint32_t dayFog = DarkenFogColour(fogs[0], darkening), nightFog = DarkenFogColour(fogs[1], darkening);
    const int brightness = g_pGameOptions != nullptr ? g_pGameOptions->words[0] : 0;

    float day[6] = {1, 1, 1, 0.3f, 0.3f, 0.5f}, night[6] = {1, 1, 1, 0.3f, 0.3f, 0.5f};
    if (terrain != nullptr) {
        std::memcpy(day, terrain->mapRecord.dayLight, sizeof day);
        std::memcpy(night, terrain->mapRecord.nightLight, sizeof night);
    }
    // Overwrites diffuse and ambient completely, which also drops the boost added on the previous
    // run.
    auto setSun = [&](float f) {   // f: 0 day, 1 night
        float v[6];
        for (int i = 0; i < 6; ++i)
            v[i] = (1.0f - f) * day[i] + f * night[i];
        lights[0].Diffuse = Colour(v[0], v[1], v[2]);
        lights[0].Ambient = Colour(v[3], v[4], v[5]);
    };

    // The tutorial is held in full daylight whatever the clock says.
    if (TutorialRuns()) {
        SetLampBit(false);
        setSun(0.0f);
        dayBlend = 1.0f;
        AddAmbientBoost(brightness);
        fogColour = dayFog;
        lights[0].Specular = Colour(1.0f, 1.0f, 1.0f);
        isNight = 0;
    } else if (t < 3600) {
        SetLampBit(true);
        if (t < 600) {
            // At t = 150, f is 0.25: the sun is three quarters day and dayBlend is 0.75.
            const float f = float(t) / 600.0f;
            setSun(f);
            dayBlend = 1.0f - f;
            fogColour = BlendColour(dayFog, nightFog, f);
        } else {
            setSun(1.0f);
            dayBlend = 0.0f;
            fogColour = nightFog;
        }
        AddAmbientBoost(brightness);
        lights[0].Specular = Colour(0.4f, 0.4f, 0.4f);
        isNight = 1;
    } else {
        SetLampBit(false);
        if (t < 4200) {
            // Mirrors dusk: at t = 3750, f is 0.25, so the sun is still three quarters night.
            const float f = float(t - 3600) / 600.0f;
            setSun(1.0f - f);
            dayBlend = f;
            fogColour = BlendColour(nightFog, dayFog, f);
        } else {
            setSun(0.0f);
            dayBlend = 1.0f;
            fogColour = dayFog;
        }
        AddAmbientBoost(brightness);
        lights[0].Specular = Colour(1.0f, 1.0f, 1.0f);
        // The flag outlasts the lamp bit: the bit is dropped at 3600, while the night direction of
        // the sun holds until halfway through dawn.
        isNight = t < 3900 ? 1 : 0;
    }
    // Has to follow the branches above, because the direction depends on the isNight they set.
    lights[0].Direction = GetSunDirection();
    if (g_pD3DDevice != nullptr)
        g_pD3DDevice->SetLight(0, &lights[0]);
}

// Slides the fog range towards the weather's target over five seconds, drops rain or effects on a
// countdown, then lets certain maps override the range before it reaches the device.
void CScene::UpdateWeather()
{
    if (!weatherActive)
        return;
    const float dt = g_pGameApp != nullptr ? g_pGameApp->elapsedTime : 0.0f;
    // A timer of exactly zero means no blend is running, so the current range becomes the new
    // starting point. After a finished blend this restarts from the target itself, which simply
    // holds the range there.
    if (weatherTimer == 0.0f) {
        weatherTimer = 5.0f;
        fogFromStart = currentFogStart;
        fogFromEnd = viewDistance;
    }
    float targetStart = fogStart, targetEnd = fogEnd;
    switch (weather) {
    case 2: targetStart = 100.0f; targetEnd = 400.0f; break;
    case 4: targetStart = 1000.0f; targetEnd = 1800.0f; break;
    case 8: targetStart = 300.0f; targetEnd = 2250.0f; break;
    case 16: targetStart = 0.0f; targetEnd = 200.0f; break;
    default: break;
    }
    weatherTimer -= dt;
    if (weatherTimer <= 0.0f) {
        weatherTimer = 0.0f;
        currentFogStart = targetStart;
        viewDistance = targetEnd;
    } else {
        // Share of the starting range still left, falling from 1 to 0, as 0.2 is one over the five
        // seconds. Going from 2400 to 400 with 2.5 s left gives 0.5 and a distance of 1400.
        const float s = weatherTimer * 0.2f;
        currentFogStart = s * fogFromStart + (1.0f - s) * targetStart;
        viewDistance = s * fogFromEnd + (1.0f - s) * targetEnd;
    }
    // Stops just below zero, so the first drop of weather 2 or 4 is not delayed by an old
    // countdown that has run out.
    if (spawnCountdown >= 0.0f)
        spawnCountdown -= dt;
    switch (weather) {
    // Discards the blend for a fixed range and switches the weather off. The fog states are still
    // written once below; later calls return at the top until weatherActive is set again.
    case 0:
        currentFogStart = 50.0f;
        viewDistance = 640.0f;
        weatherActive = 0;
        break;
    case 2:
    case 4:
        // At most one drop per update and about ten a second, however long the frame took.
        if (spawnCountdown <= 0.0f) {
            spawnCountdown = 0.1f;
            SpawnWeather();
        }
        break;
    case 16:
        if (currentFogStart < 0.0f)
            currentFogStart = 0.0f;
        break;
    default:
        break;
    }
    // These maps have a fixed range, so they must come after the blend and before the states are
    // written. The values are stored, so a following blend starts from them.
    const uint16_t map = OwnMap();
    if (map == 3067) { currentFogStart = 200.0f; viewDistance = 2200.0f; }
    if (map == 3003) { currentFogStart = 1600.0f; viewDistance = 2400.0f; }
    if (map == 4001) { currentFogStart = 200.0f; viewDistance = 1000.0f; }
    ApplyFogStates();
}

// Places the drops around a point ahead of the camera, 250 units away for rain and 350 for the
// effect. UpdateWeather calls it for weather 2 and 4 only, so the else branch is weather 4.
void CScene::SpawnWeather()
{
    if (g_pGameCamera == nullptr)
        return;
    int (*random)() = weatherRandom != nullptr ? weatherRandom : std::rand;
    const D3DXVECTOR3& eye = g_pGameCamera->view.eye;
    D3DXVECTOR3 look = g_pGameCamera->view.lookAt - eye;
    // The reach is a distance in world units, which holds only for a look vector of length one.
    D3DXVec3Normalize(&look, &look);
    const float eyeAt[3] = {eye.x, eye.y, eye.z}, lookAlong[3] = {look.x, look.y, look.z};
    float centre[3];
    if (weather == 2) {
        WeatherSpawnCentre(eyeAt, lookAlong, 250.0f, centre);
        for (const WeatherSpawn& spawn : MakeRainSpawns(centre, random))
            if (makeWeatherParticle != nullptr && particleRoot != nullptr)
                makeWeatherParticle(particleRoot, spawn);
    } else {
        WeatherSpawnCentre(eyeAt, lookAlong, 350.0f, centre);
        const WeatherSpawn spawn = MakeWeatherEffectSpawn(centre, random);
        if (makeWeatherEffect != nullptr)
            makeWeatherEffect(1100040, spawn);
    }
}

// Hands the current range and colour to the device. It only reads the scene's values, so they must
// be final before the call.
void CScene::ApplyFogStates()
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (device == nullptr)
        return;
    device->SetRenderState(D3DRS_FOGENABLE, MapFogEnabled(OwnMap(), GameMaps()) != 0);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    // Fog is computed per vertex with a linear ramp, which is why start and end are plain
    // distances; table fog is turned off above.
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    // SetRenderState takes a DWORD, so the float goes in as its bit pattern. A numeric conversion
    // would give the device a different value.
    device->SetRenderState(D3DRS_FOGSTART, FloatBits(currentFogStart));
    device->SetRenderState(D3DRS_FOGEND, FloatBits(viewDistance));
    // Uses the true distance from the eye instead of depth, so an object's fog does not shift as
    // the camera turns.
    device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    device->SetRenderState(D3DRS_FOGCOLOR, fogColour);
}
