/*
 * Keeps the tutorial running from three sides that share the lesson words. FrameMove moves the
 * ship and runs the current lesson, WndProc changes `step`, `stepTimer` and `overlayMode` on
 * clicks and Escape, and the two render passes turn the words into pictures. The pictures come
 * from an archive opened by InitDeviceObjects, and a name outside the loaded set is not drawn.
 * Start empties the checkpoint list, so checkpoints have to be added after it; Stop empties it
 * again and releases the pictures.
 */
#include "frontend/TutorialManager.h"

#include "core/services/GameData.h"
#include "interface/BlinkColor.h"
#include "interface/HudCanvas.h"
#include "units/PlayerShip.h"

CTutorialManager* g_pTutorialManager = nullptr;

namespace
{
// These equal the Win32 message numbers, WM_MOUSEMOVE and so on, because WndProc receives raw
// window messages.
constexpr uint32_t kTutorialMsgMouseMove = 0x0200;
constexpr uint32_t kTutorialMsgLeftDown = 0x0201;
constexpr uint32_t kTutorialMsgLeftUp = 0x0202;
constexpr uint32_t kTutorialMsgRightDown = 0x0204;
constexpr uint32_t kTutorialMsgRightUp = 0x0205;
constexpr uint32_t kTutorialMsgKeyDown = 0x0100;
constexpr int kTutorialButtonSound = 75;
// Above this fade progress a click cannot be seen well enough to count.
constexpr float kTutorialClickFadeLimit = 0.3f;

constexpr int kTutorialKeyA = 0x41, kTutorialKeyB = 0x42, kTutorialKeyD = 0x44;

// The cast through int16_t keeps the sign: a low word of 0xFFFF gives -1, not 65535. Such points
// occur when the pointer is left of or above the client area while the mouse is captured.
int TutorialPointX(intptr_t lParam) { return int(int16_t(uint32_t(lParam) & 0xFFFF)); }
int TutorialPointY(intptr_t lParam) { return int(int16_t((uint32_t(lParam) >> 16) & 0xFFFF)); }
}  // namespace

// The number of entries must match kPictureCount: a shorter list would compile but leave null
// pointers at the end, and the loading loops pass each entry on as a name. Four of the 96 entries
// are repeats, which the `pictures_` set folds into one.
const char* const CTutorialManager::kPictureNames[kPictureCount] = {
    // lesson titles by lesson 3 to 10, then the two that lessons 1 and 2 load again
    "lsn_01", "lsn_02", "lsn_03", "lsn_4_1_6", "lsn_4_2_6", "lsn_5_1_6", "lsn_05", "lsn_06", "lsn_01", "lsn_02",
    // buttons: plain, hover, pressed
    "st_dflt", "st_ov", "st_psh", "nxt_dfl", "next_ov", "next_psh", "skip_dft", "skip_ov", "skip_psh",
    // instruction pictures
    "welcome", "landing", "off", "mvkey", "wasd", "move2", "move2", "Minispeed", "wasd", "Bstop", "Binven",
    "Brestart", "rolling", "rollingsp", "rollingtest", "1stinf", "1statt", "2ndinf", "2ndatt", "autotar",
    "releasesht", "centertar", "lockon", "training", "sldgg", "tginf", "boost", "fuel", "trng_end", "ok", "fail",
    // keys, up and down
    "c01", "c02", "w01", "w02", "s01", "s02", "a01", "a02", "d01", "d02", "b01", "b02", "space_01", "space_02",
    // mouse
    "move", "L_click", "R_click", "d_click",
    // digits and the decimal separator
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "CL",
    // highlight outlines by index 0 to 16
    "wep1", "bull1", "heat_1st", "wep2", "bull2", "heat_2nd", "mont", "rader", "shield", "energy", "boo",
    "fuelind", "gaten", "monster", "monster5", "gaten4", "sp",
};

CTutorialManager::CTutorialManager() : CLifecycleNode("CTutorialManager")
{
    g_pTutorialManager = this;
}

CTutorialManager::~CTutorialManager()
{
    // Another manager may have taken the pointer over since; only the one it still names clears
    // it.
    if (g_pTutorialManager == this)
        g_pTutorialManager = nullptr;
}

