/*
 * Draws the loading pictures and, frame by frame, walks the game entry from the IM login to a
 * completed warp. InitDeviceObjects fills pictures and entries from the archive and resets
 * progress and waitingForServer; Tick then advances the bar and calls RunEntryStage, which
 * performs at most one stage per frame. entryStage and waitingForServer carry the sequence between
 * frames, and the methods that send set one or both so that a request is not repeated. A warp ends
 * in CompleteWarp, which arrives in a city or the field and releases the pictures. Calls to the
 * application go through host hooks that are tested before use.
 */
#include "frontend/LoadingScreen.h"

#include "core/services/GameData.h"
#include "frontend/LoadCount.h"
#include "net/MessageTypes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::function<void(CLoadingScreen*)> g_bindLoadingScreen;

namespace {

constexpr float kDesignWidth = 1024.0f;
constexpr float kBarWidth = 962.0f;
constexpr float kProgressStep = 0.1f;

// Placement at a 1024-pixel-wide screen, in drawing order; the bars stretch horizontally.
struct Placement {
    CLoadingScreen::Picture picture;
    float x, y;
};
// The fill follows the frame at the same position, so it is drawn over it. Rows are matched to
// pictures by the picture field, not by row number.
constexpr Placement kPlacements[] = {
    {CLoadingScreen::kBackground, 0.0f, 0.0f},  {CLoadingScreen::kFooter, 0.0f, 674.0f},
    {CLoadingScreen::kCaption, 33.0f, 683.0f},  {CLoadingScreen::kNotice, 30.0f, 744.0f},
    {CLoadingScreen::kLogo, 853.0f, 745.0f},    {CLoadingScreen::kBarFrame, 28.0f, 718.0f},
    {CLoadingScreen::kBarFill, 28.0f, 718.0f},
};

// Copies at most size - 1 bytes and always leaves a terminator in the field.
void CopyBounded(char* field, size_t size, const std::string& text)
{
    // size must be at least 1, because size - 1 would wrap around at 0. A 20-byte field keeps at
    // most 19 characters.
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

bool Holds(const std::function<bool()>& condition)
{
    // An unset condition counts as false: an unset terrainExists or fieldConnected holds the entry
    // back, while an unset mapLoaderRunning does not.
    return condition && condition();
}

void Run(const std::function<void()>& step)
{
    if (step)
        step();
}

constexpr float kLandingX = 2400.0f, kLandingHeight = 19.0f, kLandingZ = 2400.0f;

}  // namespace

CLoadingScreen::CLoadingScreen(CNodeBase* parent) : CTracedWindow("CLoadingScreen", parent)
{
    // Binding in the constructor puts the hooks in place before the first InitDeviceObjects, which
    // already reads textureFolder, random and makePicture.
    if (g_bindLoadingScreen)
        g_bindLoadingScreen(this);
}

CLoadingScreen::~CLoadingScreen()
{
    delete archive;
    archive = nullptr;
    for (int i = 0; i < kPictureCount; ++i) {
        // The picture goes before its entry, because it borrows the entry's bytes.
        delete pictures[i];
        pictures[i] = nullptr;
        delete entries[i];   // frees its data too
        entries[i] = nullptr;
    }
}

std::string CLoadingScreen::BackgroundName(int count, int draw)
{
    // An unusable count shows the first background, when the archive has one.
    const int number = count >= 1 && draw >= 0 && draw < count ? draw : 0;
    char name[32];
    // The number is padded to two digits: count 5 with draw 3 gives "load03", while draw 5 is out
    // of range and gives "load00". The buffer holds even a ten-digit number.
    std::snprintf(name, sizeof name, "%s%02d", "load", number);
    return name;
}

int32_t CLoadingScreen::InitDeviceObjects()
{
    CTracedWindow::InitDeviceObjects();
    // Invalidate comes before delete, as for any device object here. On a first loading every slot
    // is null and both calls do nothing.
    InvalidatePictures();
    DeletePictures();

    delete archive;
    archive = new CGameData;
    const std::string folder = host.textureFolder ? host.textureFolder() : std::string(".\\Res-Tex\\");
    // The archive name is appended as it is, so the folder must end with a separator.
    archive->SetFile((folder + kArchiveName).c_str(), 0, nullptr, 0, 0);

    int count = 0;
    CGameDataEntry* countEntry = archive->ReadEntry("loadcount");
    if (countEntry != nullptr && countEntry->data != nullptr)
        count = ParseLoadCount(countEntry->data, countEntry->size);
    int draw = 0;
    // Without a usable count no draw is made, since rand() % 0 would divide by zero;
    // BackgroundName then falls back to number 0.
    if (count >= 1)
        draw = host.random ? host.random(count) : std::rand() % count;
    LoadPicture(kBackground, BackgroundName(count, draw).c_str());
    // This entry is not kept in entries, so it has to be freed here.
    delete countEntry;

    LoadPicture(kCaption, "loading");
    LoadPicture(kBarFrame, "loadbar00");
    LoadPicture(kBarFill, "loadbar01");
    LoadPicture(kNotice, "copyrigh");
    LoadPicture(kLogo, "quorvanx");
    // entryStage is not reset with these two: while it stands at kStageInGame, the next loading
    // leads to CompleteWarp instead of a new login.
    waitingForServer = 0;
    progress = 0.0f;
    LoadPicture(kFooter, "LOADingback");
    return 0;
}

void CLoadingScreen::LoadPicture(Picture picture, const char* name)
{
    CGameDataEntry* entry = archive != nullptr ? archive->ReadEntry(name) : nullptr;
    if (entry == nullptr)
        return;
    // Stored even when no picture gets made, so that DeletePictures still frees it. The slot must
    // be empty beforehand or the old entry would leak; InitDeviceObjects sees to that.
    entries[picture] = entry;
    if (host.makePicture)
        pictures[picture] = host.makePicture(entry->data, entry->size);
}

int32_t CLoadingScreen::RestoreDeviceObjects()
{
    CTracedWindow::RestoreDeviceObjects();
    for (CNodeBase* picture : pictures)
        if (picture != nullptr)
            picture->RestoreDeviceObjects();
    return 0;
}

int32_t CLoadingScreen::InvalidateDeviceObjects()
{
    CTracedWindow::InvalidateDeviceObjects();
    InvalidatePictures();
    return 0;
}

int32_t CLoadingScreen::DeleteDeviceObjects()
{
    CTracedWindow::DeleteDeviceObjects();
    DeletePictures();
    return 0;
}

void CLoadingScreen::InvalidatePictures()
{
    for (CNodeBase* picture : pictures)
        if (picture != nullptr)
            picture->InvalidateDeviceObjects();
}

// Each slot is nulled after release, so a second call does nothing and Render skips the slot.
void CLoadingScreen::DeletePictures()
{
    for (int i = 0; i < kPictureCount; ++i) {
        if (pictures[i] != nullptr) {
            pictures[i]->DeleteDeviceObjects();
            delete pictures[i];
            pictures[i] = nullptr;
        }
        if (entries[i] != nullptr) {
            entries[i]->FreeData();
            delete entries[i];
            entries[i] = nullptr;
        }
    }
}

void CLoadingScreen::Render()
{
    CTracedWindow::Render();
    // Both axes scale by the width, which keeps the layout's proportions: at 1280 pixels k is 1.25
    // and the footer's y of 674 becomes 842.5.
    const float k = float(host.screenWidth ? host.screenWidth() : 0) / kDesignWidth;
    for (const Placement& place : kPlacements) {
        CNodeBase* picture = pictures[place.picture];
        if (picture == nullptr)
            continue;
        // The bars replace the plain scale by a stretched one. At 1024 pixels the frame gets 962,
        // and the fill at progress 0.5 gets 481; the vertical scale stays k.
        float scaleX = k;
        if (place.picture == kBarFrame)
            scaleX = kBarWidth * k;
        else if (place.picture == kBarFill)
            scaleX = kBarWidth * k * progress;
        if (host.placePicture)
            host.placePicture(picture, place.x * k, place.y * k, scaleX, k);
        picture->Render();
    }
}

void CLoadingScreen::Tick()
{
    CTracedWindow::Tick();
    // The bar is full after ten frames, whatever the servers do.
    progress += kProgressStep;
    // Ten float steps of 0.1 need not add up to exactly 1, so the sum is clamped to keep the fill
    // within the frame.
    if (progress > 1.0f)
        progress = 1.0f;
    // Runs from the first frame on; the entry does not wait for the bar to fill.
    RunEntryStage();
}

void CLoadingScreen::RunEntryStage()
{
    // Nothing goes out while an answer is awaited, before this loading's map has loaded,
    // or while the field server is not connected.
    if (waitingForServer != 0 || !Holds(host.terrainExists) || Holds(host.mapLoaderRunning) ||
        !Holds(host.fieldConnected))
        return;
    // A stage set here takes effect on a later frame. No method of this class leads from
    // kStageImWait to kStageGameStart; that step comes from outside, through the public
    // entryStage.
    switch (entryStage) {
    case kStageImLogin:
        SendImLogin();
        break;
    case kStageGameStart:
        SendGameStart();
        break;
    case kStageInGame:
        // While the condition holds nothing changes, so it is asked again on the next frame.
        if (!Holds(host.crossServerWarpPending))
            CompleteWarp();
        break;
    default:   // waiting for the IM login answer
        break;
    }
}

ImConnectLoginBody CLoadingScreen::MakeImLogin(const LoadingEntryFacts& facts)
{
    ImConnectLoginBody body;
    // Clears the bytes the copies below leave untouched: zero, last and the rest of each text
    // field after a short text.
    std::memset(&body, 0, sizeof body);
    CopyBounded(body.accountName, sizeof body.accountName, facts.accountName);
    CopyBounded(body.characterName, sizeof body.characterName, facts.characterName);
    CopyBounded(body.loginText, sizeof body.loginText, facts.loginText);
    return body;
}

CharacterGameStartBody CLoadingScreen::MakeGameStart(const LoadingEntryFacts& facts)
{
    CharacterGameStartBody body;
    // Sets the zero field, which nothing below assigns.
    std::memset(&body, 0, sizeof body);
    body.clientIndex = facts.clientIndex;
    body.characterUniqueNumber = facts.characterUniqueNumber;
    return body;
}

void CLoadingScreen::SendImLogin()
{
    LoadingEntryFacts facts;
    if (host.entryFacts)
        host.entryFacts(&facts);
    uint8_t message[2 + sizeof(ImConnectLoginBody)];
    const ImConnectLoginBody body = MakeImLogin(facts);
    // The type goes out low byte first, so 0x1234 would be sent as 34 12. The body starts at
    // offset 2, which makes 96 bytes in all.
    message[0] = uint8_t(T_IC_CONNECT_LOGIN & 0xFF);
    message[1] = uint8_t(T_IC_CONNECT_LOGIN >> 8);
    std::memcpy(message + 2, &body, sizeof body);
    // The result is not looked at: a refused write is lost and the stage moves on (the
    // application's connection check ends a game whose socket stays closed).
    if (host.writeIm)
        host.writeIm(message, int(sizeof message));
    // The login text is a credential: no copy of it outlives the send.
    volatile uint8_t* wipe = message;
    for (size_t i = 0; i < sizeof message; ++i)
        wipe[i] = 0;
    facts.loginText.assign(facts.loginText.size(), '\0');
    entryStage = kStageImWait;
}

void CLoadingScreen::SendGameStart()
{
    LoadingEntryFacts facts;
    if (host.entryFacts)
        host.entryFacts(&facts);
    facts.loginText.assign(facts.loginText.size(), '\0');
    uint8_t message[2 + sizeof(CharacterGameStartBody)];
    const CharacterGameStartBody body = MakeGameStart(facts);
    message[0] = uint8_t(T_FC_CHARACTER_GAMESTART & 0xFF);
    message[1] = uint8_t(T_FC_CHARACTER_GAMESTART >> 8);
    std::memcpy(message + 2, &body, sizeof body);
    if (host.writeField)
        host.writeField(message, int(sizeof message));
    // Blocks RunEntryStage until the flag is cleared; the next InitDeviceObjects does so too.
    // Without it the new stage would run CompleteWarp on a following frame, straight after the
    // game start.
    waitingForServer = 1;
    entryStage = kStageInGame;
    // This request has no body, hence the null pointer and length 0.
    if (host.writeFieldMessage)
        host.writeFieldMessage(T_FC_INFO_GET_SERVER_DATE_TIME, nullptr, 0);
}

void CLoadingScreen::CompleteWarp()
{
    const uint8_t done[2] = {uint8_t(T_FC_EVENT_WARP_SAME_FIELD_SERVER_DONE & 0xFF),
                             uint8_t(T_FC_EVENT_WARP_SAME_FIELD_SERVER_DONE >> 8)};
    if (host.writeField)
        host.writeField(done, int(sizeof done));
    if (host.writeFieldType)
        host.writeFieldType(T_FC_INFO_GET_CURRENT_MAP_INFO);
    if (host.resetFrameAccumulator)
        host.resetFrameAccumulator();
    // The stage remains kStageInGame, so this flag is what stops the next frame from completing
    // the same warp again.
    waitingForServer = 1;
    if (Holds(host.sceneIsCity))
        ArriveInCity();
    else
        ArriveInField();
    // Releases the pictures once the arrival steps have run. The archive stays open until the next
    // InitDeviceObjects replaces it or the destructor frees it.
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
    // An unset tutorialRunning counts as no tutorial, so the banner is shown.
    bannerShown = Holds(host.tutorialRunning) ? 0 : 1;
}

// A city: its state and building frame, the craft at the landing place, and the landing
// approach when the landing effect can be attached (else landed at once).
void CLoadingScreen::ArriveInCity()
{
    if (host.setGameState)
        host.setGameState(9);
    Run(host.rebuildCityFrame);
    Run(host.clearStatusIcons);
    Run(host.requestBuildingList);
    Run(host.resetOwnCraft);
    Run(host.refreshEquipmentModels);
    Run(host.setupLights);
    // Placed after the craft's reset and before the landing effect is attached to the ship.
    if (host.placeShip)
        host.placeShip(kLandingX, kLandingHeight, kLandingZ);
    Run(host.dropPlacedEffect);
    // An unset hook or any result other than 1 takes the second branch, so exactly one of the two
    // landings is asked for.
    if (host.attachLandingEffect && host.attachLandingEffect() == 1)
        Run(host.startLandingApproach);
    else
        Run(host.landAtOnce);
}

// The field: the building frame, the state, and the craft starts on the warp path.
void CLoadingScreen::ArriveInField()
{
    Run(host.rebuildCityFrame);
    if (host.setGameState)
        host.setGameState(7);
    Run(host.resetOwnCraft);
    Run(host.clearEffectObjects);
    // The path starts last, after the craft is reset and the effect objects are cleared.
    Run(host.startWarpObjectPath);
}
