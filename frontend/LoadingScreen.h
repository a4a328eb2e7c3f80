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
#include "world/Hook.h"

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

    // What the screen needs of the application; an unset hook names itself once in the
    // trace when it is asked for or called.
    struct Host {
        // The texture folder, read at each loading; unset: ".\\Res-Tex\\".
        CHook<std::string()> textureFolder{"LoadingScreen.textureFolder"};
        // A uniform draw from 0 to n - 1 (n >= 1); unset: rand() % n, which is what the
        // client wants (tests set their own), so a plain function that reports nothing.
        std::function<int(int n)> random;
        // An image control on the bytes (borrowed: they stay with the entry); null: none.
        CHook<CNodeBase*(const void* data, uint32_t size)> makePicture{"LoadingScreen.makePicture"};
        // Scale and position of a picture before it draws.
        CHook<void(CNodeBase* picture, float x, float y, float scaleX, float scaleY)> placePicture{
            "LoadingScreen.placePicture"};
        CHook<int()> screenWidth{"LoadingScreen.screenWidth"};
        // The conditions of the entry sequence.
        CHook<bool()> terrainExists{"LoadingScreen.terrainExists"};
        CHook<bool()> mapLoaderRunning{"LoadingScreen.mapLoaderRunning"};
        CHook<bool()> fieldConnected{"LoadingScreen.fieldConnected"};
        CHook<bool()> crossServerWarpPending{"LoadingScreen.crossServerWarpPending"};
        CHook<void(LoadingEntryFacts* facts)> entryFacts{"LoadingScreen.entryFacts"};
        // The sockets: whole messages (type first), a bare type, a type with its body.
        CHook<int(const void* message, int length)> writeIm{"LoadingScreen.writeIm"};
        CHook<int(const void* message, int length)> writeField{"LoadingScreen.writeField"};
        CHook<int(uint16_t type)> writeFieldType{"LoadingScreen.writeFieldType"};
        CHook<int(uint16_t type, const void* body, int length)> writeFieldMessage{"LoadingScreen.writeFieldMessage"};
        // Arrival after a warp on the same field server, step by step; unset steps are
        // skipped.
        CHook<void()> resetFrameAccumulator{"LoadingScreen.resetFrameAccumulator"};
        CHook<bool()> sceneIsCity{"LoadingScreen.sceneIsCity"};
        CHook<void(int state)> setGameState{"LoadingScreen.setGameState"};
        // Invalidate, delete, create, restore.
        CHook<void()> rebuildCityFrame{"LoadingScreen.rebuildCityFrame"};
        CHook<void()> clearStatusIcons{"LoadingScreen.clearStatusIcons"};         // every bit of the unit status icons
        CHook<void()> requestBuildingList{"LoadingScreen.requestBuildingList"};   // for the own character's map
        CHook<void()> resetOwnCraft{"LoadingScreen.resetOwnCraft"};               // the avatar's or the ship's reset
        CHook<void()> refreshEquipmentModels{"LoadingScreen.refreshEquipmentModels"};
        CHook<void()> setupLights{"LoadingScreen.setupLights"};
        CHook<void(float x, float y, float z)> placeShip{"LoadingScreen.placeShip"};
        // The object placed ahead of the ship.
        CHook<void()> dropPlacedEffect{"LoadingScreen.dropPlacedEffect"};
        // Effect 1000005 on the ship: 1 attached.
        CHook<int()> attachLandingEffect{"LoadingScreen.attachLandingEffect"};
        // Effect state, sound 68, state 4, effect 1100014.
        CHook<void()> startLandingApproach{"LoadingScreen.startLandingApproach"};
        CHook<void()> landAtOnce{"LoadingScreen.landAtOnce"};   // state 5 (landed)
        CHook<void()> clearEffectObjects{"LoadingScreen.clearEffectObjects"};
        CHook<void()> startWarpObjectPath{"LoadingScreen.startWarpObjectPath"};
        CHook<bool()> tutorialRunning{"LoadingScreen.tutorialRunning"};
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
    void ArriveInCity();
    void ArriveInField();
};

// Installed by the application: binds each new loading screen's host.
extern std::function<void(CLoadingScreen*)> g_bindLoadingScreen;
