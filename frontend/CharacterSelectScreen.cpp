/*
 * Runs the front end while the game is in state 3 (choosing a character) or 4 (creating one),
 * ticking, drawing and feeding input to whichever child windows belong to the current state.
 * Summaries arrive through SetSlotSummary and full records through SetCharacterInfo, which matches
 * a record to a slot by character number; the selected index itself lives in the scene. StartGame
 * either enters the game or raises the tutorial prompt, which then takes the input before the
 * other windows. The children exist between InitDeviceObjects and DeleteDeviceObjects, so methods
 * reached outside that span test them for null, as they test each host hook before calling it.
 */
#include "frontend/CharacterSelectScreen.h"

#include "core/services/GameData.h"
#include "core/services/GameRules.h"
#include "gamedata/InfoRecords.h"
#include "interface/HudCanvas.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "net/MessageTypes.h"

#include "frontend/CharacterCreateWindow.h"
#include "frontend/CharacterSelectScene.h"
#include "frontend/SelectCharacterPanel.h"
#include "frontend/SelectFadePanel.h"

#include <cmath>
#include <cstring>
#include <limits>

CCharacterSelectScreen* g_pCharacterSelectScreen = nullptr;
std::function<void(CCharacterSelectScreen* screen)> g_bindSelectScreen;

namespace {

// These are the Win32 values of WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP, written out so that
// no Windows header is needed.
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftDown = 0x0201;
constexpr uint32_t kLeftUp = 0x0202;
constexpr int kEnterSound = 75;
constexpr uint32_t kStateSelect = 3;
constexpr uint32_t kStateCreate = 4;

// Offsets of the summary's words the screen reads.
constexpr int kPosition1ItemOffset = 36;
constexpr int kArmourItemOffset = 52;

// The order matters: RenderPrompt finds a start picture at 1 + startState and a skip picture at 4
// + skipState, and hasPrompt uses the same indices.
const char* const kPromptPictures[7] = {"INTRO", "st_dflt", "st_ov", "st_psh",
                                        "skip_dft", "skip_ov", "skip_psh"};
const char* const kArrowPictures[2] = {"arrow1", "arrow2"};

#pragma pack(push, 1)
// Sent as raw bytes, so field order, widths and the 1-byte packing are the message layout; the
// size assertions below stop a change from passing unnoticed.
struct CharacterRequestBody {
    uint32_t accountUniqueNumber;
    uint32_t characterUniqueNumber;
};
struct TutorialSkipBody {
    uint32_t characterUniqueNumber;
};
#pragma pack(pop)
static_assert(sizeof(CharacterRequestBody) == 8, "T_FC_CHARACTER_GET_CHARACTER body");
static_assert(sizeof(TutorialSkipBody) == 4, "T_FC_CHARACTER_TUTORIAL_SKIP body");

// Takes the pointer by reference so the member itself becomes null; the destructor can then run
// after DeleteDeviceObjects without deleting a node twice.
template <typename T>
void DeleteNode(T*& node)
{
    delete node;
    node = nullptr;
}

// Runs one device step on a child that may not exist. Calling through a base member pointer still
// reaches the child's own override of a virtual step.
template <typename T>
void Lifecycle(T* node, int32_t (CNodeBase::*step)())
{
    if (node != nullptr)
        (node->*step)();
}

}  // namespace

CCharacterSelectScreen::CCharacterSelectScreen(CNodeBase* newOwner)
    : CTracedWindow("CCharacterSelectScreen", newOwner), owner(newOwner)
{
    g_pCharacterSelectScreen = this;
    // The binder fills host, so it has to run before the screen size is read below.
    if (g_bindSelectScreen)
        g_bindSelectScreen(this);
    // Integer division gives a start position near the top left corner: a width of 1920 gives 1,
    // and a width below 1024, or no screenWidth hook, gives 0.
    cursorX = int32_t(ScreenWidth() / 1024);
    cursorY = int32_t(ScreenHeight() / 768);
}

CCharacterSelectScreen::~CCharacterSelectScreen()
{
    // Cleared only if it still points here, because a screen constructed later has already put
    // itself in this pointer.
    if (g_pCharacterSelectScreen == this)
        g_pCharacterSelectScreen = nullptr;
    DeleteNode(scene);
    DeleteNode(characterPanel);
    DeleteNode(creationWindow);
    DeleteNode(faceCache);
    DeleteNode(boxManager);
    delete archive;
    archive = nullptr;
    DeleteNode(fadePanel);
    canvas_.reset();
}

// ---- Small services ----

uint32_t CCharacterSelectScreen::ScreenWidth() const
{
    return host.screenWidth ? uint32_t(host.screenWidth()) : 0u;
}

