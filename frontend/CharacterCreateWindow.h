#pragma once
// The character creation window: the bottom bar of the creation screen (game state 4).
// The player picks a gear by turning the select scene's carousel (the select screen then
// calls SetGear), a pilot face with two arrows, types a name (the application's text
// input writes it into `name`) and presses create, which checks the name and sends the
// 48-byte create request; cancel returns to the select screen (state 3).
// The select screen owns it: it sets the archive ("select.tex"), drives its device
// lifecycle, ticks, draws it and feeds it input in state 4. Portable.
#include "frontend/CharacterCreateRules.h"
#include "interface/HudCanvas.h"
#include "interface/UiWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CCharacterSelectScreen;

// Makes the window's canvas over its archive (the application sets the HUD's Direct3D
// canvas; tests record the calls). Without it the window keeps its state but draws nothing.
extern HudCanvasFactory g_characterCreateCanvasFactory;

// What the window needs of the application, bound once by it (tests bind their own).
// Unset members do nothing (or give 0).
struct CharacterCreateServices
{
    std::function<int(uint16_t type, const void* body, size_t length)> writeFieldMessage;
    std::function<void(int ready)> setInputReady;     // the request-pending wait (0 = waiting)
    std::function<void()> resetChatInput;             // clears the text input
    std::function<void(int state)> setGameState;
    std::function<void()> killEffectObjects;
    std::function<uint32_t()> accountNumber;          // from the login answer
    std::function<uint16_t()> languageId;             // the system language
    // The text in the system code page as UTF-16 units; false when it does not convert.
    std::function<bool(const char* text, std::u16string& units)> toUtf16;
    // The banned-word filter (colour escapes out, words masked in place): the match count.
    std::function<int(char* text)> bannedWords;
    std::function<void(int sound)> playSound;         // no position
    std::function<float()> frameSeconds;
    std::function<void(int* x, int* y)> mirrorPoint;  // the mouse-mirror rule
    // The text-input owner (4: this window's name) and the input method's candidate list
    // drawn with its top-left corner at (x, y).
    std::function<int()> imeOwner;
    std::function<void(float x, float y)> drawImeCandidates;
};
extern CharacterCreateServices g_characterCreateServices;

class CCharacterCreateWindow : public CUiWindow
{
public:
    static constexpr int kNameSize = CharacterCreate::kNameBufferSize;
    static constexpr uint32_t kTextColour = 0xDEDEDE;
    static constexpr float kBlinkSeconds = 0.7f;
    static constexpr int kButtonSound = 55;
    static constexpr int kImeOwnerName = 4;   // the text-input owner of the name box

    // Tip states.
    static constexpr int32_t kTipNone = -1;
    static constexpr int32_t kTipNameMissing = 0;
    static constexpr int32_t kTipNameNotAllowed = 2;
    static constexpr int32_t kTipNameTaken = 3;

    // Button states.
    static constexpr uint32_t kButtonHovered = 0;
    static constexpr uint32_t kButtonPressed = 1;
    static constexpr uint32_t kButtonNormal = 2;

    // Text slots of the canvas: the name and the eight lines.
    static constexpr int kNameTextSlot = 0;
    static constexpr int kLineTextSlot = 1;   // line i is slot 1 + i

    // Sets g_pCharacterCreateWindow.
    explicit CCharacterCreateWindow(CCharacterSelectScreen* owner = nullptr);
    ~CCharacterCreateWindow() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override;
    // Always 1.
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // The carousel chose a gear (and entering the creation screen chooses B-Gear).
    void SetGear(uint16_t unitKindMask);
    void OnButton(int button);
    // 1 when the name may be sent (character rule and banned-word filter), else 0. It
    // reads only the application's services, so the name-change box calls it too.
    static int IsValidName(const char* text);
    // The background of an input-method candidate row: left cap, middle stretched by
    // `width`, right cap.
    void DrawStatBar(float x, float y, float width);

    // Set from outside: the carousel clears the tip when it turns; the create request's
    // error answer sets kTipNameTaken; a kind-40 box answer clears it.
    void SetTipState(int32_t state) { tipState = state; }
    int32_t GetTipState() const { return tipState; }
    int32_t CurrentFace() const { return faceTable[faceIndex]; }

    // Where the name text sits on a screen of the given size.
    static float NameX(int screenWidth) { return static_cast<float>(screenWidth / 2 - 105); }
    static float NameY(int screenHeight) { return static_cast<float>(screenHeight - 120); }

    // What the window needs of its owner and of the select scene; the select screen sets
    // them when it makes the window. Unset members do nothing.
    struct OwnerHooks
    {
        std::function<void(uint32_t index)> setCursorPicture;    // the screen's cursor picture
        std::function<void(int mode)> setSceneMode;               // the select scene's SetMode
        std::function<void()> clearSceneModelsBuilt;              // the scene's models-built flag
        // The face picture of the screen's face cache at (x, y); 1 when drawn.
        std::function<int(int32_t face, float x, float y)> drawFace;
    } hooks;

    CCharacterSelectScreen* owner = nullptr;
    uint32_t restored = 0;
    uint32_t buttonStates[4] = {kButtonNormal, kButtonNormal, kButtonNormal, kButtonNormal};
    char name[kNameSize] = {};   // zero-padded; the text input writes at most 15 bytes
    uint32_t blink = 0;
    float blinkTimer = 0.0f;
    CharacterCreateRecord record = {};
    int32_t tipState = kTipNone;
    // 1 from the create request until the server's answer to it (the create answer clears
    // it through the application).
    int32_t requestPending = 0;
    int32_t faceTable[CharacterCreate::kFaceCount] = {};
    int32_t faceIndex = CharacterCreate::kStartFaceIndex;
    CharacterCreate::Layout layout;
    std::unique_ptr<CHudCanvas> canvas;

private:
    void Send();
    void StepFace(int direction);
    void OnMouseMove(int x, int y);
    void OnLeftButtonDown(int x, int y);
    void OnLeftButtonUp(int x, int y);
};

// The creation window while it exists, else null.
extern CCharacterCreateWindow* g_pCharacterCreateWindow;
