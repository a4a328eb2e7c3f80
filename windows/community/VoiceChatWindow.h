#pragma once
// The small movable window in which the player starts or ends a voice chat: a row of three
// kinds (one to one, formation, brigade), the partner's name for one to one, two options for
// the group kinds, and OK and Cancel. The main interface draws it and offers it input while
// its voice-window flag is set; the window clears the flag to close. OK runs RunAction,
// which asks the IM server for a call or opens the matching question box. It draws through
// the main interface's canvas and reaches the voice state, the links, the scene and the
// other windows through its host hooks, so it runs natively. Portable.
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class CHudCanvas;

class CVoiceChatWindow : public CTracedWindow
{
public:
    explicit CVoiceChatWindow(CNodeBase* parent = nullptr);
    ~CVoiceChatWindow() override;

    static constexpr int kWindowType = 11;   // the root's front-order type of this window
    static constexpr int kWidth = 305, kHeight = 181;
    static constexpr uint16_t kVoiceCallRequest = 0xD000;
    static constexpr int kNameSlot = 8700;   // the canvas text slot of the partner name

    int32_t RestoreDeviceObjects() override;
    void Render() override;
    void Tick() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // 1 when the chosen action was started (the window then closes), 0 otherwise.
    int RunAction();

    // The window's corner: home position plus the drag offset.
    int X() const { return x + dragX; }
    int Y() const { return y + dragY; }

    struct Host {
        CHook<CHudCanvas*()> canvas{"VoiceChatWindow.canvas"};
        CHook<void(int* x, int* y)> mirrorPoint{"VoiceChatWindow.mirrorPoint"};
        // The interface root's front window type, and bringing this window to the front.
        CHook<int()> frontWindow{"VoiceChatWindow.frontWindow"};
        CHook<void(int type)> bringToFront{"VoiceChatWindow.bringToFront"};
        // The main interface's voice-window flag cleared.
        CHook<void()> close{"VoiceChatWindow.close"};
        // The application's text-input flag, the chat input reset, and the shared editor:
        // the message fed to it, kept within the name's limits, giving the committed text
        // followed by the composition; its caret set.
        CHook<void(int active)> setTextInputActive{"VoiceChatWindow.setTextInputActive"};
        CHook<void()> resetChatInput{"VoiceChatWindow.resetChatInput"};
        CHook<std::string(uint32_t message, uintptr_t wParam, intptr_t lParam)> editName{"VoiceChatWindow.editName"};
        CHook<void(int caret)> setEditCaret{"VoiceChatWindow.setEditCaret"};
        // Sounds at the own craft's position; chat lines; message boxes by kind.
        CHook<void(int sound)> playSound{"VoiceChatWindow.playSound"};
        CHook<void(const char* text, uint32_t colour, int lineKind)> addMessage{"VoiceChatWindow.addMessage"};
        CHook<void(int kind, const char* text)> addBox{"VoiceChatWindow.addBox"};
        // The voice-chat state: state word, group mode; the one-to-one call and the group
        // call setting as RunAction starts them.
        CHook<int()> voiceState{"VoiceChatWindow.voiceState"};
        CHook<int()> groupMode{"VoiceChatWindow.groupMode"};
        CHook<void(int initiator, int state, const char* partner)> startVoiceCall{"VoiceChatWindow.startVoiceCall"};
        CHook<void(int setting)> setGroupCallSetting{"VoiceChatWindow.setGroupCallSetting"};
        CHook<void(uint16_t type, const void* body, size_t length)> sendIm{"VoiceChatWindow.sendIm"};
        // A character in the scene whose name equals the name, ignoring case: its influence.
        CHook<bool(const char* name, uint32_t* influence)> findCharacter{"VoiceChatWindow.findCharacter"};
        // InfluenceMatches(own influence, influence, 1).
        CHook<bool(uint32_t influence)> sameNation{"VoiceChatWindow.sameNation"};
        // The own formation role (1 leader) and the formation voice flag.
        CHook<int()> formationRole{"VoiceChatWindow.formationRole"};
        CHook<int()> formationVoice{"VoiceChatWindow.formationVoice"};
        // The brigade page: a record is held, its disband-pending byte, the master byte
        // (1: the own character commands it) and the brigade voice flag.
        CHook<bool()> hasBrigadeRecord{"VoiceChatWindow.hasBrigadeRecord"};
        CHook<bool()> brigadeDisbanding{"VoiceChatWindow.brigadeDisbanding"};
        CHook<int()> brigadeMaster{"VoiceChatWindow.brigadeMaster"};
        CHook<int()> brigadeVoice{"VoiceChatWindow.brigadeVoice"};
    } host;

    // Home position (set from the screen at construction) and the drag.
    int x = 0, y = 0;
    int dragX = 0, dragY = 0;
    int lastMouseX = 0, lastMouseY = 0;
    int kind = 0;        // 0 one to one, 1 formation, 2 brigade
    int option = 0;      // 0 none, 1 first, 2 second
    int pressed = 0;
    int dragging = 0;
    int okState = 0, cancelState = 0;   // 3 idle, 0 hovered, 1 pressed
    char partnerName[20] = {};    // the typed partner name

private:
    int OnText(uint32_t message, uintptr_t wParam, intptr_t lParam);
    int OnKeyDown(uintptr_t wParam, intptr_t lParam);
    int OnMouseMove(int px, int py);
    int OnPress(int px, int py);
    int OnRelease(int px, int py);
    void CloseWindow();
    bool FrontIsThis() const;
    int RunOneToOne();
    int RunFormation();
    int RunBrigade();
    void AskAboutGroup(int closeKind, const char* closeText, bool canClose);
    void Print(const char* text, uint32_t colour, int lineKind);
    void Box(int boxKind, const char* text);
    void Sound(int sound);
    int State() const;
};

// Called when the main interface has made its voice chat window, so that the application
// binds the hooks over the voice state, the editor, the scene and the other windows.
extern std::function<void(CVoiceChatWindow*)> g_bindVoiceChatWindow;
