#pragma once
// The loading screen of game state 6 (the game start and every warp): a background chosen
// at random among the archive's numbered ones, a progress bar that fills in ten frames,
// and the game-entry sequence that logs into the IM server and asks the field server to
// start the game once the map has loaded. It also carries the map-name banner that the
// interface root advances and draws while the game runs. It takes no input.
//
// Portable: the pictures, the sockets and the game calls of an arrival come through the
// host hooks, which the application binds (g_bindLoadingScreen) and tests fill themselves.
#include "frontend/LoadingScreenMessages.h"
#include "interface/TracedWindow.h"

#include <cstdint>
#include <functional>
#include <string>

class CGameData;
class CGameDataEntry;

// What the IM login and the game start are made of.
struct LoadingEntryFacts {
    std::string accountName;     // the fifth command-line field
    std::string loginText;       // the sixth: the text after the account name (a credential)
    std::string characterName;   // the own character's
    uint16_t clientIndex = 0;
    uint32_t characterUniqueNumber = 0;
};

class CLoadingScreen : public CTracedWindow
{
public:
    static constexpr const char* kArchiveName = "load.tex";
    enum Picture { kBackground, kCaption, kBarFrame, kBarFill, kNotice, kLogo, kFooter, kPictureCount };
    // The entry stages: log into the IM server next, wait for its answer, send the game
    // start next, in the game (a warp completes here).
    enum Stage { kStageImLogin = 0, kStageImWait = 1, kStageGameStart = 2, kStageInGame = 3 };

    explicit CLoadingScreen(CNodeBase* parent = nullptr);
    ~CLoadingScreen() override;

    // Opens the archive afresh and makes the pictures of this loading (the pictures of an
    // earlier one are released first); waiting and progress start again at 0.
    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    // Releases the pictures and their entries; the archive and the stage stay.
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    // One frame of state 6: the bar, then the entry sequence.
    void Tick() override;

    // The IM login body: every field copied bounded and zero-terminated.
    static ImConnectLoginBody MakeImLogin(const LoadingEntryFacts& facts);
    static CharacterGameStartBody MakeGameStart(const LoadingEntryFacts& facts);
    // The background entry name for a "loadcount" of `count` (0: unusable) and a draw r.
    static std::string BackgroundName(int count, int draw);

    struct Host {
        // The texture folder, read at each loading; unset: ".\\Res-Tex\\".
        std::function<std::string()> textureFolder;
        // A uniform draw from 0 to n - 1 (n >= 1); unset: rand() % n.
        std::function<int(int n)> random;
        // An image control on the bytes (borrowed: they stay with the entry); null: none.
        std::function<CNodeBase*(const void* data, uint32_t size)> makePicture;
        // Scale and position of a picture before it draws.
        std::function<void(CNodeBase* picture, float x, float y, float scaleX, float scaleY)> placePicture;
        std::function<int()> screenWidth;
        // The conditions of the entry sequence.
        std::function<bool()> terrainExists;
        std::function<bool()> mapLoaderRunning;
        std::function<bool()> fieldConnected;
        std::function<bool()> crossServerWarpPending;
        std::function<void(LoadingEntryFacts* facts)> entryFacts;
        // The sockets: whole messages (type first), a bare type, a type with its body.
        std::function<int(const void* message, int length)> writeIm;
        std::function<int(const void* message, int length)> writeField;
        std::function<int(uint16_t type)> writeFieldType;
        std::function<int(uint16_t type, const void* body, int length)> writeFieldMessage;
        // Arrival after a warp on the same field server.
        std::function<void()> resetFrameAccumulator;
        std::function<bool()> sceneIsCity;
        std::function<void()> arriveInCity;
        std::function<void()> arriveInField;
        std::function<bool()> tutorialRunning;
    } host;

    uint32_t waitingForServer = 0;
    CNodeBase* pictures[kPictureCount] = {};
    CGameData* archive = nullptr;
    CGameDataEntry* entries[kPictureCount] = {};
    float progress = 0.0f;
    uint8_t entryStage = kStageImLogin;

    // Map-name banner: 1 while shown, seconds since it appeared, its colour (ARGB).
    int bannerShown = 0;
    float bannerTime = 0.0f;
    uint32_t bannerColor = 0;

private:
    void InvalidatePictures();
    void DeletePictures();
    // Reads the entry and makes its picture; a missing entry leaves both empty.
    void LoadPicture(Picture picture, const char* name);
    void RunEntryStage();
    void SendImLogin();
    void SendGameStart();
    void CompleteWarp();
};

// Installed by the application: binds each new loading screen's host.
extern std::function<void(CLoadingScreen*)> g_bindLoadingScreen;
