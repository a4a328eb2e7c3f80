#pragma once
// The in-game chat: the typing strip at the bottom left, the fading lines above it, the
// notice and influence texts, the framed window that can be resized and scrolled, the chat
// bar with its side menu and facility shortcut, and the owner of every whisper window.
// Every line the client prints reaches it through the system-message sink (AddLine), which
// files it by kind. It draws through the main interface's canvas and reaches the rest of
// the client through its host hooks, so it is portable.
#include "interface/UiWindow.h"
#include "windows/community/ChatLineBuffer.h"
#include "world/Hook.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CHudCanvas;
class CWhisperWindow;

class CChatWindow : public CUiWindow
{
public:
    // Line kinds.
    enum Kind {
        kSystem = 0, kFormation = 1, kBrigade = 2, kSell = 3, kMap = 4, kWhisper = 5,
        kVoiceError = 6, kRegion = 7, kNotice = 8, kCash = 9, kHelp = 10, kInfluence = 11,
    };
    static constexpr int kKinds = 12;
    static constexpr int kInputBytes = 256;
    static constexpr int kInputLimit = 100;   // what resets clear and the editor fills
    // New partners beyond this many whisper windows replace the oldest minimised one:
    // every window holds its own row textures.
    static constexpr int kMaxWhisperWindows = 20;
    // Window type of the side-menu column in the root's front order.
    static constexpr int kSideButtonsType = 15;

    // Sets g_pChatWindow.
    explicit CChatWindow(CNodeBase* parent = nullptr);
    ~CChatWindow() override;
    CChatWindow(const CChatWindow&) = delete;
    CChatWindow& operator=(const CChatWindow&) = delete;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // A line printed for the player, as printed (kept for the client's own checks).
    struct Line {
        int kind;
        std::string text;
        uint32_t colour;
        std::string whisperPartner;
        int whisperData;
        std::string whisperSender;
    };
    // Files one line by its kind (whisperPartner: the addressee, whisperSender: the
    // sender of a whisper).
    void AddLine(int kind, const char* text, uint32_t colour, const char* whisperPartner,
                 const char* whisperSender);
    // Lines of other kinds carry no sender; a whisper without one reaches no whisper window.
    void AddLine(int kind, const char* text, uint32_t colour, const char* whisperPartner, int whisperData)
    {
        AddLine(kind, text, colour, whisperPartner, static_cast<const char*>(nullptr));
        lines.back().whisperData = whisperData;
    }
    // A whisper line into the window of its partner (made when the partner is new).
    void RouteWhisper(const char* text, uint32_t colour, const char* addressee, const char* sender);
    // Leaves chat input mode (a click outside the input strip).
    void CancelInput();
    // Deletes every whisper window, empties the lines and stops their fade.
    void ClearAll();
    void SetWhisperAnchor(int x, int y) { whisperAnchorX = x, whisperAnchorY = y; }
    // The whisper windows, back to front (z key 0 drawn last), after a front request.
    void RenderWhisperWindows();
    // The side-menu column (window type 15 of the root, while the menu is open).
    void RenderSideButtons();
    void OpenFacilityShortcut();
    void OpenPendingFacility();

    // Sends what the player typed: Return while typing in the chat strip calls it with the
    // typed line in the window's editor (channel prefixes, whispers and slash commands).
    void SubmitInput();
    // Ends the running voice chat by its group mode: formation, brigade or one-to-one.
    void CloseGroupVoiceChat();

    // Puts a line on top of the shown lines (system colour).
    void AddShownLine(const std::string& text);
    // The shown lines' texts, newest first from the view line; valid until the lines
    // change.
    std::vector<const char*> ShownLines() const;

    // The channel-flag byte of the IM server's filter for the current kind flags.
    uint8_t ChannelFlags() const;
    // The thumb's place for the current view (below the top).
    int ThumbForView() const;
    // Frame row count, compact base line and the top of the window for the screen.
    int Top() const;
    int ScreenWidth() const;
    int ScreenHeight() const;