void CTutorialManager::FrameMove(float elapsed)
{
    // Kept for Skip and EscapeLesson, which run from a window message and have no frame time of
    // their own to give ResetShipToCourse.
    lastFrame_ = elapsed;
    hudVisible = 1;
    if (host_ != nullptr) {
        // The ship is updated before the lesson, so the lesson judges this frame's position. A
        // change the lesson makes to `shipFlies` therefore takes effect on the next frame.
        if (shipFlies == 1)
            host_->RunShipFrame(elapsed);
        else
            host_->ProbeShipTerrain();
        RunTutorialLesson(*this, *host_, elapsed);
    }
    Tick();
}

// ---- Pictures ----

void CTutorialManager::TraceLine(const std::string& line)
{
    if (host_ != nullptr)
        host_->Trace(line.c_str());
}

// Returns 0 on every path, so a missing archive costs the pictures but does not stop the tutorial.
// A canvas without an archive marks one set by AdoptCanvas and is left as it is.
int32_t CTutorialManager::InitDeviceObjects()
{
    CLifecycleNode::InitDeviceObjects();
    if (canvas_ != nullptr && archive_ == nullptr)
        return 0;   // a canvas of the caller's own
    pictures_.clear();
    // Released before the archive, since the factory built the canvas over a bare pointer to that
    // archive.
    canvas_.reset();
    archive_ = std::make_unique<CGameData>();
    const std::string path = (host_ != nullptr ? host_->TextureFolder() : std::string(".\\Res-Tex\\")) + "tutorial.tex";
    if (archive_->SetFile(path.c_str(), 0, nullptr, 0, 1) != 1) {
        TraceLine("tutorial: cannot open " + path + ", the tutorial draws no pictures");
        archive_.reset();
        return 0;
    }
    for (const char* name : kPictureNames)
        if (archive_->Find(name) != nullptr)
            pictures_.insert(name);
        else
            TraceLine("tutorial: " + path + " has no picture \"" + name + "\"");
    if (g_hudCanvasFactory)
        canvas_ = g_hudCanvasFactory(archive_.get());
    return 0;
}

int32_t CTutorialManager::RestoreDeviceObjects()
{
    CLifecycleNode::RestoreDeviceObjects();
    if (host_ != nullptr)
        layout = TutorialLayout::For(host_->ScreenWidth(), host_->ScreenHeight());
    if (canvas_ != nullptr)
        canvas_->RestoreDeviceObjects();
    return 0;
}

int32_t CTutorialManager::InvalidateDeviceObjects()
{
    CLifecycleNode::InvalidateDeviceObjects();
    if (canvas_ != nullptr)
        canvas_->InvalidateDeviceObjects();
    return 0;
}

int32_t CTutorialManager::DeleteDeviceObjects()
{
    CLifecycleNode::DeleteDeviceObjects();
    // Both must exist for the canvas to be this class's own. An adopted canvas has no archive
    // beside it and so survives Stop and the next Start.
    if (canvas_ != nullptr && archive_ != nullptr) {
        canvas_->DeleteDeviceObjects();
        canvas_.reset();
        archive_.reset();
        pictures_.clear();
    }
    return 0;
}

void CTutorialManager::AdoptCanvas(std::unique_ptr<CHudCanvas> canvas)
{
    archive_.reset();
    canvas_ = std::move(canvas);
    pictures_.clear();
    // The size is not used; ImageSize only serves to ask whether the canvas knows the name.
    int w = 0, h = 0;
    for (const char* name : kPictureNames)
        if (canvas_ != nullptr && canvas_->ImageSize(name, &w, &h))
            pictures_.insert(name);
}

bool CTutorialManager::HasPicture(const char* name) const
{
    return name != nullptr && pictures_.count(name) != 0;
}

void CTutorialManager::Draw(const char* name, int x, int y, uint32_t colour)
{
    // An archive without the picture draws nothing there rather than a stale or empty one.
    if (canvas_ == nullptr || !HasPicture(name))
        return;
    canvas_->DrawImage(name, float(x), float(y), colour);
}

// ---- Overlay and highlight ----