uint32_t CCharacterSelectScreen::ScreenHeight() const
{
    return host.screenHeight ? uint32_t(host.screenHeight()) : 0u;
}

float CCharacterSelectScreen::FrameTime() const
{
    return host.frameSeconds ? host.frameSeconds() : 0.0f;
}

void CCharacterSelectScreen::MirrorMousePoint(int32_t* x, int32_t* y) const
{
    // The hook takes int pointers while the callers hold int32_t, so the point goes through
    // locals; without a hook it comes back unchanged.
    int mx = *x, my = *y;
    if (host.mirrorPoint)
        host.mirrorPoint(&mx, &my);
    *x = mx;
    *y = my;
}

void CCharacterSelectScreen::PlaySound(int32_t sound)
{
    if (host.playSound)
        host.playSound(sound);
}

void CCharacterSelectScreen::SendFieldRequest(uint16_t type, const void* body, int length)
{
    // A negative length is sent as 0, since the cast to size_t would otherwise turn it into a huge
    // size.
    if (host.writeField)
        host.writeField(type, body, size_t(length > 0 ? length : 0));
    // Input is held back after the request whatever writeField returned; SetCharacterInfo turns it
    // on again.
    if (host.setInputReady)
        host.setInputReady(0);
}

uint32_t CCharacterSelectScreen::AccountUniqueNumber() const
{
    return host.accountNumber ? host.accountNumber() : 0u;
}

int32_t CCharacterSelectScreen::MachineLevel() const
{
    return host.machineLevel ? host.machineLevel() : 0;
}

const ItemInfo* CCharacterSelectScreen::FindItemInfo(uint32_t itemNumber)
{
    return itemNumber != 0 && host.itemInfo ? host.itemInfo(itemNumber) : nullptr;
}

void CCharacterSelectScreen::KillEffectObjects()
{
    if (host.killEffectObjects)
        host.killEffectObjects();
}

void CCharacterSelectScreen::SetGameState(int32_t state)
{
    if (host.setGameState)
        host.setGameState(state);
}

void CCharacterSelectScreen::PostCloseMainWindow()
{
    if (host.postCloseMainWindow)
        host.postCloseMainWindow();
}

const CharacterSummary* CCharacterSelectScreen::SlotSummary(int slot) const
{
    return slot >= 0 && slot < kSlotCount ? &summaries[slot] : nullptr;
}

const CharacterRecord* CCharacterSelectScreen::SlotRecord(int slot) const
{
    return slot >= 0 && slot < kSlotCount ? &records[slot] : nullptr;
}

void CCharacterSelectScreen::ResetCreateTip()
{
    if (creationWindow != nullptr)
        creationWindow->SetTipState(CCharacterCreateWindow::kTipNone);
}

void CCharacterSelectScreen::ClearCreateName()
{
    if (creationWindow != nullptr)
        std::memset(creationWindow->name, 0, sizeof creationWindow->name);
    if (host.resetChatInput)
        host.resetChatInput();
}

void CCharacterSelectScreen::RestartFade()
{
    if (fadePanel != nullptr)
        fadePanel->Restart();
}

void CCharacterSelectScreen::DrawFace(int32_t face, float x, float y)
{
    if (faceCache != nullptr && host.drawCachedImage)
        host.drawCachedImage(faceCache, face, int(x), int(y), 0xFFFFFFFF);
}

uint32_t CCharacterSelectScreen::SummaryWord(const CharacterSummary& summary, int offset)
{
    // The offset counts from the start of the summary, so the position of the gear bytes is taken
    // off first. A word that does not lie wholly inside the gear reads as 0, which callers treat
    // as no item.
    const int at = offset - int(offsetof(CharacterSummary, gear));
    if (at < 0 || at + 4 > int(sizeof summary.gear.bytes))
        return 0;
    uint32_t word = 0;
    // Copied rather than read through a cast pointer, so the offset need not be aligned.
    std::memcpy(&word, summary.gear.bytes + at, sizeof word);
    return word;
}

// Gives an index that can be used on records and summaries without a further check: any
// out-of-range selection becomes slot 0.
int CCharacterSelectScreen::Selected() const
{
    const int slot = GetSelectedSlot();
    return slot >= 0 && slot < kSlotCount ? slot : 0;
}

// ---- Slots ----

void CCharacterSelectScreen::SetSlotSummary(int slot, const CharacterSummary& summary)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    summaries[slot] = summary;
    // The preview model depends on the armour worn; with no armour, or an item number that has no
    // info, model number 0 goes into the lookup.
    const uint32_t armour = SummaryWord(summary, kArmourItemOffset);
    const ItemInfo* info = armour != 0 && host.itemInfo ? host.itemInfo(armour) : nullptr;
    slotModelNumbers[slot] = GetUnitModelNumber(2, info != nullptr ? info->modelNumber : 0, summary.unitKind, 0);
    // Before the scene exists the number only stays in slotModelNumbers, and InitDeviceObjects
    // hands it over later.
    if (scene != nullptr)
        scene->selectUnits[slot].modelNumber = slotModelNumbers[slot];
}