    // What the window needs of the rest of the client; the main interface binds what it
    // and the root know, the application the rest.
    struct Host {
        CHook<float()> elapsed{"ChatWindow.elapsed"};
        CHook<int()> gameState{"ChatWindow.gameState"};
        CHook<int()> characterMode{"ChatWindow.characterMode"};
        CHook<int()> mapIndex{"ChatWindow.mapIndex"};
        CHook<int()> interfaceShown{"ChatWindow.interfaceShown"};
        CHook<void()> showInterface{"ChatWindow.showInterface"};
        CHook<int()> windowInputSuspended{"ChatWindow.windowInputSuspended"};
        CHook<void(intptr_t lParam, int* x, int* y)> mousePoint{"ChatWindow.mousePoint"};
        CHook<void(int* x, int* y)> cursorPoint{"ChatWindow.cursorPoint"};
        // The application's text-input flag and shared editor.
        CHook<int()> textInputActive{"ChatWindow.textInputActive"};
        CHook<void(int active)> setTextInputActive{"ChatWindow.setTextInputActive"};
        CHook<void()> resetEditor{"ChatWindow.resetEditor"};
        CHook<std::string(uint32_t message, uintptr_t wParam, intptr_t lParam)> editMessage{"ChatWindow.editMessage"};
        CHook<void(const std::string& text)> setEditText{"ChatWindow.setEditText"};
        CHook<int()> imeMode{"ChatWindow.imeMode"};
        CHook<void()> resetImeMode{"ChatWindow.resetImeMode"};
        CHook<int()> imeOwner{"ChatWindow.imeOwner"};
        CHook<void(int owner)> setImeOwner{"ChatWindow.setImeOwner"};
        CHook<void(int x, int y)> drawImeCandidates{"ChatWindow.drawImeCandidates"};
        // The own character: name, current whisper partner of the ring ("" none).
        CHook<std::string()> ownName{"ChatWindow.ownName"};
        CHook<std::string()> whisperPartner{"ChatWindow.whisperPartner"};
        CHook<int(uint16_t type, const void* body, size_t length)> writeImMessage{"ChatWindow.writeImMessage"};
        CHook<void(int sound)> playSound{"ChatWindow.playSound"};
        // Option words 13..17 and their saving.
        CHook<int(int word)> optionWord{"ChatWindow.optionWord"};
        CHook<void(int word, int value)> setOptionWord{"ChatWindow.setOptionWord"};
        CHook<void()> saveOptions{"ChatWindow.saveOptions"};
        // The own craft: landed (1 in character mode), or one of its busy flags set.
        CHook<int()> isLanded{"ChatWindow.isLanded"};
        CHook<int()> shipBusy{"ChatWindow.shipBusy"};
        CHook<int()> tradePartnerSet{"ChatWindow.tradePartnerSet"};
        CHook<int()> shortcutHidden{"ChatWindow.shortcutHidden"};
        CHook<void(int type)> bringToFront{"ChatWindow.bringToFront"};
        // The voice link's state word (0 idle, 6 no program).
        CHook<int()> voiceState{"ChatWindow.voiceState"};
        CHook<int()> privateShopOpen{"ChatWindow.privateShopOpen"};
        // The main interface's voice-window and FAQ flags (toggled; the new value).
        CHook<int()> toggleVoiceWindow{"ChatWindow.toggleVoiceWindow"};
        CHook<void(int shown)> setVoiceWindowShown{"ChatWindow.setVoiceWindowShown"};
        CHook<int()> toggleFaqWindow{"ChatWindow.toggleFaqWindow"};
        // The application's window-open (chat mode) flag.
        CHook<void(int open)> setWindowOpen{"ChatWindow.setWindowOpen"};
        // Whispers: a name of the reject page; the friend page's open-whisper flag
        // (read and cleared).
        CHook<bool(const char* name)> isRejected{"ChatWindow.isRejected"};
        CHook<bool()> takeOpenWhisperFlag{"ChatWindow.takeOpenWhisperFlag"};
        // The mouse cursor's shape (0 normal; 6..10 resize and move).
        CHook<void(int kind)> setCursor{"ChatWindow.setCursor"};
        // The facility shortcut: the own map's building list asked for, and building 9999
        // opened when the city frame has it (false: not there yet).
        CHook<void()> requestBuildingList{"ChatWindow.requestBuildingList"};
        CHook<bool()> openFacility{"ChatWindow.openFacility"};
    } host;

