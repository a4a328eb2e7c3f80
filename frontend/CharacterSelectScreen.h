#pragma once
// The character select screen: the root of the front end in game states 3 (choose one of
// up to three characters) and 4 (create one). It owns the 3-D carousel, the character
// panel, the gear-name fade panel, the creation window, a message-box manager of its own
// and the face pictures; it keeps the three slots (summary and full record each), draws
// its own mouse cursor, the waiting indicator and the two-button tutorial prompt, and
// starts the game. What it needs of the application comes through `host` (the client
// binds it through g_bindSelectScreen; tests fill it themselves). Its lifecycle steps go
// to the lifecycle trace. Portable.
#include "frontend/SelectScreenOwner.h"
#include "handlers/CharacterRecords.h"
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CCharacterCreateWindow;
class CCharacterSelectScene;
class CGameData;
class CHudCanvas;
class CMessageBoxManager;
class CSelectCharacterPanel;
class CSelectFadePanel;
struct AnswerCallRecord;
struct AnswerFacts;
struct ItemInfo;

class CCharacterSelectScreen : public CTracedWindow, public ISelectScreenOwner
{
public:
    static constexpr int kSlotCount = 3;
    static constexpr uint16_t kTutorialMap = 8001;
    static constexpr int kDeleteBoxKind = 38;
    static constexpr int kImeOwnerDeleteName = 5;   // the text-input owner of box 38's name
    static constexpr const char* kDeleteQuestion = "Please reenter the \\eunit name\\e to delete it.";
    static constexpr const char* kArchiveName = "select.tex";
    static constexpr const char* kFaceArchiveName = "face.tex";
    static constexpr const char* kPrologueArchive = "Prolog.tex";

    // What the screen reads and calls of the application. Unset members do nothing
    // (reads give 0 or null) and name themselves once in the trace.
    struct Host {
        CHook<int()> gameState{"SelectScreen.gameState"};
        CHook<void(int state)> setGameState{"SelectScreen.setGameState"};
        CHook<void(int ready)> setInputReady{"SelectScreen.setInputReady"};   // the input-ready flag
        CHook<void(float phase)> setWaitPhase{"SelectScreen.setWaitPhase"};   // the waiting indicator's phase
        CHook<uint32_t()> accountNumber{"SelectScreen.accountNumber"};        // from the login answer
        // Type and body on the field socket; 1 when written.
        CHook<int(uint16_t type, const void* body, size_t length)> writeField{"SelectScreen.writeField"};
        CHook<const ItemInfo*(uint32_t itemNumber)> itemInfo{"SelectScreen.itemInfo"};
        CHook<float()> frameSeconds{"SelectScreen.frameSeconds"};
        CHook<int()> screenWidth{"SelectScreen.screenWidth"};
        CHook<int()> screenHeight{"SelectScreen.screenHeight"};
        CHook<void(int* x, int* y)> mirrorPoint{"SelectScreen.mirrorPoint"};
        CHook<void(int sound)> playSound{"SelectScreen.playSound"};              // without position
        CHook<int()> machineLevel{"SelectScreen.machineLevel"};                  // the detail level 0 to 2
        CHook<void()> killEffectObjects{"SelectScreen.killEffectObjects"};       // the preview bodies go
        CHook<void()> postCloseMainWindow{"SelectScreen.postCloseMainWindow"};   // WM_CLOSE posted, not sent
        CHook<void()> resetChatInput{"SelectScreen.resetChatInput"};             // the text input cleared
        // The record becomes the own character's (craft, IM socket copy, name text).
        CHook<void(const CharacterRecord& record)> becomeOwnCharacter{"SelectScreen.becomeOwnCharacter"};
        // Loading screen re-initialised and restored through the root.
        CHook<void()> initLoadingScreen{"SelectScreen.initLoadingScreen"};
        // The old map-loading thread deleted, a new one stored and started.
        CHook<void()> startMapLoader{"SelectScreen.startMapLoader"};
        // Plays "Prolog.tex" with end action 1 (SendTutorialSkip at its end).
        CHook<void(const char* archiveName)> playPrologue{"SelectScreen.playPrologue"};
        // The tutorial skipped: running 0, mission window after the tutorial 1.
        CHook<void()> tutorialSkipped{"SelectScreen.tutorialSkipped"};
        CHook<void(int on)> setSpecular{"SelectScreen.setSpecular"};
        // The text-input owner (5: the delete question's name) and the input method's
        // candidate list drawn with its top-left corner at (x, y).
        CHook<int()> imeOwner{"SelectScreen.imeOwner"};
        CHook<void(float x, float y)> drawImeCandidates{"SelectScreen.drawImeCandidates"};
        // The face cache ("face.tex"): made, its device steps, a picture by number (1 when
        // drawn).
        CHook<CUiWindow*(const char* archiveName)> makeImageCache{"SelectScreen.makeImageCache"};
        CHook<int(CUiWindow* cache, int number, int x, int y, uint32_t colour)> drawCachedImage{
            "SelectScreen.drawCachedImage"};
        // The texture folder followed by the file name (".\\Res-Tex\\" when unset).
        CHook<std::string(const char* fileName)> texturePath{"SelectScreen.texturePath"};
        // Gives the screen's message-box manager what it needs (screen, sockets, answers);
        // unset: the interface root's binder (g_bindBoxHooks). Left unset on purpose by the
        // client, so a plain function that reports nothing.
        std::function<void(CMessageBoxManager* manager)> bindBoxes;
    };
    Host host;