void CCharacterSelectScreen::AddStatBonus(int16_t bonus[6], uint8_t code, float value)
{
    // Codes are 1-based, so code 1 goes to bonus[0] and code 6 to bonus[5]; other codes, 0
    // included, add nothing.
    if (code < 1 || code > 6)
        return;
    // The sum is truncated toward zero and kept within the word's range; a sum that is no
    // number gives 0.
    const double sum = std::trunc(double(bonus[code - 1]) + double(value));
    // NaN is tested first because it fails both range comparisons and would reach the cast, whose
    // result is undefined for it. Truncation happens at every call, so two options of 0.6 on the
    // same code give 0, not 1.
    if (std::isnan(sum))
        bonus[code - 1] = 0;
    else if (sum >= double(std::numeric_limits<int16_t>::max()))
        bonus[code - 1] = std::numeric_limits<int16_t>::max();
    else if (sum <= double(std::numeric_limits<int16_t>::min()))
        bonus[code - 1] = std::numeric_limits<int16_t>::min();
    else
        bonus[code - 1] = int16_t(sum);
}

int CCharacterSelectScreen::SetCharacterInfo(const CharacterRecord& record)
{
    // Input and the wait phase are released before the slot is looked up, so a record that matches
    // no slot cannot leave the screen waiting.
    if (host.setInputReady)
        host.setInputReady(1);
    // WaitAlpha reports a negative phase as hidden.
    if (host.setWaitPhase)
        host.setWaitPhase(-4.0f);
    int slot = -1;
    // The first matching slot wins. Empty slots are skipped explicitly, or a record with character
    // number 0 would match one of them.
    for (int i = 0; i < kSlotCount && slot < 0; ++i)
        if (summaries[i].characterUniqueNumber != 0 &&
            summaries[i].characterUniqueNumber == record.characterUniqueNumber)
            slot = i;
    if (slot < 0)
        return 0;
    // The bonuses go into a copy, since the caller's record is const. Storing starts from the
    // received values each time, so a repeated record does not add the bonus twice.
    CharacterRecord stored = record;
    // The item comes from the slot's summary, so the summary has to be in place before the record
    // arrives.
    const uint32_t item = SummaryWord(summaries[slot], kPosition1ItemOffset);
    const ItemInfo* info = item != 0 && host.itemInfo ? host.itemInfo(item) : nullptr;
    if (info != nullptr) {
        // Options are first summed here with saturation, then added to the stats with wrapping: a
        // stat of 5 with a bonus of -7 is stored as 65534, which is -2 when read as signed.
        int16_t bonus[6] = {};
        for (const ItemOption& option : info->options)
            AddStatBonus(bonus, option.code, option.value);
        // The stat words wrap as 16-bit words do.
        for (int k = 0; k < 6; ++k)
            stored.totalStats.values[k] = uint16_t(stored.totalStats.values[k] + uint16_t(bonus[k]));
    }
    records[slot] = stored;
    return 1;
}

int CCharacterSelectScreen::CountUsedSlots() const
{
    int used = 0;
    for (const CharacterSummary& summary : summaries)
        if (summary.characterUniqueNumber != 0)
            ++used;
    return used;
}

int CCharacterSelectScreen::FindUsedSlot() const
{
    for (int i = 0; i < kSlotCount; ++i)
        if (summaries[i].characterUniqueNumber != 0)
            return i;
    return -1;
}

int CCharacterSelectScreen::FindFreeSlot() const
{
    for (int i = 0; i < kSlotCount; ++i)
        if (summaries[i].characterUniqueNumber == 0)
            return i;
    return -1;
}

// Returns the scene's index as it stands; code that indexes the slot arrays goes through Selected
// instead.
int CCharacterSelectScreen::GetSelectedSlot() const
{
    if (scene != nullptr)
        return scene->selectedIndex;
    return 0;
}

void CCharacterSelectScreen::SelectSlot(int slot)
{
    if (scene != nullptr)
        scene->SelectSlot(slot);
}

void CCharacterSelectScreen::ClearSlot(int slot)
{
    // Only the record is wiped. The summary stays, so the slot still counts as used but is no
    // longer loaded.
    if (slot >= 0 && slot < kSlotCount)
        std::memset(&records[slot], 0, sizeof records[slot]);
}