    CHudCanvas* canvas = nullptr;   // borrowed: the main interface's

    static constexpr size_t kRecordedLines = 400;
    std::vector<Line> lines;        // as printed, oldest first; at least the newest kRecordedLines
    CChatLineBuffer buffer;
    std::vector<std::unique_ptr<CWhisperWindow>> whisperWindows;

    // Geometry and modes.
    int width = 353;
    int height = 120;
    int framed = 0;
    int collapseState = 0;
    int collapseUsed = 0;
    int frameToggleState = 0;
    int resizing = 0;
    int thumbDragging = 0;
    int dragStartX = 0, dragStartY = 0;
    int thumb = 82;
    int thumbOrigin = 82;
    int chatAreaHeight = 90;        // the height the shown lines take (screenshot trailer)
    int lineTextCount = 20;         // line text objects made at the last restore

    // Typing.
    char inputLine[kInputBytes] = {};
    int inputActive = 0;
    char ownComment[512] = {};      // the own character's comment line, zero-ended
    float lineTimers[6] = {};

    // Whisper windows.
    int frontRequest = -1;
    uint64_t whisperSerial = 0;     // running number of whisper lines
    int nextWhisperSlots = 0;       // running number for the windows' text slots
    int whisperAnchorX = 660, whisperAnchorY = 537;

    // Filing.
    int kindFlags[kKinds] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    float noticeTimer = 0.0f;
    float influenceTimer = 0.0f;
    char notice[1024] = {};
    char influence[512] = {};
    int helpShown = 0;

    // Chat bar, side menu and facility shortcut.
    int sideButtonState = 0;
    int rowState[3] = {};           // side-menu rows 5, 6, 7
    int sideMenuOpen = 0;
    int sideButtonPressed = 0;
    int facilityPending = 0;
    int shortcutState = 3;
    int shortcutOffset = 0;
    int shortcutPressed = 0;
    int languagePressed = 0;
    int voiceRowState = 0;

    int acceptFight = 1;
    int acceptTrade = 1;
    int closeWindowMode = 1;

private:
    void FileLine(const char* text, uint32_t colour);
    void MoveTimers();
    void DrawFrame(int x, int y, int w, int h);
    void DrawLines(int top);
    void DrawNotices(int top, int base);
    void DrawBar();
    void DrawShortcut();
    bool ShortcutActive() const;
    int Elapsed() const;
    void RecomputeThumb();
    int DropWhisperWindowFor(CWhisperWindow* keep);
    int HandleText(uint32_t message, uintptr_t wParam, intptr_t lParam);
    int HandleKey(uintptr_t wParam, intptr_t lParam);
    int OnMouseMove(int x, int y);
    int OnButtonDown(int x, int y);
    int OnButtonUp(int x, int y);
    int OnWheel(uintptr_t wParam);
    void BarHover(int x, int y);
    int BarPress(int x, int y, int step);
    int BarRelease(int x, int y, int step);
    void ToggleFilter(int row);
    void OpenInput();
    void CloseFrame();
    int PrefixToComposition(uintptr_t wParam);
    int GetState() const;
    bool Shown() const;
    bool Suspended() const;
    void SetFonts();

    CHudCanvas* fontCanvas_ = nullptr;   // the canvas the text fonts were set on
    int fontLines_ = 0;
};

// The chat window while it exists, else null.
extern CChatWindow* g_pChatWindow;
