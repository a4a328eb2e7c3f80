/*
 * Runs one notice picture at a time through a timed fade. Show stores the notice and its start
 * colour, Tick works out the colour and advances the time, and Render draws with the colour last
 * stored. When the time passes the period, Tick calls Finish, which hides the picture and runs the
 * follow-up if actionFlag is 1. Show calls Finish as well when it replaces a notice.
 */
#include "interface/NoticeImages.h"

#include "interface/BlinkColor.h"
#include "interface/HudCanvas.h"
#include "interface/MainInterface.h"

#include <cmath>

CNoticeImages* g_pNoticeImages = nullptr;

namespace {

constexpr uint16_t kDiscardQuest = 0x3D07;   // T_FC_QUEST_DISCARD_QUEST

} // namespace

CNoticeImages::CNoticeImages(CNodeBase* parent) : CUiWindow(parent)
{
    g_pNoticeImages = this;
}

CNoticeImages::~CNoticeImages()
{
    if (g_pNoticeImages == this)
        g_pNoticeImages = nullptr;
}

const char* CNoticeImages::ImageName(int index)
{
    static const char* const names[] = {"toimg0", "toimg1", "outmiss", "outfly"};
    return index >= 0 && index < 4 ? names[index] : nullptr;
}

void CNoticeImages::Show(int newIndex, int newActionFlag, int newParameter, int newX, int newY, int newMode,
                         float newPeriod, float newHold)
{
    if (shown) {
        if (newIndex != 0 && newIndex != 1)
            return;
        // The replaced notice's follow-up is not lost: it runs now, and the new notice
        // fades from the start.
        Finish();
    }
    if (newIndex == 0 || newIndex == 1) {
        if (host.stopMissionTimer)
            host.stopMissionTimer();
        else if (g_pMainInterface != nullptr)
            g_pMainInterface->missionTimerRunning = 0;
    }
    index = newIndex;
    actionFlag = newActionFlag;
    parameter = newParameter;
    mode = newMode;
    period = newPeriod;
    hold = newHold;
    x = newX;
    y = newY;
    // Taken now, so that the discard message names the quest that was in progress at this moment
    // even if another one is current when the fade ends.
    rememberedQuest = host.currentQuest ? host.currentQuest() : 0;
    CHudCanvas* canvas = MainHudCanvas();
    int w = 0, h = 0;
    const char* name = ImageName(index);
    // Position (0, 0) asks for automatic placing: a 400 by 100 picture on a 1024 by 768 screen
    // goes to (312, 206). Without a canvas or a known size it stays at (0, 0).
    if (x == 0 && y == 0 && canvas != nullptr && name != nullptr && canvas->ImageSize(name, &w, &h)) {
        x = canvas->ScreenWidth() / 2 - w / 2;
        y = canvas->ScreenHeight() / 3 - h / 2;
    }
    fadeTime = 0.0f;
    colour = GetBlinkColor(0.0f, mode, period, hold);
    shown = 1;
}

void CNoticeImages::Finish()
{
    // shown and actionFlag are cleared before a hook is called, so a hook that calls Show cannot
    // run this follow-up a second time.
    shown = 0;
    fadeTime = 0.0f;
    if (actionFlag != 1)
        return;
    actionFlag = 0;
    if (index == 0) {
        if (host.requestQuestCompletion)
            host.requestQuestCompletion(parameter);
    } else if (index == 1 && rememberedQuest != 0 && host.writeFieldMessage) {
        const uint32_t quest = rememberedQuest;
        // Low byte first whatever the machine's byte order: 0x01020304 is sent as 04 03 02 01.
        const uint8_t body[4] = {uint8_t(quest), uint8_t(quest >> 8), uint8_t(quest >> 16), uint8_t(quest >> 24)};
        host.writeFieldMessage(kDiscardQuest, body, sizeof body);
    }
}

void CNoticeImages::Tick()
{
    if (!shown)
        return;
    colour = GetBlinkColor(fadeTime, mode, period, hold);
    const float dt = host.elapsed ? host.elapsed()
                                  : (g_pMainInterface != nullptr ? g_pMainInterface->ElapsedSeconds() : 0.0f);
    // A NaN added once would stay in fadeTime, and the comparison with the period below would
    // never become true.
    if (std::isfinite(dt) && dt > 0.0f)
        fadeTime += dt;
    // A period that is not a positive number would never run out.
    if (fadeTime > period || !(period > 0.0f))
        Finish();
}

void CNoticeImages::Render()
{
    CHudCanvas* canvas = MainHudCanvas();
    const char* name = ImageName(index);
    if (!shown || canvas == nullptr || name == nullptr)
        return;
    canvas->DrawImage(name, float(x), float(y), colour);
}
