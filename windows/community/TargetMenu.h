#pragma once
// The target menu: the column of picture entries the main interface opens beside another
// player's character on an Alt-click (information, friend request, duel, trade, voice
// chat, whisper, brigade and formation invitations). A click on an entry runs its action
// against the character's name; while the menu is open a marker is drawn over the
// character. It draws through the main interface's canvas and reaches the links, the
// scene and the other windows through its host hooks, so it runs natively. Portable.
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CHudCanvas;

class CTargetMenu : public CTracedWindow
{
public:
    explicit CTargetMenu(CNodeBase* parent = nullptr);
    ~CTargetMenu() override;

    static constexpr int kWidth = 77, kRowHeight = 18, kRows = 8;
    enum Entry {
        kFriend = 0, kBrigade = 1, kFormation = 2, kDuel = 3, kTrade = 4, kInformation = 5, kVoice = 6, kWhisper = 7
    };
    static constexpr uint16_t kFriendInsert = 0x8114;
    static constexpr uint16_t kBrigadeInvite = 0x8206;
    static constexpr uint16_t kDuelRequest = 0x310D;
    static constexpr uint16_t kVoiceCallRequest = 0xD000;

    int32_t RestoreDeviceObjects() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Opens the menu for a character at a screen point: its name (cut to 19 bytes),
    // brigade, formation and walking flags; the entries the player may use are shown,
    // sorted.
    void Open(const char* characterName, uint32_t brigade, int formation, int mode, int atX, int atY);
    // 1 when the point lies inside the menu's eight rows.
    int Contains(int px, int py) const;
    // The shown entries (hidden flag not 1) in display order.
    void SortEntries();
    static int GetEntryKey(int entry);
    // The action of an entry against a character name.
    void RunEntry(int entry, const char* targetName);

    struct Host {
        CHook<CHudCanvas*()> canvas{"TargetMenu.canvas"};
        CHook<void(int* x, int* y)> mirrorPoint{"TargetMenu.mirrorPoint"};
        // Where the target was last drawn on the screen; false when it is not there or
        // not visible.
        CHook<bool(const char* name, int* x, int* y)> targetScreenPoint{"TargetMenu.targetScreenPoint"};
        // The main interface's open flag cleared.
        CHook<void()> close{"TargetMenu.close"};
        // The player: own name, brigade command, formation lead; the application's
        // character mode and restricted-map word.
        CHook<std::string()> ownName{"TargetMenu.ownName"};
        CHook<bool()> commandsBrigade{"TargetMenu.commandsBrigade"};
        CHook<bool()> leadsFormation{"TargetMenu.leadsFormation"};
        CHook<int()> characterMode{"TargetMenu.characterMode"};
        CHook<bool()> restrictedMap{"TargetMenu.restrictedMap"};
        CHook<void(const char* text, uint32_t colour, int lineKind)> addMessage{"TargetMenu.addMessage"};
        CHook<void(uint16_t type, const void* body, size_t length)> sendIm{"TargetMenu.sendIm"};
        CHook<void(uint16_t type, const void* body, size_t length)> sendField{"TargetMenu.sendField"};
        // The client indices of the scene's characters of that name (with case) whose
        // mode byte equals the mode.
        CHook<std::vector<uint16_t>(const char* name, int mode)> charactersNamed{"TargetMenu.charactersNamed"};
        // The position-report countdown raised to at least that many seconds.
        CHook<void(float seconds)> raiseMoveCountdown{"TargetMenu.raiseMoveCountdown"};
        // The formation window's invitation of that name.
        CHook<void(const char* name)> inviteToFormation{"TargetMenu.inviteToFormation"};
        // The own craft's trade word; the trade window's request.
        CHook<int()> tradeWord{"TargetMenu.tradeWord"};
        CHook<void(const char* name)> sendTradeRequest{"TargetMenu.sendTradeRequest"};
        // The other player's information window.
        CHook<void(const char* name, int mode)> showCharacter{"TargetMenu.showCharacter"};
        // The voice-chat state and the call started: initiator flag, state, partner name.
        CHook<int()> voiceState{"TargetMenu.voiceState"};
        CHook<void(int initiator, int state, const char* partner)> startVoiceCall{"TargetMenu.startVoiceCall"};
        // The friend page's open-whisper flag set.
        CHook<void()> setOpenWhisperFlag{"TargetMenu.setOpenWhisperFlag"};
        // The chat window's whisper routing (text, colour, addressee, sender).
        CHook<void(const char* text, uint32_t colour, const char* addressee, const char* sender)> routeWhisper{
            "TargetMenu.routeWhisper"};
    } host;

    // The target (its name cut to 19 bytes), what the main interface knew of it, and the
    // menu's corner.
    char name[20] = {};
    uint32_t brigadeNumber = 0;
    int inFormation = 0;
    int characterMode = 0;
    int x = 0, y = 0;
    // Per entry: 1 = not shown; the current state 0 normal, 1 hover, 2 pressed.
    int hidden[kRows] = {0, 1, 1, 0, 0, 0, 0, 0};
    int states[kRows] = {};
    std::vector<int> shown;

private:
    int RowAt(int px, int py) const;
    bool InColumn(int px) const { return x < px && px < x + kWidth; }
    bool Refused();
    void Print(const char* format, const char* target, uint32_t colour, int lineKind = 0);
};

// Called when the main interface has made its target menu, so that the application binds
// the hooks over the own craft, the scene, the links and the voice chat.
extern std::function<void(CTargetMenu*)> g_bindTargetMenu;