    explicit CCharacterSelectScreen(CNodeBase* owner = nullptr);
    ~CCharacterSelectScreen() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // ---- Slots ----
    // Copies the summary into the slot and gives the scene the slot's preview model.
    void SetSlotSummary(int slot, const CharacterSummary& summary);
    // The record of the slot that lists its character, with the position-1 item's stat
    // bonuses added: 1, or 0 when no slot lists it. Always ends the wait.
    int SetCharacterInfo(const CharacterRecord& record);
    int CountUsedSlots() const override;
    int FindUsedSlot() const;
    int FindFreeSlot() const;
    int GetSelectedSlot() const;
    void SelectSlot(int slot);
    void ClearSlot(int slot);
    void SetCreateGear(uint16_t mask) override;
    void AskDeleteCharacter() override;
    void StartGame() override;
    void ReloadAfterGameEnd();
    void SendTutorialSkip();
    void RenderWaitIndicator(float phase);
    // Every used slot's record is loaded and on the tutorial map.
    bool AllUsedSlotsOnTutorialMap() const;
    // What the delete question's answer reads: the stored name, the asked slot's
    // character and the account.
    void FillDeleteFacts(AnswerFacts& facts) const;
    // The answer calls that reach the select screen; false for the others.
    bool PerformAnswerCall(const AnswerCallRecord& call);

    // The slot's record is loaded when its character number is not 0.
    static bool IsLoaded(const CharacterRecord& record) { return record.characterUniqueNumber != 0; }
    // The six i16 stat bonuses of an item's four (code, value) options: codes 1-6 add to
    // words 0-5, each sum truncated toward zero and saturated to i16 (a NaN sum gives 0).
    static void AddStatBonus(int16_t bonus[6], uint8_t code, float value);
    // The overlay's alpha of the waiting indicator at a phase (0..255); -1 when hidden.
    static int WaitAlpha(float phase);
    // A u32 word of the summary at a byte offset (32 .. 72).
    static uint32_t SummaryWord(const CharacterSummary& summary, int offset);

    // ---- What the scene, the panels and the creation window ask of the screen ----
    uint32_t ScreenWidth() const override;
    uint32_t ScreenHeight() const override;
    float FrameTime() const override;
    void MirrorMousePoint(int32_t* x, int32_t* y) const override;
    void PlaySound(int32_t sound) override;
    void SendFieldRequest(uint16_t type, const void* body, int length) override;
    uint32_t AccountUniqueNumber() const override;
    int32_t MachineLevel() const override;
    const ItemInfo* FindItemInfo(uint32_t itemNumber) override;
    void KillEffectObjects() override;
    void SetGameState(int32_t state) override;
    void PostCloseMainWindow() override;
    CCharacterSelectScene* Scene() override { return scene; }
    const CharacterSummary* SlotSummary(int slot) const override;
    const CharacterRecord* SlotRecord(int slot) const override;
    void SetCursorPicture(uint32_t index) override { cursorIndex = index; }
    bool IsDeleteQuestionOpen() const override { return deleteQuestionOpen != 0; }
    void ResetCreateTip() override;
    void ClearCreateName() override;
    void RestartFade() override;
    // The face picture by number at (x, y); nothing when absent.
    void DrawFace(int32_t face, float x, float y) override;
    // The canvas over "select.tex" (null before InitDeviceObjects or without a device).
    CHudCanvas* Canvas() const { return canvas_.get(); }
    // Sends T_FC_CHARACTER_GET_CHARACTER for the slot's character and clears input.
    void RequestRecord(int slot);

    CNodeBase* owner = nullptr;
    CGameData* archive = nullptr;
    uint32_t restored = 0;
    CCharacterSelectScene* scene = nullptr;
    CSelectCharacterPanel* characterPanel = nullptr;
    CUiWindow* faceCache = nullptr;
    CCharacterCreateWindow* creationWindow = nullptr;
    CSelectFadePanel* fadePanel = nullptr;
    CMessageBoxManager* boxManager = nullptr;
    uint32_t cursorIndex = 0;           // 1 over the central circle or a button
    int32_t cursorX = 0, cursorY = 0;
    CharacterSummary summaries[kSlotCount] = {};
    CharacterRecord records[kSlotCount] = {};
    uint32_t deleteQuestionOpen = 0;
    char nameToDelete[128] = {};
    uint32_t promptShown = 0;
    uint32_t startPressed = 0, skipPressed = 0;
    uint32_t startState = 0, skipState = 0;     // 0 normal, 1 hovered, 2 pressed
    // Which optional pictures the archive has (cursor, prompt).
    bool hasArrow[2] = {};
    bool hasPrompt[7] = {};                     // "INTRO", start x3, skip x3
    // The preview model number per slot, kept for the scene made at the next
    // InitDeviceObjects.
    uint32_t slotModelNumbers[kSlotCount] = {};

private:
    void BindBoxes();
    void RenderPrompt();
    void RenderCursor();
    int PromptWndProc(uint32_t message, intptr_t lParam);
    void EnterGame();
    bool InStartButton(int x, int y) const;
    bool InSkipButton(int x, int y) const;
    int Selected() const;

    std::unique_ptr<CHudCanvas> canvas_;
};

// The select screen while it exists, else null.
extern CCharacterSelectScreen* g_pCharacterSelectScreen;
// Binds a new select screen's host to the application (set by the client).
extern std::function<void(CCharacterSelectScreen* screen)> g_bindSelectScreen;