void CCharacterSelectScreen::SetCreateGear(uint16_t mask)
{
    if (creationWindow != nullptr)
        creationWindow->SetGear(mask);
}

// A used slot whose record is not loaded counts as used but not as on the tutorial map, so the
// result is false until its record arrives. With no used slots it compares 0 with 0 and returns
// true.
bool CCharacterSelectScreen::AllUsedSlotsOnTutorialMap() const
{
    int used = 0, onTutorial = 0;
    for (int i = 0; i < kSlotCount; ++i) {
        if (summaries[i].characterUniqueNumber == 0)
            continue;
        ++used;
        if (IsLoaded(records[i]) && records[i].mapIndex == kTutorialMap)
            ++onTutorial;
    }
    return used == onTutorial;
}

// An empty slot would be asked for with character number 0, so the caller checks the summary
// first, as ReloadAfterGameEnd does.
void CCharacterSelectScreen::RequestRecord(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    const CharacterRequestBody body = {AccountUniqueNumber(), summaries[slot].characterUniqueNumber};
    SendFieldRequest(T_FC_CHARACTER_GET_CHARACTER, &body, int(sizeof body));
}

// ---- Delete question ----

void CCharacterSelectScreen::AskDeleteCharacter()
{
    // One delete question at a time: while a box of this kind is open, the stored name and the
    // slot it refers to must not change.
    if (boxManager != nullptr && boxManager->IsBoxOpen(kDeleteBoxKind))
        return;
    const int slot = Selected();
    if (!IsLoaded(records[slot]))
        return;
    // Stays set until the SelectScreenClearDeleting answer call resets it in PerformAnswerCall.
    deleteQuestionOpen = 1;
    // The name is kept as it was when the question was asked. The buffer is zeroed first so a
    // shorter name leaves no tail of an earlier one, and strnlen keeps the read inside the
    // record's field.
    std::memset(nameToDelete, 0, sizeof nameToDelete);
    std::memcpy(nameToDelete, records[slot].name, strnlen(records[slot].name, sizeof records[slot].name));
    // The slot travels as the box's first parameter, and FillDeleteFacts reads it back as param1.
    if (boxManager != nullptr)
        boxManager->AddBox(kDeleteQuestion, kDeleteBoxKind, uint32_t(slot), 0, 0, 0, 0, nullptr);
}

void CCharacterSelectScreen::FillDeleteFacts(AnswerFacts& facts) const
{
    // The question being answered is the one open box of its kind; its first parameter is
    // the slot it asked about.
    if (boxManager == nullptr)
        return;
    // The first box with the right kind and a valid slot supplies the facts; if there is none,
    // facts is left untouched.
    for (const CMessageBox* box : boxManager->boxes) {
        if (box == nullptr || box->kind != kDeleteBoxKind || box->param1 >= uint32_t(kSlotCount))
            continue;
        facts.slotCharacterName.assign(nameToDelete, strnlen(nameToDelete, sizeof nameToDelete));
        facts.slotCharacterNumber = summaries[box->param1].characterUniqueNumber;
        facts.applicationAccountNumber = host.accountNumber ? host.accountNumber() : 0u;
        return;
    }
}

bool CCharacterSelectScreen::PerformAnswerCall(const AnswerCallRecord& call)
{
    switch (call.call) {
    case AnswerCall::SelectScreenClearDeleting:
        deleteQuestionOpen = 0;
        return true;
    case AnswerCall::CreationWindowReset:
        ResetCreateTip();
        return true;
    default:
        return false;
    }
}

// Needs an existing boxManager. The application's binder runs first, so the sound and box-open
// hooks set afterwards replace whatever it put there, while its send function is kept if it set
// one.
void CCharacterSelectScreen::BindBoxes()
{
    // The manager gets what it needs of the application from the interface root's binder
    // (tests bind their own); the screen answers its own questions first.
    if (host.bindBoxes)
        host.bindBoxes(boxManager);
    else if (g_bindBoxHooks)
        g_bindBoxHooks(boxManager);
    // The boxes open and close with the screen's own sounds.
    boxManager->playSound = [this](int sound) {
        if (host.playSound)
            host.playSound(sound);
    };
    // Nothing to do: only the own craft's input reads the box-open flag, and no craft flies here.
    boxManager->setMessageBoxOpen = [](int) {};
    boxManager->AddFactFiller([this](AnswerFacts& facts) { FillDeleteFacts(facts); });
    boxManager->AddCallHandler([this](const AnswerCallRecord& call) { return PerformAnswerCall(call); });
    // Fallback for when the binder gave no way to send: it writes to the field socket and returns
    // 0, nothing written, for another socket or a missing hook.
    if (!boxManager->send)
        boxManager->send = [this](const AnswerMessage& message) {
            if (message.socket != AnswerSocket::Field || !host.writeField)
                return 0;
            return host.writeField(message.type, message.body.data(), message.body.size());
        };
    // Comes last so the check sees the bindings made above.
    boxManager->CheckBindings();
}

