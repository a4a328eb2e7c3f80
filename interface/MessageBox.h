#pragma once
// One open message box: its kind, place, stored and typed text, button states and caller
// values. The manager owns it, feeds it input and deletes it once it was answered. Its
// layout and hit areas are screen pixels; text widths come from the manager's measure.
// Portable.
#include "world/NodeBase.h"

#include <cstdint>
#include <string>
#include <vector>

class CMessageBoxManager;

class CMessageBox : public CNodeBase
{
public:
    enum Group { kText, kNumber, kChoice, kTwoButtons, kSingleOk, kSingleCancel, kNoButton };
    static Group GroupOf(int kind);
    static bool IsExclusive(int kind);
    static bool IsEnterKind(int kind);
    static bool TakesTyping(int kind);     // groups T and N

    static constexpr int kButtonHover = 0, kButtonPressed = 1, kButtonNormal = 3;
    // Played at the own craft when a box opens and when it goes.
    static constexpr int kOpenSound = 81, kCloseSound = 89;
    // Body lines stay narrower than this many pixels.
    static constexpr int kWrapWidth = 400;
    // Owners of the input method's candidate list that the boxes claim.
    static constexpr int kImeOwnerBox = 2, kImeOwnerDeleteQuestion = 5;

    CMessageBox(CMessageBoxManager* manager, int kind);
    ~CMessageBox() override;

    int32_t DeleteDeviceObjects() override;
    void Tick() override {}
    // Frame, body lines, buttons and the fields of its group, through the manager's
    // drawing hooks.
    void Render() override;
    // The display text broken into lines narrower than 400 pixels, colour escapes carried
    // over the breaks.
    std::vector<std::string> WrapLines(const std::string& display) const;

    // Builds the display text, wraps it at 400 pixels and sizes and centres the box; width
    // and height only grow.
    void Layout(const char* text, int kind);
    // The stored text, plus the time-out line while the box has a time-out.
    std::string GetDisplayText() const;
    void SetParams(uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4);
    // 0 = close me, 1 = not consumed, 2 = consumed.
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void OnCharInput(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // 0 = OK, anything else = Cancel.
    void OnAnswer(int cancel);

    CMessageBoxManager* manager;
    int32_t spare = 0;
    int32_t kind;
    int32_t x = 0, y = 0, width = 50, height = 50;
    char text[256] = {};
    char input[256] = {};
    int32_t okState = kButtonNormal, cancelState = kButtonNormal;
    int32_t dragging = 0, dragX = 0, dragY = 0;
    uint32_t param1 = 0;
    int32_t maxButtonState = kButtonNormal;
    uint32_t param2 = 0;
    int32_t numberValue = 0;
    float secondsLeft = 0.0f;
    uint32_t param3 = 0, param4 = 0;
    int32_t choiceCount = 0;
    int32_t selectedChoice = -1;
    int lineCount = 0;

private:
    int MouseMove(int px, int py);
    int ButtonDown(int px, int py);
    int ButtonUp(int px, int py);
    int KeyDown(uintptr_t key);
    void PickName(int px, int py);
    bool OverOk(int px, int py) const;
    bool OverCancel(int px, int py) const;
    bool FormationShown() const;
    void WriteNumber(int32_t value);
};
