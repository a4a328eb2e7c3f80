#pragma once
// The permanent HUD frame: the screen bands, the gauge frame with the own craft's five
// gauges and their numbers, the experience bar, the speed and position read-outs, the
// map name and area warnings, and the premium, happy-hour and influence icons with their
// hover texts. Setters only store; Render draws one of three layouts (field, compact,
// city) through the main interface's canvas. Portable.
#include "interface/UiWindow.h"
#include "world/Hook.h"

#include <functional>
#include <string>
#include <vector>

class CHudCanvas;

class CStatusBar : public CUiWindow {
public:
    explicit CStatusBar(CNodeBase* parent = nullptr);
    ~CStatusBar() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;          // the field layout
    void Tick() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    void RenderCompact();
    void RenderCity();
    int CityWndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);

    void SetHp(float current, float maximum);
    void SetDp(float current, float maximum);
    void SetBoosterGauge(float current, float maximum);
    void SetSp(float current, float maximum);
    void SetEp(float current, float maximum);
    void SetExperience(float percent);
    void SetSpeedGauge(float speed, float minimum, float maximum);
    void UpdateAllGauges();
    void UpdateLayout();

    // The drawing passes of the layouts.
    void RenderGauges(bool withExperience);
    void RenderTexts(bool withExperience);
    void RenderSpeed();
    void RenderPosition();
    void RenderMapName(bool withWarnings);
    void RenderIcons(bool city);
    void RenderHoverTexts(bool city);

    // What the bar reads of the own craft, the map and the application; unset hooks read
    // as 0 and name themselves once in the trace (tests and the application set them).
    struct Host {
        CHook<int()> level{"StatusBar.level"};
        CHook<float()> speed{"StatusBar.speed"};   // the own craft's speed
        CHook<float()> speedOffset{"StatusBar.speedOffset"};
        CHook<void(float* x, float* z, float* height)> position{"StatusBar.position"};   // world x, z, height
        CHook<float()> terrainHeight{"StatusBar.terrainHeight"};   // the terrain map's height value
        CHook<int()> mapIndex{"StatusBar.mapIndex"};
        CHook<std::string()> mapName{"StatusBar.mapName"};
        CHook<int()> channel{"StatusBar.channel"};
        CHook<int()> characterMode{"StatusBar.characterMode"};
        CHook<int()> hideWarnings{"StatusBar.hideWarnings"};
        CHook<int()> cityWar{"StatusBar.cityWar"};
        CHook<int()> pkMap{"StatusBar.pkMap"};
        CHook<int()> internetCafe{"StatusBar.internetCafe"};
        CHook<int()> premiumCard{"StatusBar.premiumCard"};
        CHook<int()> premiumHappyHour{"StatusBar.premiumHappyHour"};
        CHook<float()> influenceBonus{"StatusBar.influenceBonus"};   // recovery bonus rate, a fraction
        // All gauge values at once: HP, DP, booster, SP, EP (current, maximum each) and
        // the craft's minimum and booster speeds.
        CHook<void(float values[10], float* minimumSpeed, float* boosterSpeed)> gauges{"StatusBar.gauges"};
    } host;

    static CHudCanvas* Canvas();

    // Texts and ratios as the setters leave them.
    std::string hpCurrent, hpMaximum, dpCurrent, dpMaximum, spCurrent, spMaximum, epText;
    std::string hpLabel = "Energy", dpLabel = "Shield", experienceText;
    float hpRatio = 0.0f, dpRatio = 0.0f, boosterRatio = 0.0f, spRatio = 0.0f, epRatio = 0.0f;
    float speedRatio = 0.0f, experienceRatio = 0.0f;

    int blink = 0;
    float blinkTimer = 0.0f;

    // The bonus record of the event messages: the event flags (0x01 happy hour running,
    // 0x10 internet-cafe bonus active) and the five values of each, as fractions
    // (experience, SPI drop, death penalty, item drop, rare drop).
    uint8_t happyHourShown = 0;
    float happyHourValues[5] = {};
    float internetCafeValues[5] = {};
    int happyHourHover = 0;
    int influenceHover = 0;
    int cityHover = 0;
    std::vector<std::string> happyHourLines;
    int mouseX = 0, mouseY = 0;
    int firstX = 0, secondX = 0;
    int restored = 0;
    // The canvas whose figure slots have their outlined font (a new main interface brings
    // a new canvas).
    const CHudCanvas* fontsSetOn = nullptr;

private:
    int Get(const CHook<int()>& hook) const { return hook ? hook() : 0; }
    bool CityMap() const;
    void SetFigureFonts(CHudCanvas& canvas);
    int HappyHourX(bool city) const;
};

// Called by the constructor so that the application (or a test) fills the host hooks of
// every status bar it makes (the own craft's values).
extern std::function<void(CStatusBar*)> g_bindStatusBar;