// ---- Game start ----

void CCharacterSelectScreen::StartGame()
{
    const int slot = Selected();
    // The prompt appears only if another used slot is off the tutorial map or not loaded. With
    // used slots on maps 8001 and 8001 the game starts at once; with 8001 and 1, selecting the
    // first shows the prompt. A wiped record has map 0 and falls through to the load check.
    if (records[slot].mapIndex == kTutorialMap && !AllUsedSlotsOnTutorialMap()) {
        promptShown = 1;
        startState = 0;
        skipState = 0;
        return;
    }
    if (!IsLoaded(records[slot]))
        return;
    EnterGame();
}

void CCharacterSelectScreen::EnterGame()
{
    // The own character is set before the loading screen and map loader start, and the state
    // changes last. State 6 matches no branch in Tick or Render, so the children here stop being
    // ticked and drawn.
    if (host.becomeOwnCharacter)
        host.becomeOwnCharacter(records[Selected()]);
    if (host.initLoadingScreen)
        host.initLoadingScreen();
    if (host.startMapLoader)
        host.startMapLoader();
    if (host.setGameState)
        host.setGameState(6);
}

void CCharacterSelectScreen::ReloadAfterGameEnd()
{
    // Every slot becomes unloaded, but only the selected one is requested here. Until its record
    // returns, StartGame and AskDeleteCharacter do nothing for it.
    std::memset(records, 0, sizeof records);
    const int slot = Selected();
    if (summaries[slot].characterUniqueNumber != 0)
        RequestRecord(slot);
}

void CCharacterSelectScreen::SendTutorialSkip()
{
    const TutorialSkipBody body = {records[Selected()].characterUniqueNumber};
    if (host.writeField)
        host.writeField(T_FC_CHARACTER_TUTORIAL_SKIP, &body, sizeof body);
    if (host.setInputReady)
        host.setInputReady(0);
    // Closing the prompt lets WndProc pass messages to the boxes, scene and panels again.
    promptShown = 0;
    if (host.tutorialSkipped)
        host.tutorialSkipped();
}

// ---- Waiting indicator ----

int CCharacterSelectScreen::WaitAlpha(float phase)
{
    // Written as a negated comparison so that NaN is hidden along with negative phases.
    if (!(phase >= 0.0f))
        return -1;
    // Rises over the first half and falls over the second: 0.25 gives 127, 0.5 gives 255, 0.75
    // gives 127 and 1.0 gives 0. Later phases come out negative and are held at 0, not reported as
    // hidden.
    const float alpha = phase <= 0.5f ? phase * 510.0f : (2.0f - 2.0f * phase) * 255.0f;
    if (!(alpha > 0.0f))
        return 0;
    return alpha >= 255.0f ? 255 : int(alpha);
}

void CCharacterSelectScreen::RenderWaitIndicator(float phase)
{
    const int alpha = WaitAlpha(phase);
    if (alpha < 0 || canvas_ == nullptr)
        return;
    const float x = float(uint32_t(ScreenWidth() - 255) / 2);
    const float y = float(uint32_t(ScreenHeight() - 35) / 2);
    // The first picture is drawn plainly and the second over it with the alpha in the top byte of
    // the colour, so only the overlay pulses.
    canvas_->DrawImage("rq_enb", x, y);
    canvas_->DrawImage("rq_ent", x, y, (uint32_t(alpha) << 24) | 0xFFFFFFu);
}

// ---- Node operations ----

