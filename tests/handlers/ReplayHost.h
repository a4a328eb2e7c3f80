#pragma once
// Received byte streams replayed into the handlers without a client: each link's packets
// are split by its length table into a queue and drained as the link's socket notifies
// (the field link once per packet, the IM link once per message), on a handler host whose
// own index, slots, interface, rights and scene a few bytes choose. The fuzz target, the
// message benchmark and the capture tests share it. Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>
#include "tests/support/HandlerHostDefaults.h"

#include "gamedata/ServerTimerList.h"
#include "handlers/HandlerHost.h"
#include "handlers/VoiceBridge.h"

class CReplayQueue : public IMessageQueue
{
public:
    CReplayQueue() = default;
    CReplayQueue(const CReplayQueue&) = delete;
    CReplayQueue& operator=(const CReplayQueue&) = delete;
    ~CReplayQueue();
    bool IsConnected() const override { return connected; }
    QueuedMessage* Pop() override;
    void Push(QueuedMessage* message) { m_messages.push_back(message); }
    size_t size() const { return m_messages.size(); }
    void Clear();

    bool connected = true;

private:
    std::deque<QueuedMessage*> m_messages;
};

// Bytes at the start of a fuzz input that choose the host's state.
enum { kReplayVariationBytes = 16 };

class CReplayHost : public CHandlerHostDefaults
{
public:
    CReplayHost();

    // Chooses the host's state from up to kReplayVariationBytes bytes (fewer: the rest 0).
    void Vary(const uint8_t* bytes, size_t size);

    // What the handlers did, counted; `broken` counts calls that break what the host
    // promises its callers (a slot outside 0-2, a text or name without its terminator).
    size_t sentMessages = 0;
    size_t sentBytes = 0;
    size_t texts = 0;
    size_t textBytes = 0;
    size_t fatalCloses = 0;
    size_t broken = 0;
    std::vector<uint16_t> sentTypes;      // both links, in order
    std::vector<std::string> fatalTexts;

    // State the handlers read.
    HandlerAppState app;
    CharacterRecord record = {};
    OwnCraftValues craft;
    bool hasCraft = true;
    uint32_t body[2] = {};
    int gameState = 7;
    int characterMode = 0;
    int inputReady = 1;
    int exitRequested = 0;
    bool hasSplash = true;
    bool hasInterfaceRoot = true;
    bool hasSelectScreen = true;
    bool hasStatusBar = true;
    uint8_t bonusFlags = 0;
    float happyHourValues[5] = {};
    float internetCafeValues[5] = {};
    std::vector<std::string> bonusLines;
    // Expiries are reported like any other sent message.
    CServerTimerList serverTimers{[this](uint16_t type, const void* body, size_t length) {
        SendField(type, body, int(length));
    }};
    int freeSlot = 0;
    int usedSlot = 0;
    int selectedSlot = 0;
    bool mapIsCity = false;
    bool mapLoaderRunning = false;
    std::vector<uint8_t> heldWarpConnect;   // the connect answer held while the map loads
    int lockOnTarget = -1;
    uint16_t otherCharacter = 60;     // the one other character in the scene (0: none)
    uint16_t monster = 10005;         // the one monster (0: none)
    CReplayQueue fieldQueue;
    CReplayQueue imQueue;
    bool fieldSocketPresent = true;
    bool imSocketPresent = true;

    // The shops: the open building's kind and the goods records handed on.
    int shopKind = 2;
    size_t shopRecords = 0;

    // ---- IHandlerHost ----
    int OpenShopKind() const override { return shopKind; }
    void AddItemShopItem(const uint8_t*) override { ++shopRecords; }
    void AddSkillShopItem(const uint8_t*) override { ++shopRecords; }
    void AddCashShopItem(const uint8_t*) override { ++shopRecords; }
    void FinishItemShopList() override {}
    void FinishSkillShopList() override {}
    void FinishCashShopList() override {}
    HandlerAppState& App() override { return app; }
    int GameState() const override { return gameState; }
    void SetGameState(int state) override { gameState = state; }
    int CharacterMode() const override { return characterMode; }
    void SetCharacterMode(int mode) override { characterMode = mode; }
    int InputReady() const override { return inputReady; }
    void SetInputReady(int ready) override { inputReady = ready; }
    int ExitRequested() const override { return exitRequested; }
    void FatalClose(const char* text) override;
    bool HasSplash() const override { return hasSplash; }
    const char* LoginText(int n) const override { return n == 0 ? "pilot" : "sample"; }
    bool LocalAddress(char (&out)[16]) override;

    IMessageQueue* FieldQueue() override { return fieldSocketPresent ? &fieldQueue : nullptr; }
    IMessageQueue* ImQueue() override { return imSocketPresent ? &imQueue : nullptr; }
    bool SendField(uint16_t type, const void* body, int length) override;
    bool SendIm(uint16_t type, const void* body, int length) override;
    void CloseFieldSocket() override { fieldQueue.connected = false; }
    void CloseImSocket() override { imQueue.connected = false; }

    void AddMessage(const char* text, uint32_t colour, int lineKind) override;
    void AddBox(const char* text, int kind) override;
    bool HasSelectScreen() const override { return hasSelectScreen; }
    void AddSelectBox(const char* text, int kind) override;
    void ShowDialogBoxError(const char* text, const char* title) override;