void CTutorialManager::RenderHighlight()
{
    if (highlightOn != 1 || host_ == nullptr)
        return;
    TutorialHighlightPlace place{};
    if (!PlaceHighlight(highlightIndex, host_->ScreenWidth(), host_->LeftPanelTop(), host_->RightPanelTop(),
                        targetScreenX, targetScreenY, &place))
        return;
    Draw(place.picture, place.x, place.y, GetBlinkColor(stepTimer, 0, 1.0f, 0.0f));
}

void CTutorialManager::RenderOverlay()
{
    if (host_ == nullptr)
        return;
    // Computed from `stepTimer`, so a step change that zeroes the timer also restarts the timing
    // of the page's colour.
    const uint32_t colour = GetBlinkColor(stepTimer, 2, 1.0f, 0.0f);
    static const char* const kButtonPictures[kTutorialButtonCount][3] = {
        {"st_dflt", "st_ov", "st_psh"}, {"nxt_dfl", "next_ov", "next_psh"}, {"skip_dft", "skip_ov", "skip_psh"}};
    // The remainder keeps the index within a button's three pictures: 0 plain, 1 hover, 2 pressed,
    // and a 3 would wrap to plain.
    auto button = [&](int b, int x, int y) { Draw(kButtonPictures[b][buttons.state[b] % 3], x, y, colour); };
    if (canvas_ != nullptr)
        canvas_->BeginBatch();
    if (overlayMode == 1) {
        // Roll input is dropped on each drawn frame in the two modes with buttons, where the mouse
        // is needed for pointing. Mode 3 is a panel without buttons and leaves the input alone.
        host_->ClearShipRollInput();
        Draw(TutorialTitlePicture(lesson), layout.titleX, layout.titleY, colour);
        button(kTutorialStart, layout.startX, layout.startY);
        button(kTutorialSkip, layout.skipX, layout.skipY);
    } else if (overlayMode == 2) {
        host_->ClearShipRollInput();
        Draw(currentPicture, layout.pictureX, layout.pictureY, colour);
        button(kTutorialNext, layout.nextX, layout.nextY);
    } else if (overlayMode == 3) {
        Draw(currentPicture, layout.pictureX, layout.pictureY, colour);
    }
    // Six entries is all the room LayOutCountdown has; a longer countdown format needs a larger
    // array here.
    TutorialDigit digits[6];
    const int count = LayOutCountdown(countdown, host_->ScreenWidth(), layout.pictureY, digits);
    for (int i = 0; i < count; ++i)
        Draw(digits[i].picture, digits[i].x, digits[i].y, 0xFFFFFFFF);
    DrawKeyHints(0xFFFFFFFF);
    DrawCounter(0xFFFFFFFF);
    if (canvas_ != nullptr)
        canvas_->EndBatch();
}

// Uses `host_` without a check, as DrawCounter does: RenderOverlay, the caller of both, has
// already returned when there is no host.
void CTutorialManager::DrawKeyHints(uint32_t colour)
{
    const int kx = layout.keyX, ky = layout.keyY;
    auto key = [&](int vk, const char* up, const char* down, int x) {
        Draw(host_->KeyDown(vk) ? down : up, x, ky, colour);
    };
    // The hint changes from S to B once the step is at least 3 and the stop was held for 3
    // seconds. In step 4 a hold time of 2.9 still shows S and 3.0 shows B.
    if (lesson == 4 && step >= 1 && step <= 6) {
        if (step < 3 || stopHoldTime < 3.0f)
            key(kTutorialKeyS, "s01", "s02", kx - 22);
        else
            key(kTutorialKeyB, "b01", "b02", kx - 22);
    }
    if (lesson == 5 && step >= 1 && step <= 4) {
        key(kTutorialKeyA, "a01", "a02", kx - 66);
        key(kTutorialKeyD, "d01", "d02", kx + 22);
    }
    // WndProc sets the held words in every lesson, so the lesson number decides which of them
    // count: left from 6, right from 7. A click in lesson 3 keeps the "move" picture. Both buttons
    // are tested first, as the left test alone would also match them.
    if (mouseHintOn) {
        const char* picture = "move";
        if (lesson >= 7 && leftHeld == 1 && rightHeld == 1)
            picture = "d_click";
        else if (lesson >= 6 && leftHeld == 1)
            picture = "L_click";
        else if (lesson >= 7 && rightHeld == 1)
            picture = "R_click";
        Draw(picture, layout.mouseX - 34, layout.mouseY - 34, colour);
    }
    if (spaceHintOn)
        key(kTutorialKeySpace, "space_01", "space_02", (host_->ScreenWidth() - 205) / 2);
}