int32_t CCharacterSelectScreen::InitDeviceObjects()
{
    CTracedWindow::InitDeviceObjects();
    delete archive;
    archive = new CGameData;
    const std::string path = host.texturePath ? host.texturePath(kArchiveName)
                                              : std::string(".\\Res-Tex\\") + kArchiveName;
    // If the archive cannot be opened the screen carries on without one: the canvas stays null and
    // the drawing methods that need it return early or skip their pictures.
    if (!archive->SetFile(path.c_str(), 0, nullptr, 0, 1)) {
        delete archive;
        archive = nullptr;
    }
    SetArchive(archive);
    canvas_.reset();
    if (archive != nullptr && g_hudCanvasFactory)
        canvas_ = g_hudCanvasFactory(archive);

    scene = new CCharacterSelectScene(this);
    scene->InitDeviceObjects();
    scene->SetMode(3);
    // Hands over the models of summaries that arrived while no scene existed.
    for (int i = 0; i < kSlotCount; ++i)
        scene->selectUnits[i].modelNumber = slotModelNumbers[i];
    characterPanel = new CSelectCharacterPanel(this);
    characterPanel->SetArchive(archive);
    characterPanel->InitDeviceObjects();
    creationWindow = new CCharacterCreateWindow(this);
    creationWindow->SetArchive(archive);
    // The hooks are set before the window's own InitDeviceObjects. They capture the screen and
    // look up scene and faceCache at each call, so either may be null or replaced by then.
    creationWindow->hooks.setCursorPicture = [this](uint32_t index) { cursorIndex = index; };
    creationWindow->hooks.setSceneMode = [this](int mode) {
        if (scene != nullptr)
            scene->SetMode(mode);
    };
    creationWindow->hooks.clearSceneModelsBuilt = [this] {
        if (scene != nullptr)
            scene->modelsBuilt = 0;
    };
    creationWindow->hooks.drawFace = [this](int32_t face, float x, float y) {
        if (faceCache == nullptr || !host.drawCachedImage)
            return 0;
        return host.drawCachedImage(faceCache, face, int(x), int(y), 0xFFFFFFFF);
    };
    const CCharacterCreateWindow::OwnerHooks& made = creationWindow->hooks;
    CheckHooksBound(made.setCursorPicture, made.setSceneMode, made.clearSceneModelsBuilt, made.drawFace);
    creationWindow->InitDeviceObjects();
    fadePanel = new CSelectFadePanel(this);
    fadePanel->SetArchive(archive);
    fadePanel->InitDeviceObjects();
    boxManager = new CMessageBoxManager(this, CMessageBoxManager::Variant::SelectScreen);
    boxManager->SetArchive(archive);
    // Binding comes before the manager's device step, so the hooks are in place when it runs.
    BindBoxes();
    boxManager->InitSelectDeviceObjects();
    // The screen takes ownership of the returned cache and deletes it in DeleteDeviceObjects or
    // the destructor. Without the hook it stays null and no faces are drawn.
    if (host.makeImageCache)
        faceCache = host.makeImageCache(kFaceArchiveName);
    // Looked up once here, so drawing tests a flag and a missing picture is simply left out.
    for (int i = 0; i < 2; ++i)
        hasArrow[i] = FindImage(kArrowPictures[i]) != nullptr;
    for (int i = 0; i < 7; ++i)
        hasPrompt[i] = FindImage(kPromptPictures[i]) != nullptr;
    return 0;
}

int32_t CCharacterSelectScreen::RestoreDeviceObjects()
{
    CTracedWindow::RestoreDeviceObjects();
    // The flag pairs this step with InvalidateDeviceObjects: a second restore in a row runs the
    // base class step but does not reach the children again.
    if (restored)
        return 0;
    Lifecycle(scene, &CNodeBase::RestoreDeviceObjects);
    Lifecycle(characterPanel, &CNodeBase::RestoreDeviceObjects);
    Lifecycle(creationWindow, &CNodeBase::RestoreDeviceObjects);
    Lifecycle(fadePanel, &CNodeBase::RestoreDeviceObjects);
    if (boxManager != nullptr)
        boxManager->RestoreSelectDeviceObjects();
    Lifecycle(faceCache, &CNodeBase::RestoreDeviceObjects);
    if (canvas_ != nullptr)
        canvas_->RestoreDeviceObjects();
    // A restore also closes the tutorial prompt and forgets any held button, so no press carries
    // over.
    promptShown = 0;
    startPressed = skipPressed = 0;
    startState = skipState = 0;
    restored = 1;
    return 0;
}

int32_t CCharacterSelectScreen::InvalidateDeviceObjects()
{
    CTracedWindow::InvalidateDeviceObjects();
    if (!restored)
        return 0;
    Lifecycle(scene, &CNodeBase::InvalidateDeviceObjects);
    Lifecycle(characterPanel, &CNodeBase::InvalidateDeviceObjects);
    Lifecycle(creationWindow, &CNodeBase::InvalidateDeviceObjects);
    Lifecycle(fadePanel, &CNodeBase::InvalidateDeviceObjects);
    if (boxManager != nullptr)
        boxManager->InvalidateSelectDeviceObjects();
    Lifecycle(faceCache, &CNodeBase::InvalidateDeviceObjects);
    if (canvas_ != nullptr)
        canvas_->InvalidateDeviceObjects();
    restored = 0;
    return 0;
}

