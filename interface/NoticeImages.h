#pragma once
// The large notice pictures in the middle of the screen ("toimg0", "toimg1", "outmiss",
// "outfly"): one at a time, faded by GetBlinkColor, with an optional follow-up when the
// fade has run out (index 0 asks for the quest's completion, index 1 gives the quest up).
// Drawn through the main interface's canvas. Portable.
#include "interface/UiWindow.h"
#include "world/Hook.h"

#include <cstdint>
#include <functional>

class CNoticeImages : public CUiWindow {
public:
    explicit CNoticeImages(CNodeBase* parent = nullptr);
    ~CNoticeImages() override;

    void Render() override;
    void Tick() override;

    // mode, period and hold are GetBlinkColor's. Indices 0 and 1 replace a shown notice
    // (its pending follow-up runs first), others are dropped while one shows.
    void Show(int index, int actionFlag, int parameter, int x, int y, int mode, float period, float hold);

    static const char* ImageName(int index);

    // What the follow-ups need: the quest in progress (0 = none), the completion request
    // and the field socket's write. Unset hooks do nothing and name themselves once in the
    // trace.
    struct Host {
        CHook<float()> elapsed{"NoticeImages.elapsed"};
        CHook<uint32_t()> currentQuest{"NoticeImages.currentQuest"};
        CHook<void(int parameter)> requestQuestCompletion{"NoticeImages.requestQuestCompletion"};
        CHook<int(uint16_t type, const void* body, size_t length)> writeFieldMessage{"NoticeImages.writeFieldMessage"};
        CHook<void()> stopMissionTimer{"NoticeImages.stopMissionTimer"};
    } host;

    int shown = 0;
    int index = -1;
    float fadeTime = 0.0f;
    uint32_t colour = 0x00FFFFFF;
    int mode = 1;
    float period = 8.0f, hold = 2.0f;
    int x = 0, y = 0;
    int actionFlag = 0;
    int parameter = 0;
    uint32_t rememberedQuest = 0;   // the quest in progress when the notice was shown

private:
    void Finish();
};

extern CNoticeImages* g_pNoticeImages;