void CTutorialManager::DrawCounter(uint32_t colour)
{
    const int x = (host_->ScreenWidth() - 342) / 2;
    int value = -1;
    const char* label = nullptr;
    // Lesson 3 counts down the checkpoints still active, while lesson 9 counts up the kills.
    // Elsewhere the label stays null and nothing is drawn.
    if (lesson == 3 && step == 2) {
        value = ActiveCheckpointCount();
        label = "gaten";
    } else if (lesson == 9 && step != 0) {
        value = killCount;
        label = "monster5";
    }
    if (label == nullptr)
        return;
    // One digit: a count beyond nine shows its last digit rather than reading past the digits.
    Draw(TutorialDigitPicture(((value % 10) + 10) % 10), x + 191, layout.keyY + 17, colour);
    Draw(label, x, layout.keyY, colour);
}

// ---- Input ----

int CTutorialManager::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (host_ == nullptr)
        return 1;
    // While the screen is still faded each message ends here, Escape included. The buttons are
    // reset so that a press begun before the fade cannot complete after it.
    if (host_->ScreenFadeProgress() > kTutorialClickFadeLimit) {
        buttons.Reset();
        return 1;
    }
    // Only these messages have their position read. A key message carries repeat and scan data in
    // lParam, which would be stored as a false pointer position.
    if (message == kTutorialMsgMouseMove || message == kTutorialMsgLeftDown || message == kTutorialMsgLeftUp) {
        mouseX = TutorialPointX(lParam);
        mouseY = TutorialPointY(lParam);
        host_->MirrorPoint(&mouseX, &mouseY);
    }
    switch (message) {
    case kTutorialMsgMouseMove:
        buttons.OnMove(layout, mouseX, mouseY);
        break;
    case kTutorialMsgLeftDown:
        leftHeld = 1;
        buttons.OnLeftDown(layout, mouseX, mouseY);
        break;
    case kTutorialMsgLeftUp:
        host_->ClearShipMouseHeld();
        buttons.OnLeftUp(layout, mouseX, mouseY);
        leftHeld = 0;
        // The overlay mode is tested along with the button, so that a button the current page does
        // not draw cannot act. Acts has to be asked before EndPress closes the press.
        if ((overlayMode == 1 && buttons.Acts(kTutorialStart)) || (overlayMode == 2 && buttons.Acts(kTutorialNext))) {
            host_->PlaySoundAtShip(kTutorialButtonSound);
            ++step;
            // With the timer at 0 the new step's First() holds in the next FrameMove and its setup
            // runs. Mode 0 hides the old page until that setup chooses its own.
            stepTimer = 0.0f;
            overlayMode = 0;
        } else if (overlayMode == 1 && buttons.Acts(kTutorialSkip)) {
            host_->PlaySoundAtShip(kTutorialButtonSound);
            Skip();
        }
        buttons.EndPress();
        break;
    case kTutorialMsgRightDown:
        rightHeld = 1;
        break;
    case kTutorialMsgRightUp:
        rightHeld = 0;
        break;
    case kTutorialMsgKeyDown:
        if (wParam == uintptr_t(kTutorialKeyEscape))
            EscapeLesson();
        break;
    default:
        break;
    }
    return 1;
}

// Called last, after the caller has raised `lesson` and zeroed `step`, because it overrides both.
// Leaving lesson 10 gives 11, which becomes lesson 10 at step 5 with the timer already at 0.
void CTutorialManager::NextLessonOrLast()
{
    // There is no lesson after 10: leaving it early lands on its free flight to the gate.
    if (lesson > 10) {
        lesson = 10;
        step = 5;
    }
}

// Reached only from the title page's skip button, through WndProc, which has already checked
// `host_`.
void CTutorialManager::Skip()
{
    ++lesson;
    step = 0;
    stepTimer = 0.0f;
    overlayMode = 0;
    host_->ResetShipToCourse(lastFrame_);
    host_->FadeFromBlack();
    host_->ClearShipStopWord();
    NextLessonOrLast();
}