int32_t CCharacterSelectScreen::DeleteDeviceObjects()
{
    CTracedWindow::DeleteDeviceObjects();
    // Each child gets its device step while still alive and is then deleted and nulled.
    Lifecycle(scene, &CNodeBase::DeleteDeviceObjects);
    DeleteNode(scene);
    Lifecycle(characterPanel, &CNodeBase::DeleteDeviceObjects);
    DeleteNode(characterPanel);
    Lifecycle(fadePanel, &CNodeBase::DeleteDeviceObjects);
    DeleteNode(fadePanel);
    Lifecycle(creationWindow, &CNodeBase::DeleteDeviceObjects);
    DeleteNode(creationWindow);
    if (boxManager != nullptr)
        boxManager->DeleteSelectDeviceObjects();
    DeleteNode(boxManager);
    Lifecycle(faceCache, &CNodeBase::DeleteDeviceObjects);
    DeleteNode(faceCache);
    // The canvas was built over the archive and the base window holds a pointer to it, so both let
    // go before the archive is deleted.
    if (canvas_ != nullptr)
        canvas_->DeleteDeviceObjects();
    canvas_.reset();
    SetArchive(nullptr);
    delete archive;
    archive = nullptr;
    return 0;
}

void CCharacterSelectScreen::Tick()
{
    CTracedWindow::Tick();
    // Without a gameState hook the state reads 0 and no child is ticked.
    const int state = host.gameState ? host.gameState() : 0;
    if (state == int(kStateSelect)) {
        if (scene != nullptr)
            scene->Tick();
        if (characterPanel != nullptr)
            characterPanel->Tick();
        if (boxManager != nullptr)
            boxManager->Tick();
    } else if (state == int(kStateCreate)) {
        if (scene != nullptr)
            scene->Tick();
        // The fade panel belongs to the create state only and is given the frame time, unlike the
        // other children ticked here.
        if (fadePanel != nullptr)
            fadePanel->Tick(host.frameSeconds ? host.frameSeconds() : 0.0f);
        if (creationWindow != nullptr)
            creationWindow->Tick();
        if (boxManager != nullptr)
            boxManager->Tick();
    }
}

void CCharacterSelectScreen::Render()
{
    CTracedWindow::Render();
    const int state = host.gameState ? host.gameState() : 0;
    if (state == int(kStateCreate)) {
        // Drawing goes from back to front: scene, units, panels, then boxes. Specular is switched
        // on just for the units and off again before the flat panels.
        if (scene != nullptr) {
            scene->Render();
            if (host.setSpecular)
                host.setSpecular(1);
            scene->RenderCreateUnits();
            if (host.setSpecular)
                host.setSpecular(0);
        }
        if (fadePanel != nullptr)
            fadePanel->Draw(GetSelectedSlot());
        if (creationWindow != nullptr)
            creationWindow->Render();
        if (boxManager != nullptr)
            boxManager->RenderBoxes();
    } else if (state == int(kStateSelect)) {
        if (scene != nullptr) {
            scene->Render();
            if (host.setSpecular)
                host.setSpecular(1);
            scene->RenderSelectUnits();
            if (host.setSpecular)
                host.setSpecular(0);
        }
        if (characterPanel != nullptr)
            characterPanel->Render();
        if (boxManager != nullptr)
            boxManager->RenderBoxes();
        // While the delete question's name takes the typing, the input method's candidates
        // stand just above the creation window's name position.
        if (host.imeOwner && host.drawImeCandidates && host.imeOwner() == kImeOwnerDeleteName)
            host.drawImeCandidates(float(int(ScreenWidth() / 2) - 105), float(int(ScreenHeight()) - 120 - 15));
        // Drawn after the boxes, so the prompt lies on top of them, in line with WndProc giving it
        // the input first.
        if (promptShown)
            RenderPrompt();
    }
    // Drawn last and in any state, so the cursor stays above everything this screen draws.
    RenderCursor();
}

void CCharacterSelectScreen::RenderPrompt()
{
    if (canvas_ == nullptr)
        return;
    const uint32_t w = uint32_t(ScreenWidth());
    const uint32_t h = uint32_t(ScreenHeight());
    // At 1024 by 768, w / 2 is 512 and h / 3 is 256, so this picture lands at (264, 197), start at
    // (431, 316) and skip at (530, 316). Halves are made signed before a subtraction so a small or
    // zero size gives a negative position, not a wrapped one.
    if (hasPrompt[0])
        canvas_->DrawImage(kPromptPictures[0], float(int(w / 2) - 248), float(int(h / 3) - 59));
    // A state above 2 falls back to the normal picture, keeping the index within the button's
    // three entries.
    const uint32_t start = startState <= 2 ? startState : 0;
    const uint32_t skip = skipState <= 2 ? skipState : 0;
    if (hasPrompt[1 + start])
        canvas_->DrawImage(kPromptPictures[1 + start], float(int(w / 2) - 81), float(h / 3 + 60));
    if (hasPrompt[4 + skip])
        canvas_->DrawImage(kPromptPictures[4 + skip], float(w / 2 + 18), float(h / 3 + 60));
}