    bool HasInterfaceRoot() const override { return hasInterfaceRoot; }
    void SetSlotSummary(int slot, const CharacterSummary& summary) override;
    void SetCharacterInfo(const CharacterRecord& info) override;
    int FindFreeSlot() const override { return freeSlot; }
    int FindUsedSlot() const override { return usedSlot; }
    int GetSelectedSlot() const override { return selectedSlot; }
    bool HasStatusBar() const override { return hasStatusBar; }
    // The bonus record and the own timers, there while the status bar and the craft are.
    bool StatusBarBonus(StatusBarBonusView& view) override
    {
        if (!hasStatusBar)
            return false;
        view.eventFlags = &bonusFlags;
        view.happyHour = happyHourValues;
        view.internetCafe = internetCafeValues;
        view.lines = &bonusLines;
        return true;
    }
    void StatusBarUpdateLayout() override {}
    CServerTimerList* OwnServerTimers() override { return hasCraft ? &serverTimers : nullptr; }
    const char* GetMapName(uint16_t map) const override;

    CharacterRecord* OwnRecord() override { return hasCraft ? &record : nullptr; }
    OwnCraftValues* OwnCraft() override { return hasCraft ? &craft : nullptr; }
    void GetBodyCondition(uint32_t* low, uint32_t* high) const override;
    void SetModelBodyBits(uint32_t low, uint32_t high, int set) override;
    int LockOnTarget() const override { return lockOnTarget; }
    void ClearLockOnTarget() override { lockOnTarget = -1; }
    bool MapIsCity() const override { return mapIsCity; }
    bool MapLoaderRunning() const override { return mapLoaderRunning; }
    void HoldWarpConnect(const uint8_t* body, int length) override
    {
        heldWarpConnect.assign(body, body + length);
    }
    bool TakeHeldWarpConnect(std::vector<uint8_t>* body) override
    {
        if (heldWarpConnect.empty())
            return false;
        body->swap(heldWarpConnect);
        heldWarpConnect.clear();
        return true;
    }

    bool HasOtherCharacter(uint16_t index) const override { return index != 0 && index == otherCharacter; }
    bool HasMonster(uint16_t index) const override { return index != 0 && index == monster; }
    void ListOtherCharacters(std::vector<uint16_t>* out) const override;
    void RemoveOtherCharacter(uint16_t index) override;
    void RemoveMonster(uint16_t index) override;

    double ExperienceForLevel(int level) const override { return level * 1000.0; }
    bool CopyInfluenceName(char* out, int size, uint32_t influence) const override;
    int MapRequiredQuestName(uint16_t map, char* out, int size) const override;

    // The voice messages reach a real bridge whose transport counts like the host.
    CVoiceBridge* VoiceBridge() override { return &voiceBridge_; }

    // ---- Chat: the own whisper ring, one rejected name and a filter the caller may set ----
    char whisperNames[WhisperRing::kSlots][WhisperRing::kNameSize] = {};
    int32_t whisperCurrent = WhisperRing::kNone;
    int32_t whisperWrite = 0;
    std::string rejectedName = "Orin";
    // The banned-word filter over a text in place (null: texts stay as they are).
    int (*filter)(char* text, int* matches, int* maskedBytes) = nullptr;
    int FilterChatText(char* text, int* matches, int* maskedBytes) override;
    void AddWhisperLine(const char* text, uint32_t colour, int lineKind, const char* addressee,
                        const char* sender) override;
    bool IsRejectedName(const char* name) const override;
    WhisperRing OwnWhisperRing() override;
    void ShowRegionChatLine(int count, const char* text, const char* speaker) override;
    void SetAdminInfoText(const char* text) override { CheckText(text); }
    void SetFieldStatText(const char* text) override { CheckText(text); }
    void SetOwnComment(const char* text) override { CheckText(text); }
    void SetUnitComment(uint16_t, const char* text) override { CheckText(text); }
    int RenameBrigadeMembers(const char* oldName, const char* newName) override;

private:
    void CheckText(const char* text);

    class CVoiceCounter : public IVoiceTransport
    {
    public:
        explicit CVoiceCounter(CReplayHost& host) : host_(host) {}
        void SendCommand(uint32_t, const void*, size_t size) override { host_.sentBytes += size; }
        void SendIm(uint16_t type, const void* body, size_t size) override { host_.SendIm(type, body, int(size)); }
        void Print(const char* text, uint32_t colour, int kind) override { host_.AddMessage(text, colour, kind); }
        void OpenBox(int kind, const char* text, int, const char* sender) override
        {
            host_.AddBox(text, kind);
            host_.CheckText(sender);
        }
        int BoxesClosing() override { return 0; }
        VoiceOwnFacts OwnFacts() override { return VoiceOwnFacts{}; }
        int FormationVoiceFlag() override { return formation; }
        void SetFormationVoiceFlag(int flag) override { formation = flag; }
        int BrigadeVoiceFlag() override { return brigade; }
        void SetBrigadeVoiceFlag(int flag) override { brigade = flag; }
        void SetMemberTalking(const char* name, uint32_t) override { host_.CheckText(name); }

    private:
        CReplayHost& host_;
        int formation = 0;
        int brigade = 0;
    };
    VoiceChatState voiceState_;
    CVoiceCounter voiceCounter_{*this};
    CVoiceBridge voiceBridge_{voiceState_, voiceCounter_};
};

// One captured packet of a link (0 field, 1 IM) split into its queue and drained as the
// link's socket notifies. A packet the splitter refuses empties the queue and ends the
// connection as the socket would; the next packet then comes on a new connection, as does
// any packet after a handler closed its link. Returns the messages the packet held.
size_t ReplayPacket(CReplayHost& host, int link, const uint8_t* payload, int length);
// Every packet of a capture (StandinCapture.h); returns the messages replayed.
size_t ReplayCapture(CReplayHost& host, const uint8_t* data, size_t size);