void CTutorialManager::EscapeLesson()
{
    // The title page (step 0) keeps its buttons; every later step, the failure page (-1)
    // included, gives up the lesson.
    if (lesson == 0 || uint32_t(step) == 0)
        return;
    ++lesson;
    step = 0;
    stepTimer = countdown = 0.0f;
    overlayMode = 0;
    host_->ResetShipToCourse(lastFrame_);
    // Escape can leave a lesson in the middle of its exercise, so training monsters that are still
    // about are removed with it.
    DeleteTrainingMonsters(*this, *host_);
    NextLessonOrLast();
}

// ---- State ----

void CTutorialManager::ResetLessonState()
{
    // Touches neither `running` nor the checkpoints; Start looks after those.
    lesson = 0;
    step = 0;
    shipFlies = 0;
    stepTimer = countdown = stopHoldTime = 0.0f;
    overlayMode = 0;
    killCount = 0;
    targetSeen = restartDone = rollLeftDone = rollRightDone = firstWeaponFired = secondWeaponFired = 0;
    highlightOn = highlightIndex = targetMarkersOn = mouseHintOn = spaceHintOn = 0;
    leftHeld = rightHeld = targetPointStale = 0;
    gateLessonDone = 0;
    currentPicture = nullptr;
    openingPhase = 0;
    buttons.Reset();
    hudVisible = 1;
    helpPending = 1;
    // The lesson words are reset even when there is no craft yet.
    if (g_pPlayerShip != nullptr) {
        g_pPlayerShip->ResetForMap();
        // The craft starts the lessons free of a held stop and of any effect it followed.
        g_pPlayerShip->manualStop = 0;
        g_pPlayerShip->ClearEffectObjects();
    }
}

void CTutorialManager::Start()
{
    running = 1;
    ResetLessonState();
    // Init has to come first: it creates the canvas that Restore then prepares, along with the
    // layout for the screen size.
    InitDeviceObjects();
    RestoreDeviceObjects();
    checkpoints.clear();
}

// Takes the device steps in the reverse order of Start. The lesson words keep their last values
// until the next Start resets them.
void CTutorialManager::Stop()
{
    running = 0;
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
    checkpoints.clear();
}

void CTutorialManager::AddCheckpoint(float x, float y, float z)
{
    checkpoints.push_back(Checkpoint{{x, y, z}, 1});
}

// The first entry at the position decides, active or not, and an unknown position counts as
// inactive.
int CTutorialManager::IsCheckpointActive(float x, float y, float z) const
{
    // Exact positions: the checkpoints are the map objects' own stored coordinates.
    for (const Checkpoint& c : checkpoints)
        if (c.position[0] == x && c.position[1] == y && c.position[2] == z)
            return c.active;
    return 0;
}

void CTutorialManager::ReachCheckpoint(float x, float y, float z)
{
    for (Checkpoint& c : checkpoints)
        if (c.active == 1 && c.position[0] == x && c.position[1] == y && c.position[2] == z) {
            // Cleared before the host is told, so code the host runs already sees the checkpoint
            // as passed. A second pass finds no active entry there and gives no second notice.
            c.active = 0;
            if (host_ != nullptr)
                host_->CheckpointReached(TutorialVec3{x, y, z});
            return;
        }
}

// Works because reaching a checkpoint only clears its flag; the entry stays in the list until
// Start or Stop empties it.
void CTutorialManager::ReactivateCheckpoints()
{
    for (Checkpoint& c : checkpoints)
        c.active = 1;
}

int CTutorialManager::ActiveCheckpointCount() const
{
    int n = 0;
    for (const Checkpoint& c : checkpoints)
        n += c.active == 1 ? 1 : 0;
    return n;
}

void CTutorialManager::SetTargetScreenPos(int x, int y)
{
    targetScreenX = x;
    targetScreenY = y;
}

// Only the two flags change here; the pictures and checkpoints stay until Stop.
void CTutorialManager::MarkSkipped()
{
    running = 0;
    showMissionAfterTutorial = 1;
}

bool CTutorialManager::OpenMissionWindowOnGameStart(const std::function<void(int on)>& showMissionWindow)
{
    if (showMissionAfterTutorial == 0 || !showMissionWindow)
        return false;
    showMissionWindow(1);
    showMissionAfterTutorial = 0;
    return true;
}