void CCharacterSelectScreen::RenderCursor()
{
    const uint32_t index = cursorIndex <= 1 ? cursorIndex : 0;
    if (canvas_ != nullptr && hasArrow[index])
        canvas_->DrawImage(kArrowPictures[index], float(cursorX), float(cursorY));
}

// ---- Input ----

bool CCharacterSelectScreen::InStartButton(int x, int y) const
{
    // The same anchors as in RenderPrompt, so picture and hit area have to move together. The
    // bounds are exclusive: at 1024 by 768 the button takes x 432 to 492 and y 317 to 351.
    const int w = int(uint32_t(ScreenWidth()) / 2), t = int(uint32_t(ScreenHeight()) / 3);
    return x > w - 81 && x < w - 19 && y > t + 60 && y < t + 96;
}

bool CCharacterSelectScreen::InSkipButton(int x, int y) const
{
    // At 1024 by 768 this covers x 531 to 591 on the same rows as the start button, so the two
    // areas never overlap.
    const int w = int(uint32_t(ScreenWidth()) / 2), t = int(uint32_t(ScreenHeight()) / 3);
    return x > w + 18 && x < w + 80 && y > t + 60 && y < t + 96;
}

int CCharacterSelectScreen::PromptWndProc(uint32_t message, intptr_t lParam)
{
    // For a move, WndProc has already stored the mirrored point in the cursor; using it here
    // avoids mirroring twice. Other messages unpack their own point, x from the low 16 bits of
    // lParam and y from the next 16.
    int x = cursorX, y = cursorY;
    if (message != kMouseMove) {
        x = int(lParam & 0xFFFF);
        y = int((lParam >> 16) & 0xFFFF);
        if (host.mirrorPoint)
            host.mirrorPoint(&x, &y);
    }
    switch (message) {
    case kMouseMove:
        // Both states are rebuilt on each move while the pressed flags persist, so dragging off a
        // held button shows it normal and dragging back shows it pressed again.
        startState = skipState = 0;
        if (InStartButton(x, y))
            startState = startPressed ? 2 : 1;
        else if (InSkipButton(x, y))
            skipState = skipPressed ? 2 : 1;
        break;
    case kLeftDown:
        if (InStartButton(x, y)) {
            startState = 2;
            startPressed = 1;
        }
        if (InSkipButton(x, y)) {
            skipState = 2;
            skipPressed = 1;
        }
        break;
    case kLeftUp:
        startPressed = skipPressed = 0;
        // The state decides, not the release point: sliding off the button before release has
        // already set it to 0, so the click is cancelled.
        if (startState == 2) {
            PlaySound(kEnterSound);
            EnterGame();
        } else if (skipState == 2) {
            PlaySound(kEnterSound);
            // Skipping does not enter the game here. The character becomes the own one and the
            // prologue is started; sending the skip message is left to SendTutorialSkip.
            if (host.becomeOwnCharacter)
                host.becomeOwnCharacter(records[Selected()]);
            if (host.playPrologue)
                host.playPrologue(kPrologueArchive);
        }
        break;
    default:
        break;
    }
    return kPassed;
}

int CCharacterSelectScreen::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    // The cursor is updated before any routing, so it follows the mouse even when a box or the
    // prompt takes the message.
    if (message == kMouseMove) {
        int x = int(lParam & 0xFFFF), y = int((lParam >> 16) & 0xFFFF);
        if (host.mirrorPoint)
            host.mirrorPoint(&x, &y);
        cursorX = x;
        cursorY = y;
    }
    // While the prompt is up, the boxes, scene and panels get no messages at all.
    if (promptShown)
        return PromptWndProc(message, lParam);
    // Boxes come first, then the scene, then the panel of the current state; the first to consume
    // a message ends the chain, so a click on a box does not also act on what lies behind it.
    if (boxManager != nullptr && boxManager->DispatchToBoxes(message, wParam, lParam) == kConsumed)
        return kConsumed;
    if (scene != nullptr && scene->WndProc(message, wParam, lParam) == kConsumed)
        return kConsumed;
    // Read after the boxes and scene have had the message, so a state change they make already
    // decides which panel is asked.
    const int state = host.gameState ? host.gameState() : 0;
    if (state == int(kStateSelect) && characterPanel != nullptr &&
        characterPanel->WndProc(message, wParam, lParam) == kConsumed)
        return kConsumed;
    if (state == int(kStateCreate) && creationWindow != nullptr &&
        creationWindow->WndProc(message, wParam, lParam) == kConsumed)
        return kConsumed;
    return kPassed;
}
